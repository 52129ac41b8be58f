#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The window under a high-dpi font setting and under Qt's scaling, judged by screenshots: at
# scale 1 nothing moves; scaled by 1.5, 2 or 3 the drawing area shows the picture drawn at the
# screen's resolution (the command line's --ratio R picture, pixel for pixel), and scaled by 2 a
# drag still turns one degree per logical pixel.
#   run_scaling_tests.sh <build-dir>
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: run_scaling_tests.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"

prepare_run

# launch NAME ENV...: the program with extra environment, until its window shows a frame
launch() {
    local name=$1
    shift
    env "$@" QT_QPA_PLATFORM=xcb "$KANTORA" >"$WORK/kantora.$name.log" 2>&1 &
    KANTORA_PID=$!
    find_main_window "$WORK/kantora.$name.log" "no window"
    sleep 1.5
    # A loaded machine may take longer to show the first frame.
    wait_first_frame "launch-$name"
    settle "launch-$name"
}
finish() {
    stop "$KANTORA_PID"
    KANTORA_PID=""
    stop "$XVFB_PID"
    XVFB_PID=""
}
# compare A B W H: sets diff to the pixels in which the two pictures differ
compare() {
    diff_files "$WORK/$1.png" "$WORK/$2.png" "$3" "$4" || fail "cannot compare $1 and $2"
}
# shot_matching NAME REF X Y W H: screenshots that part of the screen as NAME until it equals
# REF, for at most 20 s, and sets diff; a loaded machine may show the picture late
shot_matching() {
    local name=$1 ref=$2
    shift 2
    for _ in $(seq 100); do
        shot "$name" "$@"
        compare "$name" "$ref" "$3" "$4"
        [ "$diff" -eq 0 ] && return 0
        sleep 0.2
    done
}

# --- Scale 1, with and without a 192 dpi font setting ----------------------------------------
# One private X server per run.
start_display 2560x1600
launch plain
shot plain "$ORIGIN_X" "$ORIGIN_Y" "$WINDOW_W" "$WINDOW_H"
finish
start_display 2560x1600
launch dpi QT_FONT_DPI=192
shot dpi "$ORIGIN_X" "$ORIGIN_Y" "$WINDOW_W" "$WINDOW_H"
finish
compare plain dpi "$WINDOW_W" "$WINDOW_H"
[ "$diff" -eq 0 ] || fail "a 192 dpi font setting changes $diff pixels of the window"
ok "a 192 dpi font setting leaves the window as it is"

# --- Scaled by 2, 3 and 1.5 ---------------------------------------------------------------------
# times_r R N: N logical pixels in device pixels at scale R, rounded
times_r() { awk -v r="$1" -v n="$2" 'BEGIN { printf "%d", r * n + 0.5 }'; }
# scaled_area R: starts the window at QT_SCALE_FACTOR=R and checks that its drawing area shows the
# command line's --ratio R picture; leaves the window running with ax, Y set to the area's corner
scaled_area() {
    local r=$1
    "$KANTORA" --export "$WORK/ratio$r.png" --ratio "$r" || fail "kantora --export --ratio $r"
    start_display 4200x3200
    launch "scaled$r" QT_SCALE_FACTOR="$r"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW_ID")"
    echo "window scaled by $r at $X,$Y size ${WIDTH}x$HEIGHT"
    [ "$WIDTH" -eq "$(times_r "$r" "$WINDOW_W")" ] &&
        [ "$HEIGHT" -eq "$(times_r "$r" "$WINDOW_H")" ] || fail "the window is not scaled by $r"
    ax=$((X + $(times_r "$r" "$AREA_X")))
    shot_matching "scaled$r" "ratio$r" "$ax" "$Y" "$(times_r "$r" "$AREA_W")" \
        "$(times_r "$r" "$AREA_H")"
    [ "$diff" -eq 0 ] ||
        fail "scaled by $r, the drawing area differs from the ratio-$r picture in $diff pixels"
    ok "scaled by $r, the drawing area shows the picture drawn at device resolution"
}
for r in 3 1.5; do
    scaled_area "$r"
    finish
done

"$KANTORA" --export "$WORK/ratio2-turned.png" --ratio 2 --rotate 0,-10,0 ||
    fail "kantora --export --rotate"
scaled_area 2

# A drag of 10 logical (20 device) pixels downwards turns by -10 degrees in the y-z plane.
xdotool mousemove --sync $((ax + 400)) $((Y + 400))
xdotool mousedown 1
xdotool mousemove --sync $((ax + 400)) $((Y + 420))
xdotool mouseup 1
shot_matching dragged ratio2-turned "$ax" "$Y" $((2 * AREA_W)) $((2 * AREA_H))
[ "$diff" -eq 0 ] || fail "a drag of 10 logical pixels is not a turn of 10 degrees ($diff pixels)"
ok "a drag turns one degree per logical pixel when scaled"
finish

echo "all scaling checks passed"
