// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "catalogue/conversions.h"

#include "common/error.h"

#include <charconv>
#include <limits>

// Hand-written rather than QByteArray::toInt or strtol: both accept forms the catalogue format
// refuses (trailing blanks, other bases), and the C library's parsers follow the user's locale.

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

bool TryStrToInt(QByteArrayView text, std::int32_t &value)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == n)
        return false;
    const std::int64_t limit = negative ? -std::int64_t(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        if (!isDigit(text[i]))
            return false;
        magnitude = magnitude * 10 + (text[i] - '0');
        if (magnitude > limit)
            return false;
    }
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    return true;
}

std::int32_t StrToInt(QByteArrayView text)
{
    std::int32_t value = 0;
    if (!TryStrToInt(text, value)) {
        throw KantoraError(
            QStringLiteral("'%1' ist kein gültiger Integerwert").arg(QuotedText(text)));
    }
    return value;
}

double VertexNumber(QByteArrayView field)
{
    qsizetype i = 0;
    const qsizetype n = field.size();
    while (i < n && field[i] == ' ')
        ++i;
    const qsizetype signPos = i;
    if (i < n && (field[i] == '+' || field[i] == '-'))
        ++i;
    const qsizetype mantissaStart = i;
    bool digits = false;
    while (i < n && isDigit(field[i])) {
        ++i;
        digits = true;
    }
    if (i < n && field[i] == '.') {
        ++i;
        while (i < n && isDigit(field[i])) {
            ++i;
            digits = true;
        }
    }
    if (i == mantissaStart)
        return 0.0;
    if (i < n && (field[i] == 'e' || field[i] == 'E')) {
        ++i;
        if (i < n && (field[i] == '+' || field[i] == '-'))
            ++i;
        const qsizetype exponentStart = i;
        while (i < n && isDigit(field[i]))
            ++i;
        if (i == exponentStart)
            return 0.0;
    }
    if (i != n)
        return 0.0;

    const bool negative = signPos < mantissaStart && field[signPos] == '-';
    if (!digits)
        return negative ? -0.0 : 0.0;
    double value = 0.0;
    const char *first = field.data() + mantissaStart;
    const auto [end, error] = std::from_chars(first, field.data() + n, value);
    if (error != std::errc() || end != field.data() + n)
        return 0.0;
    return negative ? -value : value;
}

void ParseVertexLine(QByteArrayView line, double &x, double &y, double &z)
{
    QByteArrayView rest = line;
    qsizetype blank = rest.indexOf(' ');
    x = VertexNumber(blank > 0 ? rest.first(blank) : QByteArrayView());
    if (blank >= 0)
        rest = rest.sliced(blank + 1);
    blank = rest.indexOf(' ');
    y = VertexNumber(blank > 0 ? rest.first(blank) : QByteArrayView());
    if (blank >= 0)
        rest = rest.sliced(blank + 1);
    z = VertexNumber(rest);
}
