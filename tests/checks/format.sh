#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Fails, naming them, when C++ files are not as clang-format leaves them under the root's
# .clang-format.
#   format.sh <source-root>
set -euo pipefail
ROOT="$(cd "${1:?usage: format.sh <source-root>}" && pwd)"
# shellcheck source=sources.sh
source "$(dirname "$0")/sources.sh"

command -v clang-format >/dev/null ||
    { echo "clang-format is needed (scripts/setup.sh test installs it)" >&2; exit 1; }
[ -f "$ROOT/.clang-format" ] || { echo "no .clang-format in $ROOT" >&2; exit 1; }

mapfile -t files < <(cpp_sources "$ROOT")
[ ${#files[@]} -gt 0 ] || { echo "no C++ files under $ROOT" >&2; exit 1; }
cd "$ROOT"
# One run for all files; each complaint starts with the file's name.
report="$(clang-format --style=file --dry-run --Werror "${files[@]}" 2>&1)" && status=0 || status=$?
mapfile -t unformatted < <(printf '%s\n' "$report" |
    sed -nE 's|^([^:]+):[0-9]+:[0-9]+: error: .*|\1|p' | LC_ALL=C sort -u)
if [ "$status" -ne 0 ] && [ ${#unformatted[@]} -eq 0 ]; then
    printf '%s\n' "$report" >&2
    exit 1
fi
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "not formatted by .clang-format (clang-format -i FILE mends it):" >&2
    printf '  %s\n' "${unformatted[@]}" >&2
    exit 1
fi
echo "${#files[@]} C++ files formatted"
