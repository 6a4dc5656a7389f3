#!/usr/bin/env bash
# Sets up, builds and starts the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" -DBUILD_TESTING=OFF
exec "$root/${ZORVEL_BUILD_DIR:-build}/app/zorvel" "$@"
