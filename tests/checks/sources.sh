# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
# The C++ files of the project under a source root, one per line: every .h and .cpp outside the
# build folders, the fuzz corpora and Git's own.
# shellcheck shell=bash
cpp_sources() {
    (cd "$1" && find . \( -path './build*' -o -path './.git' -o -path './tests/fuzz/corpus' \
        -o -path './tests/fuzz/crashes' -o -path './out' -o -path './.cache' \) -prune \
        -o -type f \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | LC_ALL=C sort)
}
