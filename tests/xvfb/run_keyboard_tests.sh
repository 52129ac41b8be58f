#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The real program driven by the keyboard alone, compared with the same steps done with the
# pointer: each step runs once in a program driven by the pointer and once in a fresh program
# driven by keys, and the drawing areas must agree pixel for pixel.
#   run_keyboard_tests.sh <build-dir>
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: run_keyboard_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"
# shellcheck source=dialogs.sh
source "$HERE/dialogs.sh"

prepare_run xclip xwininfo

OUT="$WORK/out"
mkdir -p "$OUT"

# The file dialogs keep a history in the user's settings: a home of the test's own.
start_run() {
    local home="$WORK/home-$1"
    mkdir -p "$home"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
        "$KANTORA" >"$WORK/kantora.log" 2>&1 &
    KANTORA_PID=$!
    find_main_window "$WORK/kantora.log"
    wait_first_frame "start-$1"
    settle "start-$1"
    focus_main
}
focus_main() {
    xdotool windowfocus --sync "$WINDOW_ID" 2>/dev/null || true
    sleep 0.2
}
# The pointer where it touches nothing: the empty top left corner of the control column.
park() {
    pointer_to 4 4
}
key() {
    xdotool key --clearmodifiers "$@"
}
# rest NAME [BEFORE]: drawing-area shots until two in a row agree, kept as NAME.png. With BEFORE,
# the shots must first differ from BEFORE.png: a program that has not yet reacted to the last
# input also shows the same picture twice.
rest() {
    local name=$1
    shot_to "$WORK/$name.png" "$name" $((ORIGIN_X + AREA_X)) $((ORIGIN_Y + AREA_Y)) "$AREA_W" "$AREA_H"
    if [ -n "${2:-}" ]; then
        for _ in $(seq 200); do
            diff_files "$WORK/$2.png" "$WORK/$name.png" "$AREA_W" "$AREA_H" ||
                fail "imgcheck diff $name"
            [ "$diff" -gt 0 ] && break
            sleep 0.1
            shot_to "$WORK/$name.png" "$name" $((ORIGIN_X + AREA_X)) $((ORIGIN_Y + AREA_Y)) \
                "$AREA_W" "$AREA_H"
        done
    fi
    for _ in $(seq 40); do
        sleep 0.05
        shot_to "$WORK/$name.next.png" "$name" $((ORIGIN_X + AREA_X)) $((ORIGIN_Y + AREA_Y)) \
            "$AREA_W" "$AREA_H"
        diff_files "$WORK/$name.png" "$WORK/$name.next.png" "$AREA_W" "$AREA_H" ||
            fail "imgcheck diff $name"
        mv "$WORK/$name.next.png" "$WORK/$name.png"
        [ "$diff" -eq 0 ] && return 0
    done
    fail "the drawing area did not come to rest for $name"
}
# same A B WHAT: two drawing-area pictures (files) agree in every pixel
identical() {
    diff_files "$1" "$2" "$AREA_W" "$AREA_H" || fail "imgcheck diff $1 $2"
    [ "$diff" -eq 0 ] || fail "$3: $diff pixels differ"
}
# caption NAME: the middle of the rotation button, where its caption stands, as NAME.png
CAPTION=(60 236 77 13)
caption() {
    shot_to "$WORK/$1.png" "$1" $((ORIGIN_X + CAPTION[0])) $((ORIGIN_Y + CAPTION[1])) \
        "${CAPTION[2]}" "${CAPTION[3]}"
}
# menu_open: waits until the context menu shows over the drawing area
menu_open() {
    local name=$1
    for _ in $(seq 50); do
        shot "$name"
        differ "start-$MODE" "$name"
        [ "$diff" -gt 500 ] && return 0
        sleep 0.1
    done
    fail "no context menu came up ($MODE)"
}
# moving NAME: a shot of the drawing area a while after the first differs from it; a loaded
# machine may take longer, so shots go on for up to 20 s until one does
moving() {
    rest_free "$1-a"
    local deadline=$((SECONDS + 20))
    while :; do
        sleep 0.3
        rest_free "$1-b"
        diff_files "$WORK/$1-a.png" "$WORK/$1-b.png" "$AREA_W" "$AREA_H" || fail "imgcheck diff $1"
        [ "$diff" -gt 0 ] && return 0
        [ "$SECONDS" -lt "$deadline" ] || fail "$1: the solid stands still ($MODE)"
    done
}
rest_free() {
    shot_to "$WORK/$1.png" "$1" $((ORIGIN_X + AREA_X)) $((ORIGIN_Y + AREA_Y)) "$AREA_W" "$AREA_H"
}
drag() {
    pointer_to $((AREA_X + 347)) 345
    xdotool mousedown 1
    pointer_to $((AREA_X + 347 + $1)) $((345 + $2))
    xdotool mouseup 1
}

start_display 1280x1024

for MODE in pointer keys; do
    start_run "$MODE"
    park

    # --- The context menu and "Bild speichern …" ---------------------------------------------
    if [ "$MODE" = pointer ]; then
        pointer_to $((AREA_X + 300)) 300
        xdotool click 3
        menu_open "menu-$MODE"
        pointer_to $((AREA_X + 330)) 312
        xdotool click 1
        park
    else
        # The pointer is over the control column: the menu opens at the drawing area's centre.
        key Menu
        menu_open "menu-$MODE"
        # The menu can show before it holds the keyboard: once it is fully drawn, Down again
        # until its first entry is highlighted.
        for _ in $(seq 50); do
            sleep 0.2
            shot "menu-still-$MODE"
            differ "menu-$MODE" "menu-still-$MODE"
            [ "$diff" -eq 0 ] && break
            cp "$WORK/menu-still-$MODE.png" "$WORK/menu-$MODE.png"
        done
        highlighted=false
        for _ in $(seq 20); do
            key Down
            sleep 0.2
            shot "menu-down-$MODE"
            differ "menu-$MODE" "menu-down-$MODE"
            if [ "$diff" -gt 0 ]; then highlighted=true; break; fi
        done
        $highlighted || fail "the context menu took no key ($MODE)"
        key Return
    fi
    id="$(dialog "Bild speichern")"
    save_as "$id" "$OUT/menu-$MODE.png"
    wait_file "$OUT/menu-$MODE.png"
    focus_main
    rest "saved-$MODE"
    identical "$WORK/saved-$MODE.png" "$OUT/menu-$MODE.png" "the PNG saved from the menu ($MODE)"

    # From here on the keys go to the first number field, which has the focus then.
    [ "$MODE" = keys ] && key Tab

    # --- Zoom -------------------------------------------------------------------------------
    if [ "$MODE" = pointer ]; then click "${S2[@]}"; park; else key ctrl+plus; fi
    rest "zoom-in-$MODE" "saved-$MODE"
    if [ "$MODE" = pointer ]; then click "${S3[@]}"; click "${S3[@]}"; park; else key ctrl+minus ctrl+minus; fi
    rest "zoom-out-$MODE" "zoom-in-$MODE"
    if [ "$MODE" = pointer ]; then click "${S2[@]}"; click "${S1[@]}"; park; else key ctrl+equal ctrl+0; fi
    rest "zoom-reset-$MODE" "zoom-out-$MODE"

    # --- Turning: two steps right, one up, one left -----------------------------------------
    if [ "$MODE" = pointer ]; then
        drag 5 0; rest "turn1-$MODE" "zoom-reset-$MODE"; drag 5 0; drag 0 -5; drag -5 0; park
    else
        key ctrl+Right; rest "turn1-$MODE" "zoom-reset-$MODE"; key ctrl+Right ctrl+Up ctrl+Left
    fi
    rest "turned-$MODE" "turn1-$MODE"

    if [ "$MODE" = keys ]; then
        # --- Shortcuts from inside the number field ------------------------------------------
        # Ctrl+C copies the field's text, as in any text field.
        key ctrl+a ctrl+c
        # Read until the text is there: a loaded machine may take a while to copy.
        for _ in $(seq 100); do
            [ "$(xclip -selection clipboard -o 2>/dev/null)" = 1 ] && break
            sleep 0.1
        done
        [ "$(xclip -selection clipboard -o 2>/dev/null)" = 1 ] ||
            fail "Ctrl+C in the number field did not copy its text"
        ok "Ctrl+C in a number field copies its text"
        key ctrl+s
        id="$(dialog "Bild speichern")"
        save_as "$id" "$OUT/field.png"
        wait_file "$OUT/field.png"
        identical "$WORK/turned-keys.png" "$OUT/field.png" "the PNG saved with Ctrl+S from the field"
        focus_main
        key ctrl+e
        id="$(dialog "Modell exportieren")"
        save_as "$id" "$OUT/field.stl"
        wait_file "$OUT/field.stl"
        [ "$(stat -c %s "$OUT/field.stl")" -eq $((84 + 50 * 300)) ] ||
            fail "the STL exported with Ctrl+E from the field has the wrong size"
        if command -v admesh >/dev/null; then
            admesh "$OUT/field.stl" >"$WORK/admesh.txt"
            grep -Eq 'Number of parts +: +1( |$)' "$WORK/admesh.txt" &&
                grep -Eq 'Backwards edges +: +0( |$)' "$WORK/admesh.txt" ||
                fail "admesh: $(cat "$WORK/admesh.txt")"
        fi
        ok "Ctrl+S and Ctrl+E work with the focus in a number field"
        focus_main
        # The Menu key in the field opens the field's own menu beside it, not the drawing
        # area's at the area's centre.
        shot before-field-menu
        key Menu
        for _ in $(seq 50); do
            shot field-menu
            differ before-field-menu field-menu 130 50 100 60
            [ "$diff" -gt 0 ] && break
            sleep 0.1
        done
        [ "$diff" -gt 0 ] || fail "the Menu key in the number field opened no menu beside it"
        differ before-field-menu field-menu $((AREA_X + 347)) 345 200 80
        [ "$diff" -eq 0 ] || fail "the Menu key in the number field opened the drawing area's menu"
        key Escape
        ok "the Menu key in a number field opens the field's own menu"
        focus_main
    fi

    # --- Both animations started and stopped -----------------------------------------------
    # Keys: from the first number field Tab reaches the rotation button in six steps, and
    # Shift+Tab goes back to the deformation button in seven.
    if [ "$MODE" = pointer ]; then
        click "${BUTTON2[@]}"; click "${BUTTON1[@]}"; park
    else
        key Tab Tab Tab Tab Tab Tab space
        key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
    fi
    moving "running-$MODE"
    caption "caption-running-$MODE"
    if [ "$MODE" = pointer ]; then
        click "${BUTTON1[@]}"; click "${BUTTON2[@]}"; park
    else
        key space Tab Tab Tab Tab Tab Tab Tab space
    fi
    # The caption changes back once the program has the input; only then may the picture rest.
    for _ in $(seq 100); do
        caption "caption-stopped-$MODE"
        diff_files "$WORK/caption-running-$MODE.png" "$WORK/caption-stopped-$MODE.png" \
            "${CAPTION[2]}" "${CAPTION[3]}" || fail "imgcheck"
        [ "$diff" -gt 0 ] && break
        sleep 0.2
    done
    rest "stopped-$MODE"
    sleep 0.4
    rest "stopped-later-$MODE"
    identical "$WORK/stopped-$MODE.png" "$WORK/stopped-later-$MODE.png" \
        "the picture goes on changing after both animations stopped ($MODE)"
    caption "caption-stopped-$MODE"

    end_cleanly
    mv "$WORK/kantora.log" "$WORK/kantora-$MODE.log"
done

# --- Keys against pointer ---------------------------------------------------------------------
identical "$OUT/menu-pointer.png" "$OUT/menu-keys.png" "the picture saved from the menu opened by key"
ok "Menu key, Down, Return saves the picture as the right click and the entry do"
for step in zoom-in zoom-out zoom-reset; do
    identical "$WORK/$step-pointer.png" "$WORK/$step-keys.png" "$step by keys"
done
ok "Ctrl++, Ctrl+-, Ctrl+= and Ctrl+0 zoom as the three buttons, pixel for pixel"
diff_files "$WORK/zoom-reset-keys.png" "$WORK/turn1-keys.png" "$AREA_W" "$AREA_H" || fail "imgcheck"
[ "$diff" -gt 0 ] || fail "Ctrl+Right did not turn the solid"
identical "$WORK/turn1-pointer.png" "$WORK/turn1-keys.png" "one Ctrl+Right against a five-pixel drag"
identical "$WORK/turned-pointer.png" "$WORK/turned-keys.png" "Ctrl+arrow keys against drags"
ok "Ctrl+arrow keys turn the solid as five-pixel drags, pixel for pixel"
diff_files "$WORK/caption-running-pointer.png" "$WORK/caption-stopped-pointer.png" \
    "${CAPTION[2]}" "${CAPTION[3]}" || fail "imgcheck"
[ "$diff" -gt 0 ] || fail "the rotation button's caption did not change"
for state in running stopped; do
    diff_files "$WORK/caption-$state-pointer.png" "$WORK/caption-$state-keys.png" \
        "${CAPTION[2]}" "${CAPTION[3]}" || fail "imgcheck"
    [ "$diff" -eq 0 ] || fail "the rotation button's caption while $state differs by keys"
done
ok "both animations start and stop from the keyboard, the rotation button as by the pointer"

echo "all keyboard checks in the real window passed"
