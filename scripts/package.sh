#!/usr/bin/env bash
# Builds the Debian package of the three programs in build-package/ (or the
# folder given), build-package/kbln04_<version>_amd64.deb, and checks it as
# Debian does: the desktop entry, the manual pages (mandoc, groff), the
# package itself (lintian, which must find no error and no warning) and the
# software centre's entry it installs (appstreamcli).
# The maintainer is DEBFULLNAME <DEBEMAIL> when both are set, as for Debian's
# own tools, else the project's address.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"
scripts/install-deps.sh
desktop-file-validate packaging/kbln04.desktop
for page in packaging/*.1; do
  mandoc -T lint -W style "$page"
  [ -z "$(groff -ww -man -z "$page" 2>&1)" ] || { groff -ww -man -z "$page"; exit 1; }
done

# Debian's hardening: fortified functions, stack protector, read-only
# relocations bound at start-up.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
maintainer=(-UKBLN_MAINTAINER)
if [ -n "${DEBFULLNAME:-}" ] && [ -n "${DEBEMAIL:-}" ]; then
  maintainer=(-DKBLN_MAINTAINER="$DEBFULLNAME <$DEBEMAIL>")
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKBLN_BUILD_TESTS=OFF -DKBLN_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "${maintainer[@]}" >/dev/null
cmake --build "$build" --target kbln04 kbln04ctl kbln04-sim kbln04-demo-settings kbln04-manual-pages kbln04-changelog
# The guide that kbln04's help opens: without its converter the package is not made.
cmake --build "$build" --target kbln04-guide
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/kbln04_*_amd64.deb)
# Info tags are told, not failed on.
lintian --fail-on error,warning --display-info "$deb"
# The software centre's entry with the desktop entry it names, as the package
# holds them; the screenshots' site is not asked (pedantic notes are shown).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate-tree --no-net --pedantic "$unpacked"
echo "$deb"
