#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Windows installer kbln04-<version>-setup.exe with NSIS: kbln04.exe
# and kbln04ctl.exe cross-built against the Qt of scripts/build-qt-windows.sh,
# the DLLs they load (Qt's and the compiler's runtime, found through the
# programs' imports) and Qt's plugins with a qt.conf, Qt's Russian texts,
# kbln04ctl's Russian messages, the demo settings and the calibration guide
# with its pictures. The installer puts them in the user's own programs folder
# (no administrator needed), adds the Start menu's entries, the folder to the
# user's PATH and an uninstaller; it shows the licence and installs it
# (COPYING.txt) with Qt's (LGPL-3.txt), the notices of what the programs
# are made of (NOTICES.txt) and the programs' source (source\). Prints the
# installer's path.
#
#   scripts/package-windows.sh
#
# KBLN_QT_BUILD names another build folder than build-mingw-qt; KBLN_LINUX_BUILD
# a Linux build whose demo settings are taken as they are, instead of a
# Release build in build-win-linux that makes them.
#
# With KBLN_SIGN_PKCS12 set, the programs, the uninstaller and the installer
# are signed by scripts/sign-windows.sh, which tells its other variables.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
qt_build=${KBLN_QT_BUILD:-$source_dir/build-mingw-qt}

say() { echo "package-windows: $*" >&2; }
fail() { say "FAILED: $*"; exit 1; }
source "$source_dir/scripts/lib/windows-build.sh"

# NSIS, and what draws the programs' icon (rsvg-convert, icotool).
if ! command -v makensis >/dev/null || ! command -v rsvg-convert >/dev/null || ! command -v icotool >/dev/null; then
    [ "$(id -u)" -eq 0 ] || fail "nsis, librsvg2-bin and icoutils are not all installed"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends nsis librsvg2-bin icoutils >/dev/null
fi
signing=false
[ -z "${KBLN_SIGN_PKCS12:-}" ] || signing=true
sign() { "$source_dir/scripts/sign-windows.sh" "$@" || fail "signing $*"; }
version=$(sed -n 's/^project(kbln04 .*VERSION \([0-9.]*\)).*/\1/p' "$source_dir/CMakeLists.txt")
[ -n "$version" ] || fail "no version in CMakeLists.txt"

use_linux_build _DEMO.krn
cross_build kbln04 kbln04ctl

stage=$qt_build/installer
rm -rf "$stage"
mkdir -p "$stage/translations"
cp "$qt_build/bin/kbln04.exe" "$qt_build/bin/kbln04ctl.exe" "$linux_bin/_DEMO.krn" "$stage/"
x86_64-w64-mingw32-strip "$stage"/*.exe
# kbln04ctl's Russian messages, where it looks beside itself (locale/).
mkdir -p "$stage/locale/ru/LC_MESSAGES"
cp "$qt_build/share/locale/ru/LC_MESSAGES/kbln04ctl.mo" "$stage/locale/ru/LC_MESSAGES/"
# The plugins that a desktop session loads: the window system and the native
# style (PNG, the one picture format the program uses, is Qt's own).
for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
    mkdir -p "$stage/plugins/$(dirname "$plugin")"
    cp "$qt_prefix/plugins/$plugin" "$stage/plugins/$plugin"
done
printf '[Paths]\nPlugins = plugins\nTranslations = translations\n' >"$stage/qt.conf"

# The DLLs that the programs and plugins import, and those they import in
# turn, from Qt's folder and the compiler's runtime; the system's own are
# left to Windows.
mapfile -t dll_folders < <(echo "$qt_prefix/bin"; runtime_dll_folders)
imports() { x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'; }
find_dll() {
    local folder
    for folder in "${dll_folders[@]}"; do
        if [ -f "$folder/$1" ]; then
            echo "$folder/$1"
            return
        fi
    done
}
mapfile -t plugins < <(find "$stage/plugins" -name '*.dll')
pending=("$stage"/*.exe "${plugins[@]}")
while [ ${#pending[@]} -gt 0 ]; do
    binary=${pending[0]}
    pending=("${pending[@]:1}")
    for dll in $(imports "$binary"); do
        [ -f "$stage/$dll" ] && continue
        found=$(find_dll "$dll")
        [ -n "$found" ] || continue
        cp "$found" "$stage/$dll"
        pending+=("$stage/$dll")
    done
done
[ ! -e "$stage/Qt6Charts.dll" ] || fail "the programs still load Qt6Charts.dll"
x86_64-w64-mingw32-strip "$stage"/*.dll "${plugins[@]}"
if $signing; then sign "$stage/kbln04.exe" "$stage/kbln04ctl.exe"; fi

qm=$(qt_russian_catalogue)
cp "$qm" "$stage/translations/"

# The guide as the program's help opens it (help/calibration.html) when
# Python's markdown is there, else its Markdown; the pictures beside it.
mkdir -p "$stage/help/images"
cp "$source_dir"/docs/images/*.png "$stage/help/images/"
if [ -f "$source_dir/docs/guide-html.py" ] && /usr/bin/python3 -c 'import markdown' 2>/dev/null; then
    /usr/bin/python3 "$source_dir/docs/guide-html.py" "$source_dir/docs/calibration.md" "$stage/help/calibration.html"
    guide=calibration.html
else
    cp "$source_dir/docs/calibration.md" "$stage/help/"
    guide=calibration.md
fi

# The licences, as Windows' programs read text (CR LF): the programs' own, the
# LGPL that Qt's DLLs come under, which adds to it, and the notices.
crlf() { sed 's/$/\r/'; }
crlf <"$source_dir/COPYING" >"$stage/COPYING.txt"
crlf </usr/share/common-licenses/LGPL-3 >"$stage/LGPL-3.txt"
# A template without its opening comment.
uncommented() { sed '1,/^[^#]/{/^#/d}' "$1"; }
qt_source_version=$(sed 's/^qt6-base \([^;]*\);.*/\1/' "$qt_prefix/kbln-build-id")
copyright=$(sed -n 's/^Copyright: //p' "$source_dir/packaging/copyright" | head -1)
publisher=${copyright#* }
mingw_copyright=/usr/share/doc/mingw-w64-common/copyright
[ -f "$mingw_copyright" ] || fail "$mingw_copyright is missing"
{
    uncommented "$source_dir/packaging/windows/NOTICES.txt.in" | sed \
        -e "s|@VERSION@|$version|g" -e "s|@COPYRIGHT@|$copyright|g" \
        -e "s|@QT_VERSION@|${qt_source_version%%+*}|g" -e "s|@QT_SOURCE_VERSION@|$qt_source_version|g" \
        -e "s|@QT_TRANSLATIONS_VERSION@|$(dpkg-query -W -f '${Version}' qt6-translations-l10n)|g" \
        -e "s|@GCC_VERSION@|$(dpkg-query -W -f '${Version}' g++-mingw-w64-x86-64-posix)|g"
    printf '\n\nmingw-w64, as Debian gives its copyright\n=======================================\n\n'
    cat "$mingw_copyright"
    printf '\n\n'
    uncommented "$source_dir/packaging/windows/qt-third-party.txt"
} | crlf >"$stage/NOTICES.txt"
# The programs' source goes with them, as the GPL has it: the tree of the
# commit they are built from, or the checkout as it is outside git.
mkdir -p "$stage/source"
source_archive=$stage/source/kbln04-$version.tar.gz
if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$source_dir" archive --format=tar --prefix="kbln04-$version/" HEAD | gzip -9n >"$source_archive"
else
    tar -C "$source_dir" --exclude='./build*' --transform="s|^\.|kbln04-$version|" -cf - . | gzip -9n >"$source_archive"
fi
# Every runtime DLL shipped has its notice.
mapfile -t runtime_dlls < <(cd "$stage" && for dll in *.dll; do
    for folder in "${dll_folders[@]:1}"; do [ ! -f "$folder/$dll" ] || echo "$dll"; done
done | sort -u)
for dll in "${runtime_dlls[@]}"; do
    grep -qF "$dll" "$stage/NOTICES.txt" || fail "NOTICES.txt.in names no $dll, which the installer holds"
done

# The installer's file lists: each file by name, so that the uninstaller
# removes ours alone, and the folders deepest first.
nsi=$qt_build/kbln04.nsi
installer=$qt_build/kbln04-$version-setup.exe
windows_name() { local name=${1#./}; echo "${name//\//\\}"; }
while read -r folder; do
    if [ "$folder" = . ]; then
        # shellcheck disable=SC2016 # NSIS's own $INSTDIR, written as it stands
        echo '  SetOutPath "$INSTDIR"'
    else
        echo "  SetOutPath \"\$INSTDIR\\$(windows_name "$folder")\""
    fi
    for file in "$stage/${folder#./}"/*; do
        if [ -f "$file" ]; then echo "  File \"$file\""; fi
    done
done < <(cd "$stage" && find . -type d | sort) >"$qt_build/install-files.nsh"
{
    (cd "$stage" && find . -type f | sort) | while read -r file; do
        echo "  Delete \"\$INSTDIR\\$(windows_name "$file")\""
    done
    (cd "$stage" && find . -mindepth 1 -type d | sort -r) | while read -r folder; do
        echo "  RMDir \"\$INSTDIR\\$(windows_name "$folder")\""
    done
} >"$qt_build/uninstall-files.nsh"
# The version as Windows keeps it: four numbers.
IFS=. read -r major minor patch tweak <<<"$version"
version_four=${major:-0}.${minor:-0}.${patch:-0}.${tweak:-0}
sed -e "s|@VERSION@|$version|g" -e "s|@VERSION_FOUR@|$version_four|g" -e "s|@GUIDE@|$guide|g" \
    -e "s|@BUILD@|$qt_build|g" -e "s|@SOURCE@|$source_dir|g" -e "s|@OUTFILE@|$installer|g" \
    -e "s|@ICON@|$qt_build/generated/windows/kbln04.ico|g" -e "s|@LICENCE@|$stage/COPYING.txt|g" \
    -e "s|@SIZE_KB@|$(du -sk --apparent-size "$stage" | cut -f1)|g" \
    -e "s|@PUBLISHER@|$publisher|g" -e "s|@COPYRIGHT@|$copyright|g" \
    "$source_dir/packaging/kbln04.nsi" >"$nsi"
makensis_options=(-V2 -INPUTCHARSET UTF8)
if $signing; then makensis_options+=("-DSIGN=$source_dir/scripts/sign-windows.sh"); fi
makensis "${makensis_options[@]}" "$nsi" >"$qt_build/makensis.log" 2>&1 \
    || { tail -20 "$qt_build/makensis.log" >&2; fail "makensis"; }
if $signing; then sign "$installer"; fi
say "runtime DLLs in the installer: ${runtime_dlls[*]:-none}"
say "$(basename "$installer"): $(du -h "$installer" | cut -f1), $(find "$stage" -type f | wc -l) files"
echo "$installer"
