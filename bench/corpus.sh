# Sourced by the benchmark scripts: the environment of a run and the corpus
# of FILES files, MEGABYTES MB under WORK ($files, $megabytes, $work set by
# the caller), generated once. Sets $corpus and $tables.
export LC_ALL=C
export XDG_CONFIG_HOME=$work/config # default options, whatever the user set
mkdir -p "$work/config"
corpus=$work/corpus-$files-$megabytes
# (A corpus from before the last tables were added is made again.)
if [ ! -d "$corpus/corpus" ] || [ ! -f "$corpus/tables/chain100.tsv" ]; then
    echo "generating $files files, $megabytes MB in $corpus"
    rm -rf "$corpus"
    build/bench/make_corpus "$corpus" "$files" "$megabytes"
fi
tables=$corpus/tables

# Runs a command on a fresh copy of the corpus in $work/TOOL and prints its
# wall time, CPU time and peak memory (MB):  measure TOOL COMMAND...
measure() {
    local tool=$1; shift
    rm -rf "${work:?}/$tool"
    cp -a "$corpus/corpus" "$work/$tool"
    sync
    /usr/bin/time -o "$work/time.txt" -f '%e %U %S %M' "$@" >/dev/null 2>&1 || true
    read -r wall user sys rss <"$work/time.txt"
    awk -v w="$wall" -v u="$user" -v s="$sys" -v r="$rss" 'BEGIN { printf "%s %.2f %d\n", w, u + s, r / 1024 }'
}
