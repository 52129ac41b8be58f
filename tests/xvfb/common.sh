# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# shellcheck shell=bash disable=SC2034,SC2154
# Shared by run_xvfb_tests.sh and gallery.sh: a private X server, the real program in it, the
# pointer and keyboard, and screenshots. Source it after setting BUILD.
# Without a window manager the client area sits exactly where the program places its window.

ORIGIN_X=333
ORIGIN_Y=86
WINDOW_W=894
WINDOW_H=690
# The drawing area, in client coordinates.
AREA_X=200
AREA_Y=0
AREA_W=694
AREA_H=690

XSHOT="$BUILD/kantora_xshot"
IMGCHECK="$BUILD/kantora_imgcheck"
KANTORA="$BUILD/kantora"

WORK="$(mktemp -d /tmp/kantora-xvfb.XXXXXX)"
XVFB_PID=""
KANTORA_PID=""
WINDOW_ID=""

# stop PID: ends one process this script started, forcibly if it does not go within 5 s.
stop() {
    local pid=$1 i
    [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 0
    kill "$pid" 2>/dev/null || true
    for i in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

cleanup() {
    local status=$?
    set +e
    stop "$KANTORA_PID"
    stop "$XVFB_PID"
    if [ "$status" -eq 0 ]; then
        rm -rf "$WORK"
    else
        echo "screenshots and logs kept in $WORK" >&2
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
    echo "FAIL: $*"
    exit 1
}

need_tools() {
    local tool
    for tool in Xvfb xdotool python3; do
        command -v "$tool" >/dev/null || return 1
    done
}

ok() { echo "ok: $*"; }

# prepare_run [TOOL...]: skips the script (status 77) when Xvfb, xdotool, python3 or one of the
# given tools is missing, fails when the program or the helpers are not built, and points a
# sanitizer build at the leaks that belong to system libraries (see the file).
prepare_run() {
    local tool program
    for tool in "$@"; do
        command -v "$tool" >/dev/null || { echo "SKIP: $tool is needed (scripts/setup.sh test installs it)"; exit 77; }
    done
    if ! need_tools; then
        echo "SKIP: Xvfb, xdotool and python3 are needed (scripts/setup.sh test installs them)"
        exit 77
    fi
    for program in "$KANTORA" "$XSHOT" "$IMGCHECK"; do
        [ -x "$program" ] || fail "missing $program; build the targets kantora, kantora_xshot and kantora_imgcheck"
    done
    # A copy in the work folder: a program run as another user may not reach the source tree
    # (a clone inside a folder only its owner may enter).
    install -m 644 "$(dirname "${BASH_SOURCE[0]}")/../lsan.supp" "$WORK/lsan.supp"
    export LSAN_OPTIONS="suppressions=$WORK/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
}

# as_nobody: when run by root, sets as_user to the command prefix that runs a program as user
# 65534, opens the work folder to that user and gives it its own copy of the program, which it
# may not reach where it was built; otherwise leaves as_user empty.
as_nobody() {
    as_user=()
    [ "$(id -u)" -eq 0 ] || return 0
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups --)
    chmod 755 "$WORK"
    install -m 755 "$KANTORA" "$WORK/kantora"
    KANTORA="$WORK/kantora"
}

# start_display [WxH]: starts Xvfb (1280x1024 unless given) on a free display; it writes the
# number it took to the given descriptor.
start_display() {
    export XDG_RUNTIME_DIR="$WORK/runtime"
    mkdir -p -m 700 "$XDG_RUNTIME_DIR"
    : >"$WORK/display"
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp 3>"$WORK/display" \
        >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    local i
    for i in $(seq 100); do
        [ -s "$WORK/display" ] && break
        kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
        sleep 0.1
    done
    [ -s "$WORK/display" ] || fail "Xvfb reported no display within 10 s"
    DISPLAY=":$(head -n1 "$WORK/display")"
    export DISPLAY
    unset WAYLAND_DISPLAY
}

# find_main_window LOG [MESSAGE]: sets WINDOW_ID to the program's main window, shown within 20 s,
# or fails with MESSAGE and the program's log.
find_main_window() {
    WINDOW_ID="$(timeout 20 xdotool search --sync --onlyvisible --name '^Kantora$' | head -n1)" ||
        true
    [ -n "$WINDOW_ID" ] || fail "${2:-no window titled Kantora within 20 s}: $(cat "$1")"
}

start_kantora() {
    QT_QPA_PLATFORM=xcb QT_ENABLE_HIGHDPI_SCALING=0 "$KANTORA" >"$WORK/kantora.log" 2>&1 &
    KANTORA_PID=$!
    find_main_window "$WORK/kantora.log"
    kill -0 "$KANTORA_PID" 2>/dev/null || fail "kantora exited: $(cat "$WORK/kantora.log")"
}

# close_window ID: closes a window as a window manager would, by sending it the ICCCM message
# WM_DELETE_WINDOW, so that the program ends its own way (and a sanitizer build reports at exit).
# xdotool's windowclose destroys the window instead, and with no window manager nothing else sends
# the message; python3 reaches libX11 through ctypes, so no further package is needed.
close_window() {
    python3 - "$1" <<'EOF'
import ctypes
import sys

x11 = ctypes.CDLL("libX11.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]


class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]  # the size of XEvent


x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                           ctypes.POINTER(Event)]
display = x11.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
window = int(sys.argv[1], 0)
event = Event()
event.xclient.type = 33  # ClientMessage
event.xclient.window = window
event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.xclient.format = 32
event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
# No event mask: the message goes to the client that made the window.
if not x11.XSendEvent(display, window, 0, 0, ctypes.byref(event)):
    sys.exit("XSendEvent failed")
x11.XCloseDisplay(display)  # flushes the request
EOF
}

# finish_kantora SECONDS: waits that long at most for the program to end by itself and sets
# KANTORA_STATUS to its exit status.
finish_kantora() {
    local i
    for i in $(seq $(($1 * 10))); do
        kill -0 "$KANTORA_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$KANTORA_PID" 2>/dev/null && fail "kantora did not end within $1 s of the close"
    KANTORA_STATUS=0
    wait "$KANTORA_PID" || KANTORA_STATUS=$?
    KANTORA_PID=""
}

# end_cleanly: closes the program's window as a user does; the program must end by itself with
# status 0, and a sanitizer build must have nothing to report in its log.
end_cleanly() {
    close_window "$WINDOW_ID" || fail "could not send WM_DELETE_WINDOW"
    finish_kantora 60
    local reports
    reports="$(grep -E 'ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:' "$WORK/kantora.log" || true)"
    if [ "$KANTORA_STATUS" -ne 0 ] || [ -n "$reports" ]; then
        echo "--- kantora.log"
        head -c 20000 "$WORK/kantora.log"
        [ -z "$reports" ] || fail "the program reported: $reports"
        fail "the program ended with status $KANTORA_STATUS after its window was closed"
    fi
}

# shot NAME [X Y W H]: the whole screen, or that part of it, into $WORK/NAME.png
shot() {
    shot_to "$WORK/$1.png" "$@"
}
# shot_to FILE NAME [X Y W H]: the same into FILE; NAME is for the message
shot_to() {
    local file=$1 name=$2
    shift 2
    timeout 20 "$XSHOT" "$file" "$@" || fail "screenshot $name"
}

# diff_files A B W H: sets diff to the pixels in which two pictures differ in their top left W x H;
# returns non-zero when they cannot be compared.
diff_files() {
    local result
    # Checked apart from eval, which would take an empty result for success.
    result="$("$IMGCHECK" diff "$1" "$2" 0 0 "$3" "$4")" || return 1
    eval "$result"
}

# measure COMMAND NAME [extra]: runs the image checker on the drawing area of a screenshot and
# sets its key=value results as shell variables.
measure() {
    local command=$1 name=$2
    shift 2
    local result
    result="$("$IMGCHECK" "$command" "$WORK/$name.png" $((ORIGIN_X + AREA_X)) \
        $((ORIGIN_Y + AREA_Y)) "$AREA_W" "$AREA_H" "$@")" || fail "imgcheck $command $name"
    eval "$result"
}

# Waits until screenshot NAME shows a drawn solid (sets empty=0), for at most 10 s.
wait_first_frame() {
    for _ in $(seq 100); do
        shot "$1"
        measure bbox "$1"
        [ "$empty" -eq 0 ] && return 0
        sleep 0.1
    done
    return 0
}

# differ A B [x y w h in client coordinates]: sets diff to the count of differing pixels,
# by default in the drawing area.
differ() {
    local a=$1 b=$2
    local x=${3:-$AREA_X} y=${4:-$AREA_Y} w=${5:-$AREA_W} h=${6:-$AREA_H}
    local result
    result="$("$IMGCHECK" diff "$WORK/$a.png" "$WORK/$b.png" $((ORIGIN_X + x)) \
        $((ORIGIN_Y + y)) "$w" "$h")" || fail "imgcheck diff $a $b"
    eval "$result"
}

# wait_change BEFORE NAME [x y w h in client coordinates]: screenshots NAME until it differs from
# screenshot BEFORE (by default in the drawing area), for at most 20 s, and sets diff. A loaded
# machine may show a change later than any fixed pause would allow for.
wait_change() {
    local before=$1 name=$2
    shift 2
    for _ in $(seq 200); do
        shot "$name"
        differ "$before" "$name" "$@"
        [ "$diff" -gt 0 ] && return 0
        sleep 0.1
    done
}

# settle NAME [BEFORE]: screenshots until two in a row show the same window, then keeps the last.
# With BEFORE, the window must first differ from that screenshot: a program that has not yet
# reacted to the last input also shows the same window twice.
settle() {
    local name=$1
    [ -z "${2:-}" ] || wait_change "$2" "$name" 0 0 "$WINDOW_W" "$WINDOW_H"
    shot "$name"
    for _ in $(seq 40); do
        sleep 0.05
        shot "$name.next"
        differ "$name" "$name.next" 0 0 "$WINDOW_W" "$WINDOW_H"
        mv "$WORK/$name.next.png" "$WORK/$name.png"
        [ "$diff" -eq 0 ] && return 0
    done
    fail "the window did not come to rest for $name"
}

# menu_shown: waits until a popup of the program (a shown override-redirect window of its class)
# is up, for at most 10 s; keys pressed before it is would go to the main window. Needs xwininfo.
menu_shown() {
    local id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --class '^kantora$' 2>/dev/null); do
            xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
        done
        sleep 0.1
    done
    fail "no context menu came up"
}

# settle_as NAME REF: settles, after screenshots until the drawing area is as in REF again, for at
# most 20 s: a loaded machine may take a while to take a menu or dialog away and to repaint.
settle_as() {
    for _ in $(seq 100); do
        shot "$1"
        differ "$2" "$1"
        [ "$diff" -eq 0 ] && break
        sleep 0.2
    done
    settle "$1"
}

# Pointer and keys at client coordinates of the window.
pointer_to() {
    local x=$((ORIGIN_X + $1)) y=$((ORIGIN_Y + $2))
    # --sync waits for a movement, so a move to where the pointer already is would stall.
    eval "$(xdotool getmouselocation --shell)"
    if [ "$X" -ne "$x" ] || [ "$Y" -ne "$y" ]; then
        timeout 10 xdotool mousemove --sync "$x" "$y" || fail "pointer did not reach $x,$y"
    fi
}
click() {
    pointer_to "$1" "$2"
    xdotool click 1
}
# drag_solid: turns the solid with the left button from the middle of the drawing area, 100 by 40
# pixels in 20 moves, as a hand drags.
drag_solid() {
    pointer_to $((AREA_X + 347)) 345
    xdotool mousedown 1
    for _ in $(seq 20); do
        xdotool mousemove_relative --sync 5 2
    done
    xdotool mouseup 1
}
# Selects the whole text of a field with a triple click and types over it.
type_into() {
    pointer_to "$1" "$2"
    xdotool click --repeat 3 --delay 60 1
    xdotool type --delay 30 -- "$3"
}

# Client positions of the controls.
BUTTON2=(98 242)     # "Rotation" / "Abbruch"
BUTTON1=(98 206)     # "stetige Verformung"
S2=(123 22)          # enlarge
S1=(147 22)          # reset size
S3=(171 22)          # shrink
CB2=(36 272)         # "Punkte hervorheben"
R5=(36 294)          # "Kantenmodell"
R2=(36 310)          # "verdeckte Kanten"
R4=(36 326)          # "bunte Flächen"
RX1=(154 145)        # "Seitenflächen"
RX2=(154 175)        # "Pyramiden %"
# list_row I: the client position of entry I of the list of solids
list_row() {
    ROW_X=58
    ROW_Y=$((342 + $1 * 14 + 7))
}
