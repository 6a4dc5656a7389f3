#!/usr/bin/env bash
# Runs every fuzz target at once for a bounded time, each from a scratch copy of its committed
# corpus (the committed one is never changed). Prints each target's execution count; exits
# non-zero when any target hit a crash, a leak, a timeout or a broken property, after printing
# its log and the input that did it (also kept as BUILD_DIR/fuzz-artifacts/<target>-*).
# Usage: tests/fuzz/run.sh BUILD_DIR [SECONDS]
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: run.sh BUILD_DIR [SECONDS]}" && pwd)
seconds=${2:-60}
# The list is tests/fuzz/CMakeLists.txt's, written into the build tree.
mapfile -t targets <"$build/tests/fuzz/fuzz-targets.txt"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
export LSAN_OPTIONS="suppressions=$root/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

pids=()
for t in "${targets[@]}"; do
    mkdir -p "$work/$t"
    cp -R "$root/tests/fuzz/corpus/$t/." "$work/$t/"
    (cd "$work" && exec "$build/tests/fuzz/$t" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$artifacts/$t-" "$work/$t" >"$work/$t.log" 2>&1) &
    pids+=($!)
done

status=0
for i in "${!targets[@]}"; do
    t=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "$t: $(grep -E '^Done [0-9]+ runs' "$work/$t.log" || echo 'no count printed')"
    else
        rc=$?
        status=1
        echo "$t: FAILED (exit $rc)"
        tail -n 80 "$work/$t.log"
        for f in "$artifacts/$t-"*; do
            [ -e "$f" ] || continue
            echo "input $f:"
            od -An -tx1 -v "$f" | head -n 40
        done
    fi
done
exit $status
