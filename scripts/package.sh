#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the Debian package of the three programs in build-package/ (or the
# folder given), build-package/kbln04_<version>_amd64.deb, and checks it as
# Debian does: the desktop entry, the manual pages (mandoc, groff), the
# package itself (lintian, which must find no error and no warning) and the
# software centre's entry it installs (appstreamcli).
# The maintainer is DEBFULLNAME <DEBEMAIL> when both are set, as for Debian's
# own tools, else the project's address.
# The package is reproducible: two builds of one commit, in different folders
# or at different times, give the same bytes. Every time it holds is
# SOURCE_DATE_EPOCH when set, else the last commit's (the changelog's newest
# entry's outside a git checkout).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct 2>/dev/null) ||
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l packaging/changelog -STimestamp)
fi
export SOURCE_DATE_EPOCH
# The staged files' modes are the install rules', whatever the builder's umask.
umask 022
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
# dpkg-buildflags maps the checkout's path to "." in what the compiler writes
# (-ffile-prefix-map); the build folder's too, for one outside the checkout.
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKBLN_BUILD_TESTS=OFF -DKBLN_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) -ffile-prefix-map=$(realpath -m "$build")=build" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" "${maintainer[@]}" >/dev/null
cmake --build "$build" --target kbln04 kbln04ctl kbln04-sim kbln04-demo-settings kbln04-manual-pages kbln04-changelog
# The guide that kbln04's help opens: without its converter the package is not made.
cmake --build "$build" --target kbln04-guide
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/kbln04_*_amd64.deb)

# pack_again STAGED DEB: the package that CPack staged in STAGED (its files
# under usr/, its control files beside them) packed anew into DEB by dpkg-deb.
# CPack dates the archive's members at the time it runs and keeps the files'
# own times; dpkg-deb dates the members at SOURCE_DATE_EPOCH, packs the files
# sorted by name and owned by root, and compresses them alike on any machine
# (one thread). Every file is dated at SOURCE_DATE_EPOCH first.
pack_again() {
  local staged=$1 deb=$2 root=$build/package-root file
  rm -rf "$root"
  mkdir -m 755 "$root" "$root/DEBIAN"
  cp -a "$staged/usr" "$root/"
  for file in "$staged"/*; do
    case ${file##*/} in
      usr | debian-binary | *.tar.*) ;;
      *) cp -a "$file" "$root/DEBIAN/" ;;
    esac
  done
  find "$root" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
  dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$deb" >/dev/null
}
staged=$(find "$build/_CPack_Packages" -path '*/DEB/*' -name md5sums -printf '%h\n')
pack_again "$staged" "$deb"
# Info tags are told, not failed on.
lintian --fail-on error,warning --display-info "$deb"
# The software centre's entry with the desktop entry it names, as the package
# holds them; the screenshots' site is not asked (pedantic notes are shown).
unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
appstreamcli validate-tree --no-net --pedantic "$unpacked"
echo "$deb"
