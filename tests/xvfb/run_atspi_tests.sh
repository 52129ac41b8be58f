#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The real program as a screen reader meets it, through the accessibility bus (AT-SPI) on a
# private D-Bus session: every control has a name, the window is a frame, the number fields
# report their values and ranges and announce their changes, Increase changes the picture as the
# arrow key does, and the drawing area and the animation buttons say whether the solid turns.
#   run_atspi_tests.sh <build-dir>
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: run_atspi_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"

PYTHON=/usr/bin/python3
LAUNCHER=/usr/libexec/at-spi-bus-launcher
prepare_run dbus-daemon
if ! [ -x "$LAUNCHER" ] || ! "$PYTHON" -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP: at-spi2-core and python3-pyatspi are needed (scripts/setup.sh test installs them)"
    exit 77
fi

BUS_PID=""
LAUNCHER_PID=""
# The launcher's own bus and the registry end with the session bus they belong to. Without
# set +e a failed run's status would end the trap before cleanup stops Xvfb.
trap 'status=$?; set +e; stop "$KANTORA_PID"; stop "$LAUNCHER_PID"; stop "$BUS_PID"; (exit $status); cleanup' EXIT

start_display 1280x1024
: >"$WORK/bus"
dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$WORK/bus" \
    >"$WORK/dbus.log" 2>&1 &
BUS_PID=$!
for _ in $(seq 100); do
    [ -s "$WORK/bus" ] && break
    sleep 0.1
done
[ -s "$WORK/bus" ] || fail "the D-Bus session bus did not start: $(cat "$WORK/dbus.log")"
DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$WORK/bus")"
export DBUS_SESSION_BUS_ADDRESS
"$LAUNCHER" --launch-immediately >"$WORK/launcher.log" 2>&1 &
LAUNCHER_PID=$!

atspi() {
    timeout 60 "$PYTHON" "$HERE/atspi_check.py" "$@" || fail "atspi_check.py $*"
}
area_shot() {
    shot_to "$WORK/$1.png" "$1" $((ORIGIN_X + AREA_X)) $((ORIGIN_Y + AREA_Y)) "$AREA_W" "$AREA_H"
}
# rest NAME: drawing-area shots until two in a row agree
rest() {
    area_shot "$1"
    for _ in $(seq 40); do
        sleep 0.05
        area_shot "$1.next"
        diff_files "$WORK/$1.png" "$WORK/$1.next.png" "$AREA_W" "$AREA_H" || fail "imgcheck"
        mv "$WORK/$1.next.png" "$WORK/$1.png"
        [ "$diff" -eq 0 ] && return 0
    done
    fail "the drawing area did not come to rest for $1"
}
pictures() {
    diff_files "$WORK/$1.png" "$WORK/$2.png" "$AREA_W" "$AREA_H" || fail "imgcheck diff $1 $2"
}
expect_value() {
    local got
    got="$(atspi value "$1")"
    [ "$got" = "$2" ] || fail "$1 reports $got, not $2 (value|minimum|maximum|step)"
}

QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "$KANTORA" \
    >"$WORK/kantora.log" 2>&1 &
KANTORA_PID=$!
find_main_window "$WORK/kantora.log"
wait_first_frame start
rest start

# --- Names ------------------------------------------------------------------------------------
atspi tree >"$WORK/tree.txt"
for control in "push button|Vergrößern" "push button|Verkleinern" "push button|Originalgröße" \
    "spin button|x-Drehwinkel" "spin button|y-Drehwinkel" "spin button|z-Drehwinkel" \
    "spin button|Seitenflächen" "spin button|Pyramiden %" "list|Körper" \
    "push button|stetige Verformung" "push button|Rotation" "check box|Punkte hervorheben" \
    "radio button|bunte Flächen" "list item|Tetraeder"; do
    grep -qxF "$control" "$WORK/tree.txt" || fail "no control \"$control\" in the tree"
done
echo "$(wc -l <"$WORK/tree.txt") focusable or actionable controls, each with a name"
ok "the window is a frame, and no focusable or actionable control is without a name"

# --- Values -----------------------------------------------------------------------------------
expect_value x-Drehwinkel "1|-15|15|1"
expect_value z-Drehwinkel "0|-15|15|1"
expect_value Seitenflächen "300|1|300|1"
expect_value "Pyramiden %" "50|-50|200|1"
ok "the number fields report their values, ranges and step"

# --- Increase and Decrease against the arrow keys ---------------------------------------------
atspi act "Pyramiden %" Increase 2
expect_value "Pyramiden %" "52|-50|200|1"
rest increased
pictures start increased
[ "$diff" -gt 0 ] || fail "Increase left the picture as it was"
atspi act "Pyramiden %" Decrease 2
expect_value "Pyramiden %" "50|-50|200|1"
rest decreased
pictures start decreased
[ "$diff" -eq 0 ] || fail "Decrease did not bring the picture back ($diff pixels)"
# The keys, with the focus in the field: from the first control Tab reaches it in five steps.
xdotool windowfocus --sync "$WINDOW_ID" 2>/dev/null || true
sleep 0.2
xdotool key --clearmodifiers Tab Tab Tab Tab Tab Up Up
expect_value "Pyramiden %" "52|-50|200|1"
rest by-keys
pictures increased by-keys
[ "$diff" -eq 0 ] || fail "two Up keys draw otherwise than Increase twice ($diff pixels)"
ok "Increase and Decrease change the model as the arrow keys do, pixel for pixel"

# Each step is announced: two changes, and the value they led to.
heard="$(atspi hear Seitenflächen Decrease 2)"
[ "$heard" = "2 298" ] || fail "two Decrease actions on Seitenflächen: \"$heard\" (changes announced, value), not \"2 298\""
ok "a number field announces each new value to the screen reader"

# --- What the drawing area and the buttons say ------------------------------------------------
# described NAME TEXT: the control's description becomes TEXT within 10 s; an action's press
# clicks a moment after it returns, so the description may still be the one before
described() {
    local got
    for _ in $(seq 50); do
        got="$(atspi describe "$1")"
        [ "$got" = "$2" ] && return 0
        sleep 0.2
    done
    fail "$1 is described as \"$got\", not \"$2\""
}
described Zeichenfläche "Abgeschrägtes Dodekaeder, bunte Flächen, dreht sich nicht"
described Rotation "Rotation steht"
atspi act Rotation Press
described Abbruch "Rotation läuft"
described Zeichenfläche "Abgeschrägtes Dodekaeder, bunte Flächen, dreht sich"
atspi act "stetige Verformung" Press
described "stetige Verformung" "Verformung läuft"
atspi act "stetige Verformung" Press
atspi act Abbruch Press
described Zeichenfläche "Abgeschrägtes Dodekaeder, bunte Flächen, dreht sich nicht"
described "stetige Verformung" "Verformung steht"
ok "the drawing area and the animation buttons say whether the solid turns and deforms"

end_cleanly
echo "all accessibility checks passed"
