#!/usr/bin/env bash
# The JSON report of show over large tables, against the load alone.
#   bench/show_json.sh [ROWS...] [-- WORK_DIR]
# For each row count, makes a table (the rows of a 155 container, with
# texts of 20 to 60 bytes), then times and measures:
#   load   tess32 apply --preview TABLE ONE_FILE  (the load, and one short file)
#   json   tess32 show --json TABLE > /dev/null
# and prints wall seconds, peak memory (MB) and the ratios json/load.
# The memory the report adds is json's peak less load's: it should not grow
# with the rows.
set -euo pipefail
cd "$(dirname "$0")/.."
tess32=${TESS32:-build/src/cli/tess32}
counts=()
work=""
while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then work="$2"; break; fi
    counts+=("$1"); shift
done
[ ${#counts[@]} -gt 0 ] || counts=(100000 250000)
work=${work:-$(mktemp -d)}
mkdir -p "$work/config" "$work/state"
printf 'x\n' >"$work/one.txt"
export XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"

measure() { # prints "wall rss_mb" of the median of three runs
    local runs=()
    for _ in 1 2 3; do
        /usr/bin/time -o "$work/time.txt" -f '%e %M' "$@" >/dev/null 2>&1 || true
        runs+=("$(cat "$work/time.txt")")
    done
    printf '%s\n' "${runs[@]}" | sort -n | sed -n 2p | awk '{ printf "%s %.0f", $1, $2 / 1024 }'
}

printf '%8s  %9s %8s  %9s %8s  %6s %8s\n' rows load_s load_MB json_s json_MB ratio extra_MB
for rows in "${counts[@]}"; do
    table="$work/t$rows.rpl"
    if [ ! -f "$table" ]; then
        awk -v n="$rows" 'BEGIN { for (i = 0; i < n; i++)
            printf "source text number %d with some words\ttarget %d, a little longer than its source\n", i, i }' |
            "$tess32" save "$table"
    fi
    read -r lw lm <<<"$(measure "$tess32" apply --preview "$table" "$work/one.txt")"
    read -r jw jm <<<"$(measure "$tess32" show --json "$table")"
    awk -v r="$rows" -v lw="$lw" -v lm="$lm" -v jw="$jw" -v jm="$jm" \
        'BEGIN { printf "%8d  %9.2f %8d  %9.2f %8d  %6.2f %8d\n", r, lw, lm, jw, jm, (lw > 0 ? jw / lw : 0), jm - lm }'
done
