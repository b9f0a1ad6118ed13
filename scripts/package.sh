#!/usr/bin/env bash
# Builds the Debian package of Pollinet in build-package/ (a Release tree of its own, installed
# under /usr), checks it with lintian, and prints the package's path as the last line:
#
#     bash scripts/package.sh
#     sudo apt install ./build-package/pollinet_*.deb    (as root: apt install ./build-package/...)
#
# Not part of the test run; CI runs it, and fails on a warning of the build or of lintian.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building needs, and what packaging adds: dpkg-shlibdeps and the checkers.
bash scripts/install-deps.sh run dpkg-dev file lintian appstream desktop-file-utils >&2

build=build-package
# Debian's hardening flags, all of them: stack protector, fortified functions, relocations read
# only and bound at start.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cflags="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags="$(dpkg-buildflags --get LDFLAGS)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DPOLLINET_TESTS=OFF -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" >&2
cmake --build "$build" --parallel "$(nproc)" >&2

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
package="$PWD/$build/pollinet_${version}_$(dpkg --print-architecture).deb"
rm -f "$build"/pollinet_*.deb
(cd "$build" && cpack -G DEB) >&2
[ -f "$package" ] || { echo "package.sh: cpack made no $package" >&2; exit 1; }

# The package's own data, checked as software centres and Debian check them.
checks=$(mktemp -d)
trap 'rm -rf "$checks"' EXIT
dpkg-deb -x "$package" "$checks/package"
desktop-file-validate "$checks/package/usr/share/applications/pollinet.desktop" >&2
appstreamcli validate --no-net "$checks"/package/usr/share/metainfo/*.metainfo.xml >&2
# lintian leaves temporary files behind: in this folder, they go with it.
TMPDIR="$checks" lintian --fail-on error,warning --info "$package" >&2

echo "$package"
