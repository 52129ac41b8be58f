#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Sets up, builds and runs every test: first the normal build (build/), then the whole suite
# again with AddressSanitizer and UndefinedBehaviorSanitizer (build-sanitize/).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
jobs="$(nproc)"
export QT_QPA_PLATFORM=offscreen
# A hanging QtTest would otherwise sit in its debugger-based stack dump.
export QTEST_DISABLE_STACK_DUMP=1

# ON explicitly: build/ may come from scripts/run.sh, which leaves the benchmarks out.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANTORA_BENCH=ON
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANTORA_SANITIZE=ON \
  -DKANTORA_BENCH=OFF
cmake --build build-sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize --output-on-failure -j"$jobs"
