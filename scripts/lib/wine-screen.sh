# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The virtual screen on which the Windows checks show kbln04.exe, and what
# they look for on it: sourced by scripts/test-windows.sh and
# scripts/wine-shots.sh. The caller defines fail, a folder `work` of its own
# and `shots` (where shot puts its pictures), and ends the processes in
# `screen` when it is done.
# shellcheck disable=SC2154 # work and shots are the caller's
screen=()

# open_screen SIZE: a virtual screen of SIZE (WIDTHxHEIGHT) with a window
# manager, which DISPLAY names.
open_screen() {
    local _
    Xvfb -displayfd 3 -screen 0 "${1}x24" 3>"$work/display" >/dev/null 2>&1 &
    screen+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    openbox >/dev/null 2>&1 &
    screen+=($!)
}

# shot NAME: the whole screen as $shots/NAME.png.
shot() { import -window root "$shots/$1.png"; }

# visible_window TITLE: the id of the shown window whose title starts with TITLE.
visible_window() {
    local id _
    for _ in $(seq 150); do
        id=$(xdotool search --onlyvisible --name "^ *$1" 2>/dev/null | head -1 || true)
        [ -n "$id" ] && { echo "$id"; return; }
        sleep 0.2
    done
    shot missing
    fail "no window '$1' is shown (the screen: $shots/missing.png)"
}

# gone TITLE: until no shown window's title starts with TITLE.
gone() {
    local _
    for _ in $(seq 150); do
        xdotool search --onlyvisible --name "^ *$1" >/dev/null 2>&1 || return 0
        sleep 0.2
    done
    fail "the window '$1' stays open"
}
