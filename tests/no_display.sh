#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The real program started where no window can be opened: one German line on stderr, nothing on
# stdout, exit status 1, instead of Qt's English message and an abort.
#   no_display.sh <kantora>
set -uo pipefail

KANTORA="${1:?usage: no_display.sh <kantora>}"
WORK="$(mktemp -d /tmp/kantora-nodisplay.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
failed=0

# An X display number that no server holds.
free_display=999
while [ -e "/tmp/.X11-unix/X$free_display" ] || [ -e "/tmp/.X$free_display-lock" ]; do
    free_display=$((free_display + 1))
done

# check NAME [VARIABLE=VALUE...]: runs the program with only PATH, HOME and the given variables.
check() {
    local name=$1 status=0
    shift
    env -i PATH="$PATH" HOME="$HOME" "$@" timeout 30 "$KANTORA" </dev/null >"$WORK/out" \
        2>"$WORK/err" || status=$?
    local newlines records
    newlines=$(wc -l <"$WORK/err")
    records=$(awk 'END { print NR }' "$WORK/err")
    if [ "$status" -ne 1 ]; then
        echo "FAIL: $name: exit status $status, stderr: $(cat "$WORK/err")"
        failed=1
    elif [ "$newlines" -ne 1 ] || [ "$records" -ne 1 ] || ! grep -q 'grafische Sitzung' "$WORK/err"; then
        echo "FAIL: $name: stderr is not one line about the graphical session:"
        cat "$WORK/err"
        failed=1
    elif [ -s "$WORK/out" ]; then
        echo "FAIL: $name: stdout: $(cat "$WORK/out")"
        failed=1
    else
        echo "ok: $name: $(cat "$WORK/err")"
    fi
}

check "no display at all"
check "an X display nobody serves" DISPLAY=":$free_display"
check "the X platform asked for, no display" QT_QPA_PLATFORM=xcb
check "a Wayland display nobody serves" WAYLAND_DISPLAY=kantora-nowhere XDG_RUNTIME_DIR="$WORK"
exit "$failed"
