#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Printable nets from the real window, as a user saves one: the context menu's last entry and
# Ctrl+N, the dialog's fields set with the keyboard, the file name typed; the files read by
# pdfinfo and rsvg-convert; the picture unchanged and the animations going on meanwhile; a
# turned solid's net the command line's.
#   run_net_tests.sh <build-dir>
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: run_net_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"
# shellcheck source=dialogs.sh
source "$HERE/dialogs.sh"

prepare_run pdfinfo rsvg-convert xwininfo
OUT="$WORK/out"
mkdir -p "$OUT"


start_display
start_kantora
wait_first_frame start
settle start

# --- Context menu, last entry: edge 40 mm, A3, landscape, white faces, as SVG --------------
pointer_to $((AREA_X + 300)) 300
xdotool click 3
menu_shown
sleep 0.5
xdotool key --clearmodifiers Up Return
id="$(dialog "Netz speichern")"
# The edge field has the focus with its text selected.
keys "$id" ctrl+a
xdotool type --delay 30 -- "40"
# Paper: one down from A4; then the orientation's second button; then the colours off.
keys "$id" Tab Down Tab Right Tab space Return
gone "$id"
id="$(dialog "Netz speichern")"
save_as "$id" "$OUT/netz.svg"
wait_file "$OUT/netz.svg"
grep -q 'width="420mm"' "$OUT/netz.svg" || fail "the SVG is not A3 landscape: $(head -c 300 "$OUT/netz.svg")"
grep -q 'Kante 40 mm' "$OUT/netz.svg" || fail "the SVG does not name the edge of 40 mm"
grep -q 'Abgeschrägtes Dodekaeder · Pyramiden 50 %' "$OUT/netz.svg" || fail "the SVG does not name the solid"
faces="$(sed -n '/<g id="faces"/,/<\/g>/p' "$OUT/netz.svg" | grep -c '<polygon')"
[ "$faces" -eq 300 ] || fail "the SVG has $faces faces, not 300"
if sed -n '/<g id="faces"/,/<\/g>/p' "$OUT/netz.svg" | grep '<polygon' | grep -vq 'fill="#ffffff"'; then
    fail "faces are coloured though the colours were switched off"
fi
rsvg-convert -o "$WORK/netz.png" "$OUT/netz.svg" || fail "rsvg-convert cannot read netz.svg"
settle_as after-svg start
differ start after-svg
[ "$diff" -eq 0 ] || fail "saving the net changed the picture ($diff pixels)"
ok "the context menu saves a net as SVG with the dialog's edge, paper and colours"

# --- Ctrl+N remembers the paper; as PDF -------------------------------------------------------
xdotool windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdotool windowfocus --sync "$WINDOW_ID"
sleep 0.2
xdotool key --clearmodifiers ctrl+n
id="$(dialog "Netz speichern")"
keys "$id" Return
gone "$id"
id="$(dialog "Netz speichern")"
save_as "$id" "$OUT/netz.pdf"
wait_file "$OUT/netz.pdf"
for _ in $(seq 50); do
    pdfinfo "$OUT/netz.pdf" >"$WORK/pdfinfo.txt" 2>/dev/null && break
    sleep 0.1
done
grep -Eq 'Page size: +1191(\.[0-9]+)? x 842(\.[0-9]+)? pts \(A3\)' "$WORK/pdfinfo.txt" ||
    fail "the PDF is not A3 landscape: $(cat "$WORK/pdfinfo.txt")"
pages="$(awk '/^Pages:/ {print $2}' "$WORK/pdfinfo.txt")"
svg_pages="$(grep -o 'Seite 1 von [0-9]*' "$OUT/netz.svg" | head -n1 | awk '{print $4}')"
[ "$pages" = "$svg_pages" ] || fail "the PDF has $pages pages, the SVG $svg_pages"
ok "Ctrl+N saves the same net as a PDF of $pages A3 pages"

# --- Turned by the pointer, the solid gives the command line's net ----------------------------
pointer_to $((AREA_X + 347)) 345
xdotool mousedown 1
for _ in $(seq 20); do
    xdotool mousemove_relative --sync 5 2
done
xdotool mouseup 1
settle turned after-svg
differ after-svg turned
[ "$diff" -gt 1000 ] || fail "dragging did not turn the solid"
xdotool windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdotool windowfocus --sync "$WINDOW_ID"
sleep 0.2
xdotool key --clearmodifiers ctrl+n
id="$(dialog "Netz speichern")"
keys "$id" Return
gone "$id"
id="$(dialog "Netz speichern")"
save_as "$id" "$OUT/gedreht.svg"
wait_file "$OUT/gedreht.svg"
"$BUILD/kantora" --net "$WORK/befehl.svg" --solid 4006 --pyramids 50 --edge 40 --paper a3 \
    --landscape || fail "kantora --net failed"
cmp -s "$OUT/gedreht.svg" "$WORK/befehl.svg" ||
    fail "the turned solid's net differs from kantora --net for the same solid and height"
ok "turned in the window, the solid gives the same net as the command line"

# --- Animations go on while the dialog is open ----------------------------------------------
click "${BUTTON2[@]}"
click "${BUTTON1[@]}"
xdotool windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdotool windowfocus --sync "$WINDOW_ID"
sleep 0.2
xdotool key --clearmodifiers ctrl+n
id="$(dialog "Netz speichern")"
moving open 0.4 "the solid stood still while the net dialog was open"
keys "$id" Escape
gone "$id"
ok "rotation and deformation go on while the net dialog is open"

end_cleanly
ok "closing the window ends the program with status 0"
echo "all net checks in the real window passed"
