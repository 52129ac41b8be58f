// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/papers.h"

const std::array<Paper, 3> Papers = {{
    {"a4", "A4", 210.0, 297.0, QPageSize::A4},
    {"a3", "A3", 297.0, 420.0, QPageSize::A3},
    {"letter", "Letter", 215.9, 279.4, QPageSize::Letter},
}};

const Paper *PaperByKey(const QString &key)
{
    for (const Paper &paper : Papers) {
        if (key == QLatin1String(paper.key))
            return &paper;
    }
    return nullptr;
}
