#!/usr/bin/env bash
# The batch beside its floor (batch_floor, plain C++ and the SQLite C API):
#   bench/cli/batch_floor_check.sh [build-dir] [odd-rows]
# 1. Both write byte-identical CSV and standard error (md5) over the benchmark's 100,000 rows
#    and over odd rows from odd_rows.py (60,000 by default) on an odd copy of the table.
# 2. Instructions a row of both (callgrind, 40,000 rows less 20,000 rows, so the start-up and
#    the module lookups cancel out), both figures and the ratio.
# Exits non-zero when the outputs differ; the figures themselves never fail. Needs valgrind and
# python3.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build/test}")
odd_rows=${2:-60000}
cli=$build/bin/ledestimate-cli
floor=$build/bench/cli/batch_floor
fixtures=$build/bench/fixtures/bench_fixtures
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

table=$("$fixtures" table "$work" 1000)
"$fixtures" batch-input "$table" 100000 >"$work/100k.csv"
mkdir -p "$work/odd"
python3 bench/cli/odd_rows.py "$table" "$odd_rows" "$work/odd"

same=0
compare() { # label table input
    local ours theirs
    "$cli" batch --data "$2" "$3" >"$work/ours.csv" 2>"$work/ours.err" || true
    "$floor" "$2" "$3" >"$work/floor.csv" 2>"$work/floor.err" || true
    ours=$(cat "$work/ours.csv" "$work/ours.err" | md5sum | cut -c1-32)
    theirs=$(cat "$work/floor.csv" "$work/floor.err" | md5sum | cut -c1-32)
    if [ "$ours" = "$theirs" ]; then
        echo "  $1: identical (md5 of CSV and standard error $ours; $(grep -c '' "$work/ours.csv") lines)"
    else
        echo "  $1: DIFFERENT (program $ours, floor $theirs)"
        diff <(cat "$work/ours.csv" "$work/ours.err") <(cat "$work/floor.csv" "$work/floor.err") | head -6
        same=1
    fi
}
echo "batch against its floor, byte for byte"
compare "100,000 benchmark rows, 1,000-row table" "$table" "$work/100k.csv"
compare "$odd_rows odd rows, odd table" "$work/odd/Varno.dat" "$work/odd/odd.csv"

instructions() {
    valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" "$@" >/dev/null 2>&1 || true
    awk '/^(summary|totals):/ {print $2; exit}' "$work/cg.out"
}
head -20001 "$work/100k.csv" >"$work/20k.csv"
head -40001 "$work/100k.csv" >"$work/40k.csv"
p20=$(instructions "$cli" batch --data "$table" "$work/20k.csv")
p40=$(instructions "$cli" batch --data "$table" "$work/40k.csv")
f20=$(instructions "$floor" "$table" "$work/20k.csv")
f40=$(instructions "$floor" "$table" "$work/40k.csv")
ours=$(((p40 - p20) / 20000))
theirs=$(((f40 - f20) / 20000))
echo "instructions a row (callgrind, 40,000 rows less 20,000 rows)"
echo "  ledestimate-cli batch $ours, floor $theirs: $(echo "scale=2; $ours / $theirs" | bc)x   (target <= 1.6x)"
exit $same
