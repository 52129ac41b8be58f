# shellcheck shell=bash disable=SC2154
# Dialogs of the real window as a user meets them: waiting for a window by its title, keys,
# typed file names, and shots of the drawing area. Source it after common.sh.

# area NAME: the drawing area of the screen as it is now, as area-NAME.png
area() {
    shot_to "$WORK/area-$1.png" "$1" $((ORIGIN_X + AREA_X)) $((ORIGIN_Y + AREA_Y)) "$AREA_W" "$AREA_H"
}
# same A B: sets diff to the pixels in which two pictures of the drawing area's size differ
same() {
    diff_files "$1" "$2" "$AREA_W" "$AREA_H" || fail "imgcheck diff $1 $2"
}
# moving NAME PAUSE MESSAGE: two shots of the drawing area PAUSE seconds apart must differ
moving() {
    area "${1}1"
    sleep "$2"
    area "${1}2"
    same "$WORK/area-${1}1.png" "$WORK/area-${1}2.png"
    [ "$diff" -gt 0 ] || fail "$3"
}
# dialog TITLE: waits for a window of that title and prints its id
dialog() {
    local id
    id="$(timeout 10 xdotool search --sync --onlyvisible --name "^$1\$" | grep -v "^$WINDOW_ID\$" | head -n1)" || true
    [ -n "$id" ] || fail "no window \"$1\" came up" >&2
    echo "$id"
}
# viewable ID: whether the window is mapped and shown
viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'
}
# gone ID: waits until the window is no longer shown
gone() {
    local i
    for i in $(seq 100); do
        viewable "$1" || return 0
        sleep 0.1
    done
    fail "window $1 stayed open"
}
# keys ID KEY...: gives the window the keyboard and presses the keys
keys() {
    local id=$1
    shift
    xdotool windowfocus --sync "$id" 2>/dev/null || true
    sleep 0.3
    xdotool key --clearmodifiers --delay 60 "$@"
}
# save_as ID PATH: types a file name into the file dialog and accepts it
save_as() {
    keys "$1" ctrl+a
    xdotool type --delay 20 -- "$2"
    xdotool key --clearmodifiers Return
    gone "$1"
}
focus_main() {
    xdotool windowactivate --sync "$WINDOW_ID" 2>/dev/null || xdotool windowfocus --sync "$WINDOW_ID"
    sleep 0.2
}
