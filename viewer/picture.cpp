// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "viewer/picture.h"

#include "catalogue/offeredsolids.h"
#include "render/framebitmap.h"
#include "render/svgframe.h"

#include <cmath>

namespace {

// Cleared to a colour that nothing in a frame is drawn with, so that what stays of it is the
// background: no palette colour, not the pen's black, the markers' yellow nor the faces' white.
constexpr TColor BackgroundKey = 0x030201;

FrameRequest frameRequest(const PictureRequest &request)
{
    FrameRequest frame;
    frame.frame = QSize(int(std::lround(request.area.width() * request.ratio)),
                        int(std::lround(request.area.height() * request.ratio)));
    frame.area = request.area;
    frame.mode = request.mode;
    frame.faces = request.faces;
    frame.ratio = request.ratio;
    frame.background = request.transparent ? BackgroundKey : clWhite;
    return frame;
}

} // namespace

QImage RenderPicture(const PolyState &state, const PictureRequest &request)
{
    // The frame's own memory, not a second copy: one picture may take most of the memory.
    QImage picture = FramePicture(RenderFrame(state, frameRequest(request)));
    if (request.transparent) {
        const QRgb key = toRgb32(BackgroundKey);
        for (int y = 0; y < picture.height(); ++y) {
            auto *line = reinterpret_cast<QRgb *>(picture.scanLine(y));
            for (int x = 0; x < picture.width(); ++x) {
                if (line[x] == key)
                    line[x] = 0;
            }
        }
    }
    return picture;
}

const QImage &PictureRenderer::render(const PolyState &state, const PictureRequest &request)
{
    const FrameRequest frame = frameRequest(request);
    m_composer.compose(m_bitmap, state, frame);
    const QImage &drawn = m_bitmap.image();
    if (m_picture.size() != drawn.size())
        m_picture = QImage(drawn.size(), QImage::Format_ARGB32);
    if (m_picture.isNull() || drawn.isNull())
        return m_picture = QImage();
    // What FramePicture does, into the same memory each time; then the background goes.
    const QRgb key = toRgb32(BackgroundKey) | 0xFF000000;
    for (int y = 0; y < drawn.height(); ++y) {
        const auto *from = reinterpret_cast<const QRgb *>(drawn.constScanLine(y));
        auto *to = reinterpret_cast<QRgb *>(m_picture.scanLine(y));
        for (int x = 0, w = drawn.width(); x < w; ++x) {
            const QRgb c = from[x] | 0xFF000000;
            to[x] = request.transparent && c == key ? 0 : c;
        }
    }
    return m_picture;
}

QImage RenderFrame(const PolyState &state, const FrameRequest &request)
{
    FrameBitmap bitmap;
    FrameComposer composer;
    composer.compose(bitmap, state, request);
    return bitmap.image();
}

QByteArray RenderSvg(const PolyState &state, const PictureRequest &request)
{
    FrameBitmap bitmap;
    FrameComposer composer;
    SvgFrame svg;
    FrameRequest frame = frameRequest(request);
    frame.background = clWhite;
    frame.recorder = &svg;
    frame.pixels = false;
    composer.compose(bitmap, state, frame);
    return svg.document(QStringLiteral("Kantora – %1").arg(OfferedSolidName(state.SelectedId)),
                        !request.transparent, request.area);
}

QImage FramePicture(QImage frame)
{
    // A frame's pixels are opaque 0xffRRGGBB, already what ARGB32 holds: the picture is the
    // frame's own memory seen in that format, not a converted copy.
    auto *kept = new QImage(std::move(frame));
    uchar *bits = kept->bits(); // a copy only where the frame is still shared
    return QImage(
        bits, kept->width(), kept->height(), kept->bytesPerLine(), QImage::Format_ARGB32,
        [](void *image) { delete static_cast<QImage *>(image); }, kept);
}
