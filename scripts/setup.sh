#!/usr/bin/env bash
# Installs what the build needs from Debian's packages (when missing), then
# configures and builds everything into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

# libqt6svg6 draws the SVG glyphs of the buttons; help2man makes tess32's man
# page; python3 reads apply --json in a test; libpcre2-dev matches the rows
# that are regular expressions; libxxhash-dev hashes the files a run writes,
# for its undo; git applies tess32's diffs in a test.
packages=(cmake g++ make pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev xdg-utils libqt6svg6 help2man python3
          libpcre2-dev libxxhash-dev git)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"

# tess32's bash completion and man page, for this user.
data_home=${XDG_DATA_HOME:-$HOME/.local/share}
mkdir -p "$data_home/bash-completion/completions" "$data_home/man/man1"
cp resources/shell/tess32.bash "$data_home/bash-completion/completions/tess32"
[ ! -f build/man/tess32.1 ] || cp build/man/tess32.1 "$data_home/man/man1/tess32.1"
