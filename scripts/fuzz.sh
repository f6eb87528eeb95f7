#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the fuzz target of FormatValue and ParseValueText with clang's
# libFuzzer and the address and undefined behaviour sanitizers, straight from
# its sources, and runs it for a bounded time. Exits non-zero on a finding;
# the input that found it is left in the output folder.
#
#   scripts/fuzz.sh [output folder, default build-fuzz in the source tree]
#   KBLN_FUZZ_SECONDS=60 scripts/fuzz.sh    (default 20 seconds)
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/build-fuzz"}
seconds=${KBLN_FUZZ_SECONDS:-20}

mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -Wall -Wextra -Wpedantic \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$root" "$root/fuzz/FormatValueFuzz.cpp" "$root/measure/FormatValue.cpp" \
  -o "$out/FormatValueFuzz"

# One input never takes long; a slow one is a hang.
"$out/FormatValueFuzz" -max_total_time="$seconds" -timeout=5 -max_len=4096 \
  -dict="$root/fuzz/FormatValue.dict" -artifact_prefix="$out/" "$out/corpus"
