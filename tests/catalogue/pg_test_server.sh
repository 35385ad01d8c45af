#!/usr/bin/env bash
# A throw-away PostgreSQL 15 server for the tests: its own folder under /tmp, a C-locale UTF-8
# cluster, reachable only through a Unix socket in that folder (no TCP port is opened).
#   pg_test_server.sh start STATEFILE   starts one and writes its folder into STATEFILE
#   pg_test_server.sh stop STATEFILE    stops it and removes its folder
#   pg_test_server.sh halt STATEFILE    stops it and keeps its data (a server gone mid-work)
#   pg_test_server.sh resume STATEFILE  starts a halted one again
#   pg_test_server.sh bare STATEFILE    makes one without starting it, for a test that sets it up
#                                       as an administrator would: no roles, logins through the
#                                       socket trusted, logins over TCP refused
#   pg_test_server.sh listen STATEFILE PORT
#                                       starts a bare one as its configuration files say, on PORT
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

make_cluster() {
    # One left over from a run that was killed before its cleanup.
    stop_server
    dir=$(mktemp -d /tmp/ledestimate-pg.XXXXXX)
    [ "$(id -u)" -eq 0 ] && chown postgres: "$dir"
    if ! as_server_owner "$bin/initdb" -D "$dir/data" -E UTF8 --locale=C -U postgres "$@" \
        >"$dir/initdb.log" 2>&1; then
        cat "$dir/initdb.log" >&2
        exit 1
    fi
}

case "$action" in
bare)
    make_cluster --auth-local=trust --auth-host=reject
    echo "$dir" >"$state"
    ;;
listen)
    port=${3:?port}
    dir=$(cat "$state")
    # The test wrote the configuration and the certificate as whoever runs it.
    [ "$(id -u)" -eq 0 ] && chown -R postgres: "$dir/data"
    if ! as_server_owner "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 \
        -o "-p $port -c unix_socket_directories='$dir' -c fsync=off" start >/dev/null; then
        cat "$dir/server.log" >&2
        exit 1
    fi
    ;;
halt)
    as_server_owner "$bin/pg_ctl" -D "$(cat "$state")/data" -m fast -w stop >/dev/null
    ;;
resume)
    start_cluster "$(cat "$state")"
    ;;
start)
    # trust is acceptable only because the socket folder is private to this run and no TCP
    # port is opened.
    make_cluster --auth=trust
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
