#!/usr/bin/env bash
# Go and Preview in the shown main window next to tess32 apply, on fresh
# copies of the benchmark corpus, with the same table:
#   bench/window_vs_tess32.sh [TABLE] [FILES] [MEGABYTES] [WORK_DIR]
# TABLE is one of make_corpus's tables (rows10 by default). The window runs
# offscreen; set QT_QPA_PLATFORM=xcb under xvfb-run (or a desktop) to draw
# it for real. Prints the seconds of each run, wall and CPU, and, for the
# window, the longest time its event loop was held up.
set -euo pipefail
cd "$(dirname "$0")/.."
table=${1:-rows10}
files=${2:-20000}
megabytes=${3:-157}
work=${4:-/tmp/tess-bench}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

[ -x build/bench/bench_window_run ] || { echo "build the benchmarks first (cmake --build build)"; exit 2; }
mkdir -p "$work"
# shellcheck source=bench/corpus.sh
source bench/corpus.sh

build/src/cli/tess32 save "$work/$table.rpl" <"$tables/$table.tsv"

fresh() {
    rm -rf "${work:?}/window-run"
    cp -a "$corpus/corpus" "$work/window-run"
    sync
}

for mode in preview go; do
    extra=()
    [ "$mode" = preview ] && extra=(--preview)
    fresh
    # The CPU time beside the wall time: on a shared machine it is
    # disturbed less by the others' work.
    /usr/bin/time -o "$work/time.txt" -f '%e %U %S' \
        build/src/cli/tess32 apply "${extra[@]}" "$work/$table.rpl" "$work/window-run" >/dev/null 2>&1 || true
    read -r wall user sys <"$work/time.txt"
    printf 'tess32  %-8s %6.2f s, CPU %.2f s\n' "$mode" "$wall" "$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }')"
    fresh
    printf 'window  '
    build/bench/bench_window_run "$work/window-run" "$work/$table.rpl" "$mode"
done
