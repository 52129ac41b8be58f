#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Screenshots of the real program for a person to look at: the window at start-up, every solid
# of the list with coloured faces, and a few solids in each view at several pyramid heights.
#   gallery.sh <build-dir> <out-dir>
# The measurements arrive as variables set by eval of the image checker's output.
# shellcheck disable=SC2154,SC2015
set -euo pipefail

BUILD="$(cd "${1:?usage: gallery.sh <build-dir> <out-dir>}" && pwd)"
OUT="${2:?usage: gallery.sh <build-dir> <out-dir>}"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=common.sh
source "$HERE/common.sh"

need_tools || fail "Xvfb and xdotool are needed (scripts/setup.sh installs them)"
mkdir -p "$OUT"
OUT="$(cd "$OUT" && pwd)"

# keep NAME FILE: the window part of screenshot NAME as OUT/FILE.png
keep() {
    settle "$1"
    timeout 20 "$XSHOT" "$OUT/$2.png" "$ORIGIN_X" "$ORIGIN_Y" "$WINDOW_W" "$WINDOW_H" ||
        fail "screenshot $2"
    echo "$OUT/$2.png"
}

# The entry names, in list order, for the file names.
SOLIDS=(abgeschraegtes-dodekaeder abgeschraegtes-hexaeder deltoid-24-flaechner
    deltoid-60-flaechner dodekaederstumpf hexaeder hexaederstumpf ikosaeder ikosaederstumpf
    ikosidodekaeder ikosidodekaederstumpf kuboktaeder kuboktaederstumpf oktaeder
    oktaederstumpf pentagon-24-flaechner pentagon-60-flaechner pentagondodekaeder
    rhomben-30-flaechner rhombendodekaeder rhombenikosidodekaeder rhombenkuboktaeder tetraeder
    tetraederstumpf)

start_display
start_kantora
wait_first_frame start
keep start startup

for i in "${!SOLIDS[@]}"; do
    list_row "$i"
    click "$ROW_X" "$ROW_Y"
    keep "solid-$i" "$(printf 'solid-%02d-%s' "$i" "${SOLIDS[$i]}")"
done

# Tetraeder, Hexaeder, Ikosidodekaeder and the start solid in every view and at four heights.
VIEWS=(edges hidden faces)
for i in 22 5 9 0; do
    list_row "$i"
    click "$ROW_X" "$ROW_Y"
    for percent in -50 0 50 200; do
        type_into "${RX2[@]}" "$percent"
        for v in 0 1 2; do
            case $v in
                0) click "${R5[@]}" ;;
                1) click "${R2[@]}" ;;
                2) click "${R4[@]}" ;;
            esac
            keep "view" "$(printf 'view-%02d-%s-%s-%d' "$i" "${SOLIDS[$i]}" "${VIEWS[$v]}" "$percent")"
        done
    done
    type_into "${RX2[@]}" 50
done
