#!/usr/bin/env bash
# Peak memory of Go and Preview on one large text file, as a share of the
# file's size, and the time and memory to refuse a large sparse file whose
# 5th byte is 0 (read up to that byte only).
#   bench/huge_files.sh [MEGABYTES] [WORK_DIR]
# Defaults: 1000 MB, /tmp/tess-huge.
set -eu
cd "$(dirname "$0")/.."
megabytes=${1:-1000}
work=${2:-/tmp/tess-huge}
tess32=${TESS32:-$PWD/build/src/cli/tess32}
[ -x "$tess32" ] && [ -x /usr/bin/time ] || { echo "needs build/src/cli/tess32 and /usr/bin/time" >&2; exit 2; }
export LC_ALL=C XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
rm -rf "$work"
mkdir -p "$work/config"
"$tess32" save "$work/one.rpl" <<<$'colour\tcolor'
"$tess32" save "$work/three.rpl" <<<$'colour\tcolor\nfavour\tfavor\nhonour\thonor'

yes "the colour of honour is a favour to nobody at all, colour" | head -c "${megabytes}M" >"$work/big.txt"
size_kb=$(( $(stat -c %s "$work/big.txt") / 1024 ))
printf '%-8s %-8s %9s %9s %8s\n' table run wall_s peak_MB x_file
for table in one three; do
    for mode in go preview; do
        extra=()
        [ "$mode" = preview ] && extra=(--preview)
        cp "$work/big.txt" "$work/run.txt"
        /usr/bin/time -o "$work/time.txt" -f '%e %M' "$tess32" apply --yes --backups never "${extra[@]}" \
            "$work/$table.rpl" "$work/run.txt" >/dev/null 2>&1 || true
        read -r wall rss <"$work/time.txt"
        printf '%-8s %-8s %9s %9d %8.2f\n' "$table" "$mode" "$wall" $((rss / 1024)) \
            "$(awk -v r="$rss" -v s="$size_kb" 'BEGIN { print r / s }')"
    done
done
rm -f "$work/run.txt"

# A sparse file, binary from its 5th byte on.
printf 'abcd\0' >"$work/sparse.bin"
truncate -s "${megabytes}M" "$work/sparse.bin"
/usr/bin/time -o "$work/time.txt" -f '%e %M' "$tess32" apply --yes "$work/one.rpl" "$work/sparse.bin" >/dev/null 2>&1 || true
read -r wall rss <"$work/time.txt"
printf '%-17s %9s %9d\n' "sparse binary" "$wall" $((rss / 1024))
