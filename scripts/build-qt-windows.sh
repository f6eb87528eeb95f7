#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds Qt's base modules for Windows (mingw-w64, posix threads) from Debian's
# own qt6-base source, the host's Qt version, into a cache folder outside the
# work tree. Debian ships no Qt for Windows; the windowed program and its test
# suites are built against this one.
#
#   scripts/build-qt-windows.sh            prints the installed Qt's prefix
#
# KBLN_QT_CACHE names the cache folder (default $XDG_CACHE_HOME/kbln04, else
# ~/.cache/kbln04). A build is reused while the Qt version and the configure
# line stay the same: both are kept in CACHE/qt6-mingw/kbln-build-id. The
# source is fetched with a private sources list (the system's deb-src entry),
# so the machine's own package sources stay as they are. Progress goes to
# stderr, the prefix alone to stdout.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
cache=${KBLN_QT_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kbln04}
prefix=$cache/qt6-mingw
jobs=${KBLN_QT_JOBS:-$(nproc)}

say() { echo "build-qt-windows: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }

qt_version=$(dpkg-query -W -f '${Version}' qt6-base-dev 2>/dev/null) \
    || fail "qt6-base-dev is not installed (the host Qt is the build's host tools)"
host_cmake=/usr/lib/x86_64-linux-gnu/cmake
toolchain=$cache/mingw-w64-x86_64.cmake

configure_args=(
    -prefix "$prefix" -release -shared -xplatform win32-g++ -qt-host-path /usr
    -no-opengl -nomake examples -nomake tests
    -qt-zlib -qt-libpng -qt-freetype -qt-harfbuzz -qt-pcre -qt-doubleconversion
    -no-icu -no-dbus -no-pkg-config
    -no-feature-sql -no-feature-network -no-feature-printsupport
    # Only what the programs and their suites use: Core, Gui, Widgets and Test
    # with the windows and offscreen platforms, drawn without OpenGL; the
    # modules, widgets and formats left out are a fifth of the build's steps.
    -no-feature-concurrent -no-feature-xml -no-feature-vulkan -no-feature-sessionmanager
    -no-feature-pdf -no-feature-textodfwriter -no-feature-textmarkdownreader -no-feature-textmarkdownwriter
    -no-feature-movie -no-feature-gif -no-feature-ico -no-feature-jpeg
    -no-feature-imageformat_ppm -no-feature-imageformat_xbm
    -no-feature-graphicsview -no-feature-mdiarea -no-feature-calendarwidget -no-feature-dial
    -no-feature-lcdnumber -no-feature-undoview -no-feature-undocommand -no-feature-colordialog
    -no-feature-fontdialog -no-feature-wizard -no-feature-toolbox -no-feature-syntaxhighlighter
    -no-feature-keysequenceedit -no-feature-errormessage -no-feature-splashscreen -no-feature-systemtrayicon
    # The +dfsg source has no wintab, which tablet events need.
    -no-feature-tabletevent
    -- -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQT_HOST_PATH_CMAKE_DIR="$host_cmake"
)
build_id="qt6-base $qt_version; configure ${configure_args[*]}; toolchain $(sha256sum <"$source_dir/cmake/mingw-w64-x86_64.cmake" | cut -c1-16)"

# One build at a time in a cache: a second call waits for the first and then
# finds its Qt.
mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9

if [ -f "$prefix/kbln-build-id" ] && [ "$(cat "$prefix/kbln-build-id")" = "$build_id" ]; then
    say "reusing Qt $qt_version for Windows in $prefix"
    echo "$prefix"
    exit 0
fi

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null || ! command -v dpkg-source >/dev/null; then
    [ "$(id -u)" -eq 0 ] || fail "g++-mingw-w64-x86-64-posix and dpkg-dev are not installed"
    say "installing mingw-w64 and dpkg-dev"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        g++-mingw-w64-x86-64-posix dpkg-dev >/dev/null
fi

# Qt's installed toolchain file names the toolchain it was built with by its
# absolute path: the copy in the cache stays while the build does.
cp "$source_dir/cmake/mingw-w64-x86_64.cmake" "$toolchain"

# The source: the system's deb entries turned into deb-src ones, in a list and
# a package index of our own.
apt_dir=$cache/apt
src_dir=$cache/src
rm -rf "$apt_dir" "$src_dir"
mkdir -p "$apt_dir/lists/partial" "$src_dir"
sources=$apt_dir/sources.list
for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    case $file in
    *.sources)
        awk 'BEGIN { RS = ""; FS = "\n" }
            /(^|\n)URIs:[ \t]*[^ \t\n]*debian/ {
                uri = ""; suites = ""; components = ""; signed = ""
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^URIs:/) { uri = $i; sub(/^URIs:[ \t]*/, "", uri) }
                    if ($i ~ /^Suites:/) { suites = $i; sub(/^Suites:[ \t]*/, "", suites) }
                    if ($i ~ /^Components:/) { components = $i; sub(/^Components:[ \t]*/, "", components) }
                    if ($i ~ /^Signed-By:/) { signed = $i; sub(/^Signed-By:[ \t]*/, "", signed) }
                }
                n = split(suites, s, " ")
                for (j = 1; j <= n; j++)
                    printf "deb-src%s %s %s %s\n", signed == "" ? "" : " [signed-by=" signed "]", uri, s[j], components
            }' "$file" ;;
    *) sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' "$file" ;;
    esac
done >"$sources"
[ -s "$sources" ] || fail "no Debian entry in the system's package sources to take the source from"
apt_options=(-o Dir::Etc::SourceList="$sources" -o Dir::Etc::SourceParts=- -o Dir::State::Lists="$apt_dir/lists")
say "fetching Debian's qt6-base $qt_version source into $src_dir"
apt-get "${apt_options[@]}" update >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log" >&2; fail "apt-get update of the private list"; }
(cd "$src_dir" && apt-get "${apt_options[@]}" source "qt6-base=$qt_version") >"$apt_dir/source.log" 2>&1 \
    || { tail -20 "$apt_dir/source.log" >&2; fail "apt-get source qt6-base=$qt_version"; }
qt_src=$(find "$src_dir" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -1)
[ -n "$qt_src" ] || fail "the unpacked source is not in $src_dir"

build=$cache/qt6-mingw-build
rm -rf "$build" "$prefix"
mkdir -p "$build"
started=$(date +%s)
say "configuring (log: $build/configure.log)"
(cd "$build" && "$qt_src/configure" "${configure_args[@]}") >"$build/configure.log" 2>&1 \
    || { tail -30 "$build/configure.log" >&2; fail "configure"; }
say "building with $jobs jobs (log: $build/build.log)"
cmake --build "$build" --parallel "$jobs" >"$build/build.log" 2>&1 \
    || { grep -E '^FAILED|error:' "$build/build.log" | head -20 >&2; fail "the build"; }
cmake --install "$build" >"$build/install.log" 2>&1 || { tail -20 "$build/install.log" >&2; fail "the install"; }
echo "$build_id" >"$prefix/kbln-build-id"
# The build folder and the source are not needed once installed.
rm -rf "$build" "$src_dir"
say "Qt $qt_version for Windows built in $(($(date +%s) - started)) s, $(du -sh "$prefix" | cut -f1) in $prefix"
echo "$prefix"
