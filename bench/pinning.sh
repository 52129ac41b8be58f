# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# shellcheck shell=bash
# Sourced by the bench scripts: pins to the core the caller names in KANTORA_BENCH_CPU (default 2)
# and leaves the command prefix in the array pin (empty where taskset cannot use that core).
cpu="${KANTORA_BENCH_CPU:-2}"
pin=()
if command -v taskset >/dev/null && taskset -c "$cpu" true 2>/dev/null; then
  pin=(taskset -c "$cpu")
else
  echo "not pinned: taskset cannot use core $cpu" >&2
fi
