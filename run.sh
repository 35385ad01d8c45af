#!/usr/bin/env bash
# Builds the program (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
# Said before a long build, not after it.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display is available to show the window; on a machine without one, try: xvfb-run -a ./run.sh (Debian package xvfb)" >&2
    exit 1
fi

source scripts/ensure-packages.sh
ensure_packages

cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
    -DLEDESTIMATE_BENCHMARKS=OFF >/dev/null
cmake --build build/release -j"$(nproc)"

exec build/release/bin/ledestimate
