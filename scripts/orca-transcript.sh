#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Orca screen reader against kbln04 and kbln04-sim on a virtual
# screen and walks the engineer's road with the keyboard (scripts/orca_walk.py):
# the start, a read, the boom window, the weight window and its test load,
# the capacity table, the calibration check, a write, the link lost (the
# simulator ended) and back, and the closing. What Orca said goes into
# OUT/transcript.txt, step by step (the program's own output into
# OUT/kbln04.log), and is judged: the script fails when a step is not heard
# as it must be. Where Orca cannot be had it says so and skips. It takes about four minutes and is no part of the test command.
# Usage: scripts/orca-transcript.sh [OUT] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/orca}")
bin=$(realpath "${2:-build}")/bin
scripts/install-deps.sh orca speech-dispatcher || true
if ! command -v orca >/dev/null; then
  echo "orca-transcript: SKIPPED, Orca is not installed"
  exit 0
fi
mkdir -p "$out"
rm -f "$out/orca-debug.txt" "$out/transcript.txt"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

# Orca's own record of each utterance is the transcript: speech-dispatcher
# starts, but on a machine without a sound device (a CI box, this virtual
# screen) its output modules cannot open audio and it gives up, so Orca's
# debug log, which holds every "SPEECH OUTPUT" it generates, is read instead.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

export KBLN04_PORT_DIR="$work/ports"
mkdir -p "$KBLN04_PORT_DIR"
source scripts/lib/desktop.sh
start_screen "$work/xvfb.log"
# shellcheck disable=SC2016 # the session's own shell expands them
dbus-run-session -- bash -c '
  set -euo pipefail
  source scripts/lib/desktop.sh
  start_desktop
  gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null || true
  orca --replace --debug-file="$2/orca-debug.txt" >"$1/orca.log" 2>&1 &
  # A line as fast as 57600 baud: a transfer takes a few seconds, long
  # enough to be heard on its way. The memory is kept, so that the recorder
  # started again after the loss is the one the program worked with.
  sim=("$0/kbln04-sim" --com 3 --state "$1/sim.state" --control "$1/crane.sock" --pace 57600)
  "${sim[@]}" --settings "$0/_DEMO.krn" >"$1/sim.log" 2>&1 &
  simulator=$!
  wait_until test -e "$KBLN04_PORT_DIR/COM3"
  sleep 3
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$0/kbln04" >"$2/kbln04.log" 2>&1 &
  /usr/bin/python3 -B scripts/orca_walk.py "$2" "$1/crane.sock" "$simulator" "${sim[@]}"
' "$bin" "$work" "$out"
