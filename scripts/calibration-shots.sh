#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the screenshots of the calibration guide (docs/calibration.md): runs
# kbln04 against kbln04-sim on a virtual 1366×768 screen and walks the
# calibration of a new crane step by step, moving the simulated crane through
# the simulator's operator control and pressing the program's controls by
# their names through the accessibility interface (AT-SPI). The crane is the
# demo crane whose recorder holds its description but not yet its sensors'
# calibration. Writes OUT/NN-step.png (default docs/images).
# Usage: scripts/calibration-shots.sh [OUT] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/images}")
bin=$(realpath "${2:-build}")/bin
scripts/install-deps.sh
mkdir -p "$out"
rm -f "$out"/[0-9][0-9]-*.png
work=$(mktemp -d -t kbln04-shots.XXXXXX)
# A walk that fails shows what the program and the simulator said.
# shellcheck disable=SC2154 # status is the trap's own, set as it starts
trap 'status=$?; kill $(jobs -p) 2>/dev/null || true
      [ "$status" -eq 0 ] || tail -n 20 "$work"/kbln04.log "$work"/sim.log >&2 2>/dev/null
      rm -rf "$work"' EXIT

# The new crane's settings: the demo crane with the sensor voltages at the
# calibration points, the azimuths of those points, the unloaded load signal
# and the load normalisation not yet found.
sed -e 's/^LengthPointVolts = .*/LengthPointVolts = 2 3 4/' \
    -e 's/^AnglePointVolts = .*/AnglePointVolts = 2 3 4/' \
    -e 's/^AzimuthPointVolts = .*/AzimuthPointVolts = 1 2 3/' \
    -e 's/^AzimuthPoints = .*/AzimuthPoints = 30 180 330/' \
    -e 's/^LoadOffsets = .*/LoadOffsets = 0 0 0  0 0 0  0 0 0/' \
    -e 's/^LoadNorm = .*/LoadNorm = 1/' \
    data/demo-crane.txt >"$work/new-crane.txt"
changed=$(diff data/demo-crane.txt "$work/new-crane.txt" | grep -c '^>' || true)
[ "$changed" -eq 6 ] || { echo "data/demo-crane.txt: not the six lines expected" >&2; exit 1; }
"$bin/kbln04-mkkrn" "$work/new-crane.txt" "$work/new-crane.krn" >/dev/null

# The program in a folder of its own, as installed, and an engineer's home of
# its own: the save dialog opens in its documents folder, where the guide's
# settings file is saved.
mkdir "$work/kbln04"
cp "$bin/kbln04" "$bin/_DEMO.krn" "$work/kbln04/"
export HOME="$work/home"
mkdir -p "$HOME/Documents"

export KBLN04_PORT_DIR="$work/ports"
mkdir -p "$KBLN04_PORT_DIR"
source scripts/lib/desktop.sh
start_screen "$work/xvfb.log"
# The engineer's desktop speaks Russian: dates as 22.12.2026.
export LANG=ru_RU.UTF-8
# shellcheck disable=SC2016 # the session's own shell expands them
dbus-run-session -- bash -c '
  set -euo pipefail
  source scripts/lib/desktop.sh
  start_desktop
  # A plain desktop between the windows (display exits with 1 once it has set it).
  display -window root -size 1366x768 xc:"#6b7f8e" || true
  # Twenty times faster than real time: the crane reaches each pose in a few seconds.
  "$0/kbln04-sim" --com 3 --settings "$1/new-crane.krn" --control "$1/crane.sock" --speed 20 \
    >"$1/sim.log" 2>&1 &
  wait_until test -S "$1/crane.sock" -a -e "$KBLN04_PORT_DIR/COM3"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$1/kbln04/kbln04" >"$1/kbln04.log" 2>&1 &
  /usr/bin/python3 -B scripts/calibration_shots.py "$2" "$1/crane.sock" "$HOME/Documents"
' "$bin" "$work" "$out"
du -ch "$out"/[0-9][0-9]-*.png | tail -1
