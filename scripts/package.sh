#!/usr/bin/env bash
# Builds the Debian package of the three programs in build-package/ (or the
# folder given) and checks its desktop entry: build-package/kbln04_<version>_amd64.deb.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build-package}"
scripts/install-deps.sh
desktop-file-validate packaging/kbln04.desktop
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKBLN_BUILD_TESTS=OFF -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target kbln04 kbln04ctl kbln04-sim kbln04-demo-settings kbln04-manual-pages
(cd "$build" && cpack -G DEB)
ls "$build"/kbln04_*_amd64.deb
