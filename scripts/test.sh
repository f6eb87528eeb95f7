#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

# Qt for Windows takes long to build the first time (nothing when its cache is
# warm): it builds at the lowest priority while the Linux suites are built and
# run, and the Windows test below takes it, or says why there is none.
# In a process group of its own (job control), so that a failure here stops
# all of it; in this session still, where its priority counts against ours.
qt_log=$(mktemp)
set -m
nice -n 19 scripts/build-qt-windows.sh >/dev/null 2>"$qt_log" &
qt_ahead=$!
set +m
trap 'kill -- -"$qt_ahead" 2>/dev/null || true' EXIT

cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKBLN_SANITIZE=ON -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-test

# The fuzz target of the value texts runs a bounded time.
echo "Fuzzing FormatValue and ParseValueText for ${KBLN_FUZZ_SECONDS:-20} s"
mkdir -p build-fuzz
scripts/fuzz.sh build-fuzz > build-fuzz/fuzz.log 2>&1 || { tail -40 build-fuzz/fuzz.log; exit 1; }
tail -2 build-fuzz/fuzz.log

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300

# The Windows programs and the core suites under Wine, against kbln04-sim; it
# installs mingw-w64 and Wine as root and says plainly when it skips.
wait "$qt_ahead" || echo "Qt for Windows did not build ahead: $(tail -3 "$qt_log")"
trap - EXIT
rm -f "$qt_log"
KBLN_LINUX_BUILD=build-test scripts/test-windows.sh
# The installer's own checks need Wine and NSIS, which a fresh machine has only
# now that test-windows.sh installed them: they run again, skipped before.
ctest --test-dir build-test --output-on-failure -R '^WindowsInstaller\.' --timeout 300

# Root passes by a port's exclusive mode and by file modes; engineers do not.
# As root, the tests that open ports and replace files run once more as a user
# of no account, so a port left locked or a file mode ignored shows here.
[ "$(id -u)" -eq 0 ] || exit 0

uid=61000
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
home=$(mktemp -d /tmp/kbln04-unprivileged-XXXXXX)
trap 'rm -rf "$home"' EXIT
# The build folder may lie where that user cannot reach (under /root): the test
# programs and the programs they start go into a folder of the user's own, and
# so do the temporary folders that hold the tests' port folders.
mkdir -p "$home/bin" "$home/tmp" "$home/run"
cp build-test/bin/{kbln_core_tests,kbln_cli_tests,kbln04,kbln04-sim,kbln04ctl,_DEMO.krn} "$home/bin/"
# kbln04ctl's Russian catalogue where it looks beside itself (../share/locale).
mkdir -p "$home/share/locale/ru/LC_MESSAGES"
cp build-test/share/locale/ru/LC_MESSAGES/kbln04ctl.mo "$home/share/locale/ru/LC_MESSAGES/"
chown -R "$uid:$uid" "$home"
chmod 700 "$home" "$home/run"

# The build's own interpreter may be as far out of reach as the build folder.
python=$(PATH=/usr/bin:/bin command -v python3)
# Started in the user's home, as a user's programs are: the checkout may lie
# where that user cannot come back to (a test that changes its folder and
# returns to where it started).
as_user() {
  (cd "$home" && setpriv --reuid="$uid" --regid="$uid" --clear-groups \
    env -i PATH=/usr/bin:/bin HOME="$home" TMPDIR="$home/tmp" TEST_TMPDIR="$home/tmp" \
      XDG_RUNTIME_DIR="$home/run" KBLN04_SIM="$home/bin/kbln04-sim" KBLN04CTL="$home/bin/kbln04ctl" \
      KBLN04_DEMO="$home/bin/_DEMO.krn" KBLN04_PYTHON="$python" "$@")
}

# Each suite in shards side by side; a failing shard shows its whole output.
shards=4
run_as_user() {
  local name=$1 filter=$2 failed=0 i
  echo "Running $name as uid $uid (not root)"
  for ((i = 0; i < shards; i++)); do
    as_user env GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
      "$home/bin/$name" --gtest_filter="$filter" > "$home/$name.$i.log" 2>&1 &
  done
  for ((i = 0; i < shards; i++)); do
    wait -n || failed=1
  done
  for ((i = 0; i < shards; i++)); do
    if [ "$failed" -eq 1 ]; then cat "$home/$name.$i.log"; else grep -h "PASSED" "$home/$name.$i.log" || true; fi
  done
  return "$failed"
}

# Not the protocol's print test: it opens no port and replaces no file, and
# Chromium's sandbox needs user namespaces that a fresh machine (a chroot, a
# container) may not give a user; ctest runs it as root, without the sandbox.
run_as_user kbln_core_tests 'PosixPortTest.*:SimBinaryTest.*:PortNamesTest.*:FallbackPortFolderTest.*:SettingsFileTest.*:StorageDumpTest.*:SpecialFilesTest.*:SpecialDumpTest.*'
# All but the checks of the catalogue and the completions: they read the
# checkout's own sources, which may lie where that user cannot read, and open
# no port and replace no file.
run_as_user kbln_cli_tests '-RussianCatalogueTest.*:CompletionTest.*'
