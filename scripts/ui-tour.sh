#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Walks kbln04 through its windows as an engineer would, against kbln04-sim
# with the demo crane, on a virtual 1366×768 screen: each step presses a
# control found by its name through the accessibility interface (AT-SPI),
# takes a screenshot of the screen and writes the window's accessibility tree,
# checking that every control is named. Usage: scripts/ui-tour.sh [OUT] [BUILD]
# KBLN_TOUR_SCREEN (WIDTHxHEIGHT), KBLN_TOUR_SCALE (Qt's scale factor) and
# KBLN_TOUR_WALK (another walk of scripts/, such as screen_fit_tour.py) vary it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/tour}")
bin=$(realpath "${2:-build}")/bin
scripts/install-deps.sh
mkdir -p "$out"
work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT

export KBLN04_PORT_DIR="$work/ports"
mkdir -p "$KBLN04_PORT_DIR"
source scripts/lib/desktop.sh
start_screen "$work/xvfb.log" "${KBLN_TOUR_SCREEN:-1366x768}"
# The whole tour runs on a private session bus with its own accessibility bus.
# shellcheck disable=SC2016 # the session's own shell expands them
dbus-run-session -- bash -c '
  set -euo pipefail
  source scripts/lib/desktop.sh
  start_desktop
  "$0/kbln04-sim" --com 3 --settings "$0/_DEMO.krn" --speed 60 >"$1/sim.log" 2>&1 &
  wait_until test -e "$KBLN04_PORT_DIR/COM3"
  QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_SCALE_FACTOR="${KBLN_TOUR_SCALE:-1}" "$0/kbln04" >"$1/kbln04.log" 2>&1 &
  /usr/bin/python3 -B "scripts/${KBLN_TOUR_WALK:-ui_tour.py}" "$2"
' "$bin" "$work" "$out"
