#!/usr/bin/env bash
# Builds the Debian binary package and checks it: the programs answer with the package's
# version, desktop-file-validate and appstreamcli (pedantic) find nothing to say, and lintian,
# pedantic and experimental tags included, finds nothing at all.
# Installs the missing Debian packages first, as scripts/setup.sh does. The package's path is
# the last line printed.
# Usage: scripts/package.sh   (ZORVEL_PACKAGE_DIR: where to build, build-package/ by default)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/packages.sh packaging/debian-packages.txt packaging/debian-packages-package.txt

# The version and its date are set once, in CMakeLists.txt.
version=$(sed -n 's/^project(zorvel VERSION \([0-9][0-9.]*\)[ )].*/\1/p' CMakeLists.txt)
released=$(sed -n 's/^set(ZORVEL_RELEASE_DATE \([0-9-]*\))$/\1/p' CMakeLists.txt)
if [ -z "$version" ] || [ -z "$released" ]; then
    echo "CMakeLists.txt gives no project version or ZORVEL_RELEASE_DATE" >&2
    exit 1
fi

out=${ZORVEL_PACKAGE_DIR:-$root/build-package}
source=$out/zorvel-$version
rm -rf "$out"
mkdir -p "$source"
# The package is built from a copy of the sources, so that the build leaves the work tree as
# it was; build trees and what git ignores stay out of it.
tar -C "$root" --exclude-vcs --exclude-vcs-ignores --exclude='./build*' -cf - . |
    tar -C "$source" -xf -
cp -a packaging/debian "$source/debian"
# The Debian changelog tells the release history, whose newest release must be this one.
cmake -DNOTES=CHANGELOG.md -DFORMAT=debian -DOUTPUT="$source/debian/changelog" \
    -DVERSION="$version" -DDATE="$released" -P packaging/ReleaseNotes.cmake

# The tests are run by scripts/test.sh, not a second time here. debhelper prints every
# compiler command: they go to a log, shown only when the build fails.
echo "== building zorvel $version (log: $out/build.log) =="
if ! (cd "$source" &&
    DEB_BUILD_OPTIONS="nocheck parallel=$(nproc) ${DEB_BUILD_OPTIONS-}" \
        dpkg-buildpackage -b -us -uc) >"$out/build.log" 2>&1; then
    tail -n 60 "$out/build.log"
    echo "The package did not build; the whole log is $out/build.log." >&2
    exit 1
fi
deb=$out/zorvel_${version}_$(dpkg --print-architecture).deb

echo "== checking $deb =="
contents=$out/contents
dpkg-deb -x "$deb" "$contents"
failed=0
for program in zorvel zorvel-cli; do
    said=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$contents/usr/bin/$program" --version)
    if [ "$said" != "$program $version" ]; then
        echo "$program --version says \"$said\", the package is $version" >&2
        failed=1
    fi
done
# These tools say nothing about a clean file; anything they say is a finding.
said=$(desktop-file-validate "$contents"/usr/share/applications/*.desktop 2>&1) || failed=1
[ -z "$said" ] || { echo "$said"; failed=1; }
# Pedantic too, and any hint it gives is a finding: it exits 0 on hints alone.
said=$(appstreamcli validate --pedantic --no-net "$contents"/usr/share/metainfo/*.xml 2>&1) ||
    failed=1
said=$(printf '%s\n' "$said" | grep -v 'Validation was successful\.$' || true)
[ -z "$said" ] || { echo "$said"; failed=1; }
said=$(lintian --display-info --pedantic --display-experimental \
    --fail-on error,warning,info,pedantic,experimental "$deb" 2>&1) || failed=1
# As root lintian says so first; that is no finding about the package.
said=$(printf '%s\n' "$said" | grep -v '^running with root privileges is not recommended!$' || true)
[ -z "$said" ] || { echo "$said"; failed=1; }
if [ "$failed" -ne 0 ]; then
    echo "The package $deb did not pass its checks." >&2
    exit 1
fi
echo "$deb"
