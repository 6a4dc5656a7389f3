#!/usr/bin/env bash
# Builds the benchmarks in Release and runs every one of them, printing their figures.
#   ZORVEL_BENCH_BUILD  build directory (default: build-bench beside this folder)
#   ZORVEL_BENCH_DIR    where the large picture files go (default: /tmp)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZORVEL_BENCH_BUILD:-$root/build-bench}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORVEL_BENCH=ON \
    -DZORVEL_SANITIZE=OFF -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build" --target benchmarks
# The list is bench/CMakeLists.txt's, written into the build tree.
mapfile -t targets <"$build/bench/benchmarks.txt"
for t in "${targets[@]}"; do
    echo "== $t"
    "$build/bench/$t"
done
