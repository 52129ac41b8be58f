# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# shellcheck shell=bash
# Sourced by the bench scripts: pins to the core the caller names in KANTORA_BENCH_CPU (default 2)
# and leaves the command prefix in the array pin (empty where taskset cannot use that core).

# pin_on CORE ARRAY [WHAT]: sets ARRAY to the taskset prefix for CORE, or leaves it empty and
# says so on standard error.
pin_on() {
  local -n prefix=$2
  prefix=()
  if command -v taskset >/dev/null && taskset -c "$1" true 2>/dev/null; then
    prefix=(taskset -c "$1")
  else
    echo "${3:+$3 }not pinned: taskset cannot use core $1" >&2
  fi
}

cpu="${KANTORA_BENCH_CPU:-2}"
pin_on "$cpu" pin
