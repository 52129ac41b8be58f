#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each one for a bounded time.
#   [KEEP_CORPUS=1] scripts/fuzz.sh [seconds-per-target] [target...]
# Targets: vertexline count lines inflate catalogue (default: all). Each run starts from a copy
# of its committed corpus in a temporary directory, so the corpus stays as committed unless
# KEEP_CORPUS=1 asks for the inputs that reach new coverage to be merged back into
# tests/fuzz/corpus/<target>/ (libFuzzer's -merge=1: only what the committed inputs do not
# cover yet). A target with a dictionary tests/fuzz/<target>.dict is given it. On a finding the
# script copies the input to tests/fuzz/crashes/<target>/ and stops non-zero; the test suite
# replays that directory from then on. To shrink a finding before keeping it:
#   build-fuzz/fuzz_<target> -minimize_crash=1 -max_total_time=60 -exact_artifact_path=<out> <in>
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  targets=(vertexline count lines inflate catalogue gifwriter)
fi

# Longest input per target: a line, a count, a text, a compressed resource (small enough that
# a legitimate 1:1032 expansion stays far below the memory limit), a catalogue pair, twelve
# frames of 24 x 24 pixels.
declare -A max_len=([vertexline]=512 [count]=64 [lines]=4096 [inflate]=16384 [catalogue]=65536
  [gifwriter]=6915)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DKANTORA_FUZZ=ON -DKANTORA_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build-fuzz -j"$(nproc)" --target "${targets[@]/#/fuzz_}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

for name in "${targets[@]}"; do
  len="${max_len[$name]:?unknown target $name}"
  mkdir -p "$work/$name/corpus" "$work/$name/artifacts"
  cp tests/fuzz/corpus/"$name"/* "$work/$name/corpus/"
  dict=()
  if [ -f tests/fuzz/"$name".dict ]; then
    dict=(-dict=tests/fuzz/"$name".dict)
  fi
  echo "== fuzz_$name for ${seconds}s (max_len $len${dict:+, ${dict[0]#-dict=}})"
  status=0
  build-fuzz/fuzz_"$name" -max_total_time="$seconds" -max_len="$len" -rss_limit_mb=2048 \
    -timeout=30 -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" "${dict[@]}" \
    "$work/$name/corpus" || status=$?
  if [ "$status" -ne 0 ]; then
    mkdir -p tests/fuzz/crashes/"$name"
    found=("$work/$name/artifacts"/*)
    if [ -e "${found[0]}" ]; then
      cp "${found[@]}" tests/fuzz/crashes/"$name"/
      echo "fuzz_$name: finding copied to tests/fuzz/crashes/$name/: ${found[*]##*/}" >&2
    fi
    echo "fuzz_$name failed with status $status" >&2
    exit "$status"
  fi
  if [ "${KEEP_CORPUS:-0}" = 1 ]; then
    before=$(find tests/fuzz/corpus/"$name" -type f | wc -l)
    build-fuzz/fuzz_"$name" -merge=1 -max_len="$len" -rss_limit_mb=2048 -timeout=30 \
      tests/fuzz/corpus/"$name" "$work/$name/corpus"
    after=$(find tests/fuzz/corpus/"$name" -type f | wc -l)
    echo "fuzz_$name: $((after - before)) new inputs kept in tests/fuzz/corpus/$name/"
  fi
done
echo "no findings in ${targets[*]}"
