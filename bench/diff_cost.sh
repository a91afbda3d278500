#!/usr/bin/env bash
# What --diff adds to a Preview of tess32 on the benchmark corpus: the median
# wall time of RUNS runs of each, alternated, and the ratios; then the same of
# the CPU time (user and system), which other work on the machine disturbs
# less. The diff goes to /dev/null (what making it costs) and to a file (with
# writing it out).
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

# Wall and CPU seconds of one run over the corpus (a preview changes
# nothing there), its output to the file given first.
once() {
    local out=$1; shift
    /usr/bin/time -o "$work/diff-time.txt" -f '%e %U %S' "$@" >"$out" 2>/dev/null || true
    awk '{ printf "%s %.2f\n", $1, $2 + $3 }' "$work/diff-time.txt"
}
# The median of the column given (1: wall, 2: CPU) of the lines on stdin.
median() { awk -v c="$1" '{ print $c }' | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ratio() { awk -v p="$1" -v d="$2" 'BEGIN { if (p > 0) printf "%.2f", d / p; else print "-" }'; }

printf '%-9s %10s %10s %6s %10s %6s %8s  | %8s %8s %6s %8s %6s\n' table preview_s null_s ratio file_s ratio diff_MB \
    cpu_prev cpu_null ratio cpu_file ratio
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
    p=$(printf '%s\n' "${plain[@]}" | median 1)
    n=$(printf '%s\n' "${nulled[@]}" | median 1)
    f=$(printf '%s\n' "${filed[@]}" | median 1)
    pc=$(printf '%s\n' "${plain[@]}" | median 2)
    nc=$(printf '%s\n' "${nulled[@]}" | median 2)
    fc=$(printf '%s\n' "${filed[@]}" | median 2)
    size=$(stat -c %s "$work/diff-out.txt")
    printf '%-9s %10s %10s %6s %10s %6s %8s  | %8s %8s %6s %8s %6s\n' "$table" "$p" "$n" "$(ratio "$p" "$n")" \
        "$f" "$(ratio "$p" "$f")" "$(awk -v s="$size" 'BEGIN { printf "%.1f", s / 1048576 }')" \
        "$pc" "$nc" "$(ratio "$pc" "$nc")" "$fc" "$(ratio "$pc" "$fc")"
done
