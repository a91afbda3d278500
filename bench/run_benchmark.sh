#!/usr/bin/env bash
# Go and Preview of tess32 against sed -i and perl -pi on a generated corpus,
# and Preview against a search alone (ripgrep, else grep) with the same patterns.
#   bench/run_benchmark.sh [FILES] [MEGABYTES] [WORK_DIR]
# Defaults: 20000 files, 250 MB, /tmp/tess-bench. Each run gets a fresh copy of
# the corpus; the results of every tool are compared with those of sed -i.
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-20000}
megabytes=${2:-250}
work=${3:-/tmp/tess-bench}

need=()
[ -x /usr/bin/time ] || need+=(time)
command -v perl >/dev/null || need+=(perl)
command -v diff >/dev/null || need+=(diffutils)
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
if [ ${#need[@]} -gt 0 ] || ! command -v rg >/dev/null; then
    "${sudo_cmd[@]}" apt-get update
fi
if [ ${#need[@]} -gt 0 ]; then
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${need[@]}"
fi
# The search alone is ripgrep where it can be had, grep otherwise.
command -v rg >/dev/null \
    || DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends ripgrep \
    || echo "ripgrep could not be installed: grep does the search alone"
[ -x build/src/cli/tess32 ] && [ -x build/bench/make_corpus ] || bash scripts/setup.sh
tess32=$PWD/build/src/cli/tess32

# shellcheck source=bench/corpus.sh
source bench/corpus.sh
printf '%-9s %-14s %9s %9s %9s %9s\n' table tool wall_s cpu_s peak_MB vs_sed

report() {
    local table=$1 tool=$2 figures=$3 sedwall=$4
    read -r wall cpu rss <<<"$figures"
    ratio=$(awk -v s="$sedwall" -v w="$wall" 'BEGIN { if (w > 0) printf "%.1fx", s / w; else print "-" }')
    printf '%-9s %-14s %9s %9s %9s %9s\n' "$table" "$tool" "$wall" "$cpu" "$rss" "$ratio"
}

status=0
# sed, perl and the search use both cores, as tess32 does with its reading ahead.
for table in rows10 rows100 rows1000 words10 upper100 chain100; do
    # Every tool matches by the same rule: case-sensitive as sed's s///g,
    # but for the table of whole words, which ignores case everywhere.
    flags=(--case-sensitive)
    search_flags=()
    if [ "$table" = words10 ]; then
        flags=(--no-case-sensitive --whole-words)
        search_flags=(-i -w)
    fi
    "$tess32" save "$work/$table.rpl" <"$tables/$table.tsv"

    sed_figures=$(measure sed sh -c "find '$work/sed' -type f -print0 | xargs -0 -P2 -n 200 sed -i -f '$tables/$table.sed'")
    sed_wall=$(echo "$sed_figures" | cut -d' ' -f1)
    report "$table" "sed -i" "$sed_figures" "$sed_wall"

    perl_figures=$(measure perl sh -c "find '$work/perl' -type f -print0 | xargs -0 -P2 -n 200 perl -0777 -pi '$tables/$table.pl'")
    report "$table" "perl -0777 -pi" "$perl_figures" "$sed_wall"

    go_figures=$(measure go "$tess32" apply "${flags[@]}" "$work/$table.rpl" "$work/go")
    report "$table" "tess32 go" "$go_figures" "$sed_wall"

    preview_figures=$(measure preview "$tess32" apply --preview "${flags[@]}" "$work/$table.rpl" "$work/preview")
    report "$table" "tess32 preview" "$preview_figures" "$sed_wall"

    # The floor of writing: each changed file copied twice, once aside as its
    # backup and once back over itself, by cp in a few processes.
    (cd "$corpus/corpus" && { diff -r -q . "$work/sed" || true; } | awk '{ print $2 }' | tr '\n' '\0') \
        >"$work/changed.lst"
    rm -rf "$work/floor-backup"
    mkdir -p "$work/floor-backup"
    floor_figures=$(measure floor sh -c "cd '$work/floor' && xargs -0 cp --parents -t '$work/floor-backup' <'$work/changed.lst' && cp -r '$work/floor-backup/.' '$work/floor/'")
    report "$table" "write floor" "$floor_figures" "$sed_wall"
    awk -v g="$(echo "$go_figures" | cut -d' ' -f1)" -v p="$(echo "$preview_figures" | cut -d' ' -f1)" \
        -v f="$(echo "$floor_figures" | cut -d' ' -f1)" \
        'BEGIN { if (p + f > 0) printf "  tess32 go / (preview + write floor): %.2fx\n", g / (p + f) }'

    if command -v rg >/dev/null; then
        search=(rg -j2 --no-ignore --hidden -c -F "${search_flags[@]}" -f "$tables/$table.grep" "$work/search")
        search_name="rg -c -F -f"
    else
        search=(sh -c "find '$work/search' -type f -print0 | xargs -0 -P2 -n 200 grep -c -F ${search_flags[*]} -f '$tables/$table.grep'")
        search_name="grep -c -F -f"
    fi
    search_figures=$(measure search "${search[@]}")
    report "$table" "$search_name" "$search_figures" "$sed_wall"
    awk -v p="$(echo "$preview_figures" | cut -d' ' -f1)" -v g="$(echo "$search_figures" | cut -d' ' -f1)" \
        'BEGIN { if (g > 0) printf "  tess32 preview / search (wall): %.2fx\n", p / g }'
    # A count of lines stops at a line's first match; Preview counts every
    # occurrence, as a search does that counts each match.
    if command -v rg >/dev/null; then
        every_figures=$(measure search rg -j2 --no-ignore --hidden --count-matches -F "${search_flags[@]}" \
            -f "$tables/$table.grep" "$work/search")
        report "$table" "rg --count-matches" "$every_figures" "$sed_wall"
        awk -v p="$(echo "$preview_figures" | cut -d' ' -f1)" -v g="$(echo "$every_figures" | cut -d' ' -f1)" \
            'BEGIN { if (g > 0) printf "  tess32 preview / every match counted (wall): %.2fx\n", p / g }'
    fi

    # Same files everywhere (backups aside); Preview leaves the corpus as it was.
    diff -r -q -x '*.TSP' "$work/sed" "$work/go" >/dev/null || { echo "  tess32 go differs from sed -i"; status=1; }
    diff -r -q "$work/sed" "$work/perl" >/dev/null || { echo "  perl differs from sed -i"; status=1; }
    diff -r -q "$corpus/corpus" "$work/preview" >/dev/null || { echo "  preview changed files"; status=1; }
done
exit $status
