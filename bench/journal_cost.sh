#!/usr/bin/env bash
# What the run journal (a hash of each written file's original and result,
# and its line) costs a Go on the benchmark corpus, as a share of the Go:
# Go runs (median of RUNS) with the journal in a folder of their own, then
# bench_run_journal does the journal's work alone over the files that run wrote.
#   bench/journal_cost.sh [RUNS] [FILES] [MEGABYTES] [WORK_DIR]
# The corpus and tables are those of run_benchmark.sh (same defaults).
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-3}
files=${2:-20000}
megabytes=${3:-250}
work=${4:-/tmp/tess-bench}

[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (Debian package time)"; exit 2; }
[ -x build/src/cli/tess32 ] && [ -x build/bench/bench_run_journal ] || bash scripts/setup.sh
tess32=$PWD/build/src/cli/tess32

# shellcheck source=bench/corpus.sh
source bench/corpus.sh
export XDG_STATE_HOME=$work/journal-state

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

printf '%-9s %7s %8s %8s %10s %7s\n' table files MB go_s journal_s share
for table in rows10 rows100 rows1000 words10 upper100 chain100; do
    flags=(--case-sensitive)
    [ "$table" = words10 ] && flags=(--no-case-sensitive --whole-words)
    "$tess32" save "$work/$table.rpl" <"$tables/$table.tsv"
    times=()
    for _ in $(seq "$runs"); do
        rm -rf "$XDG_STATE_HOME"
        times+=("$(measure journal "$tess32" apply --no-log "${flags[@]}" "$work/$table.rpl" "$work/journal" | cut -d' ' -f1)")
    done
    go=$(printf '%s\n' "${times[@]}" | median)
    # The last Go's journal and files are still there.
    read -r written mb alone < <(build/bench/bench_run_journal "$XDG_STATE_HOME"/Tessarin-32/runs/*.run "$work/journal-scratch")
    printf '%-9s %7s %8s %8s %10s %6s%%\n' "$table" "$written" "$mb" "$go" "$alone" \
        "$(awk -v j="$alone" -v g="$go" 'BEGIN { if (g > 0) printf "%.1f", 100 * j / g; else print "-" }')"
done
