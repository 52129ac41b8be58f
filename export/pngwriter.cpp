// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/pngwriter.h"

#include <QIODevice>
#include <QImage>
#include <QSysInfo>
#include <QtEndian>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <spng.h>
#include <vector>
#include <zlib.h>

namespace {

struct ContextFree
{
    void operator()(spng_ctx *context) const { spng_ctx_free(context); }
};

// The resolution the picture states: the image's own, in dots per metre, as Qt writes it.
spng_phys resolutionOf(const QImage &image)
{
    spng_phys phys{};
    phys.ppu_x = std::uint32_t(std::max(0, image.dotsPerMeterX()));
    phys.ppu_y = std::uint32_t(std::max(0, image.dotsPerMeterY()));
    phys.unit_specifier = 1; // metre
    return phys;
}

// One row of 0xAARRGGBB words as the bytes R, G, B, A; forceAlpha makes every pixel opaque.
void toRgba(const std::uint32_t *from, unsigned char *to, int width, std::uint32_t forceAlpha)
{
    for (int x = 0; x < width; ++x) {
        const std::uint32_t p = from[x] | forceAlpha;
        std::uint32_t bytes;
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            // 0xBBGGRRAA turned by a byte: 0xAABBGGRR, stored R first.
            const std::uint32_t swapped = qbswap(p);
            bytes = (swapped >> 8) | (swapped << 24);
        } else {
            bytes = (p << 8) | (p >> 24);
        }
        std::memcpy(to + 4 * x, &bytes, 4);
    }
}

} // namespace

QByteArray EncodePng(const QImage &source)
{
    if (source.isNull())
        return QByteArray();
    const bool opaque = source.format() == QImage::Format_RGB32;
    const QImage image = opaque || source.format() == QImage::Format_ARGB32
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32);
    const std::unique_ptr<spng_ctx, ContextFree> context(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!context)
        return QByteArray();
    spng_ctx *const ctx = context.get();
    spng_ihdr header{};
    header.width = std::uint32_t(image.width());
    header.height = std::uint32_t(image.height());
    header.bit_depth = 8;
    header.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_phys phys = resolutionOf(image);
    // Flat areas and long runs of one colour: rows differenced from the row above leave runs of
    // zeros, which run-length matching packs about as small as zlib's default level, in a
    // fraction of the time.
    if (spng_set_option(ctx, SPNG_ENCODE_TO_BUFFER, 1) != 0 || spng_set_ihdr(ctx, &header) != 0 ||
        ((phys.ppu_x > 0 || phys.ppu_y > 0) && spng_set_phys(ctx, &phys) != 0) ||
        spng_set_option(ctx, SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_UP) != 0 ||
        spng_set_option(ctx, SPNG_IMG_COMPRESSION_STRATEGY, Z_RLE) != 0 ||
        spng_encode_image(ctx, nullptr, 0, SPNG_FMT_PNG,
                          SPNG_ENCODE_PROGRESSIVE | SPNG_ENCODE_FINALIZE) != 0) {
        return QByteArray();
    }
    std::vector<unsigned char> row(std::size_t(image.width()) * 4);
    const std::uint32_t forceAlpha = opaque ? 0xFF000000u : 0u;
    for (int y = 0; y < image.height(); ++y) {
        toRgba(reinterpret_cast<const std::uint32_t *>(image.constScanLine(y)), row.data(),
               image.width(), forceAlpha);
        const int status = spng_encode_row(ctx, row.data(), row.size());
        if (status != 0 && !(status == SPNG_EOI && y + 1 == image.height()))
            return QByteArray();
    }
    std::size_t size = 0;
    int error = 0;
    void *const png = spng_get_png_buffer(ctx, &size, &error);
    if (png == nullptr || error != 0) {
        std::free(png);
        return QByteArray();
    }
    QByteArray bytes(static_cast<const char *>(png), qsizetype(size));
    std::free(png);
    return bytes;
}

bool WritePng(const QImage &image, QIODevice &device)
{
    const QByteArray bytes = EncodePng(image);
    return !bytes.isEmpty() && device.write(bytes) == bytes.size();
}
