#!/usr/bin/env bash
# Sets up, builds and runs every test. Warnings are errors here, as in CI.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/packages.sh" "$root/packaging/debian-packages.txt" "$root/packaging/debian-packages-test.txt"
"$root/scripts/setup.sh" -DZORVEL_WERROR=ON -DBUILD_TESTING=ON
ctest --test-dir "$root/${ZORVEL_BUILD_DIR:-build}" --output-on-failure -j"$(nproc)"
