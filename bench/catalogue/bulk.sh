#!/usr/bin/env bash
# A whole catalogue of 100,000 rows on a team server, numbers only:
#   bench/catalogue/bulk.sh [build-dir]
# Starts a PostgreSQL of its own (as the tests do) and makes a 100,000-row Varno.dat, then times
# whole processes, as a user meets them:
#   `ledestimate-cli modules --format csv` from the server, from the file, and psql's
#   `\copy (select the same 17 columns in the same order) to stdout csv` as the floor;
#   `catalogue push --replace` of the file, and `catalogue pull` into a new file.
# Each figure is the median of BENCH_RUNS (3) runs: wall and CPU (user + system) milliseconds
# and the largest peak memory (/usr/bin/time) of the client, and the CPU milliseconds the
# server's session for it spent (the server's children's time grows by it when the session
# ends), so psql, whose work is nearly all the server's, is compared on both sides. Nothing here
# passes or fails.
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build/test}")
runs=${BENCH_RUNS:-3}
rows=${BENCH_ROWS:-100000}
cli=$build/bin/ledestimate-cli
fixtures=$build/bench/fixtures/bench_fixtures
server=$PWD/tests/catalogue/pg_test_server.sh
psql=/usr/lib/postgresql/15/bin/psql
work=$(mktemp -d)
chmod 755 "$work"
state=$work/state
trap '"$server" stop "$state" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

"$server" start "$state"
socket=$(cat "$state")
"$psql" -h "$socket" -U postgres -d postgres -q \
    -c "create database bulk template template0 encoding 'UTF8' locale 'C'"
uri="postgresql:///bulk?host=$socket&user=postgres"
"$cli" catalogue init "$uri" >/dev/null
mkdir -p "$work/file"
table=$("$fixtures" table "$work/file" "$rows")
"$cli" catalogue push "$table" "$uri" >/dev/null
"$psql" -h "$socket" -U postgres -d bulk -q -c "vacuum analyze"
# No per-user memo: every listing reads its table.
export XDG_CACHE_HOME=$work/no-cache LEDESTIMATE_HOME=$work/home
mkdir -p "$LEDESTIMATE_HOME"

# CPU milliseconds the server's ended sessions have spent so far.
server_cpu() {
    local pid ticks
    pid=$(head -1 "$socket/data/postmaster.pid")
    ticks=$(awk '{print $16 + $17}' "/proc/$pid/stat")
    echo $((ticks * 1000 / $(getconf CLK_TCK)))
}

# Median wall ms, median client CPU ms, largest peak KB, median server CPU ms of $runs runs of
# the command.
measure() {
    local walls=() cpus=() servers=() peak=0 before
    for _ in $(seq "$runs"); do
        before=$(server_cpu)
        /usr/bin/time -f '%e %U %S %M' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
            echo "failed: $*" >&2
            cat "$work/err" >&2
            exit 1
        }
        read -r elapsed user system kb <"$work/time"
        walls+=("$(echo "$elapsed * 1000" | bc)")
        cpus+=("$(echo "($user + $system) * 1000" | bc)")
        ((kb > peak)) && peak=$kb
        sleep 0.3 # the session's end is counted once the server has seen it go
        servers+=($(($(server_cpu) - before)))
    done
    median() { printf '%s\n' "$@" | sort -n | awk '{v[NR]=$1} END {printf "%.0f", v[int((NR+1)/2)]}'; }
    echo "$(median "${walls[@]}") $(median "${cpus[@]}") $peak $(median "${servers[@]}")"
}

ratio() { echo "scale=2; $1 / $2" | bc; }

columns=显示屏名称,显示类型,显示颜色,点间距,规格,宽度,高度,接口类型,电源类型,电源带载,边框宽度,边框厚度,扫描方式,最大功率,平均功率,可视距离,代码
order='显示类型 nulls first, 显示颜色 nulls first, 点间距 nulls first, lower(显示屏名称) collate "C" nulls first, row_id'

read -r server_wall server_cpu server_peak server_side < <(measure "$cli" modules --format csv --catalogue "$uri")
cp "$work/out" "$work/server.csv"
read -r file_wall file_cpu file_peak file_side < <(measure "$cli" modules --format csv --data "$table")
cp "$work/out" "$work/file.csv"
read -r psql_wall psql_cpu psql_peak psql_side < <(measure "$psql" -h "$socket" -U postgres -d bulk -q \
    -c "\\copy (select $columns from 单元模组参数表 order by $order) to stdout csv header")
read -r push_wall push_cpu push_peak push_side < <(measure "$cli" catalogue push --replace "$table" "$uri")
read -r pull_wall pull_cpu pull_peak pull_side < <(measure "$cli" catalogue pull "$uri" "$work/pulled.dat")

same=no
cmp -s "$work/server.csv" "$work/file.csv" && same=yes
echo "a catalogue of $rows rows, whole processes (median of $runs runs)"
printf '  %-46s %8s %8s %9s %10s\n' "" "wall ms" "CPU ms" "peak KB" "server CPU"
printf '  %-46s %8s %8s %9s %10s\n' "modules --format csv, from the server" "$server_wall" "$server_cpu" "$server_peak" "$server_side"
printf '  %-46s %8s %8s %9s %10s\n' "modules --format csv, from the file" "$file_wall" "$file_cpu" "$file_peak" "$file_side"
printf '  %-46s %8s %8s %9s %10s\n' "psql \\copy (same columns and order) csv" "$psql_wall" "$psql_cpu" "$psql_peak" "$psql_side"
printf '  %-46s %8s %8s %9s %10s\n' "catalogue push --replace" "$push_wall" "$push_cpu" "$push_peak" "$push_side"
printf '  %-46s %8s %8s %9s %10s\n' "catalogue pull" "$pull_wall" "$pull_cpu" "$pull_peak" "$pull_side"
echo "  server csv / file csv: $(ratio "$server_wall" "$file_wall")x wall, $(ratio "$server_cpu" "$file_cpu")x client CPU   (target <= 2x)"
echo "  server csv / psql:     $(ratio "$server_wall" "$psql_wall")x wall, $(ratio "$((server_cpu + server_side))" "$((psql_cpu + psql_side))")x CPU of client and server   (target <= 2x)"
echo "  push $push_wall ms (target <= 5000), pull $pull_wall ms (target <= 3000)"
echo "  peak memory: csv $server_peak KB, push $push_peak KB, pull $pull_peak KB (target <= 65536 KB each)"
echo "  the server's csv is the file's, byte for byte: $same"
