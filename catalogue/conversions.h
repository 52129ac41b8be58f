// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArrayView>
#include <cstdint>

// The count conversion: the whole text as a 32-bit signed decimal integer, optionally preceded
// by blanks and a sign, nothing after the digits. Anything else fails with
// "'text' ist kein gültiger Integerwert", a long text cut as QuotedText cuts it.
std::int32_t StrToInt(QByteArrayView text);
// The same conversion without the error: false when the text is no such integer.
bool TryStrToInt(QByteArrayView text, std::int32_t &value);

// One number of a vertex line: leading blanks skipped, then in full an optional sign, digits with
// an optional '.' and more digits (at least one character; "." alone is 0), and an optional
// exponent. Anything else, or a value beyond the range of a double, gives 0.0. The decimal point
// is '.' whatever the locale.
double VertexNumber(QByteArrayView field);

// Splits a vertex line at its first two blanks into x, y and the rest (z). Never fails: a field
// that is no number gives 0.0. All three are always assigned.
void ParseVertexLine(QByteArrayView line, double &x, double &y, double &z);
