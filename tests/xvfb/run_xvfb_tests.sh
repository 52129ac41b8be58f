#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The real program in a real X window, driven with the pointer and the keyboard at the places
# of its controls and judged by screenshots.
#   run_xvfb_tests.sh <build-dir>
# The measurements arrive as variables set by eval of the image checker's output.
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: run_xvfb_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"

prepare_run

start_display
start_kantora
echo "display $DISPLAY, window $WINDOW_ID"

# --- Start-up ---------------------------------------------------------------------------------
eval "$(xdotool getwindowgeometry --shell "$WINDOW_ID")"
echo "window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$WIDTH" -eq "$WINDOW_W" ] && [ "$HEIGHT" -eq "$WINDOW_H" ] || fail "window size ${WIDTH}x$HEIGHT"
[ "$X" -eq "$ORIGIN_X" ] && [ "$Y" -eq "$ORIGIN_Y" ] || fail "window placed at $X,$Y"
ok "window 894x690 at 333,86"

wait_first_frame start
[ "$empty" -eq 0 ] || fail "the drawing area stayed empty"
settle start
measure bbox start
echo "solid at $left..$right x $top..$bottom, centre $cx,$cy"
[ "$left" -gt 0 ] && [ "$top" -gt 0 ] && [ "$right" -lt $((AREA_W - 1)) ] &&
    [ "$bottom" -lt $((AREA_H - 1)) ] || fail "the solid touches the edge of the drawing area"
[ $((cx - 347)) -ge -30 ] && [ $((cx - 347)) -le 30 ] && [ $((cy - 345)) -ge -30 ] &&
    [ $((cy - 345)) -le 30 ] || fail "the solid is not centred"
measure classes start
echo "drawing area: white $white, black $black, grey $grey, coloured $coloured, colours $distinct"
[ "$white" -gt $((AREA_W * AREA_H / 4)) ] || fail "the drawing area is not white around the solid"
[ "$coloured" -gt 10000 ] && [ "$distinct" -ge 12 ] || fail "no coloured faces at start-up"
ok "white drawing area, coloured solid centred"

# --- Rotation ---------------------------------------------------------------------------------
click "${BUTTON2[@]}"
sleep 0.2
shot rot1
wait_change rot1 rot2; d12=$diff
wait_change rot2 rot3; d23=$diff
differ start rot3 30 230 137 25; caption=$diff
echo "rotating: frames differ by $d12 and $d23 pixels; button changed in $caption pixels"
[ "$d12" -gt 0 ] && [ "$d23" -gt 0 ] || fail "the picture does not change while rotating"
[ "$caption" -gt 0 ] || fail "the rotation button kept its caption"
click "${BUTTON2[@]}"
# The caption changes back when the click has arrived; only then may the picture come to rest.
wait_change rot3 rot-stopped 30 230 137 25
settle rot-stopped
sleep 0.3
shot rot-later
differ rot-stopped rot-later; still=$diff
differ rot3 rot-stopped 30 230 137 25; caption=$diff
echo "stopped: $still pixels changed in 0.3 s; button changed in $caption pixels"
[ "$still" -eq 0 ] || fail "the picture goes on changing after the rotation stopped"
[ "$caption" -gt 0 ] || fail "the rotation button did not change back"
ok "rotation starts and stops"

# --- Dragging ---------------------------------------------------------------------------------
drag_solid
settle dragged rot-stopped
sleep 0.3
shot dragged-later
differ rot-stopped dragged; moved=$diff
differ dragged dragged-later; still=$diff
echo "drag: $moved pixels changed; $still changed afterwards"
[ "$moved" -gt 1000 ] || fail "dragging did not turn the solid"
[ "$still" -eq 0 ] || fail "the picture goes on changing after the drag"

# Out of the drawing area into the left column, released there: the moves still turn the solid,
# and once released, moving back over the drawing area turns nothing.
pointer_to $((AREA_X + 100)) 400
xdotool mousedown 1
for x in 80 40 0 -40 -80; do
    pointer_to $((AREA_X + x)) 400
done
settle dragged-out-held dragged
xdotool mouseup 1
settle dragged-out
for x in 0 100 200; do
    pointer_to $((AREA_X + x)) 420
done
settle after-release
differ dragged dragged-out; moved=$diff
differ dragged-out after-release; still=$diff
echo "drag into the left column: $moved pixels changed; $still changed by moves after the release"
[ "$moved" -gt 1000 ] || fail "moves outside the drawing area did not arrive"
[ "$still" -eq 0 ] || fail "the drag did not end on release outside the drawing area"
ok "left-button drag turns the solid, also outside the drawing area"

# --- Deformation ------------------------------------------------------------------------------
click "${BUTTON1[@]}"
sleep 0.2
shot def1
wait_change def1 def2; d12=$diff
wait_change def2 def3; d23=$diff
echo "deforming: frames differ by $d12 and $d23 pixels"
[ "$d12" -gt 0 ] && [ "$d23" -gt 0 ] || fail "the picture does not change while deforming"
click "${BUTTON1[@]}"
settle def-stopped
sleep 0.3
shot def-later
differ def-stopped def-later; still=$diff
echo "stopped: $still pixels changed in 0.3 s"
[ "$still" -eq 0 ] || fail "the picture goes on changing after the deformation stopped"
ok "deformation starts and stops"

# --- Zoom -------------------------------------------------------------------------------------
# Back to 50 percent first, so that the enlarged solid surely fits the drawing area.
type_into "${RX2[@]}" 50
settle zoom-start
measure bbox zoom-start
zw=$width
zh=$height
click "${S2[@]}"
settle zoom-in zoom-start
measure bbox zoom-in
echo "enlarge: ${zw}x$zh -> ${width}x$height"
[ $((width * 1000 / zw)) -ge 1080 ] && [ $((width * 1000 / zw)) -le 1120 ] &&
    [ $((height * 1000 / zh)) -ge 1080 ] && [ $((height * 1000 / zh)) -le 1120 ] ||
    fail "enlarging did not grow the picture by 1.1"
click "${S3[@]}"
settle zoom-out zoom-in
measure bbox zoom-out
echo "shrink: -> ${width}x$height"
[ $((width - zw)) -ge -2 ] && [ $((width - zw)) -le 2 ] && [ $((height - zh)) -ge -2 ] &&
    [ $((height - zh)) -le 2 ] || fail "shrinking did not return to the size before"
click "${S2[@]}"
click "${S2[@]}"
click "${S1[@]}"
settle zoom-reset
measure bbox zoom-reset
echo "enlarge twice and reset: -> ${width}x$height"
[ $((width - zw)) -ge -2 ] && [ $((width - zw)) -le 2 ] && [ $((height - zh)) -ge -2 ] &&
    [ $((height - zh)) -le 2 ] || fail "reset did not return to the start size"
ok "zoom buttons enlarge, shrink and reset"

# --- Drawing modes ----------------------------------------------------------------------------
click "${R5[@]}"
settle edges zoom-reset
measure classes edges
edgeBlack=$black
echo "Kantenmodell: white $white, black $black, grey $grey, coloured $coloured"
[ "$grey" -eq 0 ] && [ "$coloured" -eq 0 ] && [ "$black" -gt 1000 ] ||
    fail "the edge model is not black lines on white"
click "${R2[@]}"
settle hidden edges
measure classes hidden
echo "verdeckte Kanten: white $white, black $black, grey $grey, coloured $coloured"
[ "$grey" -eq 0 ] && [ "$coloured" -eq 0 ] && [ "$black" -gt 1000 ] ||
    fail "hidden edges are not white faces with black outlines"
[ "$black" -lt "$edgeBlack" ] || fail "hidden edges show as many lines as the edge model"
click "${R4[@]}"
settle faces hidden
measure classes faces
echo "bunte Flächen: coloured $coloured, colours $distinct"
[ "$coloured" -gt 10000 ] && [ "$distinct" -ge 12 ] || fail "the colours did not come back"
ok "edge model, hidden edges and coloured faces"

# --- Vertex marks -----------------------------------------------------------------------------
measure count faces FFFF00
yellowBefore=$count
click "${CB2[@]}"
settle marked faces
measure count marked FFFF00
yellowMarked=$count
click "${CB2[@]}"
settle unmarked marked
measure count unmarked FFFF00
echo "yellow pixels: $yellowBefore -> $yellowMarked -> $count"
[ "$yellowMarked" -gt $((yellowBefore + 500)) ] || fail "no vertex marks appeared"
[ "$count" -eq "$yellowBefore" ] || fail "the vertex marks did not go away"
ok "vertex marks on and off"

# --- Choosing a solid -------------------------------------------------------------------------
measure classes unmarked
colours=$distinct
list_row 22
click "$ROW_X" "$ROW_Y"
settle tetrahedron unmarked
differ unmarked tetrahedron; changed=$diff
measure classes tetrahedron
echo "Tetraeder: $changed pixels changed, colours $colours -> $distinct"
[ "$changed" -gt 1000 ] || fail "choosing Tetraeder changed nothing"
[ "$distinct" -ge 3 ] && [ "$distinct" -le 12 ] || fail "Tetraeder does not show a few faces"

type_into "${RX1[@]}" 1
settle one-face tetrahedron
measure classes one-face
echo "one face: colours $distinct, coloured $coloured, black $black"
[ "$distinct" -eq 1 ] && [ "$coloured" -gt 100 ] || fail "Seitenflächen 1 does not show one face"
ok "Tetraeder from the list, one face from Seitenflächen"

# --- Closing ----------------------------------------------------------------------------------
end_cleanly
ok "closing the window ends the program with status 0 and no sanitizer report"

echo "all real-window checks passed"
