#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Taking the picture and the solid out of the real window, as a user does: the context menu and
# the shortcuts, file names typed into the dialogs, the clipboard, a file that cannot be written,
# and animations that go on while a dialog is open.
#   run_export_tests.sh <build-dir>
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: run_export_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"
# shellcheck source=dialogs.sh
source "$HERE/dialogs.sh"

prepare_run xclip xwininfo

# The program runs as an ordinary user, so that a folder without write permission refuses it as
# it refuses a user (root may write anywhere). Its files go to a folder that user may write.
OUT="$WORK/out"
mkdir -p "$OUT/gesperrt"
as_nobody
[ "${#as_user[@]}" -eq 0 ] || chown -R 65534:65534 "$OUT"
chmod 555 "$OUT/gesperrt"

start_user_kantora() {
    local runtime="$WORK/user-runtime"
    mkdir -m 700 "$runtime"
    [ "${#as_user[@]}" -eq 0 ] || chown 65534:65534 "$runtime"
    HOME="$OUT" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 \
        "${as_user[@]}" "$KANTORA" >"$WORK/kantora.log" 2>&1 &
    KANTORA_PID=$!
    find_main_window "$WORK/kantora.log"
}

# like_start FILE WHAT: FILE must equal the drawing area at the start, pixel for pixel
like_start() {
    same "$WORK/area-start.png" "$1"
    [ "$diff" -eq 0 ] || fail "$2 differs from the drawing area in $diff pixels"
}
# open_dialog KEY TITLE: presses the shortcut in the main window and sets id to the dialog
open_dialog() {
    focus_main
    xdotool key --clearmodifiers "$1"
    id="$(dialog "$2")"
}

start_display
start_user_kantora
wait_first_frame start
settle start
area start

# --- Context menu: "Bild speichern …" as PNG, the suffix added from the filter -----------------
pointer_to $((AREA_X + 300)) 300
xdotool click 3
menu_shown
sleep 0.5
shot menu
differ start menu
[ "$diff" -gt 500 ] || fail "a right click on the drawing area opened no menu"
# The first entry, just below and right of the pointer.
pointer_to $((AREA_X + 330)) 312
xdotool click 1
id="$(dialog "Bild speichern")"
save_as "$id" "$OUT/bild"
wait_file "$OUT/bild.png"
settle_as after-save start
differ start after-save
[ "$diff" -eq 0 ] || fail "saving changed the picture ($diff pixels)"
like_start "$OUT/bild.png" "the saved PNG"
ok "context menu saves the drawing area as PNG, pixel for pixel"

# --- Ctrl+S as SVG ------------------------------------------------------------------------------
open_dialog ctrl+s "Bild speichern"
save_as "$id" "$OUT/vektor.svg"
wait_file "$OUT/vektor.svg"
head -c 200 "$OUT/vektor.svg" | grep -q '<svg' || fail "vektor.svg is no SVG"
if command -v rsvg-convert >/dev/null; then
    rsvg-convert -o "$WORK/vektor.png" "$OUT/vektor.svg" || fail "rsvg-convert cannot read vektor.svg"
    same "$WORK/area-start.png" "$WORK/vektor.png"
    # Anti-aliasing along the outlines only.
    [ "$diff" -lt $((AREA_W * AREA_H / 10)) ] || fail "the SVG renders differently ($diff pixels)"
    echo "svg rendered by rsvg-convert: $diff pixels differ from the window (outline anti-aliasing)"
fi
ok "Ctrl+S saves an SVG"

# --- Ctrl+C ---------------------------------------------------------------------------------
# Emptied first and read until the picture is there: a loaded machine may take a while to copy.
xclip -selection clipboard -i </dev/null >/dev/null 2>&1
focus_main
xdotool key --clearmodifiers ctrl+c
for _ in $(seq 100); do
    xclip -selection clipboard -t image/png -o >"$WORK/clip.png" 2>/dev/null && [ -s "$WORK/clip.png" ] &&
        break
    sleep 0.1
done
[ -s "$WORK/clip.png" ] || fail "nothing on the clipboard"
like_start "$WORK/clip.png" "the clipboard's picture"
cmp -s "$WORK/clip.png" "$OUT/bild.png" || fail "the clipboard's PNG is not the one saving writes"
ok "Ctrl+C copies the drawing area"

# --- Ctrl+E: the solid as STL ---------------------------------------------------------------
open_dialog ctrl+e "Modell exportieren"
save_as "$id" "$OUT/modell.stl"
wait_file "$OUT/modell.stl"
# Abgeschrägtes Dodekaeder: 80 triangles and 12 pentagons make 300 triangles.
[ "$(stat -c %s "$OUT/modell.stl")" -eq $((84 + 50 * 300)) ] || fail "modell.stl has the wrong size"
if command -v admesh >/dev/null; then
    admesh "$OUT/modell.stl" >"$WORK/admesh.txt"
    grep -Eq 'Number of parts +: +1( |$)' "$WORK/admesh.txt" &&
        grep -Eq 'Backwards edges +: +0( |$)' "$WORK/admesh.txt" &&
        grep -Eq 'Edges fixed +: +0( |$)' "$WORK/admesh.txt" || fail "admesh: $(cat "$WORK/admesh.txt")"
fi
ok "Ctrl+E exports a closed STL"

# --- A file that cannot be written: a message box captioned "Kantora" -----------------------
open_dialog ctrl+s "Bild speichern"
save_as "$id" "$OUT/gesperrt/bild.png"
box=""
for _ in $(seq 100); do
    box="$(xdotool search --onlyvisible --name '^Kantora$' | grep -v "^$WINDOW_ID\$" | head -n1)" || true
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || fail "no message box for a file that cannot be written"
press "$box" Return
gone "$box"
[ -z "$(ls -A "$OUT/gesperrt")" ] || fail "a file appeared in the locked folder"
ok "a failed save says so in a box captioned Kantora"

# --- Animations go on while a dialog is open -----------------------------------------------
click "${BUTTON2[@]}"
click "${BUTTON1[@]}"
moving running 0.3 "rotation and deformation did not start"
open_dialog ctrl+e "Modell exportieren"
moving open 0.4 "the solid stood still while the dialog was open"
press "$id" Escape
gone "$id"
moving closed 0.3 "the animations stopped after the dialog"
ok "rotation and deformation go on while the dialog is open"

end_cleanly
ok "closing the window ends the program with status 0 and no sanitizer report"

echo "all export checks in the real window passed"
