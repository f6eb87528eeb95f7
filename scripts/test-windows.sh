#!/usr/bin/env bash
# Cross-builds kbln_core and kbln04ctl for Windows with mingw-w64 and runs
# kbln04ctl.exe under Wine against the Linux kbln04-sim: Wine's COM3 is linked
# to the simulator's pseudo-terminal, and the settings file read through it
# must equal, byte for byte, the one the Linux kbln04ctl reads.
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
fail() { say "FAILED: $*"; exit 1; }

# The cross compiler and Wine, installed when this runs as root and missing.
have_tools() { command -v x86_64-w64-mingw32-g++-posix >/dev/null && command -v wine >/dev/null; }
if ! have_tools; then
    if [ "$(id -u)" -eq 0 ]; then
        say "installing mingw-w64 and Wine"
        DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
            g++-mingw-w64-x86-64-posix wine wine64 >/dev/null
    fi
    if ! have_tools; then
        skipped "the whole Windows test: g++-mingw-w64-x86-64-posix and wine are not installed"
        exit 0
    fi
fi

say "building the Linux kbln04ctl and kbln04-sim in $linux_build"
cmake -S "$source_dir" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$linux_build" --target kbln04ctl kbln04-sim kbln04-demo-settings >/dev/null

# GoogleTest is built for the target from Debian's googletest sources.
cross_tests=OFF
[ -f /usr/src/googletest/CMakeLists.txt ] && cross_tests=ON
say "cross-building kbln04ctl.exe (core tests: $cross_tests) in $cross_build"
cmake -S "$source_dir" -B "$cross_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
    -DKBLN_BUILD_UI=OFF -DKBLN_BUILD_SIM=OFF -DKBLN_BUILD_TESTS=$cross_tests -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$cross_build" >"$cross_build/test-windows-build.log" 2>&1 \
    || { grep -E '^FAILED|error' "$cross_build/test-windows-build.log" | head -20; fail "the cross-build"; }

linux_bin=$linux_build/bin
windows_ctl=$cross_build/bin/kbln04ctl.exe
work=$(mktemp -d)
sim_pid=
export WINEPREFIX=$work/wine WINEDEBUG=-all KBLN04_PORT_DIR=$work/ports
cleanup() {
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

say "preparing a Wine prefix"
wineboot -i >/dev/null 2>&1 || true

if [ "$cross_tests" = ON ]; then
    wine "$cross_build/bin/kbln_core_tests.exe" --gtest_brief=1 >"$work/core-tests.log" 2>&1 \
        || { cat "$work/core-tests.log"; fail "the core tests under Wine"; }
    say "core tests under Wine: $(grep -a 'PASSED' "$work/core-tests.log" | tr -d '\r')"
else
    skipped "the core tests under Wine: /usr/src/googletest is missing (apt-get install googletest)"
fi
mkdir -p "$KBLN04_PORT_DIR"
"$linux_bin/kbln04-sim" --com 3 --settings "$linux_bin/_DEMO.krn" >"$work/sim.log" 2>&1 &
sim_pid=$!
for _ in $(seq 50); do [ -e "$KBLN04_PORT_DIR/COM3" ] && break; sleep 0.1; done
[ -e "$KBLN04_PORT_DIR/COM3" ] || fail "kbln04-sim did not register COM3: $(cat "$work/sim.log")"
pty=$(readlink -f "$KBLN04_PORT_DIR/COM3")
ln -sfn "$pty" "$WINEPREFIX/dosdevices/com3"
say "Wine's COM3 is $pty"

# The Linux port layer sets the rate in numbers (BOTHER), which Wine cannot read
# back from the line ("unknown speed"): the line gets its ordinary 38400 again
# before each Windows run, as a real adapter has it after a Linux program.
standard_rate() { stty -F "$pty" 38400; }
# A pseudo-terminal has no DTR and RTS: Wine answers ERROR_NOT_SUPPORTED to
# EscapeCommFunction there, which the port layer ignores as the POSIX side
# ignores ENOTTY; the test cannot see the lines' states.
say "note: DTR and RTS are not checked, a pseudo-terminal has no modem lines"

windows_path() { echo "Z:${1//\//\\}"; }

"$linux_bin/kbln04ctl" read-settings --port 3 "$work/linux.krn" >/dev/null \
    || fail "the Linux kbln04ctl read-settings"
standard_rate
wine "$windows_ctl" read-settings --port 3 "$(windows_path "$work/windows.krn")" >/dev/null \
    || fail "kbln04ctl.exe read-settings under Wine"
cmp "$work/linux.krn" "$work/windows.krn" || fail "the settings read under Wine differ from the Linux ones"
say "read-settings under Wine gives the Linux file byte for byte"

standard_rate
wine "$windows_ctl" write-settings --verify --port 3 "$(windows_path "$linux_bin/_DEMO.krn")" >/dev/null \
    || fail "kbln04ctl.exe write-settings --verify under Wine"
say "write-settings --verify under Wine passes"
say "passed"
