#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs kbln04.exe's windows under Wine, on the Windows platform of Qt
# (not offscreen), on a virtual 1366×768 screen with a window manager, against
# kbln04-sim with the demo crane on COM3: the main window after the start's
# settings read, then each window its panel opens, closed again with Escape.
# The Wine prefix has the fonts of the Windows checks (scripts/lib/wine-fonts.sh);
# --fresh leaves it as Wine makes it, to see what a bare prefix draws.
#
#   scripts/wine-shots.sh [--fresh] [OUT]     (default OUT: build-mingw-qt/wine-shots)
#
# It cross-builds kbln04.exe in build-mingw-qt as scripts/test-windows.sh does,
# and takes kbln04-sim from KBLN_LINUX_BUILD (else a Release build in
# build-win-linux). The buttons are clicked at their places in the panel,
# which are those of the 9 pt stand-in fonts: with other fonts the windows
# opened may be others (each shot is named by the window it waited for).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
qt_build=${KBLN_QT_BUILD:-$source_dir/build-mingw-qt}
fresh=false
[ "${1:-}" = --fresh ] && { fresh=true; shift; }
shots=$(realpath -m "${1:-$qt_build/wine-shots}")

say() { echo "wine-shots: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }
source "$source_dir/scripts/lib/windows-build.sh"
source "$source_dir/scripts/lib/wine-fonts.sh"
source "$source_dir/scripts/lib/wine-screen.sh"
"$source_dir/scripts/install-deps.sh" g++-mingw-w64-x86-64-posix googletest wine wine64 xdotool
use_linux_build kbln04-sim _DEMO.krn
cross_build kbln04

work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all KBLN04_PORT_DIR=$work/ports LC_ALL=C.UTF-8
cleanup() {
    local pid
    for pid in "${screen[@]}" "${programs[@]}"; do kill "$pid" 2>/dev/null || true; done
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
programs=()
mkdir -p "$KBLN04_PORT_DIR" "$WINEPREFIX" "$shots"
open_screen 1366x768

# The prefix's server runs apart, its output away (see test-windows.sh).
WINEPREFIX=$WINEPREFIX wineserver --persistent >/dev/null 2>&1 || fail "the Wine server did not start"
wineboot -i >/dev/null 2>&1 || true
$fresh || give_wine_fonts || fail "the fonts of the Wine prefix"

# The recorder on COM3, at the rate a Windows program finds on a line, as fast
# as 57600 baud: the start's read lasts long enough for its window to be seen.
"$linux_bin/kbln04-sim" --com 3 --settings "$linux_bin/_DEMO.krn" --steady --pace 57600 >"$work/sim.log" 2>&1 &
programs+=($!)
for _ in $(seq 50); do [ -e "$KBLN04_PORT_DIR/COM3" ] && break; sleep 0.1; done
[ -e "$KBLN04_PORT_DIR/COM3" ] || fail "kbln04-sim did not register COM3: $(cat "$work/sim.log")"
ln -sfn "$(readlink -f "$KBLN04_PORT_DIR/COM3")" "$WINEPREFIX/dosdevices/com3"
stty -F "$(readlink -f "$KBLN04_PORT_DIR/COM3")" 38400

# Qt's DLLs through Wine's path, its plugins and Russian texts through qt.conf.
qt_bin=$qt_build/bin
mkdir -p "$qt_bin/translations"
cp "$(qt_russian_catalogue)" "$qt_bin/translations/"
printf '[Paths]\nPlugins = Z:%s/plugins\nTranslations = translations\n' "$qt_prefix" >"$qt_bin/qt.conf"
wine_path=Z:${qt_prefix//\//\\}\\bin
while read -r folder; do wine_path+=";Z:${folder//\//\\}"; done < <(runtime_dll_folders)

WINEPATH=$wine_path wine "$qt_bin/kbln04.exe" >"$work/kbln04.log" 2>&1 &
programs+=($!)
main=$(visible_window "Юстировка регистратора параметров КБ-ЛН-04")
visible_window "Чтение установок из регистратора" >/dev/null
gone "Чтение установок из регистратора"
sleep 3  # the panel slides in
xdotool windowactivate --sync "$main"
shot main

# Each panel button's place in the main window and the title of the window it
# opens; "Вылет" opens the boom window beside its own and closes it with it.
while IFS='|' read -r y title; do
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" 114 "$y" click 1
    opened=$(visible_window "$title")
    sleep 2
    shot "$title"
    xdotool windowactivate --sync "$opened"
    xdotool key Escape
    gone "$title"
done <<'EOF'
123|Грузоподъемность
152|Стрела крана
181|Датчики крана
210|Гидроцилиндр
273|Юстировка длины стрелы
300|Юстировка угла стрелы
326|Юстировка азимута
353|Юстировка веса
379|Вылет стрелы
417|Проверка юстировки
EOF
gone "Стрела крана"
say "the main window and the ten windows of its panel: $shots"
