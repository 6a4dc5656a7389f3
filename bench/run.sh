#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them, printing their figures.
#   ZORVEL_BENCH_BUILD  build directory (default: build-bench beside this folder)
#   ZORVEL_BENCH_DIR    where the large picture files go (default: /tmp)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORVEL_BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEL_BENCH=ON \
    -DZORVEL_SANITIZE=OFF -DBUILD_TESTING=OFF >/dev/null
targets=$(sed -n 's/^add_executable(\([A-Za-z0-9_]*\).*/\1/p' "$root/bench/CMakeLists.txt")
# shellcheck disable=SC2086
cmake --build "$build" --target $targets
for t in $targets; do
    echo "== $t"
    "$build/bench/$t"
done
