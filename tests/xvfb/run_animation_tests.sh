#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Saving an animation from the real window, as a user does: the shortcut and the context menu,
# the dialog's fields typed, the file name typed, the progress shown and cancelled; the window
# goes on moving meanwhile, a cancelled save leaves no file, and frame 0 of a saved GIF is the
# drawing area as it was.
#   run_animation_tests.sh <build-dir>
# shellcheck disable=SC2154
set -euo pipefail

BUILD="$(cd "${1:?usage: run_animation_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"
# shellcheck source=dialogs.sh
source "$HERE/dialogs.sh"

prepare_run gifsicle convert xwininfo


OUT="$WORK/out"
mkdir -p "$OUT"

# animation_dialog FRAMES: waits for the animation dialog, fills it in with that many frames and
# swinging pyramids, accepts it and sets id to the file dialog that follows
animation_dialog() {
    id="$(dialog "Animation speichern")"
    keys "$id" alt+p alt+b ctrl+a
    xdotool type --delay 20 -- "$1"
    xdotool key --clearmodifiers Return
    gone "$id"
    id="$(dialog "Animation speichern")"
}

start_display 1280x1024
HOME="$OUT" start_kantora
wait_first_frame start
settle start
area start

# --- Ctrl+G: 24 frames, turning and swinging, written whole ---------------------------------
focus_main
xdotool key --clearmodifiers ctrl+g
animation_dialog 24
save_as "$id" "$OUT/drehung"
wait_file "$OUT/drehung.gif"
gifsicle --info "$OUT/drehung.gif" >"$WORK/info.txt" || fail "gifsicle cannot read drehung.gif"
grep -q '24 images' "$WORK/info.txt" || fail "drehung.gif: $(head -n1 "$WORK/info.txt")"
grep -q 'loop forever' "$WORK/info.txt" || fail "drehung.gif does not loop"
convert "$OUT/drehung.gif[0]" -coalesce "$WORK/frame0.png" || fail "convert cannot read drehung.gif"
same "$WORK/area-start.png" "$WORK/frame0.png"
[ "$diff" -eq 0 ] || fail "frame 0 differs from the drawing area in $diff pixels"
settle_as after start
differ start after
[ "$diff" -eq 0 ] || fail "saving the animation changed the picture ($diff pixels)"
ok "Ctrl+G saves the animation; frame 0 is the drawing area, pixel for pixel"

# --- Context menu, while rotation and deformation run; cancelled in the progress dialog -------
click "${BUTTON2[@]}"
click "${BUTTON1[@]}"
moving running 0.3 "rotation and deformation did not start"
pointer_to $((AREA_X + 300)) 300
xdotool click 3
menu_shown
sleep 0.5
# The fifth entry, after „Eigenschaften …“.
xdotool key --clearmodifiers --delay 100 Down Down Down Down Down Return
animation_dialog 10000
save_as "$id" "$OUT/abbruch.gif"
progress="$(dialog "Animation speichern")"
moving saving 0.4 "the solid stood still while the animation was saved"
keys "$progress" Escape
gone "$progress"
moving cancelled 0.3 "the animations stopped after the save was cancelled"
# The work has stopped, not only its dialog: the program is back to the animations' few
# per cent of a core.
ticks() { awk '{ print $14 + $15 }' "/proc/$KANTORA_PID/stat"; }
before="$(ticks)"
sleep 2
used=$(($(ticks) - before))
hz="$(getconf CLK_TCK)"
[ "$used" -lt "$hz" ] || fail "the program used $used of $((2 * hz)) ticks after the save was cancelled"
leftover="$(find "$OUT" -name 'abbruch*')"
[ -z "$leftover" ] || fail "a cancelled save left files: $leftover"
ok "the context menu's entry saves on a thread; the window moves on; cancelling leaves no file"

# --- Closing the window while a save runs: the save stops, nothing is left ------------------
focus_main
xdotool key --clearmodifiers ctrl+g
animation_dialog 10000
save_as "$id" "$OUT/verlassen.gif"
dialog "Animation speichern" >/dev/null
end_cleanly
leftover="$(find "$OUT" -name 'verlassen*')"
[ -z "$leftover" ] || fail "closing the window during a save left files: $leftover"
ok "closing the window during a save ends the program with status 0, no file and no sanitizer report"

echo "all animation checks in the real window passed"
