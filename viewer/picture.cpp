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
    PictureRenderer renderer;
    return renderer.render(state, request);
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
    composer.compose(bitmap, state, frame);
    return svg.document(QStringLiteral("Kantora – %1").arg(OfferedSolidName(state.SelectedId)),
                        !request.transparent);
}

QImage FramePicture(const QImage &frame)
{
    return frame.convertToFormat(QImage::Format_ARGB32);
}
