// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Line splitting and the line list: no line holds a line end or a NUL, the lines are exactly the
// text before its first NUL without its line ends, and lookups and access stay within the list.
#include "catalogue/linelist.h"
#include "common/error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    LineList list;
    list.setText(text);

    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);
    QByteArray kept;
    for (char c : text) {
        if (c != '\r' && c != '\n')
            kept.append(c);
    }

    QByteArray joined;
    for (int i = 0; i < list.count(); ++i) {
        const QByteArray &line = list.at(i);
        if (line.contains('\r') || line.contains('\n') || line.contains('\0'))
            std::abort();
        joined += line;
        // The first equal line, letter case ignored, is never a later one (the search is
        // linear, so only the first lines are asked for).
        if (i < 64) {
            const int found = list.indexOf(line);
            if (found < 0 || found > i || list.at(found).compare(line, Qt::CaseInsensitive) != 0)
                std::abort();
        }
    }
    if (joined != kept)
        std::abort();
    // Every line end ends one line; only the final one adds none.
    const int ends = int(text.count('\n') + text.count('\r') - text.count("\r\n"));
    const bool openLast = !text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r');
    if (list.count() != ends + (openLast ? 1 : 0))
        std::abort();

    for (int index : {-1, list.count(), list.count() + 1}) {
        try {
            list.at(index);
            std::abort();
        } catch (const KantoraError &error) {
            if (error.message() !=
                QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index))
                std::abort();
        }
    }
    return 0;
}
