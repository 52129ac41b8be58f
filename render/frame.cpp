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
    if (n == state.FaceCount && n > 0 && request.ratio > 0) {
        // Every face drawn: every vertex is a corner of some face, or an apex inside the solid,
        // and a vertex's pixel grows with its coordinates, so the extremes of the coordinates
        // give the extreme pixels at a third of the cost.
        double minX = state.Vertices[0].x, maxX = minX;
        double minY = state.Vertices[0].y, maxY = minY;
        bool numbers = true;
        for (int i = 0; i < state.VertexCount; ++i) {
            const Vec3 &v = state.Vertices[i];
            numbers &= v.x == v.x && v.y == v.y;
            minX = std::min(minX, v.x);
            maxX = std::max(maxX, v.x);
            minY = std::min(minY, v.y);
            maxY = std::max(maxY, v.y);
        }
        if (numbers) {
            const QPoint low =
                VertexPixel({minX, minY, 0.0}, centerX, centerY, request.ratio) - request.origin;
            const QPoint high =
                VertexPixel({maxX, maxY, 0.0}, centerX, centerY, request.ratio) - request.origin;
            left = low.x();
            top = low.y();
            right = high.x();
            bottom = high.y();
            n = 0;
        }
    }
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
    m_frameSize = request.frame;
    const int pen = PenWidth(m_ratio);
    canvas.setPenWidth(pen);
    // The marker box about the pixel (0, 0), worked out once for the frame's thousand markers.
    m_markerBox = MarkerBox(QPoint(0, 0), m_ratio);
    m_recorder = request.recorder;
    // A recorder hears every primitive: its picture must not lose those painted over.
    m_skipCovered = request.skipCovered && !m_recorder;
    m_skipped = Skipped{};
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
    if (m_skipCovered && m_n == m_state->FaceCount && closedSurface()) {
        DrawEdgesOnce();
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
    if (m_skipCovered && n == m_state->FaceCount && closedSurface()) {
        PaintCoveredFaces(order.data(), n);
        return;
    }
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

bool FrameComposer::closedSurface()
{
    const int n = m_state->FaceCount;
    if (n > PaintCapacity)
        return false;
    bool same = n == m_closedCount;
    for (int f = 0; f < n && same; ++f) {
        const FaceText &face = m_state->Faces[f];
        same = face.size() == 3 && std::equal(face.data(), face.data() + 3, &m_closedFaces[3 * f]);
    }
    if (same)
        return m_closed;
    m_closedCount = n;
    m_closed = false;
    // Each edge with its place: lower vertex, higher vertex, 3 f + k.
    std::array<std::uint32_t, 3 * PaintCapacity> edges;
    bool triangles = true;
    for (int f = 0; f < n; ++f) {
        const FaceText &face = m_state->Faces[f];
        if (face.size() != 3) {
            triangles = false;
            std::fill_n(&m_closedFaces[3 * f], 3, 0);
            continue;
        }
        std::copy(face.data(), face.data() + 3, &m_closedFaces[3 * f]);
        for (int k = 0; k < 3; ++k) {
            const int from = face.vertex(k), to = face.vertex((k + 1) % 3);
            if (from < 0 || from >= m_state->VertexCount || to < 0 || to >= m_state->VertexCount ||
                from == to)
                triangles = false;
            // Nine bits a vertex, fourteen for the place.
            static_assert(VertexCapacity <= 512 && 3 * PaintCapacity <= (1 << 14));
            edges[std::size_t(3 * f + k)] =
                std::uint32_t(std::clamp(std::min(from, to), 0, 511)) << 23 |
                std::uint32_t(std::clamp(std::max(from, to), 0, 511)) << 14 |
                std::uint32_t(3 * f + k);
        }
    }
    if (!triangles)
        return false;
    // Every edge in exactly two faces.
    const auto end = edges.begin() + 3 * n;
    std::sort(edges.begin(), end);
    for (auto it = edges.begin(); it != end; it += 2) {
        if (it + 1 == end || (it[1] >> 14) != (it[0] >> 14) ||
            (it + 2 != end && (it[2] >> 14) == (it[0] >> 14)))
            return false;
        const std::uint32_t first = it[0] & 0x3FFF, second = it[1] & 0x3FFF;
        m_across[first] = std::int16_t(second / 3);
        m_across[second] = std::int16_t(first / 3);
    }
    // The catalogue does not wind every solid's faces alike: each face is turned to run through
    // a shared edge the other way than the face across, where the surface allows it.
    std::array<std::int8_t, PaintCapacity> flip{};
    std::array<int, PaintCapacity> pending;
    const auto runs = [this](int f, int a, int b) {
        const FaceText &face = m_state->Faces[f];
        for (int k = 0; k < 3; ++k) {
            if (face.vertex(k) == a && face.vertex((k + 1) % 3) == b)
                return true;
        }
        return false;
    };
    for (int start = 0; start < n; ++start) {
        if (flip[std::size_t(start)] != 0)
            continue;
        flip[std::size_t(start)] = 1;
        int count = 0;
        pending[std::size_t(count++)] = start;
        while (count > 0) {
            const int f = pending[std::size_t(--count)];
            const FaceText &face = m_state->Faces[f];
            for (int k = 0; k < 3; ++k) {
                const int g = m_across[std::size_t(3 * f + k)];
                const int a = face.vertex(k), b = face.vertex((k + 1) % 3);
                // Alike when g runs from b to a.
                const std::int8_t wanted =
                    std::int8_t(runs(g, b, a) ? flip[std::size_t(f)] : -flip[std::size_t(f)]);
                if (flip[std::size_t(g)] == 0) {
                    flip[std::size_t(g)] = wanted;
                    pending[std::size_t(count++)] = g;
                } else if (flip[std::size_t(g)] != wanted) {
                    return false;
                }
            }
        }
    }
    std::copy(flip.begin(), flip.begin() + n, m_winding.begin());
    m_closed = true;
    return true;
}

void FrameComposer::placeFaces(const int *order, int n, std::array<int, PaintCapacity> &place,
                               std::array<int, VertexCapacity> &lastAtVertex)
{
    for (int v = 0; v < m_state->VertexCount; ++v)
        m_vertexPixels[std::size_t(v)] = vertexPixel(v);
    std::fill_n(lastAtVertex.begin(), m_state->VertexCount, -1);
    for (int e = 0; e < n; ++e) {
        const int f = order ? order[e] : e;
        place[std::size_t(f)] = e;
        for (int k = 0; k < 3; ++k)
            lastAtVertex[std::size_t(m_state->Faces[f].vertex(k))] = e;
    }
}

// At a pixel on no edge of a closed surface's picture, as many faces over it turn one way as the
// other. So every pixel of a face lies in some face turning the other way too, and when all of
// those come later, they paint it again (a face's fill or outline takes every pixel of its
// triangle) and the face's fill can be left out. A coarse grid of the cells that faces of each
// turn painted so far tells when none of the other turn has reached the face's box yet; faces
// left out are marked as well, so that the ones they count on are never left out themselves.
// Faces of no area turn neither way and are always drawn.
void FrameComposer::PaintCoveredFaces(const int *order, int n)
{
    std::array<int, PaintCapacity> place;
    std::array<int, VertexCapacity> lastMarker;
    placeFaces(order, n, place, lastMarker);
    // Cells of 2^shift pixels, at most GridCells a side; what lies beyond goes to the border ones.
    constexpr int GridCells = 64;
    int shift = 0;
    while ((std::max(m_frameSize.width(), m_frameSize.height()) >> shift) >= GridCells)
        ++shift;
    std::array<std::array<std::uint64_t, GridCells>, 2> reached{};
    const auto cell = [shift](int coordinate) {
        return std::clamp(coordinate >> shift, 0, GridCells - 1);
    };
    for (int e = 0; e < n; ++e) {
        const int f = order[e];
        const FaceText &face = m_state->Faces[f];
        m_currentColor = m_state->FaceInfo[f].Color;
        SelectFaceBrush();
        QPoint *const points = m_points.data();
        for (int k = 0; k < 3; ++k)
            points[k] = m_vertexPixels[std::size_t(face.vertex(k))];
        const QPoint a = points[0], b = points[1], c = points[2];
        const std::int64_t cross = std::int64_t(b.x() - a.x()) * (c.y() - a.y()) -
                                   std::int64_t(c.x() - a.x()) * (b.y() - a.y());
        bool covered = false;
        if (cross != 0) {
            const int turn = (cross > 0) == (m_winding[std::size_t(f)] > 0) ? 0 : 1;
            const int left = cell(std::min({a.x(), b.x(), c.x()}));
            const int right = cell(std::max({a.x(), b.x(), c.x()}));
            const int top = cell(std::min({a.y(), b.y(), c.y()}));
            const int bottom = cell(std::max({a.y(), b.y(), c.y()}));
            const std::uint64_t columns =
                (~std::uint64_t(0) >> (GridCells - 1 - right)) & (~std::uint64_t(0) << left);
            std::uint64_t other = 0;
            for (int row = top; row <= bottom; ++row) {
                other |= reached[std::size_t(1 - turn)][std::size_t(row)];
                reached[std::size_t(turn)][std::size_t(row)] |= columns;
            }
            covered = (other & columns) == 0;
        }
        // An edge the face across draws later is left to it; where that face leaves one of the
        // edge's ends to the face beyond, the last face at that vertex draws it.
        // Without branches: which face comes first is as good as random.
        unsigned edges = 0;
        for (int k = 0; k < 3; ++k)
            edges |= unsigned(place[std::size_t(m_across[std::size_t(3 * f + k)])] < e) << k;
        m_skipped.edges += 3 - int((edges & 1u) + (edges >> 1 & 1u) + (edges >> 2));
        if (covered) {
            ++m_skipped.fills;
            for (int k = 0; k < 3; ++k) {
                if (edges & (1u << k)) {
                    m_canvas->moveTo(points[k].x(), points[k].y());
                    m_canvas->lineTo(points[(k + 1) % 3].x(), points[(k + 1) % 3].y());
                }
            }
        } else {
            m_canvas->triangle(points, edges);
        }
        if (m_state->ShowPoints) {
            const TColor kept = m_canvas->brushColor();
            m_canvas->setBrushColor(clYellow);
            for (int k = 0; k < 3; ++k) {
                if (lastMarker[std::size_t(face.vertex(k))] == e)
                    drawMarker(points[k]);
                else
                    ++m_skipped.markers;
            }
            m_canvas->setBrushColor(kept);
        }
    }
}

// Lines and markers of one colour cover what they cover again, whichever way a line runs: the
// last draw of each gives the pixels the earlier ones would have given, in the same order.
void FrameComposer::DrawEdgesOnce()
{
    const int n = m_state->FaceCount;
    std::array<int, PaintCapacity> place;
    std::array<int, VertexCapacity> lastMarker;
    placeFaces(nullptr, n, place, lastMarker);
    for (int f = 0; f < n; ++f) {
        const FaceText &face = m_state->Faces[f];
        for (int k = 0; k < 3; ++k) {
            const QPoint from = m_vertexPixels[std::size_t(face.vertex(k))];
            const int end = face.vertex((k + 1) % 3);
            const QPoint to = m_vertexPixels[std::size_t(end)];
            if (place[std::size_t(m_across[std::size_t(3 * f + k)])] < place[std::size_t(f)]) {
                m_canvas->moveTo(from.x(), from.y());
                m_canvas->lineTo(to.x(), to.y());
            } else {
                ++m_skipped.edges;
            }
            if (!m_state->ShowPoints)
                continue;
            if (lastMarker[std::size_t(end)] == place[std::size_t(f)]) {
                m_canvas->setBrushColor(clYellow);
                drawMarker(to);
            } else {
                ++m_skipped.markers;
            }
        }
    }
}

void FrameComposer::SelectFaceBrush()
{
    if (m_mode == DrawingMode::ColouredFaces)
        m_canvas->setBrushColor(Palette[static_cast<std::size_t>(m_currentColor)]);
}
