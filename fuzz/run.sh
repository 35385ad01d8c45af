#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UndefinedBehaviorSanitizer) in
# build/fuzz and runs each one for a while, starting from the seed corpus in fuzz/corpus.
#   fuzz/run.sh                      every target for 60 s
#   fuzz/run.sh 3600                 every target for an hour
#   fuzz/run.sh 600 fuzz_presses     one target for ten minutes
# New inputs that reach new code collect in build/fuzz/corpus/<target>; an input that breaks a
# promise is kept as build/fuzz/crashes/<target>-crash-*, and rerunning the target with that
# file as its argument replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${ledestimate_fuzz_packages[@]}"

seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(fuzz_numbers fuzz_presses fuzz_batch_csv fuzz_table_file)

build=build/fuzz
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DLEDESTIMATE_FUZZ=ON -DBUILD_TESTING=OFF -DLEDESTIMATE_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export ASAN_OPTIONS="abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
mkdir -p "$build/crashes"
for target in "${targets[@]}"; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    started=$(date +%s)
    "$build/fuzz/$target" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -artifact_prefix="$build/crashes/$target-" -print_final_stats=1 \
        "$corpus" "fuzz/corpus/$target" 2>"$build/$target.log" || {
        tail -n 60 "$build/$target.log"
        echo "$target: FAILED after $(($(date +%s) - started)) s (log: $build/$target.log)"
        exit 1
    }
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/$target.log" | grep -o '[0-9]*$')
    echo "$target: ${runs:-?} inputs in $(($(date +%s) - started)) s"
done
