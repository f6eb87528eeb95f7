#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds kbln04, starts the simulated recorder on COM3 (its memory kept between
# runs, so the first run meets a blank recorder that receives the demo crane)
# and then kbln04 against it; the simulator stops when kbln04 ends.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
# The programs alone: the test suites are the test command's.
cmake --build build --target kbln04-programs
state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/kbln04"
mkdir -p "$state_dir"
build/bin/kbln04-sim --com 3 --state "$state_dir/sim.state" &
simulator=$!
trap 'kill "$simulator" 2>/dev/null; wait "$simulator" 2>/dev/null || true' EXIT
# kbln04 looks for the recorder as soon as it starts: wait for the port.
if [ -n "${KBLN04_PORT_DIR:-}" ]; then ports="$KBLN04_PORT_DIR"
elif [ -n "${XDG_RUNTIME_DIR:-}" ]; then ports="$XDG_RUNTIME_DIR/kbln04/ports"
else ports="/tmp/kbln04-$(id -u)/ports"; fi
for _ in $(seq 50); do
  [ -e "$ports/COM3" ] && break
  sleep 0.1
done
build/bin/kbln04
