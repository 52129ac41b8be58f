// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArrayView>
#include <QString>
#include <stdexcept>

// The error every layer throws when something fails on the way (a damaged catalogue, a refused
// solid); only the command line's usage errors, which never leave it, have a type of their own.
// Its message is what the default error handler or the command line shows; it is kept as a
// QString so that the German texts and any byte of a quoted line survive.
class KantoraError : public std::runtime_error
{
public:
    explicit KantoraError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The most bytes of catalogue text a message quotes. A damaged line can be megabytes long, and an
// error box showing all of it freezes the program; a longer text is cut here and ends in "…".
constexpr qsizetype QuoteLimit = 200;

// Catalogue bytes for a message, one character per byte as the text stands.
inline QString QuotedText(QByteArrayView text)
{
    if (text.size() <= QuoteLimit)
        return QString::fromLatin1(text);
    return QString::fromLatin1(text.first(QuoteLimit)) + QChar(0x2026);
}
