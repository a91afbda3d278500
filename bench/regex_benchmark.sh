#!/usr/bin/env bash
# Ten regular-expression rows over the benchmark corpus: tess32 apply --regex
# against sed -E -i and perl -0777 -pi with the same expressions (chosen so
# that POSIX's leftmost-longest and Perl's leftmost-first agree, none
# reaching across a line end), each on a fresh copy; the results of the three
# must be identical.
#   bench/regex_benchmark.sh [FILES] [MEGABYTES] [WORK_DIR]
# Defaults: 20000 files, 250 MB, /tmp/tess-bench (the corpus of
# run_benchmark.sh, made with build/bench/make_corpus when missing).
set -euo pipefail
cd "$(dirname "$0")/.."
files=${1:-20000}
megabytes=${2:-250}
work=${3:-/tmp/tess-bench}

for tool in /usr/bin/time perl diff; do
    command -v "$tool" >/dev/null || { echo "needs $tool"; exit 2; }
done
[ -x build/src/cli/tess32 ] && [ -x build/bench/make_corpus ] || bash scripts/setup.sh
tess32=$PWD/build/src/cli/tess32

# shellcheck source=bench/corpus.sh
source bench/corpus.sh

# Expression, then the target for tess32 ($1) and sed (\1).
rows=(
    'kane ([0-9]+)'            'K$1'
    '\(([a-z]+)\)'             '[$1]'
    'fujulo[.,;:]'             'FJ'
    '^trisu'                   'TRISU'
    ' ([0-9]{5})$'             ' <$1>'
    'corcor|lanlan'            'CC'
    'wetasuro (kane|pahe)'     'W-$1'
    'palan(fu|ro)de'           'P$1D'
    'tri(ju|su)ka?'            'T$1'
    'bopaka +([a-z]+)'         '$1 BOPAKA'
)
tsv=$work/regex10.tsv sed_script=$work/regex10.sed perl_script=$work/regex10.pl
: >"$tsv" && : >"$sed_script" && : >"$perl_script"
for ((i = 0; i < ${#rows[@]}; i += 2)); do
    expression=${rows[i]} target=${rows[i + 1]}
    # tess32 save reads backslashes as escapes: doubled, they stand as they are.
    printf '%s\t%s\n' "${expression//\\/\\\\}" "$target" >>"$tsv"
    printf 's/%s/%s/g\n' "$expression" "${target//\$/\\}" >>"$sed_script"
    printf 's/%s/%s/gm;\n' "$expression" "$target" >>"$perl_script"
done
"$tess32" save "$work/regex10.rpl" <"$tsv"

printf '%-16s %9s %9s %9s\n' tool wall_s cpu_s peak_MB
# sed and perl use both cores, as tess32 does with its reading ahead.
sed_figures=$(measure sed sh -c "find '$work/sed' -type f -print0 | xargs -0 -P2 -n 200 sed -E -i -f '$sed_script'")
perl_figures=$(measure perl sh -c "find '$work/perl' -type f -print0 | xargs -0 -P2 -n 200 perl -0777 -pi '$perl_script'")
go_figures=$(measure go "$tess32" apply --regex --case-sensitive --quiet "$work/regex10.rpl" "$work/go")
preview_figures=$(measure preview "$tess32" apply --regex --case-sensitive --quiet --preview "$work/regex10.rpl" "$work/preview")
for line in "sed -E -i:$sed_figures" "perl -0777 -pi:$perl_figures" "tess32 go:$go_figures" \
    "tess32 preview:$preview_figures"; do
    read -r wall cpu rss <<<"${line#*:}"
    printf '%-16s %9s %9s %9s\n' "${line%%:*}" "$wall" "$cpu" "$rss"
done
awk -v s="${sed_figures%% *}" -v p="${perl_figures%% *}" -v g="${go_figures%% *}" \
    'BEGIN { if (g > 0) printf "tess32 go is %.1fx as fast as sed -E -i, %.1fx as fast as perl -0777 -pi\n", s / g, p / g }'

status=0
diff -r -q -x '*.TSP' "$work/sed" "$work/go" >/dev/null || { echo "tess32 go differs from sed -E -i"; status=1; }
diff -r -q "$work/sed" "$work/perl" >/dev/null || { echo "perl differs from sed -E -i"; status=1; }
diff -r -q "$corpus/corpus" "$work/preview" >/dev/null || { echo "preview changed files"; status=1; }
diff -r -q "$corpus/corpus" "$work/sed" >/dev/null && { echo "the expressions changed nothing"; status=1; }
exit $status
