// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The GIF encoder on frames made of the input: giflib reads back every file it writes, with one
// image per frame inside the screen, and the frames composed by the GIF rules (drawn over what
// is shown, transparent pixels letting it through, the background restored where asked) are
// the frames given. ImageMagick checks the same in tst_animation; here the inputs are hostile.
#include "export/gifwriter.h"

#include <QBuffer>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <gif_lib.h>
#include <vector>

namespace {

struct Reader
{
    const QByteArray *bytes;
    qsizetype at = 0;
};

int readBytes(GifFileType *gif, GifByteType *out, int length)
{
    auto *reader = static_cast<Reader *>(gif->UserData);
    const int n = int(std::min<qsizetype>(length, reader->bytes->size() - reader->at));
    std::memcpy(out, reader->bytes->constData() + reader->at, size_t(n));
    reader->at += n;
    return n;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 3)
        return 0;
    const int width = data[0] % 24 + 1;
    const int height = data[1] % 24 + 1;
    const int colours = data[2] % 255 + 1;
    const size_t pixels = size_t(width) * size_t(height);
    const size_t frames = std::min<size_t>((size - 3) / pixels, 12);
    if (frames == 0)
        return 0;

    GifWriter::Settings settings;
    settings.size = QSize(width, height);
    for (int i = 0; i < colours; ++i)
        settings.colours.append(qRgb(i, (i * 7) & 0xFF, 255 - i));
    std::vector<QImage> drawn;
    for (size_t k = 0; k < frames; ++k) {
        QImage frame(width, height, QImage::Format_ARGB32);
        const uint8_t *bytes = data + 3 + k * pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const uint8_t v = bytes[size_t(y) * size_t(width) + size_t(x)];
                frame.setPixel(x, y, v == 255 ? 0u : settings.colours[v % colours]);
            }
        drawn.push_back(frame);
    }

    QByteArray file;
    {
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        GifWriter writer(buffer, settings);
        check(writer.begin());
        for (const QImage &frame : drawn)
            check(writer.addFrame(frame));
        check(writer.finish());
    }

    Reader reader{&file};
    int error = 0;
    GifFileType *gif = DGifOpen(&reader, readBytes, &error);
    check(gif && DGifSlurp(gif) == GIF_OK);
    check(gif->SWidth == width && gif->SHeight == height && gif->SColorMap);
    check(size_t(gif->ImageCount) == frames);
    // Composed by the rules, starting from a transparent screen.
    std::vector<int> shown(pixels, -1);
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage &image = gif->SavedImages[k];
        const GifImageDesc &d = image.ImageDesc;
        check(d.Left >= 0 && d.Top >= 0 && d.Width > 0 && d.Height > 0 &&
              d.Left + d.Width <= width && d.Top + d.Height <= height && !d.ColorMap);
        GraphicsControlBlock control;
        check(DGifSavedExtensionToGCB(gif, k, &control) == GIF_OK);
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const int index = image.RasterBits[y * d.Width + x];
                if (index != control.TransparentColor)
                    shown[size_t(d.Top + y) * size_t(width) + size_t(d.Left + x)] = index;
            }
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const QRgb expected = drawn[size_t(k)].pixel(x, y);
                const int index = shown[size_t(y) * size_t(width) + size_t(x)];
                if (qAlpha(expected) == 0) {
                    check(index < 0);
                } else {
                    check(index >= 0 && index < gif->SColorMap->ColorCount);
                    const GifColorType &c = gif->SColorMap->Colors[index];
                    check(qRgb(c.Red, c.Green, c.Blue) == expected);
                }
            }
        if (control.DisposalMode == DISPOSE_BACKGROUND) {
            for (int y = 0; y < d.Height; ++y)
                for (int x = 0; x < d.Width; ++x)
                    shown[size_t(d.Top + y) * size_t(width) + size_t(d.Left + x)] = -1;
        }
    }
    DGifCloseFile(gif, &error);
    return 0;
}
