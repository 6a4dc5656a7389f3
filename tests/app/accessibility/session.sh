#!/usr/bin/env bash
# Runs a command as a screen reader's desktop would have it: on an X server of its own (Xvfb),
# inside a D-Bus session of its own, where the accessibility bus and its registry start on
# demand. Both end with the command, whose status it returns; 77 (a skip) when a tool is
# missing.
set -euo pipefail
for tool in Xvfb dbus-run-session; do
    command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 77; }
done
runtime=$(mktemp -d)
chmod 700 "$runtime"
# The server picks a free display itself and writes its number once it is ready.
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1024x768x24 -nolisten tcp 2>/dev/null; }
xvfb=$XVFB_PID
trap 'kill "$xvfb" 2>/dev/null; wait "$xvfb" 2>/dev/null; rm -rf "$runtime"' EXIT
read -r number <&"${XVFB[0]}"
DISPLAY=:$number XDG_RUNTIME_DIR=$runtime dbus-run-session -- "$@"
