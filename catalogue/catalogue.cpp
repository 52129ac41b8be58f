// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "catalogue/catalogue.h"

#include "common/error.h"

#include <QBuffer>
#include <charconv>
#include <limits>
#include <zlib.h>

namespace {

KantoraError inflateError()
{
    return KantoraError(QStringLiteral("Fehler"));
}

// Releases the inflater on every path out of InflateResourceToStream.
struct Inflater
{
    z_stream stream{};
    bool open = false;
    ~Inflater()
    {
        if (open)
            inflateEnd(&stream);
    }
};

} // namespace

void InflateResourceToStream(QIODevice &source, QBuffer &target)
{
    const qint64 size = source.size() - source.pos();
    if (size > 0) {
        if (size > std::numeric_limits<uInt>::max() / 2)
            throw inflateError();
        const QByteArray packed = source.read(size);
        if (packed.size() != size)
            throw inflateError();

        const qsizetype delta = (packed.size() + 255) / 256 * 256;
        QByteArray unpacked(delta, Qt::Uninitialized);
        Inflater inflater;
        z_stream &z = inflater.stream;
        z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
        z.avail_in = static_cast<uInt>(packed.size());
        if (inflateInit(&z) != Z_OK)
            throw inflateError();
        inflater.open = true;

        for (;;) {
            const uLong done = z.total_out;
            z.next_out = reinterpret_cast<Bytef *>(unpacked.data()) + done;
            z.avail_out = static_cast<uInt>(unpacked.size() - static_cast<qsizetype>(done));
            const int result = inflate(&z, Z_NO_FLUSH);
            if (result == Z_STREAM_END)
                break;
            if (result != Z_OK && result != Z_BUF_ERROR)
                throw inflateError();
            if (z.avail_out != 0) {
                // Input used up before the end of the stream: truncated.
                throw inflateError();
            }
            if (unpacked.size() > std::numeric_limits<uInt>::max() - delta)
                throw inflateError();
            unpacked.resize(unpacked.size() + delta);
        }
        unpacked.truncate(static_cast<qsizetype>(z.total_out));

        const qint64 position = target.pos();
        target.seek(target.size());
        target.write(unpacked);
        target.seek(position);
    }
    target.seek(0);
}

void LoadCatalogueResource(LineList &list, const QString &name, const ResourceTable &resources)
{
    const std::optional<QByteArrayView> bytes = resources.find(name);
    if (!bytes)
        throw KantoraError(QStringLiteral("Ressource %1 wurde nicht gefunden").arg(name));

    QByteArray raw = QByteArray::fromRawData(bytes->data(), bytes->size());
    QBuffer resourceStream(&raw);
    resourceStream.open(QIODevice::ReadOnly);
    QBuffer memoryStream;
    memoryStream.open(QIODevice::ReadWrite);
    InflateResourceToStream(resourceStream, memoryStream);
    const QByteArray &text = memoryStream.buffer();
    list.setText(QByteArrayView(text).sliced(memoryStream.pos()));
}

CatalogueKey::CatalogueKey(int id)
{
    m_text[0] = '[';
    char *const end = std::to_chars(m_text.data() + 1, m_text.data() + m_text.size() - 1, id).ptr;
    *end = ']';
    m_size = end + 1 - m_text.data();
}
