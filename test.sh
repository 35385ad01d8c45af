#!/usr/bin/env bash
# Builds everything and runs every test through CTest, headless.
#   ./test.sh             the normal build
#   ./test.sh --sanitize  a separate build with AddressSanitizer and UndefinedBehaviorSanitizer
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages

build=build/test
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
if [ "${1:-}" = "--sanitize" ]; then
    build=build/sanitize
    options=(-DCMAKE_BUILD_TYPE=Debug -DLEDESTIMATE_SANITIZE=ON -DLEDESTIMATE_BENCHMARKS=OFF)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
fi

cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)"

# Window tests run on Qt's offscreen platform; a forgotten modal dialog fails its test function
# after a minute instead of hanging the run.
export QT_QPA_PLATFORM=offscreen
export QTEST_FUNCTION_TIMEOUT=60000
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
