# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# shellcheck shell=bash
# $diff is set by eval of the image checker's output (common.sh).
# shellcheck disable=SC2154
# Dialogs of the real program: finding them, typing into them, closing them. Source it after
# common.sh.

# dialog TITLE: waits for a window of that title and prints its id
dialog() {
    local id=""
    # A search dies on BadWindow when some other window goes away while it looks, which a busy
    # machine makes likely: search again until the deadline instead.
    for _ in $(seq 150); do
        id="$(timeout 10 xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n1)" || true
        [ -n "$id" ] && break
        sleep 0.2
    done
    # To stderr, as the caller captures stdout.
    [ -n "$id" ] || fail "no window \"$1\" came up" >&2
    echo "$id"
}
# viewable ID: whether the window is mapped and shown
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'
}
# gone ID: waits until the window is no longer shown
gone() {
    for _ in $(seq 100); do
        viewable "$1" || return 0
        sleep 0.1
    done
    fail "window $1 stayed open"
}
# press ID KEY: gives the window the keyboard and presses the key, again if it is still open
press() {
    for _ in 1 2 3; do
        xdotool windowfocus --sync "$1" 2>/dev/null || true
        sleep 0.3
        xdotool key --clearmodifiers "$2"
        sleep 0.3
        viewable "$1" || return 0
    done
}
# save_as ID PATH: types a file name into the dialog and accepts it
save_as() {
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 20 -- "$2"
    xdotool key --clearmodifiers Return
    gone "$1"
}
# wait_file PATH: until the file exists (the program writes it after the dialog closes, a net
# or an animation after working it out: under the sanitizers on a loaded machine that can take
# well over half a minute)
wait_file() {
    for _ in $(seq 3000); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    fail "$1 was not written"
}
# message_box: waits for a window captioned "Kantora" other than the main window, prints its id
message_box() {
    local box=""
    for _ in $(seq 100); do
        box="$(xdotool search --onlyvisible --name '^Kantora$' | grep -v "^$WINDOW_ID\$" | head -n1)" || true
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "no message box came up" >&2
    echo "$box"
}
# keys ID KEY...: gives the window the keyboard and presses the keys one after another
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers --delay 60 "$@"
}

# focus_main: gives the main window the keyboard again (a window manager wants it activated)
focus_main() {
    xdotool windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdotool windowfocus --sync "$WINDOW_ID"
    sleep 0.2
}
# area NAME: a screenshot of the drawing area alone as WORK/area-NAME.png
area() {
    shot_to "$WORK/area-$1.png" "$1" $((ORIGIN_X + AREA_X)) $((ORIGIN_Y + AREA_Y)) "$AREA_W" "$AREA_H"
}
# same A B: how many pixels two drawing-area shots differ in, as $diff
same() {
    diff_files "$1" "$2" "$AREA_W" "$AREA_H" || fail "imgcheck diff $1 $2"
}
# moving NAME SECONDS MESSAGE: a shot of the drawing area SECONDS after the first differs from it;
# a loaded machine may take longer, so shots go on for up to 20 s until one does.
moving() {
    area "${1}1"
    local deadline=$((SECONDS + 20))
    while :; do
        sleep "$2"
        area "${1}2"
        same "$WORK/area-${1}1.png" "$WORK/area-${1}2.png"
        [ "$diff" -gt 0 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "$3"
    done
}
