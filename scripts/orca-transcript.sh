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
scripts/install-deps.sh
needed=(orca speech-dispatcher)
missing=()
for p in "${needed[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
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
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
export DISPLAY=$display
dbus-run-session -- bash -c '
  set -euo pipefail
  trap "kill \$(jobs -p) 2>/dev/null || true" EXIT
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
  openbox >/dev/null 2>&1 &
  sleep 1
  gsettings set org.gnome.desktop.a11y.applications screen-reader-enabled true 2>/dev/null || true
  orca --replace --debug-file="$2/orca-debug.txt" >"$2/orca.log" 2>&1 &
  "$0/kbln04-sim" --com 3 --settings "$0/_DEMO.krn" >"$1/sim.log" 2>&1 &
  for _ in $(seq 50); do [ -e "$KBLN04_PORT_DIR/COM3" ] && break; sleep 0.1; done
  sleep 3
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$0/kbln04" >"$1/kbln04.log" 2>&1 &
  /usr/bin/python3 -B scripts/orca_walk.py "$2"
' "$bin" "$work" "$out"
