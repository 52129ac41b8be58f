// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/canvaspolygons.h"

#include <array>

namespace CanvasPrivate {
namespace {

void insertionSort(Int *values, int count)
{
    for (int i = 1; i < count; ++i) {
        const Int value = values[i];
        int j = i;
        for (; j > 0 && values[j - 1] > value; --j)
            values[j] = values[j - 1];
        values[j] = value;
    }
}

// The row crossings of one polygon edge, stepped exactly: x is the first pixel column at or right
// of the edge, err = x dy - exact crossing x dy, kept in [0, dy).
struct EdgeWalk
{
    Int column, err, dy, stepX, stepErr;

    // The edge from the upper end (xTop, yTop) to the lower one, starting on row y.
    EdgeWalk(Int xTop, Int yTop, Int xBottom, Int yBottom, Int y)
    {
        dy = yBottom - yTop;
        const Int dx = xBottom - xTop;
        if (y == yTop) {
            column = xTop;
            err = 0;
        } else {
            const Int exact = xTop * dy + (y - yTop) * dx;
            column = ceilDiv(exact, dy);
            err = column * dy - exact;
        }
        // Both fit 32 bits, whose division is the cheaper one.
        const auto q = static_cast<std::int32_t>(dx) / static_cast<std::int32_t>(dy);
        stepX = (q * dy > dx) ? q - 1 : q;
        stepErr = dx - stepX * dy;
    }

    Int x() const { return column; }
    void next()
    {
        err -= stepErr;
        const Int carry = -Int(err < 0);
        column += stepX - carry;
        err += dy & carry;
    }
};

// The same crossings from a 32.32 fixed-point walk, for edges short enough: h - (2^32 - 1) is the
// exact crossing times 2^32 rounded down, and so is the slope; after j rows it lies less than
// j + 1 units below the exact value, which with (j + 1) dy <= 2^32 is less than the 2^32 / dy
// units between crossings, so h >> 32 is the ceiling. One add per row, no comparison.
struct FixedEdge
{
    Int h, slope;

    static constexpr Int One = Int(1) << 32;
    // Whether rows of edges up to dy high can be walked so.
    static bool fits(Int rows, Int dy) { return (rows + 1) * dy <= One; }

    FixedEdge(Int xTop, Int yTop, Int xBottom, Int yBottom, Int y)
    {
        const Int dy = yBottom - yTop;
        const Int dx = xBottom - xTop;
        Int start = xTop * One;
        if (y != yTop) {
            const Int exact = xTop * dy + (y - yTop) * dx;
            const Int whole = floorDiv(exact, dy);
            start = whole * One + floorDiv((exact - whole * dy) * One, dy);
        }
        slope = floorDiv(dx * One, dy); // |dx| <= 2^27
        h = start + One - 1;
    }
    Int x() const { return h >> 32; }
    void next() { h += slope; }
};

// Rows begin <= y < end between two edges that keep their sides, left <= right on every row;
// line points at row begin and is left at row end. Unclipped, no column needs a bound.
template <bool Clip, class Edge, class Fill>
[[gnu::always_inline]] inline void triangleRows(std::uint32_t *&line, Int stride, Int lastColumn,
                                                Edge &left, Edge &right, Int begin, Int end,
                                                Fill fill)
{
    // Copies, kept in registers: the stores could alias anything reached by reference.
    Edge l = left, r = right;
    std::uint32_t *row = line;
    for (Int y = begin; y < end; ++y) {
        const Int x1 = Clip ? std::max<Int>(l.x(), 0) : l.x();
        const Int x2 = Clip ? std::min(r.x(), lastColumn + 1) : r.x();
        if (x1 < x2)
            fill(row + x1, x2 - x1);
        row += stride;
        l.next();
        r.next();
    }
    left = l;
    right = r;
    line = row;
}

#ifdef KANTORA_WIDE_STORES
template <bool Clip, class Edge>
__attribute__((target("avx512f"))) void wideTriangleRows(std::uint32_t *&line, Int stride,
                                                         Int lastColumn, Edge &left, Edge &right,
                                                         Int begin, Int end, std::uint32_t brush)
{
    triangleRows<Clip>(
        line, stride, lastColumn, left, right, begin,
        end, [brush](std::uint32_t * at, Int count) __attribute__((target("avx512f"))) {
            fillPixelsWide(at, count, brush);
        });
}
#endif

template <bool Clip, class Edge>
void anyTriangleRows(std::uint32_t *&line, Int stride, Int lastColumn, Edge &left, Edge &right,
                     Int begin, Int end, std::uint32_t brush)
{
#ifdef KANTORA_WIDE_STORES
    if (g_wideStores) {
        wideTriangleRows<Clip>(line, stride, lastColumn, left, right, begin, end, brush);
        return;
    }
#endif
    triangleRows<Clip>(line, stride, lastColumn, left, right, begin, end,
                       [brush](std::uint32_t *at, Int count) { fillPixels(at, count, brush); });
}

} // namespace

// Only visible rows are stepped and only visible columns written.
void fillPolygon(const Surface &surface, const QPoint *points, int count, PolygonEdge *edges,
                 Int *crossings, std::uint32_t brush)
{
    Int top = CoordinateLimit;
    Int bottom = -CoordinateLimit;
    Int leftmost = CoordinateLimit;
    Int rightmost = -CoordinateLimit;
    for (int i = 0; i < count; ++i) {
        top = std::min(top, clampCoordinate(points[i].y()));
        bottom = std::max(bottom, clampCoordinate(points[i].y()));
        leftmost = std::min(leftmost, clampCoordinate(points[i].x()));
        rightmost = std::max(rightmost, clampCoordinate(points[i].x()));
    }
    const Int rowBegin = std::max<Int>(top, 0);
    const Int rowEnd = std::min(bottom, surface.height());
    if (rowBegin >= rowEnd || rightmost < 0 || leftmost >= surface.width())
        return;

    int edgeCount = 0;
    for (int i = 0; i < count; ++i) {
        const QPoint &a = points[i];
        const QPoint &b = points[i + 1 < count ? i + 1 : 0];
        const bool down = a.y() < b.y();
        const Int xTop = clampCoordinate(down ? a.x() : b.x());
        const Int yTop = clampCoordinate(down ? a.y() : b.y());
        const Int xBottom = clampCoordinate(down ? b.x() : a.x());
        const Int yBottom = clampCoordinate(down ? b.y() : a.y());
        if (yTop == yBottom)
            continue;
        const Int yStart = std::max(yTop, rowBegin);
        const Int yEnd = std::min(yBottom, rowEnd);
        if (yStart >= yEnd)
            continue;
        // On row y the edge is at x = xTop + (y - yTop) dx / dy; keep ceil of that as x and
        // x dy - exact dy as err, in [0, dy).
        const Int dy = yBottom - yTop;
        const Int dx = xBottom - xTop;
        const Int exact = xTop * dy + (yStart - yTop) * dx;
        PolygonEdge &edge = edges[edgeCount++];
        edge.yStart = yStart;
        edge.yEnd = yEnd;
        edge.dy = dy;
        edge.x = ceilDiv(exact, dy);
        edge.err = edge.x * dy - exact;
        edge.stepX = floorDiv(dx, dy);
        edge.stepErr = dx - edge.stepX * dy;
    }
    std::sort(edges, edges + edgeCount,
              [](const PolygonEdge &a, const PolygonEdge &b) { return a.yStart < b.yStart; });

    // edges[0, active) are on the current row, edges[waiting, edgeCount) start later.
    int active = 0;
    int waiting = 0;
    for (Int y = rowBegin; y < rowEnd; ++y) {
        while (waiting < edgeCount && edges[waiting].yStart == y)
            edges[active++] = edges[waiting++];
        int crossingCount = 0;
        for (int i = 0; i < active;) {
            PolygonEdge &edge = edges[i];
            if (edge.yEnd <= y) {
                edge = edges[--active];
                continue;
            }
            crossings[crossingCount++] = edge.x;
            // Branch-free: the carry is as good as random from row to row.
            edge.err -= edge.stepErr;
            const Int carry = -Int(edge.err < 0);
            edge.x += edge.stepX - carry;
            edge.err += edge.dy & carry;
            ++i;
        }
        if (crossingCount == 2) {
            surface.span(y, std::min(crossings[0], crossings[1]),
                         std::max(crossings[0], crossings[1]) - 1, brush);
            continue;
        }
        if (crossingCount <= 16)
            insertionSort(crossings, crossingCount);
        else
            std::sort(crossings, crossings + crossingCount);
        for (int i = 0; i + 1 < crossingCount; i += 2)
            surface.span(y, crossings[i], crossings[i + 1] - 1, brush);
    }
}

// The fill of fillPolygon for three points, whose rows always meet two non-horizontal edges: the
// long one from top to bottom and one of the two short ones. The edges of a segment never cross
// between its end rows, and ceil keeps their order, so each keeps its side. Coordinates are
// clamped.
void fillTriangle(const Surface &surface, Int x0, Int y0, Int x1, Int y1, Int x2, Int y2,
                  std::uint32_t brush)
{
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const Int rowBegin = std::max<Int>(y0, 0);
    const Int rowEnd = std::min(y2, surface.height());
    const Int minX = std::min({x0, x1, x2}), maxX = std::max({x0, x1, x2});
    if (rowBegin >= rowEnd || maxX < 0 || minX >= surface.width())
        return;
    // Positive when the middle point lies right of the long edge; zero when all three lie on one
    // line, where both crossings of every row coincide and nothing is filled.
    const Int cross = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
    if (cross == 0)
        return;
    const bool clip = minX < 0 || maxX > surface.width();
    const Int stride = surface.stride();
    const Int lastColumn = surface.width() - 1;
    std::uint32_t *line = surface.bits() + rowBegin * stride;
    const Int middle = std::clamp(y1, rowBegin, rowEnd);
    const auto fill = [&](auto edgeType) {
        using Edge = decltype(edgeType);
        const auto rows = [&](Edge &longEdge, Edge &shortEdge, Int begin, Int end) {
            Edge &left = cross > 0 ? longEdge : shortEdge;
            Edge &right = cross > 0 ? shortEdge : longEdge;
            if (clip)
                anyTriangleRows<true>(line, stride, lastColumn, left, right, begin, end, brush);
            else
                anyTriangleRows<false>(line, stride, lastColumn, left, right, begin, end, brush);
        };
        Edge longEdge(x0, y0, x2, y2, rowBegin);
        if (rowBegin < middle) {
            Edge upper(x0, y0, x1, y1, rowBegin);
            rows(longEdge, upper, rowBegin, middle);
        }
        if (middle < rowEnd) {
            Edge lower(x1, y1, x2, y2, middle);
            rows(longEdge, lower, middle, rowEnd);
        }
    };
    // The long edge is the highest and is walked over all rows.
    if (FixedEdge::fits(rowEnd - rowBegin, y2 - y0))
        fill(FixedEdge(0, 0, 0, 1, 0));
    else
        fill(EdgeWalk(0, 0, 0, 1, 0));
}

void PolygonFiller::fill(const Surface &surface, const QPoint *points, int count,
                         std::uint32_t brush)
{
    if (count <= StackPoints) {
        std::array<PolygonEdge, StackPoints> edges;
        std::array<Int, StackPoints> crossings;
        fillPolygon(surface, points, count, edges.data(), crossings.data(), brush);
        return;
    }
    const auto size = static_cast<std::size_t>(count);
    if (m_edgeStore.size() < size) {
        m_edgeStore.resize(size);
        m_crossingStore.resize(size);
    }
    fillPolygon(surface, points, count, m_edgeStore.data(), m_crossingStore.data(), brush);
}

} // namespace CanvasPrivate

void CanvasPrivate::fillTriangle(QImage &image, const QPoint *points, TColor brush)
{
    const Surface surface(image);
    if (surface.isNull())
        return;
    const auto x = [points](int i) { return clampCoordinate(points[i].x()); };
    const auto y = [points](int i) { return clampCoordinate(points[i].y()); };
    CanvasPrivate::fillTriangle(surface, x(0), y(0), x(1), y(1), x(2), y(2), toRgb32(brush));
}

void CanvasPrivate::fillPolygon(QImage &image, const QPoint *points, int count, TColor brush)
{
    const Surface surface(image);
    if (surface.isNull() || count < 3)
        return;
    std::vector<PolygonEdge> edges(static_cast<std::size_t>(count));
    std::vector<Int> crossings(static_cast<std::size_t>(count));
    CanvasPrivate::fillPolygon(surface, points, count, edges.data(), crossings.data(),
                               toRgb32(brush));
}
