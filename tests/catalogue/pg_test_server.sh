#!/usr/bin/env bash
# A throw-away PostgreSQL 15 server for the tests: its own folder under /tmp, a C-locale UTF-8
# cluster, reachable only through a Unix socket in that folder (no TCP port is opened).
#   pg_test_server.sh start STATEFILE   starts one and writes its folder into STATEFILE
#   pg_test_server.sh stop STATEFILE    stops it and removes its folder
#   pg_test_server.sh halt STATEFILE    stops it and keeps its data (a server gone mid-work)
#   pg_test_server.sh resume STATEFILE  starts a halted one again
# initdb refuses to run as root, so under root (as in CI) the server runs as `postgres`.
set -euo pipefail
bin=/usr/lib/postgresql/15/bin
action=${1:?start or stop}
state=${2:?state file}

as_server_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u postgres -- "$@"
    else
        "$@"
    fi
}

stop_server() {
    [ -f "$state" ] || return 0
    local dir
    dir=$(cat "$state")
    if [ -d "$dir/data" ]; then
        as_server_owner "$bin/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    case "$dir" in /tmp/ledestimate-pg.*) rm -rf -- "$dir" ;; esac
    rm -f -- "$state"
}

start_cluster() {
    as_server_owner "$bin/pg_ctl" -D "$1/data" -l "$1/server.log" -w -t 60 \
        -o "-c listen_addresses='' -c unix_socket_directories='$1' -c fsync=off -c max_connections=60" \
        start >/dev/null
}

case "$action" in
halt)
    as_server_owner "$bin/pg_ctl" -D "$(cat "$state")/data" -m fast -w stop >/dev/null
    ;;
resume)
    start_cluster "$(cat "$state")"
    ;;
start)
    # One left over from a run that was killed before its cleanup.
    stop_server
    dir=$(mktemp -d /tmp/ledestimate-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    # trust is acceptable only because the socket folder is private to this run and no TCP
    # port is opened.
    if ! as_server_owner "$bin/initdb" -D "$dir/data" -E UTF8 --locale=C -U postgres \
        --auth=trust >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        exit 1
    fi
    if ! start_cluster "$dir"; then
        cat "$dir/server.log" >&2
        exit 1
    fi
    # The roles a real server gets from the README's setup script.
    roles="$(dirname "$0")/../../scripts/catalogue-roles.sql"
    if ! "$bin/psql" -h "$dir" -U postgres -d postgres -q -v ON_ERROR_STOP=1 -f "$roles" \
        >"$dir/roles.log" 2>&1; then
        cat "$dir/roles.log" >&2
        exit 1
    fi
    echo "$dir" >"$state"
    ;;
stop)
    stop_server
    ;;
*)
    echo "pg_test_server.sh: unknown action $action" >&2
    exit 2
    ;;
esac
