#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The program's own menus, dialogs and tooltips leave the picture as it was when they close over
# the drawing area; another program's window that uncovers it still rebuilds the solid (the start
# orientation and all faces again). Without a window manager, or with openbox.
#   run_uncover_tests.sh <build-dir> [none|openbox]
# shellcheck disable=SC2154
set -euo pipefail

BUILD="$(cd "${1:?usage: run_uncover_tests.sh <build-dir> [none|openbox]}" && pwd)"
MANAGER="${2:-none}"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"
# shellcheck source=dialogs.sh
source "$HERE/dialogs.sh"

tools=(xmessage xprop xwininfo)
[ "$MANAGER" = none ] || tools+=("$MANAGER")
prepare_run "${tools[@]}"

start_display
WM_PID=""
if [ "$MANAGER" != none ]; then
    "$MANAGER" >"$WORK/wm.log" 2>&1 &
    WM_PID=$!
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
        kill -0 "$WM_PID" 2>/dev/null || fail "$MANAGER did not start: $(cat "$WORK/wm.log")"
        sleep 0.1
    done
    xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$MANAGER did not start"
fi

# Nothing may be written outside the files asked for: not even Qt's dialog history.
HOME_DIR="$WORK/home"
CONFIG_DIR="$WORK/config"
OUT="$WORK/out"
RUNTIME="$WORK/user-runtime"
mkdir -p "$HOME_DIR" "$CONFIG_DIR" "$OUT" "$OUT/gesperrt"
mkdir -m 700 "$RUNTIME"
chmod 555 "$OUT/gesperrt"
# root may write anywhere; the locked folder must refuse the program as it refuses a user.
as_nobody
[ "${#as_user[@]}" -eq 0 ] || chown 65534:65534 "$HOME_DIR" "$CONFIG_DIR" "$OUT" "$OUT/gesperrt" "$RUNTIME"
# No session bus: the system's library would start one and note it in the home folder.
HOME="$HOME_DIR" DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/no-bus" XDG_RUNTIME_DIR="$RUNTIME" XDG_CONFIG_HOME="$CONFIG_DIR" XDG_CACHE_HOME="$WORK/cache" \
    QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "${as_user[@]}" "$KANTORA" \
    >"$WORK/kantora.log" 2>&1 &
KANTORA_PID=$!
find_main_window "$WORK/kantora.log"
# A window manager places the window where it likes: the client area's place on the screen.
ORIGIN_X="$(xwininfo -id "$WINDOW_ID" | sed -n 's/.*Absolute upper-left X: *//p')"
ORIGIN_Y="$(xwininfo -id "$WINDOW_ID" | sed -n 's/.*Absolute upper-left Y: *//p')"
wait_first_frame start
settle start

# same_as_before WHAT: the window, settled, shows exactly the turned picture with five faces
same_as_before() {
    settle_as "after-$1" before
    differ before "after-$1"
    [ "$diff" -eq 0 ] || fail "$1 changed the drawing area in $diff pixels"
    ok "$1 leaves the picture as it was"
}
# menu_entry N: opens the drawing area's context menu and chooses its entry N (1 to 4)
MENU_X=$((AREA_X + 150))
MENU_Y=200
menu_entry() {
    pointer_to "$MENU_X" "$MENU_Y"
    xdotool click 3
    menu_shown
    sleep 0.5
    pointer_to $((MENU_X + 30)) $((MENU_Y + 22 * $1 - 10))
    xdotool click 1
}

# --- A turned solid with five faces ---------------------------------------------------------
pointer_to $((AREA_X + 300)) 300
xdotool mousedown 1
pointer_to $((AREA_X + 330)) 320
pointer_to $((AREA_X + 360)) 340
xdotool mouseup 1
type_into "${RX1[@]}" 5
xdotool key Return
focus_main
settle before
differ start before
[ "$diff" -gt 1000 ] || fail "the drag and five faces did not change the picture"

# --- The context menu, closed by Escape -----------------------------------------------------
pointer_to "$MENU_X" "$MENU_Y"
xdotool click 3
menu_shown
sleep 0.5
shot menu-open
differ before menu-open
[ "$diff" -gt 500 ] || fail "a right click on the drawing area opened no menu"
xdotool key Escape
same_as_before "right click and Escape"

# --- Each entry ---------------------------------------------------------------------------------
menu_entry 2
same_as_before "Bild kopieren"

menu_entry 1
id="$(dialog "Bild speichern")"
press "$id" Escape
gone "$id"
same_as_before "Bild speichern cancelled"

menu_entry 1
id="$(dialog "Bild speichern")"
save_as "$id" "$OUT/bild.png"
wait_file "$OUT/bild.png"
same_as_before "Bild speichern as PNG"

menu_entry 1
id="$(dialog "Bild speichern")"
save_as "$id" "$OUT/gesperrt/bild.png"
box="$(message_box)"
press "$box" Return
gone "$box"
same_as_before "a failed save and its message box"

menu_entry 3
id="$(dialog "Modell exportieren")"
press "$id" Escape
gone "$id"
same_as_before "Modell exportieren cancelled"

menu_entry 3
id="$(dialog "Modell exportieren")"
save_as "$id" "$OUT/modell.obj"
wait_file "$OUT/modell.mtl"
same_as_before "Modell exportieren as OBJ"

# covered NAME MESSAGE: shoots NAME until a window lies over the drawing area; a loaded machine
# may take a while to draw it there.
covered() {
    for _ in $(seq 100); do
        shot "$1"
        differ before "$1"
        [ "$diff" -gt 1000 ] && return 0
        sleep 0.2
    done
    fail "$2"
}

# --- The properties window, moved over the drawing area and closed there ----------------------
menu_entry 4
props="$(dialog Eigenschaften)"
xdotool windowmove --sync "$props" $((ORIGIN_X + AREA_X + 100)) $((ORIGIN_Y + 100)) ||
    xdotool windowmove "$props" $((ORIGIN_X + AREA_X + 100)) $((ORIGIN_Y + 100))
covered props-over "the properties window did not come over the drawing area"
close_window "$props" || fail "could not close the properties window"
gone "$props"
same_as_before "the properties window closed over the drawing area"

# --- A tooltip: the file dialog's buttons have them -------------------------------------------
menu_entry 1
id="$(dialog "Bild speichern")"
X="$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left X: *//p')"
Y="$(xwininfo -id "$id" | sed -n 's/.*Absolute upper-left Y: *//p')"
WIDTH="$(xwininfo -id "$id" | sed -n 's/.*Width: *//p')"
# The toolbar's buttons sit at the top right of the dialog; the pointer rests on one of them.
xdotool mousemove --sync $((X + WIDTH - 30)) $((Y + 25))
tip=""
for _ in $(seq 50); do
    tip="$(xdotool search --onlyvisible --class '^kantora$' 2>/dev/null |
        while read -r w; do xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null; done |
        grep -c TOOLTIP || true)"
    [ "$tip" -gt 0 ] && break
    sleep 0.1
done
[ "$tip" -gt 0 ] || fail "no tooltip came up over the dialog's toolbar"
press "$id" Escape
gone "$id"
same_as_before "a tooltip and the cancelled dialog"

# --- A spin edit's own context menu, reaching over the drawing area ----------------------------
pointer_to $((RX1[0] + 20)) "${RX1[1]}"
xdotool click 3
menu_shown
sleep 0.5
shot spin-menu
differ before spin-menu
[ "$diff" -gt 100 ] || fail "the field's context menu did not reach over the drawing area"
xdotool key Escape
focus_main
same_as_before "the field's context menu"

# --- Another program's window over the drawing area and away ----------------------------------
xmessage -geometry 300x200+$((ORIGIN_X + AREA_X + 200))+$((ORIGIN_Y + 200)) -name fremd \
    "ein anderes Programm" >"$WORK/xmessage.log" 2>&1 &
other=$!
other_id="$(timeout 10 xdotool search --sync --onlyvisible --classname '^fremd$' | head -n1)" ||
    fail "xmessage did not come up"
covered other-open "xmessage did not cover the drawing area"
xdotool windowmove --sync "$other_id" 0 0 || xdotool windowmove "$other_id" 0 0
settle_as other-gone start
differ start other-gone
[ "$diff" -eq 0 ] || fail "another window uncovering the drawing area did not rebuild ($diff pixels from the start)"
stop "$other"
ok "another program's window uncovering the drawing area rebuilds the solid"

[ -z "$(ls -A "$CONFIG_DIR")" ] || fail "settings were written: $(ls -AR "$CONFIG_DIR")"
[ -z "$(ls -A "$HOME_DIR")" ] || fail "files were written into the home folder: $(ls -AR "$HOME_DIR")"
ok "nothing written outside the files asked for"

end_cleanly
stop "$WM_PID"
echo "all uncovering checks passed ($MANAGER)"
