#!/usr/bin/env bash
# Measures the running program from outside, under Xvfb, as a user would see it: start-up to the
# first frame shown (median of 10 launches), peak resident memory, CPU while idle, and CPU and
# frames shown per second (images uploaded into the drawing area, counted by the X server's
# DAMAGE reports) with the rotation alone, the deformation alone and both together.
#
# bench/measure_program.sh <build-dir>
#
# From the caller's environment:
#   KANTORA_BENCH_CPU      the core the program runs on (default 2; not pinned where taskset
#                          cannot pin)
#   KANTORA_BENCH_DISPLAY  the X display to start Xvfb on (default the first free one from :90)
#   KANTORA_BENCH_SECONDS  how long each animation is measured (default 30)
set -euo pipefail

build="$(cd "${1:?usage: $0 <build-dir>}" && pwd)"
program="$build/kantora"
meter="$build/kantora_startmeter"
counter="$build/kantora_framecounter"
for f in "$program" "$meter" "$counter"; do
  [ -x "$f" ] || { echo "$f not found; build the targets kantora, kantora_startmeter and kantora_framecounter" >&2; exit 2; }
done
for tool in Xvfb xdotool xdpyinfo /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/setup.sh test installs it)" >&2; exit 2; }
done

# Client area at (333, 86); "Rotation" is Button2 at (30, 8, 137, 25) in Panel7 at (0, 222),
# "stetige Verformung" Button1 at (30, 194, 137, 25) in Panel5 at (0, 0); the drawing area is at
# (200, 0, 694, 690) of the client area.
readonly ROTATION_X=$((333 + 30 + 68)) ROTATION_Y=$((86 + 222 + 8 + 12))
readonly DEFORMATION_X=$((333 + 30 + 68)) DEFORMATION_Y=$((86 + 194 + 12))
readonly LAUNCHES=10 IDLE_S=5 SETTLE_S=2
readonly ANIMATION_S="${KANTORA_BENCH_SECONDS:-30}"
cpu="${KANTORA_BENCH_CPU:-2}"

pin=()
if command -v taskset >/dev/null && taskset -c "$cpu" true 2>/dev/null; then
  pin=(taskset -c "$cpu")
fi

display="${KANTORA_BENCH_DISPLAY:-}"
if [ -z "$display" ]; then
  for n in $(seq 90 120); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
  done
fi
[ -n "$display" ] || { echo "no free X display number" >&2; exit 2; }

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

Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.05
done
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 2; }
export QT_QPA_PLATFORM=xcb
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# Start-up: the meter launches the program and watches the screen.
for i in $(seq "$LAUNCHES"); do
  "${pin[@]}" "$meter" "$program" >>"$work/startup.txt"
  sleep 0.3
done

# CPU jiffies (utime + stime) of a process.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
cpu_percent() { # pid seconds
  local before after
  before="$(cpu_ticks "$1")"
  sleep "$2"
  after="$(cpu_ticks "$1")"
  awk -v d="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$2" \
    'BEGIN { printf "%.1f", 100 * d / hz / s }'
}

/usr/bin/time -v -o "$work/time.txt" "${pin[@]}" "$program" &
time_pid=$!
for _ in $(seq 100); do
  program_pid="$(pgrep -f -n "^$program\$" || true)"
  [ -n "$program_pid" ] && break
  sleep 0.05
done
[ -n "$program_pid" ] || { echo "the program did not start" >&2; exit 1; }
window="$(timeout 20 xdotool search --sync --onlyvisible --name '^Kantora$' | head -n1)"
sleep "$SETTLE_S"
idle="$(cpu_percent "$program_pid" "$IDLE_S")"

# animation NAME: CPU and frames shown per second over ANIMATION_S, measured side by side.
animation() {
  "$counter" "$window" "$ANIMATION_S" 200 0 694 690 >"$work/frames.$1" &
  local counting=$!
  cpu_percent "$program_pid" "$ANIMATION_S" >"$work/cpu.$1"
  wait "$counting"
  sed -n 's/.*per_second=//p' "$work/frames.$1" >"$work/fps.$1"
}
toggle() { xdotool mousemove "$1" "$2" click 1; sleep 0.5; }

toggle "$ROTATION_X" "$ROTATION_Y"
animation rotation
toggle "$DEFORMATION_X" "$DEFORMATION_Y"
animation both
toggle "$ROTATION_X" "$ROTATION_Y"
animation deformation
hwm_kb="$(awk '/^VmHWM:/ { print $2 }' "/proc/$program_pid/status")"
toggle "$DEFORMATION_X" "$DEFORMATION_Y"
stopped="$(cpu_percent "$program_pid" 2)"

kill -TERM "$program_pid"
wait "$time_pid" 2>/dev/null || true
program_pid=""
rss_kb="$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")"

sorted="$(sort -n "$work/startup.txt" | tr '\n' ' ')"
median="$(sort -n "$work/startup.txt" | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')"

printf '%-44s %s\n' "measurement" "value"
printf '%-44s %s ms   (runs: %s)\n' "start to first frame, median of $LAUNCHES" "$median" "$sorted"
printf '%-44s %.1f MB (VmHWM %.1f MB)\n' "peak resident memory (time -v)" \
  "$(awk -v k="$rss_kb" 'BEGIN { print k / 1024 }')" "$(awk -v k="$hwm_kb" 'BEGIN { print k / 1024 }')"
printf '%-44s %s %%\n' "CPU while idle, ${IDLE_S} s" "$idle"
for a in rotation deformation both; do
  printf '%-44s %s %%, %s frames shown per second\n' "CPU, ${a} (${ANIMATION_S} s)" \
    "$(cat "$work/cpu.$a")" "$(cat "$work/fps.$a")"
done
printf '%-44s %s %%\n' "CPU after stopping both, 2 s" "$stopped"
pinned="none"
[ ${#pin[@]} -eq 0 ] || pinned="$cpu"
printf '%-44s %s, display %s\n' "program pinned to core" "$pinned" "$display"

status=0
awk -v m="$median" 'BEGIN { exit !(m < 300) }' || { echo "start-up target (300 ms) missed"; status=1; }
awk -v k="$rss_kb" 'BEGIN { exit !(k / 1024 < 60) }' || { echo "memory target (60 MB) missed"; status=1; }
awk -v c="$idle" 'BEGIN { exit !(c == 0) }' || { echo "idle CPU is not zero"; status=1; }
# The animation targets are reported; only the start-up, memory and idle targets fail the run.
report() { # animation limit-% what
  awk -v c="$(cat "$work/cpu.$1")" -v l="$2" 'BEGIN { exit !(c <= l) }' ||
    echo "MISSED: CPU with $3 above $2 %"
  awk -v f="$(cat "$work/fps.$1")" 'BEGIN { exit !(f <= 62) }' ||
    echo "MISSED: more frames shown with $3 than a 60 Hz screen shows"
  awk -v c="$(cat "$work/cpu.$1")" 'BEGIN { exit !(c > 0) }' ||
    { echo "no CPU with $3: a click missed its button"; status=1; }
}
report rotation 6 "the rotation alone"
report both 8 "rotation and deformation"
report deformation 8 "the deformation alone"
exit "$status"
