#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Fails when a file of one layer includes a header of a higher layer. Layers, low to high:
#   common < catalogue < model < render < viewer < export < net, measure < cli < ui
# net and measure sit on export and may include each other; tools/, tests/ and bench/ may
# include every layer. A folder with C++ files that is in neither list fails too, so that a new
# folder gets its place here.
#   layers.sh <source-root>
set -euo pipefail
ROOT="$(cd "${1:?usage: layers.sh <source-root>}" && pwd)"
# shellcheck source=sources.sh
source "$(dirname "$0")/sources.sh"

declare -A rank=([common]=0 [catalogue]=1 [model]=2 [render]=3 [viewer]=4 [export]=5
    [net]=6 [measure]=6 [cli]=7 [ui]=8)
declare -A free=([tools]=1 [tests]=1 [bench]=1)

mapfile -t files < <(cpp_sources "$ROOT")
[ ${#files[@]} -gt 0 ] || { echo "no C++ files under $ROOT" >&2; exit 1; }
faults=0
for f in "${files[@]}"; do
    layer="${f%%/*}"
    [ -n "${free[$layer]:-}" ] && continue
    if [ "$layer" = "$f" ] || [ -z "${rank[$layer]+set}" ]; then
        echo "$f: folder $layer has no layer in tests/checks/layers.sh" >&2
        faults=$((faults + 1))
        continue
    fi
    while IFS=: read -r line target; do
        included="${target%%/*}"
        if [ -z "${rank[$included]+set}" ]; then
            [ -n "${free[$included]:-}" ] || continue
            echo "$f:$line: includes $target from $included/, which no layer may include" >&2
            faults=$((faults + 1))
        elif [ "${rank[$included]}" -gt "${rank[$layer]}" ]; then
            echo "$f:$line: $layer/ includes $target of the higher layer $included/" >&2
            faults=$((faults + 1))
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*/' "$ROOT/$f" |
        sed -E 's|^([0-9]+):[^"]*"([^"]*)".*|\1:\2|' || true)
done
[ "$faults" -eq 0 ] || { echo "$faults layering faults" >&2; exit 1; }
echo "${#files[@]} C++ files keep to their layers"
