#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A long run of kbln04 against kbln04-sim with its crane working, under Xvfb:
# every minute the program's resident memory (all of it, and its own heap and
# stacks, which a leak would grow: the rest are pages of shared libraries that
# the system may take back at any time), its processor use over that
# minute and the periods of its timers as the recorder saw them (the clock
# display's reads, the measurement's reads), then the figures for the whole
# run. Not part of the tests: it takes as long as it is told (60 minutes
# unless given).
#
#   scripts/soak.sh [MINUTES]
#
# BUILD_DIR (default build) is the build folder; it is built RelWithDebInfo.
set -euo pipefail
cd "$(dirname "$0")/.."
minutes="${1:-60}"
build="${BUILD_DIR:-build}"

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKBLN_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" --target kbln04 kbln04-sim kbln04-demo-settings >/dev/null

work="$(mktemp -d)"
export KBLN04_PORT_DIR="$work/ports"
mkdir -p "$KBLN04_PORT_DIR"
trace="$work/trace"
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own, of a laptop's size.
display=":$((90 + RANDOM % 400))"
Xvfb "$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$build/bin/kbln04-sim" --com 3 --settings "$build/bin/_DEMO.krn" --trace "$trace" &
pids+=($!)
for _ in $(seq 50); do [ -e "$KBLN04_PORT_DIR/COM3" ] && break; sleep 0.1; done
[ -e "$KBLN04_PORT_DIR/COM3" ] || { echo "kbln04-sim did not register COM3"; exit 1; }

DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bin/kbln04" >"$work/kbln04.log" 2>&1 &
program=$!
pids+=("$program")

ticks_per_second="$(getconf CLK_TCK)"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$program/stat"; }
rss_kib() { awk -v field="$1:" '$1 == field { print $2 }' "/proc/$program/status"; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# The requests of one kind whose time in the trace falls in [from, to) ms,
# and the longest gap that ends there: the clock display reads the clock
# (code 05), the measurement reads the reference word first (code 00 at RAM
# address 32, 0x20). Prints: clock reads, longest clock gap, measurements,
# longest measurement gap.
periods() {
  awk -v from="$1" -v to="$2" '
    $2 != ">" { next }
    $1 >= to { exit }
    function note(t, last) { if (t >= from) { n[last]++; if (seen[last] && t - seen[last] > gap[last]) gap[last] = t - seen[last] } seen[last] = t }
    $3 == "05" { note($1, "clock") }
    $3 == "00" && $10 == "20" { note($1, "measure") }
    END { printf "%d %.0f %d %.0f\n", n["clock"], gap["clock"], n["measure"], gap["measure"] }' "$trace"
}

# The trace counts from the simulator's start: take its clock from the
# first line once the program talks.
for _ in $(seq 100); do [ -s "$trace" ] && break; sleep 0.1; done
sleep 5  # start-up: search, settings read, slide-in
kill -0 "$program" 2>/dev/null || { echo "kbln04 ended at start-up:"; cat "$work/kbln04.log"; exit 1; }
trace_zero=$(( $(now_ms) - $(awk 'END { printf "%.0f", $1 }' "$trace") ))

printf '%6s %10s %10s %7s %12s %14s %12s %14s\n' minute "RSS KiB" "anon KiB" "CPU %" "clock reads" "clock gap ms" \
  measurements "measure gap ms"
first_rss="$(rss_kib VmRSS)" first_anon="$(rss_kib RssAnon)"
start_ticks="$(cpu_ticks)"
start_ms="$(now_ms)"
longest_clock=0 longest_measure=0 last_rss="$first_rss" rss_at_1="" last_anon="$first_anon" anon_at_1=""
ticks="$start_ticks" at="$start_ms"
for ((minute = 1; minute <= minutes; minute++)); do
  sleep $(( (start_ms + minute * 60000 - $(now_ms)) / 1000 ))
  kill -0 "$program" 2>/dev/null || { echo "kbln04 ended after $((minute - 1)) minutes"; exit 1; }
  new_ticks="$(cpu_ticks)" new_at="$(now_ms)" rss="$(rss_kib VmRSS)" anon="$(rss_kib RssAnon)"
  cpu="$(awk -v t=$((new_ticks - ticks)) -v ms=$((new_at - at)) -v hz="$ticks_per_second" \
        'BEGIN { printf "%.2f", 100 * t / hz / (ms / 1000) }')"
  read -r clocks clock_gap measures measure_gap < <(periods $((at - trace_zero)) $((new_at - trace_zero)))
  printf '%6d %10d %10d %7s %12d %14d %12d %14d\n' "$minute" "$rss" "$anon" "$cpu" "$clocks" "$clock_gap" \
    "$measures" "$measure_gap"
  (( clock_gap > longest_clock )) && longest_clock=$clock_gap
  (( measure_gap > longest_measure )) && longest_measure=$measure_gap
  [ -z "$rss_at_1" ] && rss_at_1="$rss" anon_at_1="$anon"
  ticks="$new_ticks" at="$new_at" last_rss="$rss" last_anon="$anon"
done

total_cpu="$(awk -v t=$((ticks - start_ticks)) -v ms=$((at - start_ms)) -v hz="$ticks_per_second" \
             'BEGIN { printf "%.2f", 100 * t / hz / (ms / 1000) }')"
echo
echo "minutes run:                        $minutes"
echo "RSS at the start, after 1 min, end:  $first_rss, $rss_at_1, $last_rss KiB"
echo "RSS growth after the first minute:   $((last_rss - rss_at_1)) KiB"
echo "anon at the start, after 1 min, end: $first_anon, $anon_at_1, $last_anon KiB"
echo "anon growth after the first minute:  $((last_anon - anon_at_1)) KiB"
echo "CPU over the whole run:              $total_cpu %"
echo "longest gap between two clock reads: $longest_clock ms (the display's timer: 1000 ms)"
echo "longest gap between two measurements: $longest_measure ms (300 ms after the last one ended)"
