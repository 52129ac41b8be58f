// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/frame.h"

#include "render/depthorder.h"
#include "render/framerecorder.h"
#include "render/palette.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>

namespace {

int pixel(double value)
{
    // NaN and far-off values end up inside the limit; nearbyint rounds half to even.
    if (!(value >= -PixelLimit))
        value = -PixelLimit;
    else if (value > PixelLimit)
        value = PixelLimit;
    return static_cast<int>(std::nearbyint(value));
}

} // namespace

QPoint VertexPixel(const Vec3 &v, int centerX, int centerY, double ratio)
{
    // Times 1.0 is exact: at ratio 1 these are the centre plus x and y.
    return QPoint(pixel(ratio * (centerX + v.x)), pixel(ratio * (centerY + v.y)));
}

int PenWidth(double ratio)
{
    return std::max(1, int(std::lround(ratio)));
}

QRect MarkerBox(QPoint at, double ratio)
{
    // 9 x 9 around the pixel at ratio 1; finer, around the middle of the pen's square there.
    const int pen = PenWidth(ratio);
    const int side = std::max(1, int(std::lround(9 * ratio)));
    const int offset = pen / 2 - int(std::floor((pen - side) / 2.0));
    return QRect(at.x() - offset, at.y() - offset, side, side);
}

QRect FrameBounds(const PolyState &state, const FrameRequest &request)
{
    // The faces and vertices the drawing visits, with the centre zeichnenx takes.
    const bool edges = request.mode == DrawingMode::EdgeModel;
    int n = std::min(request.faces, state.FaceCount);
    if (!edges)
        n = std::min(n, PaintCapacity);
    const int centerX = request.area.width() / 2;
    const int centerY = request.area.height() / 2;
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int i = 0; i < n; ++i) {
        const FaceText &face = state.Faces[i];
        const int length = edges ? face.size() : std::min(face.size(), FaceTextMaxLength);
        for (int k = 0; k < length; ++k) {
            const QPoint p =
                VertexPixel(state.Vertices[face.vertex(k)], centerX, centerY, request.ratio) -
                request.origin;
            left = std::min(left, p.x());
            top = std::min(top, p.y());
            right = std::max(right, p.x());
            bottom = std::max(bottom, p.y());
        }
    }
    if (left > right)
        return QRect();
    // Pens and markers reach at most their own size beyond the points.
    int reach = PenWidth(request.ratio);
    if (state.ShowPoints)
        reach = std::max(reach, MarkerBox(QPoint(0, 0), request.ratio).width());
    ++reach;
    const QRect box(QPoint(left - reach, top - reach), QPoint(right + reach, bottom + reach));
    return box & QRect(QPoint(0, 0), request.frame);
}

FrameResult FrameComposer::compose(FrameBitmap &bitmap, const PolyState &state,
                                   const FrameRequest &request)
{
    m_state = &state;
    if (request.pixels)
        bitmap.setSize(request.frame.width(), request.frame.height());
    else
        bitmap.setSize(0, 0);
    Canvas &canvas = bitmap.canvas();
    // Drawn band by band: each pixel is cleared, filled, outlined and marked while in the cache.
    canvas.beginBands();
    // A 1-pixel outline of the clearing lies outside the bitmap; a wider one would show.
    canvas.setPenWidth(1);
    canvas.setBrushColor(request.background);
    canvas.rectangle(-1, -1, bitmap.width() + 1, bitmap.height() + 1);
    // The hidden view fills its faces with the brush the clearing leaves: white, whatever the
    // background.
    canvas.setBrushColor(clWhite);
    m_ratio = request.ratio;
    m_origin = request.origin;
    const int pen = PenWidth(m_ratio);
    canvas.setPenWidth(pen);
    // The marker box about the pixel (0, 0), worked out once for the frame's thousand markers.
    m_markerBox = MarkerBox(QPoint(0, 0), m_ratio);
    m_recorder = request.recorder;
    if (m_recorder)
        m_recorder->begin(request.frame, request.background, pen);
    m_mode = request.mode;
    // A number typed above the face count must not reach the drawing.
    m_n = std::min(request.faces, state.FaceCount);
    zeichnenx(canvas, request.area);
    canvas.endBands();
    m_state = nullptr;
    m_recorder = nullptr;
    return {m_centerX, m_centerY, m_currentColor};
}

void FrameComposer::zeichnenx(Canvas &canvas, QSize area)
{
    m_centerX = area.width() / 2;
    m_centerY = area.height() / 2;
    m_canvas = &canvas;
    DrawFaces();
    m_canvas = nullptr;
}

QPoint FrameComposer::vertexPixel(int i) const
{
    return VertexPixel(m_state->Vertices[i], m_centerX, m_centerY, m_ratio) - m_origin;
}

void FrameComposer::DrawFaces()
{
    if (m_mode != DrawingMode::EdgeModel) {
        PaintFacesByDepth();
        return;
    }
    for (int i = 0; i < m_n; ++i) {
        const FaceText &face = m_state->Faces[i];
        const int first = face.vertex(0);
        MoveToVertex(first);
        for (int k = 1; k < face.size(); ++k)
            LineToVertex(face.vertex(k));
        LineToVertex(first);
    }
}

void FrameComposer::MoveToVertex(int i)
{
    const QPoint p = vertexPixel(i);
    m_canvas->moveTo(p.x(), p.y());
}

void FrameComposer::LineToVertex(int i)
{
    const QPoint p = vertexPixel(i);
    if (m_recorder)
        m_recorder->line(m_canvas->penPos(), p);
    m_canvas->lineTo(p.x(), p.y());
    if (m_state->ShowPoints) {
        m_canvas->setBrushColor(clYellow);
        drawMarker(p);
    }
}

void FrameComposer::drawMarker(QPoint at)
{
    const QRect box = m_markerBox.translated(at);
    m_canvas->ellipse(box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
    if (m_recorder)
        m_recorder->marker(box);
}

void FrameComposer::PaintFacesByDepth()
{
    std::array<double, PaintCapacity> depth{};
    std::array<int, PaintCapacity> order;
    const int n = std::min(m_n, PaintCapacity);
    for (int k = 0; k < n; ++k)
        depth[k] = m_state->FaceInfo[k].Center.z;
    DepthOrder(depth.data(), n, order.data());
    for (int e = 0; e < n; ++e) {
        m_currentColor = m_state->FaceInfo[order[e]].Color;
        PaintFace(m_state->Faces[order[e]]);
    }
}

void FrameComposer::PaintFace(const FaceText &text)
{
    SelectFaceBrush();
    QPoint *const points = m_points.data();
    const int length = std::min(text.size(), FaceTextMaxLength);
    for (int k = 0; k < length; ++k)
        points[k] = vertexPixel(text.vertex(k));
    m_canvas->polygon(points, length);
    if (m_recorder)
        m_recorder->polygon(points, length, m_canvas->brushColor());
    if (m_state->ShowPoints) {
        const TColor kept = m_canvas->brushColor();
        m_canvas->setBrushColor(clYellow);
        for (int k = 0; k < length; ++k)
            drawMarker(points[k]);
        m_canvas->setBrushColor(kept);
    }
}

void FrameComposer::SelectFaceBrush()
{
    if (m_mode == DrawingMode::ColouredFaces)
        m_canvas->setBrushColor(Palette[static_cast<std::size_t>(m_currentColor)]);
}
