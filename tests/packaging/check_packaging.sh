#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# Builds the Debian package from a build folder into a temporary folder and checks it as a user's
# system would see it: the file list and modes, the control fields and the dependencies found by
# dpkg-shlibdeps, the menu entry and the AppStream metadata as shipped, the icons, the manual
# page and the changelog, the hardening of the binary, the licence, and lintian.
#   check_packaging.sh <cpack> <build-dir> <version>
set -euo pipefail

cpack="${1:?usage: check_packaging.sh <cpack> <build-dir> <version>}"
build="$(cd "${2:?}" && pwd)"
version="${3:?}"
sizes=(16 22 24 32 48 64 128 256 512)
appstream_id=org.example.kantora

for tool in "$cpack" dpkg dpkg-deb dpkg-shlibdeps dpkg-parsechangelog lintian \
    desktop-file-validate appstreamcli lexgrog file hardening-check readelf python3 licensecheck; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (scripts/setup.sh test installs it)"
        exit 77
    fi
done

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
ok() { echo "ok: $*"; }
# section, then passed MESSAGE: says ok when no check between them failed
section() { before=$failures; }
passed() {
    if [ "$failures" -eq "$before" ]; then ok "$*"; fi
}

work="$(mktemp -d /tmp/kantora-packaging.XXXXXX)"
trap 'rm -rf "$work"' EXIT
# die MESSAGE: cpack's log, then the failure, and no further checks
die() {
    cat "$work/cpack.log" >&2
    echo "FAIL: $*" >&2
    exit 1
}

"$cpack" --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >"$work/cpack.log" 2>&1 ||
    die "cpack could not build the package"
deb="$work/out/kantora_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || { ls "$work/out" >&2; die "cpack did not write ${deb##*/}"; }
echo "package ${deb##*/}, $(stat -c %s "$deb") bytes"

# --- Control fields ---------------------------------------------------------------------------
section
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = kantora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
case "$(field Section)" in science | graphics) ;; *) fail "Section is '$(field Section)'" ;; esac
[[ "$(field Maintainer)" =~ ^[^\<]+\ \<[^@\>]+@[^\>]+\>$ ]] || fail "Maintainer '$(field Maintainer)'"
[ -n "$(field Description)" ] || fail "no Description"
depends="$(field Depends)"
echo "Depends: $depends"
# From dpkg-shlibdeps: the libraries the binary links, with versions; and the two run-time
# packages no library reveals.
for package in libqt6widgets6 libqt6gui6 libqt6core6 zlib1g libgif7 libspng0 libc6; do
    [[ ", $depends," =~ ,\ $package\ \(\>=\ [^\)]+\), ]] ||
        fail "Depends lacks a versioned $package (dpkg-shlibdeps did not run?)"
done
for package in fonts-dejavu-core qt6-translations-l10n; do
    [[ ", $depends," == *", $package,"* ]] || fail "Depends lacks $package"
done
passed "control fields and dependencies"

# --- File list --------------------------------------------------------------------------------
dpkg-deb -c "$deb" >"$work/contents"
# mode owner path, with the leading "./" dropped.
awk '{ p = $6; sub(/^\.\//, "", p); print $1, $2, p }' "$work/contents" >"$work/list"
expect() {
    local mode=$1 path=$2
    grep -qxF -- "$mode root/root $path" "$work/list" || fail "the package lacks $path with mode $mode"
}
section
expect -rwxr-xr-x usr/bin/kantora
expect -rw-r--r-- usr/share/applications/kantora.desktop
for size in "${sizes[@]}"; do
    expect -rw-r--r-- "usr/share/icons/hicolor/${size}x$size/apps/kantora.png"
done
expect -rw-r--r-- usr/share/icons/hicolor/scalable/apps/kantora.svg
expect -rw-r--r-- "usr/share/metainfo/$appstream_id.metainfo.xml"
expect -rw-r--r-- usr/share/man/man1/kantora.1.gz
expect -rw-r--r-- usr/share/doc/kantora/copyright
expect -rw-r--r-- usr/share/doc/kantora/changelog.gz
awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { print "FAIL: directory", $3, "has mode", $1 }' \
    "$work/list" | grep . >&2 && fail "directories that are not 0755"
grep -v ' root/root ' "$work/list" | grep . >&2 && fail "files not owned by root"
passed "file list: binary, menu entry, $((${#sizes[@]} + 1)) icons, metainfo, manual page, copyright, changelog"

# --- The files as shipped ---------------------------------------------------------------------
root="$work/root"
dpkg-deb -x "$deb" "$root"
share="$root/usr/share"

section
desktop="$share/applications/kantora.desktop"
if ! desktop-file-validate "$desktop" >"$work/dfv" 2>&1 || grep -qE 'error|warning' "$work/dfv"; then
    cat "$work/dfv" >&2
    fail "desktop-file-validate"
fi
exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")"
[ -x "$root/usr/bin/$exec_name" ] || fail "the menu entry starts '$exec_name', which the package lacks"
icon_name="$(sed -n 's/^Icon=//p' "$desktop")"
[ -f "$share/icons/hicolor/48x48/apps/$icon_name.png" ] || fail "the menu entry's icon '$icon_name' is not in the package"
passed "desktop-file-validate; the entry's command and icon are in the package"

section
metainfo="$share/metainfo/$appstream_id.metainfo.xml"
# Pedantic hints are shown too and fail as well: the file has none, so any is new.
if ! appstreamcli validate --no-net --strict --pedantic "$metainfo" >"$work/asv" 2>&1 ||
    grep -qE '^[EWIP]: ' "$work/asv"; then
    cat "$work/asv" >&2
    fail "appstreamcli validate --no-net --strict --pedantic"
fi
grep -qxF '  <project_license>GPL-3.0-or-later</project_license>' "$metainfo" ||
    fail "the metainfo's project_license is not GPL-3.0-or-later"
grep -qE 'https?://' <(grep -v -e '<metadata_license>' -e 'xmlns' "$metainfo") &&
    fail "the metainfo names a web address: $(grep -oE 'https?://[^<" ]+' "$metainfo" | head -1)"
grep -qF "<launchable type=\"desktop-id\">kantora.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch kantora.desktop"
grep -qF "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
passed "appstreamcli validate --no-net --strict --pedantic; GPL-3.0-or-later, no web address, launchable and release $version"

section
for size in "${sizes[@]}"; do
    png="$share/icons/hicolor/${size}x$size/apps/kantora.png"
    file -b "$png" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" ||
        fail "${size}x$size icon: $(file -b "$png")"
done
svg="$share/icons/hicolor/scalable/apps/kantora.svg"
if ! grep -q '<svg xmlns="http://www.w3.org/2000/svg"' "$svg" || ! grep -q '<polygon ' "$svg"; then
    fail "the scalable icon holds no SVG polygons"
fi
passed "icon sizes match their folders; the scalable icon is SVG"

section
man="$share/man/man1/kantora.1.gz"
lexgrog "$man" | grep -q ': "kantora - ' || fail "lexgrog finds no NAME line: $(lexgrog "$man" 2>&1)"
grep -qF ".TH KANTORA 1 " <(zcat "$man") || fail "the manual page has no .TH KANTORA 1"
grep -qF "Kantora $version" <(zcat "$man") || fail "the manual page does not name version $version"
# The headings of Debian's German manual pages, in their usual order.
headings="$(zcat "$man" | sed -n 's/^\.SH "\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' | tr '\n' '|')"
[[ "$headings" =~ ^BEZEICHNUNG\|ÜBERSICHT\|BESCHREIBUNG\|OPTIONEN\| ]] ||
    fail "the manual page does not start with BEZEICHNUNG, ÜBERSICHT, BESCHREIBUNG, OPTIONEN: $headings"
for heading in 'EXIT\-STATUS' UMGEBUNG DATEIEN 'SIEHE AUCH'; do
    [[ "|$headings" == *"|$heading|"* ]] || fail "the manual page has no heading $heading"
done
zcat "$share/doc/kantora/changelog.gz" >"$work/changelog"
changelog_version="$(dpkg-parsechangelog -l "$work/changelog" -S Version)" || true
[ "$changelog_version" = "$version" ] || fail "the newest changelog entry is '$changelog_version'"
passed "manual page (lexgrog, German headings) and changelog"

# --- The binary's hardening ---------------------------------------------------------------------
section
binary="$root/usr/bin/kantora"
readelf -d "$binary" >"$work/dynamic"
grep -E '\((RUNPATH|RPATH)\)' "$work/dynamic" >&2 && fail "the installed binary has a search path"
# Debian 12's C start files carry no IBT/SHSTK note, so no program linked there has control flow
# protection (/usr/bin/ls neither); the other checks are all required.
if ! hardening-check --nocfprotection --verbose "$binary" >"$work/hardening" 2>&1; then
    # Fortify is judged from the functions called: a program whose buffer sizes are never known
    # at compile time keeps only unchecked calls and is reported as unprotected (the tool's manual
    # calls this a false alarm). Then every file compiled into the binary must have had the flag.
    if grep -E ': no' "$work/hardening" | grep -v '(ignored)$' |
        grep -qv 'Fortify Source functions: no, only unprotected'; then
        cat "$work/hardening" >&2
        fail "hardening-check"
    elif ! python3 - "$build/compile_commands.json" <<'PY'
import json, sys
commands = json.load(open(sys.argv[1]))
project = [c for c in commands if "/_deps/" not in c["file"]]
missing = [c["file"] for c in project if "-D_FORTIFY_SOURCE=2" not in c["command"]
           or "-fstack-protector-strong" not in c["command"]]
print(f"{len(project) - len(missing)} of {len(project)} files compiled with FORTIFY and the stack protector")
sys.exit(1 if missing or not project else 0)
PY
    then
        cat "$work/hardening" >&2
        fail "files compiled without -D_FORTIFY_SOURCE=2"
    fi
fi
grep -E 'Stack protected: yes' "$work/hardening" >/dev/null || fail "no stack protector"
passed "hardening-check: PIE, stack protector, FORTIFY, RELRO, BIND_NOW; no RUNPATH"

# --- The licence of the sources ---------------------------------------------------------------
# Every source file and script carries the licence in its first lines, as licensecheck reads it.
section
source_root="${KANTORA_SOURCE_ROOT:-$(cd "$(dirname "$0")/../.." && pwd)}"
(cd "$source_root" && find . \( -path './build*' -o -path './.git' -o -path './tests/fuzz/corpus' \
    -o -path './tests/fuzz/crashes' -o -path './.cache' \) -prune -o -type f \
    \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.cmake' -o -name '*.py' \
    -o -name CMakeLists.txt -o -path ./.ci/run \) -print | sed 's|^\./||' | LC_ALL=C sort) \
    >"$work/sources"
(cd "$source_root" && xargs -d '\n' licensecheck --lines 4 <"$work/sources") >"$work/licences"
grep -v ': \(\*No copyright\* \)\{0,1\}GNU General Public License v3\.0 or later$' "$work/licences" |
    grep . >&2 && fail "files licensecheck does not find GPL-3.0-or-later in"
while IFS= read -r file; do
    head -n 2 "$source_root/$file" | grep -qxE '(//|#) SPDX-License-Identifier: GPL-3\.0-or-later' ||
        fail "$file has no SPDX line at its top"
done <"$work/sources"
passed "licensecheck: GPL-3.0-or-later in all $(wc -l <"$work/sources") source files and scripts, each with its SPDX line"

# Pedantic tags and warnings fail too: there are none today, and a new one should be looked at.
if lintian --pedantic --fail-on error,warning,pedantic --display-info --tag-display-limit 0 "$deb" \
    >"$work/lintian" 2>&1; then
    ok "lintian --pedantic: no errors, no warnings, no pedantic tags"
else
    fail "lintian"
fi
grep -v 'running with root privileges' "$work/lintian" || true

if [ "$failures" -gt 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
fi
echo "all packaging checks passed"
