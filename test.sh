#!/usr/bin/env bash
# Builds everything and runs every test through CTest, headless. Warnings are errors.
#   ./test.sh             the normal build
#   ./test.sh --sanitize  a separate build with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./test.sh --threads   a separate build with ThreadSanitizer of the command line's tests only,
#                         where the batch estimates on several threads
set -euo pipefail
cd "$(dirname "$0")"
source scripts/ensure-packages.sh
ensure_packages

build=build/test
options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
targets=()
selected=()
case "${1:-}" in
--sanitize)
    build=build/sanitize
    options=(-DCMAKE_BUILD_TYPE=Debug -DLEDESTIMATE_SANITIZE=ON -DLEDESTIMATE_BENCHMARKS=OFF
             -DLEDESTIMATE_PICTURE_TOOLS=OFF)
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    ;;
--threads)
    build=build/tsan
    options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DLEDESTIMATE_TSAN=ON -DLEDESTIMATE_BENCHMARKS=OFF
             -DLEDESTIMATE_PICTURE_TOOLS=OFF)
    # Only what these tests need is built: the rest of the program has no threads of its own.
    targets=(--target cli_commands cli_quote)
    selected=(-R '^cli_(commands|quote)$')
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
    ;;
esac
options+=(-DLEDESTIMATE_WERROR=ON)

cmake -S . -B "$build" "${options[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" "${targets[@]}"

# Window tests run on Qt's offscreen platform; a forgotten modal dialog fails its test function
# after a minute instead of hanging the run.
export QT_QPA_PLATFORM=offscreen
export QTEST_FUNCTION_TIMEOUT=60000
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${selected[@]}"
