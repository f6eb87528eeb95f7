#!/usr/bin/env bash
# Builds kbln04 and starts the simulated recorder on COM3 in the foreground,
# keeping its memory between runs. Ctrl+C ends it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
state_dir="${XDG_STATE_HOME:-$HOME/.local/state}/kbln04"
mkdir -p "$state_dir"
echo "The windowed program is not built yet: starting the simulated recorder kbln04-sim"
echo "on COM3 in the foreground (state in $state_dir/sim.state). Ctrl+C ends it."
exec build/bin/kbln04-sim --com 3 --state "$state_dir/sim.state" "$@"
