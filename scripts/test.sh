#!/usr/bin/env bash
# Sets up, builds and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
ctest --test-dir "$root/${ZORVEL_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
