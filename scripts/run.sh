#!/usr/bin/env bash
# Sets up, builds into build/ and starts Kantora.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh run
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target kantora
exec build/kantora
