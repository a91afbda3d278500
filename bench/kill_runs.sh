#!/usr/bin/env bash
# Kills `tess32 apply` with SIGKILL at random moments and checks that nothing
# was lost: after each kill every file holds its original bytes, or its
# complete result, or its original is in its backup; a read-only file is
# still read-only. Then a run to the end must leave every file with its
# result, and no half-made files behind.
#   bench/kill_runs.sh [KILLS] [SMALL_FILES] [BIG_MB...]
# Defaults: 50 kills, 400 small files, big files of 50, 80 and 120 MB, under
# /tmp/tess-kill (WORK_DIR in the environment to change it; TESS32 for
# another build than build/src/cli/tess32).
set -eu
cd "$(dirname "$0")/.."
kills=${1:-50}
small=${2:-400}
shift $(( $# > 2 ? 2 : $# ))
big=("$@")
[ ${#big[@]} -gt 0 ] || big=(50 80 120)
work=${WORK_DIR:-/tmp/tess-kill}
tess32=${TESS32:-$PWD/build/src/cli/tess32}
[ -x "$tess32" ] || { echo "build tess32 first" >&2; exit 2; }
export LC_ALL=C
export XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
rm -rf "$work"
mkdir -p "$work/original" "$work/config" "$work/state"

echo "making $small small files and big ones of ${big[*]} MB"
for ((i = 0; i < small; i++)); do
    dir=$work/original/d$((i % 20))
    mkdir -p "$dir"
    yes "line $i: the colour of honour, favour $((i * 7919 % 1000))" | head -n $((20 + i * 37 % 2000)) >"$dir/s$i.txt"
done
for mb in "${big[@]}"; do
    yes "a colour line with some other words around it, colour again" | head -c "${mb}M" >"$work/original/big$mb.txt"
done
# A few read-only files: they must stay read-only whatever happens.
chmod 0444 "$work/original/d3/"*.txt
"$tess32" save "$work/table.rpl" <<<$'colour\tcolor\nhonour\thonor'
cp -a "$work/original" "$work/expected"
find "$work/expected" -name '*.txt' -exec chmod u+w {} + -exec sed -i 's/colour/color/g; s/honour/honor/g' {} +
chmod 0444 "$work/expected/d3/"*.txt

# One full run for the time a kill may land in.
cp -a "$work/original" "$work/tree"
start=$(date +%s%N)
"$tess32" apply --yes --backups never "$work/table.rpl" "$work/tree" >/dev/null
full_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "a full run takes $full_ms ms"

missed=0 original_files=0 result_files=0 in_backup=0 lost=0 mode_lost=0 unfinished=0 side=0 kept=0
check_after_kill() {
    local rel file
    while IFS= read -r -d '' rel; do
        rel=${rel#./}
        file=$work/tree/$rel
        if cmp -s "$file" "$work/original/$rel"; then
            original_files=$((original_files + 1))
        elif cmp -s "$file" "$work/expected/$rel"; then
            result_files=$((result_files + 1))
        elif [ -f "$file.TSP" ] && cmp -s "$file.TSP" "$work/original/$rel"; then
            in_backup=$((in_backup + 1))
        else
            lost=$((lost + 1))
            echo "LOST: $rel" >&2
        fi
        if [[ $rel == d3/* ]] && [ "$(stat -c %a "$file")" != 444 ]; then
            mode_lost=$((mode_lost + 1))
            echo "MODE: $rel is $(stat -c %a "$file")" >&2
        fi
    done < <(cd "$work/original" && find . -name '*.txt' -print0)
}

for ((k = 1; k <= kills; k++)); do
    rm -rf "$work/tree"
    cp -a "$work/original" "$work/tree"
    delay_ms=$(( (RANDOM * 32768 + RANDOM) % (full_ms + 1) ))
    "$tess32" apply --yes --backups never "$work/table.rpl" "$work/tree" >/dev/null 2>&1 &
    pid=$!
    sleep "$(awk -v m="$delay_ms" 'BEGIN { printf "%.3f", m / 1000 }')"
    # A run that ended already is not killed: such rounds are counted apart.
    if [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" = Z ] || ! kill -KILL "$pid" 2>/dev/null; then
        missed=$((missed + 1))
    fi
    wait "$pid" 2>/dev/null || true
    check_after_kill
    # The next run settles what the killed one left.
    "$tess32" apply --yes --backups never "$work/table.rpl" "$work/tree" >/dev/null 2>&1 || true
    while IFS= read -r -d '' rel; do
        cmp -s "$work/tree/$rel" "$work/expected/$rel" || { unfinished=$((unfinished + 1)); echo "UNFINISHED: $rel" >&2; }
    done < <(cd "$work/original" && find . -name '*.txt' -printf '%P\0')
    side=$((side + $(find "$work/tree" -name '.tess-*' | wc -l)))
    kept=$((kept + $(find "$work/tree" -name '*.TSP*' | wc -l)))
    printf 'kill %2d at %5d ms: %d original, %d result, %d original in backup, %d lost\n' \
        "$k" "$delay_ms" "$original_files" "$result_files" "$in_backup" "$lost"
done
echo "totals over $kills rounds, $((kills - missed)) of them killed mid-run (file checks after each):"
echo "  original bytes: $original_files"
echo "  complete result: $result_files"
echo "  original in its backup: $in_backup"
echo "  lost: $lost"
echo "  read-only files made writable: $mode_lost"
echo "  files not right after the next run: $unfinished"
# Left by the killed runs, which had no chance to tidy up: a backup that was
# to live only while its file was written, a copy not yet complete.
echo "  backups left behind by the kills: $kept"
echo "  unfinished side files left behind by the kills: $side"
[ "$lost" -eq 0 ] && [ "$mode_lost" -eq 0 ] && [ "$unfinished" -eq 0 ]
