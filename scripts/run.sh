#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Sets up, builds into build/ and starts Kantora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
# The benchmarks need Google Benchmark, which only the test set-up installs.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKANTORA_BENCH=OFF
cmake --build build -j"$(nproc)" --target kantora
exec build/kantora
