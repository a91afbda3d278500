#!/usr/bin/env bash
# Go and Preview of two tess32 builds side by side on the benchmark corpus:
# the median of RUNS runs of each, and the new one's time as a share of the
# old one's. For checking that a change keeps the figures.
#   bench/compare_tess32.sh OLD_TESS32 NEW_TESS32 [RUNS] [FILES] [MEGABYTES] [WORK_DIR]
# The corpus and tables are those of run_benchmark.sh (same defaults, same
# folder), made with build/bench/make_corpus when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
old=$(realpath "$1")
new=$(realpath "$2")
runs=${3:-3}
files=${4:-20000}
megabytes=${5:-250}
work=${6:-/tmp/tess-bench}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)"; exit 2; }
[ -x build/bench/make_corpus ] || bash scripts/setup.sh

# shellcheck source=bench/corpus.sh
source bench/corpus.sh

# Wall seconds of one run on a fresh copy of the corpus.
once() {
    rm -rf "${work:?}/compare"
    cp -a "$corpus/corpus" "$work/compare"
    sync
    /usr/bin/time -o "$work/time.txt" -f '%e' "$@" >/dev/null 2>&1 || true
    cat "$work/time.txt"
}

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %-8s %9s %9s %7s\n' table run old_s new_s new/old
for table in rows10 rows100 rows1000 words10 upper100 chain100; do
    flags=()
    [ "$table" = words10 ] && flags=(--whole-words)
    "$new" save "$work/$table.rpl" <"$tables/$table.tsv"
    for mode in go preview; do
        extra=()
        [ "$mode" = preview ] && extra=(--preview)
        old_times=() new_times=()
        # Alternate the two builds so that both see the same machine.
        for _ in $(seq "$runs"); do
            old_times+=("$(once "$old" apply "${extra[@]}" "${flags[@]}" "$work/$table.rpl" "$work/compare")")
            new_times+=("$(once "$new" apply "${extra[@]}" "${flags[@]}" "$work/$table.rpl" "$work/compare")")
        done
        o=$(printf '%s\n' "${old_times[@]}" | median)
        n=$(printf '%s\n' "${new_times[@]}" | median)
        printf '%-9s %-8s %9s %9s %7s\n' "$table" "$mode" "$o" "$n" \
            "$(awk -v o="$o" -v n="$n" 'BEGIN { if (o > 0) printf "%.2f", n / o; else print "-" }')"
    done
done
