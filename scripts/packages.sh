#!/usr/bin/env bash
# Installs the Debian packages of the given lists (packaging/debian-packages*.txt) that are
# missing: as root with apt-get, otherwise it prints the exact command to run and stops.
# Usage: scripts/packages.sh LIST...
set -euo pipefail

wanted=()
for list in "$@"; do
    # A line is a package name; a "#" starts a comment, on a line of its own or after the name.
    mapfile -t -O "${#wanted[@]}" wanted < <(sed 's/#.*//; s/[[:space:]]//g; /^$/d' "$list")
done
missing=()
for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
else
    echo "These packages are missing. Install them, then run this command again:"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
fi
