#!/usr/bin/env bash
# Runs a test in a network namespace of its own that holds only a loopback, so the test may cut
# that network without touching the machine's. Exits 77 (CTest's "skipped") where no such
# namespace can be made: not root and no user namespaces, or no iproute2.
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
    own=(unshare --net)
else
    # A user namespace gives the rights over the new network. Not for root: the server's socket
    # folder belongs to postgres, whom that namespace would not know.
    own=(unshare --net --map-root-user)
fi
if ! command -v tc >/dev/null || ! command -v ip >/dev/null || ! "${own[@]}" true 2>/dev/null; then
    echo "no network namespace of its own can be made here: skipped"
    exit 77
fi
# The test checks that it runs elsewhere than here before it cuts anything.
LEDESTIMATE_OUTER_NETWORK=$(readlink /proc/self/ns/net)
export LEDESTIMATE_OUTER_NETWORK
exec "${own[@]}" -- sh -c 'ip link set lo up && exec "$@"' sh "$@"
