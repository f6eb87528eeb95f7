#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs the Orca screen reader against kbln04 and kbln04-sim on a virtual
# screen and records what it says (OUT/transcript.txt, from Orca's debug
# log). The keyboard walk Tabs through the main window, opens "Проверка
# юстировки" and Tabs through it;
# the transcript is then checked: every button's caption, every value
# display's caption with its shown value and unit, and no definition name.
# Usage: scripts/orca-transcript.sh [OUT] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/orca}")
bin=$(realpath "${2:-build}")/bin
scripts/install-deps.sh orca speech-dispatcher
mkdir -p "$out"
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
  orca --replace --debug-file="$2/orca-debug.txt" >"$2/orca.log" 2>&1 &
  "$0/kbln04-sim" --com 3 --settings "$0/_DEMO.krn" >"$1/sim.log" 2>&1 &
  wait_until test -e "$KBLN04_PORT_DIR/COM3"
  sleep 3
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$0/kbln04" >"$1/kbln04.log" 2>&1 &
  /usr/bin/python3 -B scripts/orca_walk.py "$2"
' "$bin" "$work" "$out"
