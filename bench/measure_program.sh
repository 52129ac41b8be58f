#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Measures the running program from outside, under Xvfb, as a user would see it: start-up to the
# first frame shown (median of 10 launches), peak resident memory, CPU while idle, and CPU and
# frames shown per second with the rotation alone, the deformation alone and both together, at
# scale 1 and again with QT_SCALE_FACTOR=2, the program's CPU beside the X server's. Frames shown
# are counted by kantora_framecounter from the X server's damage reports on the drawing area;
# context switches per frame shown are those of all the program's threads.
#
# bench/measure_program.sh [--strict] <build-dir>
#   Exits non-zero when the start-up, memory or idle target is missed; with --strict also when an
#   animation target is missed (otherwise those are reported as MISSED only).
#
# Environment:
#   KANTORA_BENCH_CPU       the core the program runs on, pinned with taskset (default 2); it is
#                           not pinned when taskset is missing or cannot use that core
#   KANTORA_BENCH_X_CPU     the core the X server runs on (default: the next one), likewise
#   KANTORA_BENCH_DISPLAY   the X display for Xvfb, e.g. :95 (default: the first free one from :90)
#   KANTORA_MEASURE_SECONDS how long each animation is measured (default 30)
#
# Needs Xvfb, xdotool, xdpyinfo, GNU time and the build's kantora, kantora_startmeter and
# kantora_framecounter (libxcb-damage0-dev at build time).
set -euo pipefail

strict=0
if [ "${1:-}" = "--strict" ]; then
  strict=1
  shift
fi
build="$(cd "${1:?usage: $0 [--strict] <build-dir>}" && pwd)"
program="$build/kantora"
meter="$build/kantora_startmeter"
counter="$build/kantora_framecounter"
for f in "$program" "$meter" "$counter"; do
  [ -x "$f" ] || { echo "$f not found; build the targets kantora, kantora_startmeter and kantora_framecounter" >&2; exit 2; }
done
for tool in Xvfb xdotool xdpyinfo /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh installs it)" >&2; exit 2; }
done

readonly LAUNCHES=10 IDLE_S=5 SETTLE_S=2
readonly ANIMATION_S="${KANTORA_MEASURE_SECONDS:-30}"
[[ "$ANIMATION_S" =~ ^[1-9][0-9]*$ ]] || { echo "KANTORA_MEASURE_SECONDS must be a whole number of seconds" >&2; exit 2; }
# Targets for the program: the rotation alone and both animations together, in % of one core, at
# scale 1 and at scale 2; frames shown per second, at most what a 60 Hz screen can show.
readonly ROTATION_LIMIT_1=4 BOTH_LIMIT_1=6 ROTATION_LIMIT_2=8 BOTH_LIMIT_2=12 FRAMES_LIMIT=60

# In the client area (logical pixels, times the scale on the screen): "Rotation" is Button2 at
# (30, 8, 137, 25) in Panel7 at (0, 222), "stetige Verformung" Button1 at (30, 194, 137, 25) in
# Panel5 at (0, 0).
readonly ROTATION_DX=$((30 + 68)) ROTATION_DY=$((222 + 8 + 12))
readonly DEFORMATION_DX=$((30 + 68)) DEFORMATION_DY=$((194 + 12))

# shellcheck source=pinning.sh
source "$(dirname "$0")/pinning.sh"
xcpu="${KANTORA_BENCH_X_CPU:-$((cpu + 1))}"
pin_on "$xcpu" xpin "X server"

display="${KANTORA_BENCH_DISPLAY:-}"
if [ -n "$display" ]; then
  n="${display#:}"
  if [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ]; then
    echo "display $display is in use" >&2
    exit 2
  fi
else
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  done
  [ -n "$display" ] || { echo "no free X display number" >&2; exit 2; }
fi

work="$(mktemp -d)"
xvfb_pid=""
program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Room for the window scaled by 2.
"${xpin[@]}" Xvfb "$display" -screen 0 2560x1600x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
# A loaded core may take seconds to start the server.
for _ in $(seq 400); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start on $display" >&2; cat "$work/xvfb.log" >&2; exit 2; }
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Start-up: the meter launches the program (not pinned, as the meter polls the screen meanwhile)
# and watches the screen.
for i in $(seq "$LAUNCHES"); do
  "$meter" "$program" >>"$work/startup.txt"
  sleep 0.3
done

# CPU jiffies (utime + stime) of a process, and jiffies over seconds as % of one core.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# Context switches of all the process's threads: each is a wake-up or a preemption.
switches() { cat "/proc/$1"/task/*/status 2>/dev/null | awk '/ctxt_switches:/ { n += $2 } END { print n + 0 }'; }
percent() { # ticks seconds
  awk -v d="$1" -v hz="$(getconf CLK_TCK)" -v s="$2" 'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

# launch ENV...: starts the program (under GNU time) with these variables set, waits for its
# window and sets program_pid, time_pid and window, and the buttons' places on the screen.
launch() {
  env "$@" /usr/bin/time -v -o "$work/time.txt" "${pin[@]}" "$program" &
  time_pid=$!
  # taskset becomes the program in the same process, the child of time.
  for _ in $(seq 100); do
    program_pid="$(pgrep -P "$time_pid" || true)"
    [ -n "$program_pid" ] &&
      [ "$(readlink -f "/proc/$program_pid/exe" 2>/dev/null)" = "$(readlink -f "$program")" ] && break
    program_pid=""
    sleep 0.05
  done
  [ -n "$program_pid" ] || { echo "the program did not start" >&2; exit 1; }
  window=""
  for _ in $(seq 100); do
    window="$(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Kantora$' 2>/dev/null | head -1 || true)"
    [ -n "$window" ] && break
    sleep 0.05
  done
  [ -n "$window" ] || { echo "no visible window \"Kantora\"" >&2; exit 1; }
  local X Y
  eval "$(xdotool getwindowgeometry --shell "$window" | grep -E '^[XY]=')"
  rotation_x=$((X + scale * ROTATION_DX)) rotation_y=$((Y + scale * ROTATION_DY))
  deformation_x=$((X + scale * DEFORMATION_DX)) deformation_y=$((Y + scale * DEFORMATION_DY))
  sleep "$SETTLE_S"
}

# Ends the program and waits for GNU time to report.
finish() {
  kill -TERM "$program_pid"
  wait "$time_pid" 2>/dev/null || true
  program_pid=""
}

# The program's and the X server's CPU over the interval and, at the same time, the frames
# shown: "<program cpu> <X server cpu> <frames per second>".
measure() { # seconds
  # The drawing area in window pixels: at (200, 0), 694 x 690 logical pixels, times the scale.
  "$counter" "$window" "$1" $((200 * scale)) 0 $((694 * scale)) $((690 * scale)) >"$work/frames.txt" &
  local counter_pid=$!
  local p0 x0 s0 p1 x1 s1
  p0="$(cpu_ticks "$program_pid")" x0="$(cpu_ticks "$xvfb_pid")" s0="$(switches "$program_pid")"
  sleep "$1"
  p1="$(cpu_ticks "$program_pid")" x1="$(cpu_ticks "$xvfb_pid")" s1="$(switches "$program_pid")"
  wait "$counter_pid"
  echo "$(percent $((p1 - p0)) "$1") $(percent $((x1 - x0)) "$1") $(awk -v n=$((s1 - s0)) -v s="$1" 'BEGIN { printf "%.1f", n / s }') $(awk '{ print $(NF - 5) }' "$work/frames.txt")"
}
toggle() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }

# animations SCALE: the three animations and the stop after them, into the variables
# <what>_<scale> ("<program cpu> <X server cpu> <frames per second>").
animations() {
  local -n rot="rotating_$1" both="both_$1" def="deforming_$1" stop="stopped_$1"
  toggle "$rotation_x" "$rotation_y"
  rot="$(measure "$ANIMATION_S")"
  toggle "$deformation_x" "$deformation_y"
  both="$(measure "$ANIMATION_S")"
  toggle "$rotation_x" "$rotation_y"
  def="$(measure "$ANIMATION_S")"
  hwm_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")"
  toggle "$deformation_x" "$deformation_y"
  stop="$(measure 2)"
}

scale=1
launch
read -r idle idle_x _ idle_frames < <(measure "$IDLE_S")
animations 1
scale1_hwm_kb="$hwm_kb"
finish
rss_kb="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"
hwm_kb="$scale1_hwm_kb"

scale=2
launch QT_SCALE_FACTOR=2
animations 2
finish

sorted="$(sort -n "$work/startup.txt" | tr '\n' ' ')"
median="$(sort -n "$work/startup.txt" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"

# "" when within the limit, "MISSED" otherwise.
over() { awk -v v="$1" -v l="$2" 'BEGIN { if (v > l) print "MISSED" }'; }

echo "display $display, program ${pin[*]:-unpinned}, X server ${xpin[*]:-unpinned}, animations measured ${ANIMATION_S} s each"
printf '%-40s %s\n' "measurement" "value"
printf '%-40s %s ms   (runs: %s)\n' "start to first frame, median of $LAUNCHES" "$median" "$sorted"
printf '%-40s %.1f MB (VmHWM %.1f MB)\n' "peak resident memory (time -v)" \
  "$(awk -v k="$rss_kb" 'BEGIN { print k / 1024 }')" "$(awk -v k="$hwm_kb" 'BEGIN { print k / 1024 }')"
printf '%-40s %5s %% CPU  %6s frames/s  (X server %s %%)\n' "idle, ${IDLE_S} s" "$idle" "$idle_frames" "$idle_x"
printf '\n%-40s %8s %8s %10s %12s %8s %15s\n' "animation, ${ANIMATION_S} s each" "CPU %" "limit" "X server %" "frames/s" "limit" "switches/frame"
animation_status=0
row() { # name "cpu xcpu switches/s frames/s" limit; a verdict here marks the animation targets missed
  local cpu_used x_used switched frames per_frame verdict=""
  read -r cpu_used x_used switched frames <<<"$2"
  per_frame="$(awk -v n="$switched" -v f="$frames" 'BEGIN { if (f > 0) printf "%.1f", n / f; else print "-" }')"
  [ "$3" != "-" ] && [ -n "$(over "$cpu_used" "$3")" ] && verdict="CPU MISSED"
  [ -n "$(over "$frames" "$FRAMES_LIMIT")" ] && verdict="${verdict:+$verdict, }frames MISSED"
  [ -z "$verdict" ] || animation_status=1
  printf '%-40s %8s %8s %10s %12s %8s %15s  %s\n' "$1" "$cpu_used" "$3" "$x_used" "$frames" "$FRAMES_LIMIT" "$per_frame" "$verdict"
}
row "rotation alone" "$rotating_1" "$ROTATION_LIMIT_1"
row "deformation alone" "$deforming_1" "-"
row "rotation and deformation" "$both_1" "$BOTH_LIMIT_1"
row "after stopping both, 2 s" "$stopped_1" "-"
row "scale 2: rotation alone" "$rotating_2" "$ROTATION_LIMIT_2"
row "scale 2: deformation alone" "$deforming_2" "-"
row "scale 2: rotation and deformation" "$both_2" "$BOTH_LIMIT_2"
row "scale 2: after stopping both, 2 s" "$stopped_2" "-"

status=0
awk -v m="$median" 'BEGIN { exit !(m < 300) }' || { echo "start-up target (300 ms) MISSED"; status=1; }
awk -v k="$rss_kb" 'BEGIN { exit !(k / 1024 < 60) }' || { echo "memory target (60 MB) MISSED"; status=1; }
awk -v c="$idle" 'BEGIN { exit !(c == 0) }' || { echo "idle CPU is not zero: MISSED"; status=1; }
awk -v f="$idle_frames" 'BEGIN { exit !(f == 0) }' || { echo "frames shown while idle: MISSED"; status=1; }
for m in "$rotating_1" "$deforming_1" "$both_1" "$rotating_2" "$deforming_2" "$both_2"; do
  awk -v f="${m##* }" 'BEGIN { exit !(f > 0) }' || { echo "no frames shown while animating: a click missed its button"; status=1; }
done
if [ "$animation_status" -ne 0 ]; then
  echo "animation targets MISSED (rotation alone <= ${ROTATION_LIMIT_1} % and both <= ${BOTH_LIMIT_1} % at scale 1, <= ${ROTATION_LIMIT_2} % and <= ${BOTH_LIMIT_2} % at scale 2, <= ${FRAMES_LIMIT} frames/s)"
  [ "$strict" -eq 1 ] && status=1
fi
exit "$status"
