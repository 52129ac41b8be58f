// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "catalogue/linelist.h"

#include "common/error.h"

const QByteArray &LineList::at(int index) const
{
    if (index < 0 || index >= count())
        throw KantoraError(QStringLiteral("Listenindex überschreitet das Maximum (%1)").arg(index));
    return m_lines[index];
}

int LineList::indexOf(QByteArrayView text) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QByteArray &line = m_lines[i];
        if (line.size() == text.size() &&
            qstrnicmp(line.constData(), line.size(), text.data(), text.size()) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

void LineList::setText(QByteArrayView text)
{
    const qsizetype nul = text.indexOf('\0');
    if (nul >= 0)
        text = text.first(nul);

    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype end = text.size();
    while (start < end) {
        qsizetype stop = start;
        while (stop < end && text[stop] != '\r' && text[stop] != '\n')
            ++stop;
        lines.append(text.sliced(start, stop - start).toByteArray());
        if (stop < end && text[stop] == '\r' && stop + 1 < end && text[stop + 1] == '\n')
            ++stop;
        start = stop + 1;
    }
    m_lines = std::move(lines);
}
