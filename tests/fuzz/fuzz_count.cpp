// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The count conversion: both forms agree, the error names the text, and every accepted text is
// what the standard library reads as a 32-bit integer once blanks and a plus sign are dropped.
#include "catalogue/conversions.h"
#include "common/error.h"

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <optional>

namespace {

std::optional<std::int32_t> reference(QByteArrayView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    if (i < text.size() && text[i] == '+') {
        ++i;
        // from_chars would take a second sign after the dropped one.
        if (i == text.size() || text[i] < '0' || text[i] > '9')
            return std::nullopt;
    }
    const char *first = text.data() + i;
    const char *last = text.data() + text.size();
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(first, last, value, 10);
    if (error != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView text(reinterpret_cast<const char *>(data), qsizetype(size));
    std::int32_t tried = 7;
    const bool ok = TryStrToInt(text, tried);
    const std::optional<std::int32_t> expected = reference(text);
    if (ok != expected.has_value() || (ok && tried != *expected))
        std::abort();

    try {
        const std::int32_t converted = StrToInt(text);
        if (!ok || converted != tried)
            std::abort();
    } catch (const KantoraError &error) {
        if (ok)
            std::abort();
        const QString message =
            QStringLiteral("'%1' ist kein gültiger Integerwert").arg(QString::fromLatin1(text));
        if (error.message() != message)
            std::abort();
    }
    return 0;
}
