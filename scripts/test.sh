#!/usr/bin/env bash
# Builds every test with AddressSanitizer and UndefinedBehaviorSanitizer and runs them all.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKBLN_SANITIZE=ON -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build build-test

# The fuzz target of the value texts runs a bounded time.
echo "Fuzzing FormatValue and ParseValueText for ${KBLN_FUZZ_SECONDS:-20} s"
mkdir -p build-fuzz
scripts/fuzz.sh build-fuzz > build-fuzz/fuzz.log 2>&1 || { tail -40 build-fuzz/fuzz.log; exit 1; }
tail -2 build-fuzz/fuzz.log

export QT_QPA_PLATFORM=offscreen
ctest --test-dir build-test --output-on-failure -j "$(nproc)" --timeout 300
