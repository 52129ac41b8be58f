#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Installs on Debian 12 what Kantora needs for one purpose, when it is missing:
#   scripts/setup.sh run    building and running the program (scripts/run.sh)
#   scripts/setup.sh test   that, and everything the tests, the benchmarks, the fuzzing and the
#                           packaging check use (scripts/test.sh)
# As root it installs with apt-get; otherwise through sudo. Without sudo it names the missing
# packages and the command to run as root, and fails.
set -euo pipefail

usage() {
  echo "usage: scripts/setup.sh run|test" >&2
  exit 2
}
[ $# -eq 1 ] || usage

# Compiler, CMake, Qt, zlib, giflib and libspng headers, the font the window asks for, Qt's German
# texts. The X11 and offscreen platform plugins come with libqt6gui6, which qt6-base-dev pulls in.
run_packages=(
  build-essential cmake pkg-config
  qt6-base-dev libgl-dev zlib1g-dev libgif-dev libspng-dev
  fonts-dejavu-core qt6-translations-l10n
)
test_packages=(
  # bench/: Google Benchmark, GNU time and the X DAMAGE client library (frames shown) for
  # bench/measure_program.sh, python3 for bench/check_ratios.sh.
  libbenchmark-dev time python3 libxcb-damage0-dev
  # scripts/fuzz.sh: clang with libFuzzer and the sanitizer run-time.
  clang libclang-rt-14-dev
  # The source checks: every C++ file as .clang-format leaves it.
  clang-format
  # Real-window tests and measurements under Xvfb; xclip reads what the window copied, openbox
  # is the window manager some of them run under.
  xvfb xauth xdotool x11-utils xclip openbox
  # The catalogue parser is also tested under a German locale.
  locales
  # The accessibility test: a private D-Bus session, the AT-SPI bus and registry, and pyatspi
  # for the system Python.
  dbus-daemon at-spi2-core python3-pyatspi gir1.2-atspi-2.0 python3-gi
  # Export tests: mesh checks, an independent SVG renderer, and ImageMagick's identify for a
  # picture's resolution; the nets' checks read PDFs and polygons with poppler and shapely.
  admesh librsvg2-bin imagemagick poppler-utils python3-shapely
  # Animation tests: two independent GIF readers (gifsicle, and ImageMagick above).
  gifsicle
  # The packaging check: validators, package tools, lintian, hardening-check (devscripts) and
  # licensecheck.
  desktop-file-utils appstream dpkg-dev lintian file man-db devscripts licensecheck
)

case "$1" in
  run) packages=("${run_packages[@]}") ;;
  test) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) usage ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

# The tests read numbers under de_DE.UTF-8, where the C library takes "," as the decimal point.
need_locale=false
if [ "$1" = test ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  need_locale=true
fi

[ ${#missing[@]} -gt 0 ] || $need_locale || exit 0

# What root has to run, as one line that can be pasted.
install_command="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
locale_command="sed -i 's/^# *de_DE.UTF-8 UTF-8/de_DE.UTF-8 UTF-8/' /etc/locale.gen && (grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' >>/etc/locale.gen) && locale-gen"

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null; then
  as_root=(sudo)
else
  what=() todo=()
  if [ ${#missing[@]} -gt 0 ]; then
    what+=("missing Debian packages: ${missing[*]}")
    todo+=("$install_command")
  fi
  if $need_locale; then
    what+=("the de_DE.UTF-8 locale is not generated")
    todo+=("$locale_command")
  fi
  joined_what="$(printf '%s; ' "${what[@]}")"
  joined_todo="$(printf ' && %s' "${todo[@]}")"
  echo "setup.sh: ${joined_what%; } and sudo is not available; run as root: ${joined_todo# && }" >&2
  exit 1
fi

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  "${as_root[@]}" apt-get update
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing[@]}"
fi
if $need_locale; then
  echo "Generating the de_DE.UTF-8 locale"
  "${as_root[@]}" sh -c "$locale_command"
fi
