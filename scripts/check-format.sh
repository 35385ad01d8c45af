#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format (the project's .clang-format)
# would write; `clang-format -i <file>` repairs it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ensure-packages.sh
ensure_packages "${ledestimate_format_packages[@]}"

git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
