#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-builds the Windows programs and their suites with mingw-w64 (against a
# Qt for Windows of its own) and runs them under Wine against the Linux
# kbln04-sim: Wine's COM ports are linked to the simulators' pseudo-terminals.
# The suites run there (the Win32 port on real lines among them), and what
# kbln04ctl.exe and kbln04.exe read and write must equal, byte for byte, what
# the Linux kbln04ctl reads and writes of the same recorder.
#
#   scripts/test-windows.sh [--suites] [--filter PATTERN]
#
# --suites runs the suites alone, not the programs against the simulator nor
# the installer; --filter runs only the tests of the suites that PATTERN names,
# as GoogleTest's --gtest_filter takes it ('ProductionSaveDialog.*').
#
# KBLN_SOURCE_DIR and KBLN_QT_BUILD name other folders than this checkout and
# build-mingw-qt; KBLN_LINUX_BUILD names a Linux build whose kbln04ctl and
# kbln04-sim are taken as they are (the test command's own), instead of a
# Release build in build-win-linux. scripts/build-qt-windows.sh tells where
# Qt's cache is.
set -euo pipefail

source_dir=${KBLN_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
qt_build=${KBLN_QT_BUILD:-$source_dir/build-mingw-qt}

suites_only=false
filter='*'
while [ $# -gt 0 ]; do
    case $1 in
        --suites) suites_only=true ;;
        --filter) [ $# -ge 2 ] || { echo "test-windows: --filter takes a pattern" >&2; exit 2; }
                  filter=$2; shift ;;
        *) echo "usage: scripts/test-windows.sh [--suites] [--filter PATTERN]" >&2; exit 2 ;;
    esac
    shift
done

say() { echo "test-windows: $*"; }
skipped() { say "SKIPPED: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }
source "$source_dir/scripts/lib/windows-build.sh"

# The cross compiler, Wine, GoogleTest's sources and the icon's tools (the
# programs' resources draw it from the SVG), installed when this runs as root
# and they are missing.
have_tools() {
    command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
        [ -f /usr/src/googletest/CMakeLists.txt ] && command -v rsvg-convert >/dev/null &&
        command -v icotool >/dev/null
}
if ! have_tools; then
    if [ "$(id -u)" -eq 0 ]; then
        say "installing mingw-w64, Wine, GoogleTest's sources and the icon's tools"
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            g++-mingw-w64-x86-64-posix wine wine64 googletest librsvg2-bin icoutils >/dev/null
    fi
    if ! have_tools; then
        skipped "the whole Windows test: g++-mingw-w64-x86-64-posix, wine, googletest, librsvg2-bin and icoutils are not all installed"
        exit 0
    fi
fi

# The windowed program's run on a virtual screen and the installer's test:
# the screen, a window manager, the mouse and keys, screenshots, the stand-ins
# for Windows' fonts (scripts/lib/wine-fonts.sh), and NSIS.
source "$source_dir/scripts/lib/wine-fonts.sh"
have_screen_tools() {
    command -v Xvfb >/dev/null && command -v openbox >/dev/null && command -v xdotool >/dev/null &&
        command -v import >/dev/null && command -v makensis >/dev/null && have_wine_fonts
}
if ! have_screen_tools && [ "$(id -u)" -eq 0 ]; then
    say "installing Xvfb, openbox, xdotool, ImageMagick, the stand-ins for Windows' fonts and NSIS"
    DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
        xvfb openbox xdotool imagemagick fonts-wine fonts-liberation fonts-open-sans nsis >/dev/null
fi

use_linux_build kbln04ctl kbln04-sim _DEMO.krn
# Every Windows program and suite in one cross-build. The core and
# kbln04ctl.exe take nothing of Qt.
cross_build kbln04 kbln04ctl kbln_core_tests kbln_format_tests kbln_ui_tests kbln_window_tests

windows_bin=$qt_build/bin
demo=$linux_bin/_DEMO.krn
work=$(mktemp -d)
sims=()
# Wine reads the words of a command in the Unix locale's character set.
export WINEPREFIX=$work/wine WINEDEBUG=-all KBLN04_PORT_DIR=$work/ports LC_ALL=C.UTF-8
stop_sims() {
    local pid
    for pid in "${sims[@]}"; do { kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; } || true; done
    sims=()
}
source "$source_dir/scripts/lib/wine-screen.sh"
cleanup() {
    stop_sims
    wineserver -k 2>/dev/null || true
    [ -z "${install_prefix:-}" ] || WINEPREFIX=$install_prefix wineserver -k 2>/dev/null || true
    local pid
    for pid in "${screen[@]}"; do { kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null; } || true; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$KBLN04_PORT_DIR"

# start_wine PREFIX: a Wine prefix made there and its server started. The
# server starts here, its output away: it takes a pseudo-terminal that hangs
# up as its controlling terminal and lists its objects on SIGHUP.
start_wine() {
    mkdir -p "$1"
    WINEPREFIX=$1 wineserver --persistent >/dev/null 2>&1 || return 1
    WINEPREFIX=$1 wineboot -i >/dev/null 2>&1 || true
}
say "preparing a Wine prefix"
start_wine "$WINEPREFIX" || fail "the Wine server did not start"
# Windows' system fonts, Segoe UI 9 pt, drawn in stand-ins; a bare prefix
# draws every text in a serif face.
if have_wine_fonts; then give_wine_fonts || fail "the fonts of the Wine prefix"; fi

# The Linux port layer sets the rate in numbers (BOTHER), which Wine cannot read
# back from the line ("unknown speed"): a line gets its ordinary 38400 before a
# Windows program opens it, as a real adapter has it after a Linux program.
standard_rate() { stty -F "$(readlink -f "$KBLN04_PORT_DIR/COM$1")" 38400; }

# start_sim COM ARGS...: a simulated recorder on COM, also COM of the Wine
# prefix WINEPREFIX.
start_sim() {
    local com=$1 entry
    shift
    "$linux_bin/kbln04-sim" --com "$com" "$@" >>"$work/sim.log" 2>&1 &
    sims+=($!)
    entry=$KBLN04_PORT_DIR/COM$com
    for _ in $(seq 50); do [ -e "$entry" ] && break; sleep 0.1; done
    [ -e "$entry" ] || fail "kbln04-sim did not register COM$com: $(cat "$work/sim.log")"
    ln -sfn "$(readlink -f "$entry")" "$WINEPREFIX/dosdevices/com$com"
    standard_rate "$com"
}

windows_path() { echo "Z:${1//\//\\}"; }
wine_ctl() { wine "$windows_bin/kbln04ctl.exe" "$@"; }
# Text on a Windows console ends its lines with CR LF.
unix_lines() { tr -d '\r'; }

# The suites, with the lines of the Win32 port's own suite: an answering
# recorder, a silent port and a recorder that hangs up after one answer.
say "note: DTR and RTS are not checked, a pseudo-terminal has no modem lines (Wine answers ERROR_NOT_SUPPORTED, which the port layer ignores as the POSIX side ignores ENOTTY)"
start_sim 5 --settings "$demo"
start_sim 6 --silent
start_sim 7 --fault hangup:after=1
KBLN04_WINE_LINES=1 KBLN04_DEMO=$(windows_path "$demo") \
    wine "$windows_bin/kbln_core_tests.exe" --gtest_brief=1 --gtest_filter="$filter" >"$work/core-tests.log" 2>&1 \
    || { unix_lines <"$work/core-tests.log"; fail "the core suites under Wine"; }
grep -aq 'SKIPPED' "$work/core-tests.log" && { unix_lines <"$work/core-tests.log"; fail "a suite skipped under Wine"; }
say "core suites under Wine: $(grep -a 'PASSED' "$work/core-tests.log" | unix_lines)"
stop_sims
wine "$windows_bin/kbln_format_tests.exe" --gtest_brief=1 --gtest_filter="$filter" >"$work/format-tests.log" 2>&1 \
    || { unix_lines <"$work/format-tests.log"; fail "the format suite under Wine"; }
say "format suite under Wine: $(grep -a 'PASSED' "$work/format-tests.log" | unix_lines)"

# The Qt programs find Qt's DLLs and the compiler's runtime through Wine's
# path, the plugins and Qt's Russian texts through a qt.conf beside them, as
# the installed program does; the suites draw on the offscreen platform.
qt_bin=$qt_build/bin
cp "$demo" "$qt_bin/"
mkdir -p "$qt_bin/translations"
qm=$(qt_russian_catalogue)
cp "$qm" "$qt_bin/translations/"
# (qt.conf reads a backslash as an escape: its paths take forward slashes.)
printf '[Paths]\nPlugins = Z:%s/plugins\nTranslations = translations\n' "$qt_prefix" >"$qt_bin/qt.conf"
qt_wine_path=$(windows_path "$qt_prefix/bin")
while read -r folder; do qt_wine_path+=";$(windows_path "$folder")"; done < <(runtime_dll_folders)
qt_wine() { WINEPATH=$qt_wine_path wine "$@"; }
# Every widget and window test that needs no pseudo-terminal runs here. Wine
# passes no QT_ variable to a Windows program: the suites choose the offscreen
# platform themselves.
for suite in kbln_ui_tests kbln_window_tests; do
    qt_wine "$qt_bin/$suite.exe" --gtest_brief=1 --gtest_filter="$filter" \
        >"$work/$suite.log" 2>&1 || { unix_lines <"$work/$suite.log" | grep -av '^$' | tail -40; fail "$suite under Wine"; }
    say "$suite under Wine: $(grep -a 'PASSED' "$work/$suite.log" | unix_lines)"
done
if $suites_only; then
    say "passed (the suites alone)"
    exit 0
fi


# Each comparison reads a fresh recorder of its own, held still and without
# noise (--steady), so that both programs find the very same memory.
start_sim 3 --settings "$demo" --steady
"$linux_bin/kbln04ctl" read-settings --port 3 "$work/linux.krn" >/dev/null || fail "the Linux read-settings"
standard_rate 3
# The search over COM1..COM16 as the engineer starts it, after the adapter
# restart (no adapter here); Wine's own COM ports before COM3 are passed by.
found=$(wine_ctl find 2>"$work/find.err" | unix_lines | tail -1) || fail "kbln04ctl.exe find: $(cat "$work/find.err")"
[ "$found" = COM3 ] || fail "kbln04ctl.exe find gave '$found', not COM3"
standard_rate 3
say "find under Wine searches the ports and finds the recorder on COM3"

# A Cyrillic file name, as an engineer's files have them, goes through the
# command line and the file calls under its own name.
windows_krn="$work/Кран КС-55713.krn"
wine_ctl read-settings --port 3 "$(windows_path "$windows_krn")" >/dev/null \
    || fail "kbln04ctl.exe read-settings under Wine"
[ -f "$windows_krn" ] || fail "kbln04ctl.exe did not write its file under its Cyrillic name: $(ls "$work")"
cmp "$work/linux.krn" "$windows_krn" || fail "the settings read under Wine differ from the Linux ones"
"$linux_bin/kbln04ctl" show "$work/linux.krn" >"$work/linux.show"
wine_ctl show "$(windows_path "$windows_krn")" | unix_lines >"$work/windows.show"
cmp "$work/linux.show" "$work/windows.show" || fail "show under Wine differs from the Linux one"
say "read-settings under Wine gives the Linux file byte for byte, under a Cyrillic name; show reads it alike"

"$linux_bin/kbln04ctl" live --port 3 --count 3 --json >"$work/linux.live" || fail "the Linux live"
standard_rate 3
wine_ctl live --port 3 --count 3 --json | unix_lines >"$work/windows.live" || fail "kbln04ctl.exe live under Wine"
cmp "$work/linux.live" "$work/windows.live" || fail "the live figures under Wine differ from the Linux ones"
say "live --count 3 under Wine gives the Linux figures byte for byte: $(head -c 120 "$work/windows.live")..."

standard_rate 3
wine_ctl write-settings --verify --port 3 "$(windows_path "$work/linux.krn")" >/dev/null \
    || fail "kbln04ctl.exe write-settings --verify under Wine"
say "write-settings --verify under Wine passes"
stop_sims

# A readout stamps the storage with the PC's date and time at its start
# (ReadoutStamp, storage bytes 776..783) and resets counters after it: each
# program reads a recorder of its own, and the two dumps may differ in the
# stamp alone.
dump_with() {
    local status=0
    start_sim 3 --settings "$demo" --steady
    "$@" || status=$?
    stop_sims
    return "$status"
}
dump_with "$linux_bin/kbln04ctl" dump --port 3 "$work/linux.nkp" >/dev/null || fail "the Linux dump"
dump_with wine_ctl dump --port 3 "$(windows_path "$work/windows.nkp")" >/dev/null \
    || fail "kbln04ctl.exe dump under Wine"
[ "$(stat -c %s "$work/linux.nkp")" = "$(stat -c %s "$work/windows.nkp")" ] || fail "the dumps differ in length"
differing_bytes() { cmp -l "$work/linux.nkp" "$work/windows.nkp" || true; }
if ! differing_bytes | awk '$1 < 777 || $1 > 784 { bad = 1 } END { exit bad }'; then
    fail "the dump under Wine differs from the Linux one beyond the readout stamp (byte, Linux, Windows in octal):
$(differing_bytes | head -20)"
fi
say "dump under Wine gives the Linux file byte for byte but the readout's own time stamp"

# A recorder that hangs up in the middle of a transfer: the program ends with
# the Linux program's failure, at once.
start_sim 3 --settings "$demo" --fault hangup:after=40
started=$(date +%s%N)
if wine_ctl read-settings --port 3 "$(windows_path "$work/cut.krn")" >/dev/null 2>"$work/cut.err"; then
    fail "kbln04ctl.exe read-settings succeeded on a line that hung up"
fi
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed_ms" -lt 10000 ] || fail "kbln04ctl.exe took $elapsed_ms ms to give up a line that hung up"
grep -aq 'Ошибка чтения установок' "$work/cut.err" || fail "a hung-up line is not reported: $(cat "$work/cut.err")"
[ ! -e "$work/cut.krn" ] || fail "a broken read left a settings file"
say "a line that hangs up under read-settings: refused in $elapsed_ms ms, no file left"
stop_sims

# Ctrl+C in a console reaches kbln04ctl.exe through the C library as SIGINT,
# and Wine passes a SIGINT of its process on the same way: a dump of a line as
# slow as a real one is stopped a few seconds in, its unfinished file goes and
# it ends as a shell shows an interrupted program (130).
# interrupt_windows_ctl: SIGINT to the process that runs kbln04ctl.exe (Wine
# gives it the program's own command line), not to a shell around it.
interrupt_windows_ctl() {
    local cmdline line
    for cmdline in /proc/[0-9]*/cmdline; do
        line=$(tr '\0' ' ' <"$cmdline" 2>/dev/null) || continue
        if [[ $line == "$windows_bin/kbln04ctl.exe "* ]]; then
            line=${cmdline#/proc/}
            kill -INT "${line%/cmdline}"
            return
        fi
    done
    return 1
}
start_sim 3 --settings "$demo" --steady --pace 38400
wine_ctl dump --port 3 "$(windows_path "$work/interrupted.nkp")" >/dev/null 2>"$work/interrupted.err" &
dumping=$!
sleep 4
interrupt_windows_ctl || fail "no kbln04ctl.exe to interrupt"
status=0
wait "$dumping" || status=$?
[ "$status" = 130 ] || fail "kbln04ctl.exe ended with $status after Ctrl+C, not 130: $(cat "$work/interrupted.err")"
grep -aq 'interrupted' "$work/interrupted.err" || fail "kbln04ctl.exe did not say it was interrupted: $(cat "$work/interrupted.err")"
[ ! -e "$work/interrupted.nkp" ] || fail "an interrupted dump left its file"
say "Ctrl+C stops kbln04ctl.exe's dump: exit code 130, no file left"
stop_sims

# The settings read against a recorder paced like a 38400 baud line, as a ratio
# of the line's own limit (22 bytes of 11 bits a request), beside Linux.
read_ratio() {
    local trace=$work/paced.trace start end
    start_sim 3 --settings "$demo" --steady --pace 38400 --trace "$trace"
    start=$(date +%s%N)
    "$@" >/dev/null || fail "the paced read-settings: $*"
    end=$(date +%s%N)
    stop_sims
    awk -v ns=$((end - start)) -v requests="$(grep -c ' > ' "$trace")" 'BEGIN {
        seconds = ns / 1e9; limit = requests * 22 * 11 / 38400
        printf "%d requests in %.2f s, %.3f x the line limit of %.2f s", requests, seconds, seconds / limit, limit }'
}
linux_ratio=$(read_ratio "$linux_bin/kbln04ctl" read-settings --port 3 "$work/paced-linux.krn")
windows_ratio=$(read_ratio wine_ctl read-settings --port 3 "$(windows_path "$work/paced-windows.krn")")
say "paced settings read, Linux:   $linux_ratio"
say "paced settings read, Windows: $windows_ratio (Wine's start included)"
if have_screen_tools; then
# kbln04.exe as the engineer starts it, on a virtual screen with a window
# manager, against a recorder on COM3: it finds the recorder and reads its
# settings; the menu saves them to a file and writes them back. The menu is
# opened with F10, as an engineer without a mouse opens it, and its items
# taken by their order, not by a place on the screen that moves with the fonts
# (a Cyrillic mnemonic, for which the virtual screen's keymap has no key,
# reaches the menu through xdotool only at times). The buttons have no mnemonics,
# and a Tab stop counted from the focus depends on where the menu and the
# dialogs left it: they are clicked inside their windows, which keep their sizes.
# A screenshot of each window stays in $qt_build/screenshots.
shots=$qt_build/screenshots
rm -rf "$shots"
mkdir -p "$shots"
open_screen 1280x1024
click_in() { xdotool mousemove --window "$1" "$2" "$3" click 1; sleep 0.7; }
# menu_item N: the N-th item of the main window's "Файл" menu, which F10 opens.
menu_item() {
    xdotool windowactivate --sync "$main"
    xdotool key F10
    sleep 0.5
    for _ in $(seq "$1"); do xdotool key Down; done
    xdotool key Return
}
# A line as fast as 57600 baud: the start's settings read takes a few seconds,
# so that its window is seen however quickly the screen is looked at (on an
# unpaced line it came and went between two looks, now and then).
start_sim 3 --settings "$demo" --steady --pace 57600 --trace "$work/gui.trace"
qt_wine "$qt_bin/kbln04.exe" >"$work/kbln04.log" 2>&1 &
sims+=($!)
main=$(visible_window "Юстировка регистратора параметров КБ-ЛН-04")
# The start: the search, then the settings read, each in a window of its own.
visible_window "Чтение установок из регистратора" >/dev/null
gone "Чтение установок из регистратора"
sleep 1
xdotool windowactivate --sync "$main"
shot main
say "kbln04.exe under Wine finds the recorder on COM3 and reads its settings at the start"

menu_item 3  # "Сохранить установки в файле"
sleep 2  # Wine's own save dialog, its name field taking the keys
shot save-dialog
xdotool type --delay 20 "$(windows_path "$work/gui-read.krn")"
xdotool key Return
for _ in $(seq 50); do [ -s "$work/gui-read.krn" ] && break; sleep 0.2; done
# kbln04.exe keeps COM3: the Linux program reads a recorder of its own, started alike.
start_sim 4 --settings "$demo" --steady
"$linux_bin/kbln04ctl" read-settings --port 4 "$work/gui-linux.krn" >/dev/null || fail "the Linux read-settings"
cmp "$work/gui-read.krn" "$work/gui-linux.krn" || fail "the settings kbln04.exe read and saved differ from the Linux read"
say "kbln04.exe's settings read, saved through the menu: the Linux read byte for byte"

written_from=$(wc -l <"$work/gui.trace")
menu_item 4  # "Записать установки в регистратор"
visible_window "Юстировка КБ-ЛН 04" >/dev/null  # the question
shot write-question
xdotool key Return
# The write's frames (command 10) in a trace after its line FROM.
write_frames() { awk -v from="$2" 'NR > from && / > / && $3 == "10"' "$1" | cut -d'>' -f2; }
# The write is over when its frames stop coming.
write_count() { write_frames "$work/gui.trace" "$written_from" | wc -l; }
previous=-1
for _ in $(seq 60); do
    now=$(write_count)
    [ "$now" -gt 0 ] && [ "$now" = "$previous" ] && break
    previous=$now
    sleep 1
done
# The write's frames, against the Linux kbln04ctl's write of the same file to
# a recorder of its own.
write_frames "$work/gui.trace" "$written_from" >"$work/gui-write.frames"
start_sim 5 --settings "$demo" --steady --trace "$work/linux-write.trace"
"$linux_bin/kbln04ctl" write-settings --port 5 "$work/gui-read.krn" >/dev/null || fail "the Linux write-settings"
write_frames "$work/linux-write.trace" 0 >"$work/linux-write.frames"
[ -s "$work/gui-write.frames" ] || fail "kbln04.exe wrote nothing to the recorder"
cmp "$work/gui-write.frames" "$work/linux-write.frames" || fail "kbln04.exe's write differs from the Linux one"
say "kbln04.exe's write through the menu: $(wc -l <"$work/gui-write.frames") frames, the Linux write byte for byte"

click_in "$main" 114 152  # "Стрела"
visible_window "Стрела крана" >/dev/null
shot boom
xdotool key alt+F4
gone "Стрела крана"
click_in "$main" 114 417  # "Проверка юстировки"
check=$(visible_window "Проверка юстировки")
shot check
# "Загрузка" stands at the foot of the values' column, whatever the window's height.
eval "$(xdotool getwindowgeometry --shell "$check")"
click_in "$check" 319 $((HEIGHT - 24))  # "Загрузка"
visible_window "Загрузка крана" >/dev/null
sleep 1
shot load-chart
say "the boom window, the check and the load chart view show: screenshots in $shots"
stop_sims
# The program's windows go with the prefix's Wine server.
wineserver -k 2>/dev/null || true


# The installer in a fresh Wine prefix, as an engineer without administrator
# rights runs it: silent install (/S), the installed programs, silent uninstall.
installer=$("$source_dir/scripts/package-windows.sh") || fail "package-windows.sh"
install_prefix=$work/install-wine
installed_wine() { WINEPREFIX=$install_prefix wine "$@"; }
start_wine "$install_prefix" || fail "the installer's Wine server did not start"
WINEPREFIX=$install_prefix give_wine_fonts || fail "the fonts of the installer's Wine prefix"
before=$(cd "$install_prefix" && find . | sort)
installed_wine "$installer" /S || fail "the silent install"
programs=$install_prefix/drive_c/users/$(id -un)/AppData/Local/Programs/kbln04
{ [ -f "$programs/kbln04.exe" ] && [ -f "$programs/kbln04ctl.exe" ]; } || fail "the installer put no programs in $programs"
[ ! -e "$programs/Qt6Charts.dll" ] || fail "the installer holds Qt6Charts.dll"
menu="$install_prefix/drive_c/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/КБ-ЛН 04"
{ [ -f "$menu/Юстировка КБ-ЛН 04.lnk" ] && [ -f "$menu/Руководство по юстировке.lnk" ]; } || fail "no Start menu entries in $menu"
usage=$(installed_wine "$programs/kbln04ctl.exe" --help | unix_lines) || fail "the installed kbln04ctl.exe --help"
[[ $usage == "usage: kbln04ctl "* ]] || fail "the installed kbln04ctl.exe --help says: $usage"
WINEPREFIX=$install_prefix start_sim 3 --settings "$demo" --steady
found=$(installed_wine "$programs/kbln04ctl.exe" find 2>/dev/null | unix_lines | tail -1)
[ "$found" = COM3 ] || fail "the installed kbln04ctl.exe find gave '$found', not COM3"
standard_rate 3
# The program on its own: the DLLs, plugins and texts beside it, no Wine path.
installed_wine "$programs/kbln04.exe" >"$work/installed-kbln04.log" 2>&1 &
sims+=($!)
visible_window "Юстировка регистратора параметров КБ-ЛН-04" >/dev/null
sleep 2
shot installed
stop_sims
WINEPREFIX=$install_prefix wineserver -k 2>/dev/null || true
WINEPREFIX=$install_prefix wineserver --persistent >/dev/null 2>&1 || fail "the installer's Wine server did not start again"
# The uninstaller goes on in a copy of itself, after uninstall.exe has ended.
installed_wine "$programs/uninstall.exe" /S || fail "the silent uninstall"
for _ in $(seq 100); do [ -e "$programs" ] || break; sleep 0.2; done
sleep 1
left=$({ cd "$install_prefix" && find . | sort | comm -13 <(echo "$before") - | grep -i 'kbln04\|КБ-ЛН'; } || true)
[ -z "$left" ] || fail "the uninstaller left: $left"
WINEPREFIX=$install_prefix wineserver -k 2>/dev/null || true
say "$(basename "$installer") ($(du -h "$installer" | cut -f1)): a silent install for the user, kbln04ctl.exe --help and find (COM3), kbln04.exe starts; the silent uninstall leaves no file of ours"
else
    skipped "kbln04.exe on a virtual screen and the installer: xvfb, openbox, xdotool, imagemagick, fonts-wine, fonts-liberation and nsis are not installed"
fi
say "passed"
