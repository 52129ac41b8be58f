#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The properties window in the real program, as a user opens and reads it: Ctrl+I and the
# context menu, placed beside the main window, following the deformation live while the main
# window shows no frame more for it, its table copied with "Kopieren" (Ctrl+C there).
#   run_properties_tests.sh <build-dir>
# PROPERTIES_SHOT=FILE keeps a screenshot of the window with its table.
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: run_properties_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"

prepare_run xclip xwininfo
COUNTER="$BUILD/kantora_framecounter"

# Wide enough for the table beside the main window.
start_display 1920x1080
start_kantora
wait_first_frame start
settle start

# window_of TITLE: the id of the shown window with that title, within 10 s
window_of() {
    local id
    id="$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | head -n1)" || true
    [ -n "$id" ] || fail "no window \"$1\" came up" >&2
    echo "$id"
}
# copied ID: presses Ctrl+C in the window and prints the clipboard's text. The clipboard is
# emptied first and read until the text is there: a loaded machine may take a while to copy, and
# a pause would read what was there before.
copied() {
    xclip -selection clipboard -i </dev/null >/dev/null 2>&1
    xdotool windowfocus --sync "$1" 2>/dev/null || true
    sleep 0.2
    xdotool key --clearmodifiers ctrl+c
    local text=""
    for _ in $(seq 100); do
        text="$(xclip -selection clipboard -o 2>/dev/null)" || true
        [ -n "$text" ] && break
        sleep 0.1
    done
    # To stderr, as the caller captures stdout.
    [ -n "$text" ] || fail "nothing on the clipboard" >&2
    printf '%s\n' "$text"
}
focus_main() {
    xdotool windowfocus --sync "$WINDOW_ID" 2>/dev/null || true
    sleep 0.2
}

# --- Ctrl+I: the window beside the main one, and not one frame in the main window --------------
counted=""
if [ -x "$COUNTER" ]; then
    "$COUNTER" "$WINDOW_ID" 3 >"$WORK/frames.txt" 2>&1 &
    counted=$!
    sleep 0.5
fi
focus_main
xdotool key --clearmodifiers ctrl+i
props="$(window_of Eigenschaften)"
if [ -n "$counted" ]; then
    wait "$counted" || fail "frame counter: $(cat "$WORK/frames.txt")"
    frames="$(grep -Eo '^[0-9]+ updates' "$WORK/frames.txt" | grep -Eo '^[0-9]+')"
    echo "main window while the properties window opened: $(cat "$WORK/frames.txt")"
    [ "$frames" -eq 0 ] || fail "the main window showed $frames frames as the properties window opened"
    ok "opening the properties window shows no frame in the main window"
else
    echo "no $COUNTER: frames of the main window not counted"
fi
settle_as opened start
differ start opened
[ "$diff" -eq 0 ] || fail "opening the properties window changed the main window ($diff pixels)"

eval "$(xdotool getwindowgeometry --shell "$props")"
echo "properties window at $X,$Y size ${WIDTH}x$HEIGHT"
[ "$X" -ge $((ORIGIN_X + WINDOW_W)) ] || fail "the properties window covers the main window (x $X)"
[ $((X + WIDTH)) -le 1920 ] && [ $((Y + HEIGHT)) -le 1080 ] || fail "the properties window leaves the screen"
PX=$X PY=$Y PW=$WIDTH PH=$HEIGHT
ok "the properties window stands beside the main window"

text="$(copied "$props")"
head -n1 <<<"$text" | grep -qF "Abgeschrägtes Dodekaeder (Körper 4006), Pyramiden 50 %" ||
    fail "copied title: $(head -n1 <<<"$text")"
grep -qP '^Flächen des Grundkörpers\t80 Dreiecke, 12 Fünfecke\t92\t' <<<"$text" ||
    fail "no face counts in the copied table"
grep -qP '^Volumen mit / ohne Pyramiden\t\t\t1,5000000000\t' <<<"$text" ||
    fail "no volume ratio 1,5 in the copied table"
ok "Ctrl+C in the properties window copies the table, tab-separated, in German"

# --- The deformation: the table follows it ------------------------------------------------------
click "${BUTTON1[@]}"
percents=()
percent=""
for sample in 1 2 3; do
    # The next height that differs from the last one seen; a loaded machine ticks late.
    for _ in $(seq 50); do
        sleep 0.4
        # Not piped into head: it may stop reading before the text is written.
        text="$(copied "$props")"
        line="$(head -n1 <<<"$text")"
        next="$(grep -Eo 'Pyramiden -?[0-9]+ %' <<<"$line" | grep -Eo -- '-?[0-9]+')"
        [ "$next" != "$percent" ] && break
    done
    percent=$next
    percents+=("$percent")
done
echo "heights the table showed while deforming: ${percents[*]}"
[ "${percents[0]}" != "${percents[1]}" ] && [ "${percents[1]}" != "${percents[2]}" ] ||
    fail "the table did not follow the deformation: ${percents[*]}"
for p in "${percents[@]}"; do
    [ "$p" -ge -50 ] && [ "$p" -le 200 ] || fail "height $p outside the deformation's range"
done
if [ -x "$COUNTER" ]; then
    # The same rate of frames with the table following as without it. The two counts follow
    # each other, and the load of a busy machine may change between them: a slower count with
    # the table is counted again, and a table that slows the frames does so every time.
    for attempt in 1 2 3; do
        "$COUNTER" "$WINDOW_ID" 2 >"$WORK/with.txt" 2>&1
        xdotool windowunmap --sync "$props"
        "$COUNTER" "$WINDOW_ID" 2 >"$WORK/without.txt" 2>&1
        xdotool windowmap --sync "$props"
        with="$(grep -Eo '^[0-9]+' "$WORK/with.txt")"
        without="$(grep -Eo '^[0-9]+' "$WORK/without.txt")"
        echo "frames in 2 s while deforming: $with with the table, $without without"
        [ "$with" -gt 0 ] && [ "$with" -ge $((without * 8 / 10)) ] && break
    done
    [ "$with" -gt 0 ] && [ "$with" -ge $((without * 8 / 10)) ] ||
        fail "the table slowed the deformation: $with frames against $without, $attempt times"
fi
click "${BUTTON1[@]}"
ok "the table follows the deformation"

# --- The context menu's entry: the same window, raised -----------------------------------------
type_into "${RX2[@]}" 100
xdotool key --clearmodifiers Return
sleep 0.3
pointer_to $((AREA_X + 300)) 300
xdotool click 3
menu_shown
sleep 0.5
# The fourth entry, „Eigenschaften …“.
xdotool key --clearmodifiers --delay 100 Down Down Down Down Return
sleep 0.5
[ "$(xdotool search --onlyvisible --name '^Eigenschaften$' | wc -l)" -eq 1 ] ||
    fail "the menu opened a second properties window"
text="$(copied "$props")"
head -n1 <<<"$text" | grep -qF "Pyramiden 100 %" || fail "after typing 100: $(head -n1 <<<"$text")"
sleep 0.3
shot table "$PX" "$PY" "$PW" "$PH"
[ -z "${PROPERTIES_SHOT:-}" ] || cp "$WORK/table.png" "$PROPERTIES_SHOT"
ok "the context menu entry shows the table at the typed height"

end_cleanly
ok "closing the window ends the program with status 0 and no sanitizer report"
echo "all properties checks in the real window passed"
