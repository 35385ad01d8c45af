#!/usr/bin/env bash
# Many desks on one team server, numbers only:
#   bench/catalogue/load.sh [build-dir]
# Starts a PostgreSQL of its own (as the tests do), fills it with the shipped table, then for
# BENCH_SECONDS (30) runs BENCH_CLIENTS (20) loops of `ledestimate-cli estimate`, each a fresh
# process on the read-only role, while one writer saves changes to a module through the store
# as the editor does. Prints estimates per second, p50/p95 of one estimate (the whole process),
# errors, and writes lost (saves reported done but missing from the server).
set -euo pipefail
cd "$(dirname "$0")/../.."
build=$(realpath "${1:-build/test}")
clients=${BENCH_CLIENTS:-20}
seconds=${BENCH_SECONDS:-30}
cli=$build/bin/ledestimate-cli
writer=$build/bench/catalogue/bench_catalogue_writer
server=$PWD/tests/catalogue/pg_test_server.sh
psql=/usr/lib/postgresql/15/bin/psql
work=$(mktemp -d)
chmod 755 "$work"
state=$work/state
trap '"$server" stop "$state" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

"$server" start "$state"
socket=$(cat "$state")
"$psql" -h "$socket" -U postgres -d postgres -q \
    -c "create database load template template0 encoding 'UTF8' locale 'C'"
uri="postgresql:///load?host=$socket"
"$cli" catalogue init "$uri&user=postgres" >/dev/null
"$cli" catalogue push "$build/bin/Varno.dat" "$uri&user=postgres" >/dev/null
"$psql" -h "$socket" -U postgres -d load -q -f scripts/catalogue-grants.sql
mapfile -t modules < <("$cli" modules --catalogue "$uri&user=ledestimate_estimator")
edited=${modules[0]}

client() {
    local id=$1 end=$2 n=0 module t0 t1 status
    while (($(date +%s%N) < end)); do
        module=${modules[$(((id + n) % ${#modules[@]}))]}
        t0=$(date +%s%N)
        status=0
        "$cli" estimate --module "$module" --metres 5 3 \
            --catalogue "$uri&user=ledestimate_estimator" >/dev/null 2>>"$work/errors.$id" ||
            status=1
        t1=$(date +%s%N)
        echo "$(((t1 - t0) / 1000)) $status" >>"$work/times.$id"
        n=$((n + 1))
    done
}

end=$(($(date +%s%N) + seconds * 1000000000))
"$writer" "$uri&user=ledestimate_editor" "$edited" "$seconds" >"$work/writer.txt" &
writer_pid=$!
for id in $(seq "$clients"); do client "$id" "$end" & done
wait

cat "$work"/times.* | sort -n | awk -v seconds="$seconds" -v clients="$clients" '
    { t[NR] = $1; if ($2 != 0) errors++ }
    END {
        ok = NR - errors
        printf "clients %d, %d s: %d estimates, %.1f estimates/s\n", clients, seconds, NR, ok / seconds
        printf "one estimate (whole process): p50 %.1f ms, p95 %.1f ms\n",
            t[int(NR * 0.50 + 0.5)] / 1000, t[int(NR * 0.95 + 0.5)] / 1000
        printf "errors %d\n", errors
    }'
echo "writer (module $edited): $(cat "$work/writer.txt")"
if cat "$work"/errors.* 2>/dev/null | grep -q .; then
    echo "first errors:"
    cat "$work"/errors.* | sort | uniq -c | sort -rn | head -5
fi
