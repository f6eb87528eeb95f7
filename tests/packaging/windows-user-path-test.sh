#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Covers packaging/windows/UserPath.nsh under Wine: an installer built around
# it puts its folder on the user's PATH (HKCU\Environment) and its uninstaller
# takes it off again, whatever PATH the user had — none, other entries,
# expandable ones, a closing separator, the folder already there in another
# spelling, one that just fits an NSIS string with the folder and ones that
# do not, which stay as they were. Skipped, saying so, where makensis or Wine
# is not installed.
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "windows-user-path-test: $*"; }
fail() { say "FAILED: $*"; exit 1; }
for tool in makensis wine wineserver; do
    command -v "$tool" >/dev/null || { say "SKIPPED: $tool is not installed"; exit 77; }
done

work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

folder='C:\Path Test\kbln04'
uninstaller="$work/wine/drive_c/Path Test/kbln04/uninstall.exe"
cat >"$work/path-test.nsi" <<EOF
Target amd64-unicode
RequestExecutionLevel user
OutFile "$work/path-setup.exe"
InstallDir "$folder"
!include "$source_dir/packaging/windows/UserPath.nsh"
Section
  SetOutPath "\$INSTDIR"
  WriteUninstaller "\$INSTDIR\\uninstall.exe"
  Call AddInstDirToUserPath
SectionEnd
Section "Uninstall"
  Call un.RemoveInstDirFromUserPath
  Delete "\$INSTDIR\\uninstall.exe"
  RMDir "\$INSTDIR"
SectionEnd
EOF
makensis -V2 -INPUTCHARSET UTF8 "$work/path-test.nsi" >"$work/makensis.log" 2>&1 \
    || { cat "$work/makensis.log"; fail "makensis"; }

mkdir -p "$WINEPREFIX"
wineserver --persistent >/dev/null 2>&1 || fail "the Wine server did not start"
wineboot -i >/dev/null 2>&1 || true

# The user's PATH as "TYPE VALUE", or "none".
user_path() {
    local line
    line=$(wine reg query 'HKCU\Environment' /v Path 2>/dev/null | tr -d '\r' | grep -i '^ *Path ' || true)
    if [ -z "$line" ]; then echo none; else sed -E 's/^ *Path +(REG_[A-Z_]+) +/\1 /' <<<"$line"; fi
}
set_user_path() {
    if [ "$1" = none ]; then
        wine reg delete 'HKCU\Environment' /v Path /f >/dev/null 2>&1 || true
    else
        wine reg add 'HKCU\Environment' /v Path /t "${1%% *}" /d "${1#* }" /f >/dev/null 2>&1 || fail "reg add $1"
    fi
}

# Entries of LENGTH characters with the folder: 1023 is the most one string holds.
filler() { printf 'C:\\%s' "$(head -c $(($1 - 3)) /dev/zero | tr '\0' 'x')"; }
room=$((1023 - 1 - ${#folder}))
fits=$(filler "$room")
too_long_with=$(filler $((room + 1)))
too_long=$(filler 1100)

# name | PATH before | after the install | after the uninstall ("before": as it was)
cases=(
    "no PATH|none|REG_EXPAND_SZ $folder|none"
    "other entries|REG_EXPAND_SZ C:\\Tools;%USERPROFILE%\\bin|REG_EXPAND_SZ C:\\Tools;%USERPROFILE%\\bin;$folder|before"
    "a plain string|REG_SZ C:\\Tools|REG_EXPAND_SZ C:\\Tools;$folder|REG_EXPAND_SZ C:\\Tools"
    "a closing separator|REG_EXPAND_SZ C:\\Tools;|REG_EXPAND_SZ C:\\Tools;$folder|REG_EXPAND_SZ C:\\Tools"
    "there in another spelling|REG_EXPAND_SZ C:\\Tools;c:\\path test\\KBLN04\\;D:\\bin|before|REG_EXPAND_SZ C:\\Tools;D:\\bin"
    "just fits with the folder|REG_EXPAND_SZ $fits|REG_EXPAND_SZ $fits;$folder|before"
    "one character too long with it|REG_EXPAND_SZ $too_long_with|before|before"
    "longer than a string|REG_EXPAND_SZ $too_long|before|before"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name before installed uninstalled <<<"$entry"
    [ "$installed" != before ] || installed=$before
    [ "$uninstalled" != before ] || uninstalled=$before
    set_user_path "$before"
    [ "$(user_path)" = "$before" ] || fail "$name: the PATH was not set: $(user_path)"
    wine "$work/path-setup.exe" /S || fail "$name: the install"
    [ "$(user_path)" = "$installed" ] || fail "$name: after the install the PATH is '$(user_path)', not '$installed'"
    # The uninstaller goes on in a copy of itself, which deletes it last.
    wine "$folder\\uninstall.exe" /S || fail "$name: the uninstall"
    for _ in $(seq 100); do [ -e "$uninstaller" ] || break; sleep 0.1; done
    [ ! -e "$uninstaller" ] || fail "$name: the uninstaller did not end"
    [ "$(user_path)" = "$uninstalled" ] || fail "$name: after the uninstall the PATH is '$(user_path)', not '$uninstalled'"
    say "$name: as it should be after the install and the uninstall"
done
say "passed"
