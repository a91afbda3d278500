#!/usr/bin/env bash
# Builds the fuzz target of the container and selection tree readers with
# clang's libFuzzer (plus ASan and UBSan) and runs it.
#   fuzz/run.sh [seconds] [extra libFuzzer options...]
# The corpus grows in fuzz/corpus (seeded on first use); crashes land in
# fuzz/artifacts. Not part of CI or of the normal build.
set -euo pipefail
cd "$(dirname "$0")"
seconds="${1:-300}"
shift || true

packages=(clang libclang-rt-14-dev cmake qt6-base-dev)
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

build=build
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug >/dev/null
cmake --build "$build" -j"$(nproc)" --target fuzz_containers

mkdir -p corpus artifacts
if [ -z "$(ls -A corpus)" ]; then
    TESS_FUZZ_SEEDS="$PWD/corpus" "$build/fuzz_containers" -runs=0 corpus
fi

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:allocator_may_return_null=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
exec "$build/fuzz_containers" corpus -artifact_prefix=artifacts/ -max_total_time="$seconds" \
    -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "$@"
