#!/usr/bin/env bash
# Builds the tests with the address and undefined behaviour sanitizers into
# build-asan/ and runs them headless; exits non-zero on any failure or report.
#   scripts/test-sanitize.sh [ctest options...]
# Needs what scripts/setup.sh installs. Set CMAKE_CXX_COMPILER_LAUNCHER=ccache
# in the environment to reuse earlier builds.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build-asan
sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="$sanitizers" \
    -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers"
cmake --build "$build" -j"$(nproc)"

# Leaks are checked at each program's exit, but for the caches that
# libraries keep for the life of the process (lsan.supp).
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "$@"
