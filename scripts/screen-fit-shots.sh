#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Photographs every window of kbln04 on a 1024 × 600 netbook screen and on a
# 1366 × 768 screen at a scale of 1.5, under a window manager, to see that
# each fits. Usage: scripts/screen-fit-shots.sh [OUT] [BUILD]
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/screen-fit}")
build=${2:-build}
KBLN_TOUR_WALK=screen_fit_tour.py KBLN_TOUR_SCREEN=1024x600 KBLN_TOUR_SCALE=1 \
  scripts/ui-tour.sh "$out/1024x600" "$build"
KBLN_TOUR_WALK=screen_fit_tour.py KBLN_TOUR_SCREEN=1366x768 KBLN_TOUR_SCALE=1.5 \
  scripts/ui-tour.sh "$out/1366x768-scale1.5" "$build"
