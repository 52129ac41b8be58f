#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Times kantora --animate and sets its files beside what gifsicle -O3 makes of them.
#   bench/measure_animation.sh <build-dir>
# Pinned to one core (KANTORA_BENCH_CPU, default 2); needs gifsicle and GNU time.
set -euo pipefail
BUILD="$(cd "${1:?usage: measure_animation.sh <build-dir>}" && pwd)"
HERE="$(cd "$(dirname "$0")" && pwd)"
# shellcheck source=pinning.sh
source "$HERE/pinning.sh"
for tool in gifsicle /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup.sh test)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

echo "120 frames of 4008 with markers at 694 x 690, five runs (seconds, peak resident memory):"
for _ in 1 2 3 4 5; do
  "${pin[@]}" /usr/bin/time -o "$work/time" -f "  %e s, %M KB" "$BUILD/kantora" \
    --animate "$work/a.gif" --solid 4008 --markers
  cat "$work/time"
done

echo "file sizes: kantora, gifsicle -O3 of the same file, ratio"
while read -r name arguments; do
  # shellcheck disable=SC2086
  "$BUILD/kantora" --animate "$work/a.gif" $arguments
  gifsicle -O3 "$work/a.gif" -o "$work/o3.gif"
  ours="$(stat -c %s "$work/a.gif")"
  theirs="$(stat -c %s "$work/o3.gif")"
  printf '  %-26s %9d %9d %6s\n' "$name" "$ours" "$theirs" \
    "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.3f", a / b }')"
done <<'CASES'
4008-markers --solid 4008 --markers
start-up
hidden --view hidden
edges-markers --view edge --markers
transparent-markers --transparent --markers
swing-alone --swing --turn none
turn-and-swing-tetrahedron --swing --markers --solid 1
ratio-2 --solid 4008 --ratio 2
CASES
