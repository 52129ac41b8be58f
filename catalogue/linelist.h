// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

// An ordered list of byte strings, as the catalogue texts are read: no character-set conversion.
class LineList
{
public:
    int count() const { return static_cast<int>(m_lines.size()); }
    // Fails with "Listenindex überschreitet das Maximum (i)" outside 0..count()-1.
    const QByteArray &at(int index) const;
    // Index of the first line equal to text, compared as whole lines with ASCII letter case
    // ignored; -1 if there is none.
    int indexOf(QByteArrayView text) const;

    // Replaces the content by the lines of text: CR LF, a lone CR and a lone LF each end one
    // line, the line end is not part of the line, a final line end adds no empty line, and a
    // NUL byte ends the text.
    void setText(QByteArrayView text);
    void clear() { m_lines.clear(); }

private:
    QList<QByteArray> m_lines;
};
