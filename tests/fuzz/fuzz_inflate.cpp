// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Inflating a resource: the result is what zlib itself makes of the same bytes, a failure is
// "Fehler" and leaves the target and the line list as they were.
#include "catalogue/catalogue.h"
#include "common/error.h"

#include <QBuffer>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <zlib.h>

namespace {

// One complete zlib stream from the start of packed, or nothing; bytes after its end are ignored.
std::optional<QByteArray> referenceInflate(QByteArrayView packed)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return std::nullopt;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.data()));
    z.avail_in = uInt(packed.size());
    QByteArray out;
    char chunk[16384];
    int result = Z_OK;
    do {
        z.next_out = reinterpret_cast<Bytef *>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        out.append(chunk, qsizetype(sizeof chunk - z.avail_out));
    } while (result == Z_OK);
    inflateEnd(&z);
    if (result != Z_STREAM_END)
        return std::nullopt;
    return out;
}

bool isInflateError(const KantoraError &error)
{
    return error.message() == QStringLiteral("Fehler");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView packed(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArray> expected = referenceInflate(packed);

    QByteArray raw = QByteArray::fromRawData(packed.data(), packed.size());
    QBuffer source(&raw);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    bool inflated = true;
    try {
        InflateResourceToStream(source, target);
    } catch (const KantoraError &error) {
        if (!isInflateError(error))
            std::abort();
        inflated = false;
    }
    // An empty source is no stream at all and gives an empty target.
    const bool shouldInflate = size == 0 || expected.has_value();
    if (inflated != shouldInflate || target.pos() != 0)
        std::abort();
    if (inflated && target.buffer() != expected.value_or(QByteArray()))
        std::abort();
    if (!inflated && !target.buffer().isEmpty())
        std::abort();

    // Through the loader: the lines of the inflated text, or the previous content on failure.
    ResourceTable resources;
    resources.add(QStringLiteral("MPOLY1"), packed);
    LineList list;
    list.setText("kept");
    try {
        LoadCatalogueResource(list, QStringLiteral("mpoly1"), resources);
    } catch (const KantoraError &error) {
        if (!isInflateError(error) || inflated)
            std::abort();
        if (list.count() != 1 || list.at(0) != "kept")
            std::abort();
        return 0;
    }
    if (!inflated)
        std::abort();
    LineList direct;
    direct.setText(target.buffer());
    if (direct.count() != list.count())
        std::abort();
    for (int i = 0; i < list.count(); ++i) {
        if (list.at(i) != direct.at(i))
            std::abort();
    }
    return 0;
}
