#!/usr/bin/env bash
# Cross-builds kbln_core, kbln04ctl and the core suites for Windows with
# mingw-w64 and runs them under Wine against the Linux kbln04-sim: Wine's COM
# ports are linked to the simulators' pseudo-terminals. The suites run there
# (the Win32 port on real lines among them), and what kbln04ctl.exe reads must
# equal, byte for byte, what the Linux kbln04ctl reads of the same recorder.
#
#   scripts/test-windows.sh
#
# KBLN_SOURCE_DIR, KBLN_CROSS_BUILD and KBLN_LINUX_BUILD name other folders
# than this checkout, build-mingw and build-win-linux.
set -euo pipefail

source_dir=${KBLN_SOURCE_DIR:-$(cd "$(dirname "$0")/.." && pwd)}
cross_build=${KBLN_CROSS_BUILD:-$source_dir/build-mingw}
linux_build=${KBLN_LINUX_BUILD:-$source_dir/build-win-linux}

say() { echo "test-windows: $*"; }
skipped() { say "SKIPPED: $*"; }
fail() { say "FAILED: $*" >&2; exit 1; }

# The cross compiler, Wine and GoogleTest's sources, installed when this runs
# as root and they are missing.
have_tools() {
    command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null &&
        [ -f /usr/src/googletest/CMakeLists.txt ]
}
if ! have_tools; then
    if [ "$(id -u)" -eq 0 ]; then
        say "installing mingw-w64, Wine and GoogleTest's sources"
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            g++-mingw-w64-x86-64-posix wine wine64 googletest >/dev/null
    fi
    if ! have_tools; then
        skipped "the whole Windows test: g++-mingw-w64-x86-64-posix, wine and googletest are not installed"
        exit 0
    fi
fi

say "building the Linux kbln04ctl and kbln04-sim in $linux_build"
cmake -S "$source_dir" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$linux_build" --target kbln04ctl kbln04-sim kbln04-demo-settings >/dev/null

say "cross-building kbln04ctl.exe and kbln_core_tests.exe in $cross_build"
cmake -S "$source_dir" -B "$cross_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DKBLN_BUILD_UI=OFF -DKBLN_BUILD_SIM=OFF -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$cross_build" >"$cross_build/test-windows-build.log" 2>&1 \
    || { grep -E '^FAILED|error' "$cross_build/test-windows-build.log" | head -20; fail "the cross-build"; }

# The windowed program cannot be built here (Debian has no Qt for Windows), but
# its sources must compile for Windows: each is checked against Qt's headers
# with the Windows compiler, which takes Qt's Windows branches.
qt=$(dirname "$(dpkg -L qt6-base-dev | grep -m1 '/QtCore/qglobal.h$')")/..
say "checking the windowed program's sources for Windows against Qt's headers"
ls "$source_dir"/windows/*.cpp "$source_dir"/widgets/*.cpp "$source_dir"/app/*.cpp |
    xargs -P "$(nproc)" -I{} sh -c 'x86_64-w64-mingw32-g++-posix -std=c++20 -fsyntax-only -I"$1" \
        -I"$2" -I"$2/QtCore" -I"$2/QtGui" -I"$2/QtWidgets" -I"$2/QtCharts" {} 2>&1 | grep -m3 error' _ \
        "$source_dir" "$qt" >"$cross_build/windows-sources.log" || true
[ ! -s "$cross_build/windows-sources.log" ] || { cat "$cross_build/windows-sources.log"; fail "the windowed program's sources for Windows"; }

linux_bin=$linux_build/bin
windows_bin=$cross_build/bin
demo=$linux_bin/_DEMO.krn
work=$(mktemp -d)
sims=()
# Wine reads the words of a command in the Unix locale's character set.
export WINEPREFIX=$work/wine WINEDEBUG=-all KBLN04_PORT_DIR=$work/ports LC_ALL=C.UTF-8
stop_sims() {
    local pid
    for pid in "${sims[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
    sims=()
}
cleanup() {
    stop_sims
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$KBLN04_PORT_DIR"

# The Wine server starts here, its output away: it takes a pseudo-terminal
# that hangs up as its controlling terminal and lists its objects on SIGHUP.
say "preparing a Wine prefix"
mkdir -p "$WINEPREFIX"
wineserver --persistent >/dev/null 2>&1 || fail "the Wine server did not start"
wineboot -i >/dev/null 2>&1 || true

# The Linux port layer sets the rate in numbers (BOTHER), which Wine cannot read
# back from the line ("unknown speed"): a line gets its ordinary 38400 before a
# Windows program opens it, as a real adapter has it after a Linux program.
standard_rate() { stty -F "$(readlink -f "$KBLN04_PORT_DIR/COM$1")" 38400; }

# start_sim COM ARGS...: a simulated recorder on COM, also Wine's COM.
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
    wine "$windows_bin/kbln_core_tests.exe" --gtest_brief=1 >"$work/core-tests.log" 2>&1 \
    || { unix_lines <"$work/core-tests.log"; fail "the core suites under Wine"; }
grep -aq 'SKIPPED' "$work/core-tests.log" && { unix_lines <"$work/core-tests.log"; fail "a suite skipped under Wine"; }
say "core suites under Wine: $(grep -a 'PASSED' "$work/core-tests.log" | unix_lines)"
stop_sims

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
say "passed"
