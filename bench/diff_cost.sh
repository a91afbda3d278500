#!/usr/bin/env bash
# What --diff adds to a Preview of tess32 on the benchmark corpus: the median
# wall time of RUNS runs of each, alternated, and the ratios. The diff goes to
# /dev/null (what making it costs) and to a file (with writing it out).
#   bench/diff_cost.sh [RUNS] [FILES] [MEGABYTES] [WORK_DIR]
# The corpus and tables are those of run_benchmark.sh (same defaults, same
# folder), made with build/bench/make_corpus when missing.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
files=${2:-20000}
megabytes=${3:-250}
work=${4:-/tmp/tess-bench}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)"; exit 2; }
[ -x build/src/cli/tess32 ] && [ -x build/bench/make_corpus ] || bash scripts/setup.sh
tess32=$PWD/build/src/cli/tess32

# shellcheck source=bench/corpus.sh
source bench/corpus.sh

# Wall seconds of one run over the corpus (a preview changes nothing
# there), its output to the file given first.
once() {
    local out=$1; shift
    /usr/bin/time -o "$work/diff-time.txt" -f '%e' "$@" >"$out" 2>/dev/null || true
    cat "$work/diff-time.txt"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %10s %10s %6s %10s %6s %8s\n' table preview_s null_s ratio file_s ratio diff_MB
for table in rows10 rows100 rows1000 words10 upper100 chain100; do
    flags=()
    [ "$table" = words10 ] && flags=(--whole-words)
    "$tess32" save "$work/$table.rpl" <"$tables/$table.tsv"
    run=("$tess32" apply --preview --no-log --no-warn-binary "${flags[@]}" "$work/$table.rpl" "$corpus/corpus")
    plain=() nulled=() filed=()
    for _ in $(seq "$runs"); do
        plain+=("$(once /dev/null "${run[@]}")")
        nulled+=("$(once /dev/null "${run[@]}" --diff)")
        filed+=("$(once "$work/diff-out.txt" "${run[@]}" --diff)")
    done
    p=$(printf '%s\n' "${plain[@]}" | median)
    n=$(printf '%s\n' "${nulled[@]}" | median)
    f=$(printf '%s\n' "${filed[@]}" | median)
    ratio() { awk -v p="$1" -v d="$2" 'BEGIN { if (p > 0) printf "%.2f", d / p; else print "-" }'; }
    size=$(stat -c %s "$work/diff-out.txt")
    printf '%-9s %10s %10s %6s %10s %6s %8s\n' "$table" "$p" "$n" "$(ratio "$p" "$n")" "$f" "$(ratio "$p" "$f")" \
        "$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }')"
done
