#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Runs the benchmark suite once and checks the frame and rebuild targets against the clearing and
# copying floor measured in the same run (medians of five repetitions, one core). A frame's time
# is the median over its poses (pose_median_us), not the mean.
#
# bench/check_ratios.sh <build-dir>   (extra arguments go to kantora_bench)
#
# Environment:
#   KANTORA_BENCH_CPU  the core to pin the run to with taskset (default 2); the run is not pinned
#                      when taskset is missing or cannot use that core.
set -euo pipefail

build="${1:?usage: $0 <build-dir> [kantora_bench arguments]}"
shift
bench="$build/kantora_bench"
[ -x "$bench" ] || { echo "$bench not found; build the target kantora_bench" >&2; exit 2; }

# shellcheck source=pinning.sh
source "$(dirname "$0")/pinning.sh"

json="$(mktemp)"
trap 'rm -f "$json"' EXIT
"${pin[@]}" "$bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true \
  --benchmark_enable_random_interleaving=true \
  --benchmark_format=json "$@" >"$json"

/usr/bin/python3 - "$json" "${pin[*]:-unpinned}" <<'PY'
import json
import re
import sys

FLOOR = "BM_ClearCopyFloor"
FRAME_LIMIT = 4.0  # every design-size frame, BM_Frame/<view>/<id>
MIN_POSES = 32
REBUILD, REBUILD_BASE, REBUILD_LIMIT = "BM_Rebuild/4008", "BM_Frame/coloured/4008", 1.5
# Frames at device pixel ratios against ratio 1, and frames 16 ms apart against back-to-back
# ones: (benchmark, base, limit).
RELATIVE = [
    ("BM_FrameRatio/coloured_markers/4008/2", "BM_FrameRatio/coloured_markers/4008/1", 4.5),
    ("BM_FrameRatio/coloured_markers/4008/3", "BM_FrameRatio/coloured_markers/4008/1", None),
    ("BM_FrameRatio/coloured_markers/4008/4", "BM_FrameRatio/coloured_markers/4008/1", 18.0),
    ("BM_FramePaced/coloured_markers/4008", "BM_Frame/coloured_markers/4008", 1.5),
]

with open(sys.argv[1]) as f:
    report = json.load(f)
medians = [b for b in report["benchmarks"] if b.get("aggregate_name") == "median"]
# Manually timed benchmarks carry this suffix in their names, and those of a fixed number of
# iterations say so.
name = lambda b: re.sub(r"(/iterations:\d+)?/manual_time$", "", b["run_name"])
time = {name(b): b.get("pose_median_us", b["real_time"]) for b in medians}
mean = {name(b): b["real_time"] for b in medians}
poses = {name(b): b.get("poses") for b in medians}
spread = {name(b): (b.get("pose_min_us"), b.get("pose_max_us")) for b in medians}
units = {b["time_unit"] for b in medians}
if FLOOR not in time:
    sys.exit("no median of %s in the report" % FLOOR)
if units != {"us"}:
    sys.exit("expected microseconds throughout, got %s" % sorted(units))
floor = time[FLOOR]

missed = []
print("run: %s, %s" % (sys.argv[2], report["context"].get("date", "")))
print("%-38s %10s %10s %8s %17s %7s" %
      ("benchmark (median of 5 runs)", "mean/us", "median/us", "ratio", "poses min-max", "limit"))
print("%-38s %10.1f %10.1f %7.2fx" % (FLOOR, floor, floor, 1.0))
for n, t in sorted(time.items()):
    if not n.startswith("BM_Frame"):
        continue
    limit = FRAME_LIMIT if n.startswith("BM_Frame/") else None
    ratio = t / floor
    low, high = spread[n]
    verdict = ""
    if poses[n] is None or poses[n] < MIN_POSES:
        verdict = "  MISSED (%s poses, want %d)" % (poses[n], MIN_POSES)
    elif limit is not None and ratio > limit:
        verdict = "  MISSED"
    # Without poses there is no spread either.
    span = "%14s" % "-" if low is None or high is None else \
        "%7.2f-%5.2fx" % (low / floor, high / floor)
    print("%-38s %10.1f %10.1f %7.2fx %s %7s%s" %
          (n, mean[n], t, ratio, span, "%.1fx" % limit if limit else "-", verdict))
    if verdict:
        missed.append(n)
for n in sorted(x for x in time if not x.startswith("BM_Frame") and x != FLOOR):
    print("%-38s %10.3f" % (n, time[n]))

if REBUILD in time and REBUILD_BASE in time:
    ratio = time[REBUILD] / time[REBUILD_BASE]
    verdict = "" if ratio <= REBUILD_LIMIT else "  MISSED"
    print("%s / %s = %.2fx (limit %.1fx)%s" % (REBUILD, REBUILD_BASE, ratio, REBUILD_LIMIT, verdict))
    if verdict:
        missed.append(REBUILD)
else:
    missed.append(REBUILD + " (not measured)")

for n, base, limit in RELATIVE:
    if n not in time or base not in time:
        missed.append(n + " (not measured)")
        continue
    ratio = time[n] / time[base]
    verdict = "" if limit is None or ratio <= limit else "  MISSED"
    print("%s / %s = %.2fx (limit %s)%s" %
          (n, base, ratio, "%.1fx" % limit if limit else "none", verdict))
    if verdict:
        missed.append(n)

if missed:
    print("targets missed: " + ", ".join(missed))
    sys.exit(1)
print("all targets met")
PY
