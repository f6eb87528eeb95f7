# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The virtual desktop on which scripts/ui-tour.sh, calibration-shots.sh and
# orca-transcript.sh walk kbln04 through the accessibility interface: sourced
# by them from the source folder, and again by the shell that runs inside
# their private session bus (dbus-run-session).

# start_screen LOG [SIZE]: a virtual screen of SIZE (WIDTHxHEIGHT, default
# 1366x768) on a display of its own, which DISPLAY names; its output in LOG.
start_screen() {
    local display=:$((90 + RANDOM % 100))
    Xvfb "$display" -screen 0 "${2:-1366x768}x24" -nolisten tcp >"$1" 2>&1 &
    export DISPLAY=$display
}

# start_desktop: the session's accessibility bus and a window manager, whose
# title bars show the captions; all that the session's shell started ends with it.
start_desktop() {
    trap 'kill $(jobs -p) 2>/dev/null || true' EXIT
    /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 &
    openbox >/dev/null 2>&1 &
    sleep 1
}

# wait_until COMMAND...: until COMMAND succeeds (a simulator's port or socket
# is there), five seconds at most.
wait_until() {
    local _
    for _ in $(seq 50); do
        "$@" && return
        sleep 0.1
    done
}
