#include "render/canvas.h"

#include "render/framebitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

using CanvasPrivate::EllipseRow;
using CanvasPrivate::PolygonEdge;

namespace {

using Int = std::int64_t;

constexpr std::uint32_t PenPixel = toRgb32(clBlack);

// Callers keep coordinates within +-2^24; this bound only keeps every 64-bit product below
// overflow for whatever int reaches the canvas.
constexpr Int CoordinateLimit = Int(1) << 26;
// Up to this box side the ellipse test is exact in 64 bits, so small discs are exactly symmetric.
constexpr Int ExactEllipseSide = Int(1) << 15;
// Polygons up to this many points need no heap at all.
constexpr int StackPolygonPoints = 128;

Int clampCoordinate(int value)
{
    return std::clamp<Int>(value, -CoordinateLimit, CoordinateLimit);
}

// Division rounding toward minus and plus infinity; the divisor is positive.
Int floorDiv(Int a, Int b)
{
    const Int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

Int ceilDiv(Int a, Int b)
{
    return -floorDiv(-a, b);
}

// Spans are mostly short (a dozen pixels), so what counts is the number of unpredictable loop
// exits: overlapping 16-byte stores leave one. A byte-uniform pixel (the white of the clearing)
// over a long run goes to memset, whose full-line stores skip reading the lines first.
inline void fillPixels(std::uint32_t *pixels, Int count, std::uint32_t pixel)
{
    if (count < 4) {
        for (Int i = 0; i < count; ++i)
            pixels[i] = pixel;
        return;
    }
    if (count >= 64 && (pixel & 0xFFu) * 0x01010101u == pixel) {
        std::memset(pixels, int(pixel & 0xFFu), std::size_t(count) * 4);
        return;
    }
    const std::uint32_t four[4] = {pixel, pixel, pixel, pixel};
    for (Int i = 0; i + 4 < count; i += 4)
        std::memcpy(pixels + i, four, sizeof four);
    std::memcpy(pixels + count - 4, four, sizeof four);
}

// The pixels of the image, written directly: a QPainter per primitive costs more than the
// primitive itself at marker size.
class Surface
{
public:
    explicit Surface(QImage &image)
    {
        if (image.isNull() || image.depth() != 32)
            return;
        m_bits = reinterpret_cast<std::uint32_t *>(image.bits());
        m_stride = image.bytesPerLine() / 4;
        m_width = image.width();
        m_height = image.height();
    }

    bool isNull() const { return m_bits == nullptr; }
    Int width() const { return m_width; }
    Int height() const { return m_height; }
    Int stride() const { return m_stride; }
    std::uint32_t *bits() const { return m_bits; }
    bool contains(Int x, Int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }

    // Pixels x1 <= x < x2, y1 <= y < y2, clipped.
    void fill(Int x1, Int y1, Int x2, Int y2, std::uint32_t pixel) const
    {
        x1 = std::max<Int>(x1, 0);
        y1 = std::max<Int>(y1, 0);
        x2 = std::min(x2, m_width);
        y2 = std::min(y2, m_height);
        if (x1 >= x2 || y1 >= y2)
            return;
        if (x1 == 0 && x2 == m_width && m_stride == m_width) {
            fillPixels(m_bits + y1 * m_stride, (y2 - y1) * m_stride, pixel);
            return;
        }
        for (Int y = y1; y < y2; ++y)
            fillPixels(m_bits + y * m_stride + x1, x2 - x1, pixel);
    }

    // Pixels x1 <= x <= x2 of row y, clipped.
    void span(Int y, Int x1, Int x2, std::uint32_t pixel) const
    {
        if (y < 0 || y >= m_height)
            return;
        x1 = std::max<Int>(x1, 0);
        x2 = std::min(x2, m_width - 1);
        if (x1 <= x2)
            fillPixels(m_bits + y * m_stride + x1, x2 - x1 + 1, pixel);
    }

private:
    std::uint32_t *m_bits = nullptr;
    Int m_stride = 0;
    Int m_width = 0;
    Int m_height = 0;
};

// The line from (x0, y0) towards (x1, y1), start pixel included, end pixel excluded. Along the
// major axis step i the minor coordinate is the exact one rounded half up, which makes a line and
// its reverse cover the same pixels. Only the visible steps are walked; they are found by solving
// the rounding inequalities, so clipping never moves a pixel.
void drawLine(const Surface &surface, Int x0, Int y0, Int x1, Int y1, std::uint32_t pixel)
{
    const Int dx = x1 - x0;
    const Int dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const Int major0 = xMajor ? x0 : y0;
    const Int minor0 = xMajor ? y0 : x0;
    const Int majorDelta = xMajor ? dx : dy;
    const Int minorDelta = xMajor ? dy : dx;
    const Int majorSize = xMajor ? surface.width() : surface.height();
    const Int minorSize = xMajor ? surface.height() : surface.width();
    const Int n = std::abs(majorDelta);
    const Int twoN = 2 * n;
    const Int twoD = 2 * minorDelta;

    // Steps 0 <= i < n; minor(i) = minor0 + floor((2 i d + n) / 2n).
    Int first = 0;
    Int last = n - 1;
    if (!surface.contains(x0, y0) || !surface.contains(x1, y1)) {
        if (majorDelta > 0) {
            first = std::max(first, -major0);
            last = std::min(last, majorSize - 1 - major0);
        } else {
            first = std::max(first, major0 - majorSize + 1);
            last = std::min(last, major0);
        }
        // minor(i) >= minor0 + lo  <=>  2 i d >= n (2 lo - 1)
        // minor(i) <= minor0 + hi  <=>  2 i d <= n (2 hi + 1) - 1
        const Int lo = -minor0;
        const Int hi = minorSize - 1 - minor0;
        if (minorDelta > 0) {
            first = std::max(first, ceilDiv(n * (2 * lo - 1), twoD));
            last = std::min(last, floorDiv(n * (2 * hi + 1) - 1, twoD));
        } else if (minorDelta < 0) {
            last = std::min(last, floorDiv(-n * (2 * lo - 1), -twoD));
            first = std::max(first, ceilDiv(1 - n * (2 * hi + 1), -twoD));
        } else if (lo > 0 || hi < 0) {
            return;
        }
        if (first > last)
            return;
    }

    const Int numerator = twoD * first + n;
    const Int minorOffset = floorDiv(numerator, twoN);
    Int remainder = numerator - minorOffset * twoN;
    const Int major = major0 + (majorDelta > 0 ? first : -first);
    const Int minor = minor0 + minorOffset;
    const Int x = xMajor ? major : minor;
    const Int y = xMajor ? minor : major;
    const Int count = last - first + 1;
    std::uint32_t *const bits = surface.bits();
    Int offset = y * surface.stride() + x;

    if (minorDelta == 0 && xMajor) {
        fillPixels(bits + (majorDelta > 0 ? offset : offset - count + 1), count, pixel);
        return;
    }
    const Int stride = surface.stride();
    const Int majorStep = (majorDelta > 0 ? 1 : -1) * (xMajor ? 1 : stride);
    const Int minorStep = (minorDelta > 0 ? 1 : -1) * (xMajor ? stride : 1);
    if (minorDelta >= 0) {
        for (Int i = 0; i < count; ++i) {
            bits[offset] = pixel;
            offset += majorStep;
            remainder += twoD;
            if (remainder >= twoN) {
                remainder -= twoN;
                offset += minorStep;
            }
        }
    } else {
        for (Int i = 0; i < count; ++i) {
            bits[offset] = pixel;
            offset += majorStep;
            remainder += twoD;
            if (remainder < 0) {
                remainder += twoN;
                offset += minorStep;
            }
        }
    }
}

// Half-width, in half pixels, of the ellipse row whose centre lies dy half pixels from the box
// centre: the largest distance from the centre column to a pixel centre inside the ellipse with
// semi-axes w/2 and h/2. The middle rows always reach the sides and every row keeps its centre
// pixels, so the disc touches the box at all four midpoints whatever its proportions.
Int ellipseHalfWidth(Int w, Int h, Int dy)
{
    const Int parity = (w + 1) & 1; // pixel centres lie on even offsets for odd w, odd for even
    if (dy <= 1)
        return w - 1;
    const double reach = static_cast<double>(w) *
                         std::sqrt(static_cast<double>(h - dy) * static_cast<double>(h + dy)) /
                         static_cast<double>(h);
    Int k = std::min(static_cast<Int>(reach), w - 1);
    if ((k - parity) & 1)
        --k;
    if (w <= ExactEllipseSide && h <= ExactEllipseSide) {
        const auto inside = [w, h, dy](Int d) {
            return d * d * h * h + dy * dy * w * w <= w * w * h * h;
        };
        while (k + 2 <= w - 1 && inside(k + 2))
            k += 2;
        while (k > parity && !inside(k))
            k -= 2;
    }
    return std::max(k, parity);
}

EllipseRow ellipseRow(Int w, Int h, Int row)
{
    const auto span = [w, h](Int j) {
        const Int k = ellipseHalfWidth(w, h, std::abs(2 * j + 1 - h));
        return std::pair<Int, Int>((w - 1 - k) / 2, (w - 1 + k) / 2);
    };
    const auto [left, right] = span(row);
    // A pixel is outline when a 4-neighbour lies outside the disc; that keeps the outline closed.
    EllipseRow result{left, 1, 0, right};
    if (row > 0 && row < h - 1) {
        const auto [upLeft, upRight] = span(row - 1);
        const auto [downLeft, downRight] = span(row + 1);
        result.innerLeft = std::max({left + 1, upLeft, downLeft});
        result.innerRight = std::min({right - 1, upRight, downRight});
    }
    return result;
}

void drawEllipseRow(const Surface &surface, Int x, Int y, const EllipseRow &row,
                    std::uint32_t brush)
{
    if (x + row.left >= 0 && x + row.right < surface.width()) {
        // The common case of a marker: short runs, not worth clipping each of them.
        std::uint32_t *const line = surface.bits() + y * surface.stride() + x;
        if (row.innerLeft > row.innerRight) {
            std::fill(line + row.left, line + row.right + 1, PenPixel);
            return;
        }
        std::fill(line + row.left, line + row.innerLeft, PenPixel);
        std::fill(line + row.innerLeft, line + row.innerRight + 1, brush);
        std::fill(line + row.innerRight + 1, line + row.right + 1, PenPixel);
        return;
    }
    if (row.innerLeft > row.innerRight) {
        surface.span(y, x + row.left, x + row.right, PenPixel);
        return;
    }
    surface.span(y, x + row.left, x + row.innerLeft - 1, PenPixel);
    surface.span(y, x + row.innerLeft, x + row.innerRight, brush);
    surface.span(y, x + row.innerRight + 1, x + row.right, PenPixel);
}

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

// Even-odd scanline fill of the pixel centres inside the polygon, top and left edges included,
// bottom and right ones excluded. Only visible rows are stepped and only visible columns written.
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

// The row crossings of one polygon edge, stepped exactly: x is the first pixel column at or right
// of the edge, err = x dy - exact crossing x dy, kept in [0, dy).
struct EdgeWalk
{
    Int x, err, dy, stepX, stepErr;

    // The edge from the upper end (xTop, yTop) to the lower one, starting on row y.
    EdgeWalk(Int xTop, Int yTop, Int xBottom, Int yBottom, Int y)
    {
        dy = yBottom - yTop;
        const Int dx = xBottom - xTop;
        if (y == yTop) {
            x = xTop;
            err = 0;
        } else {
            const Int exact = xTop * dy + (y - yTop) * dx;
            x = ceilDiv(exact, dy);
            err = x * dy - exact;
        }
        // Both fit 32 bits, whose division is the cheaper one.
        const auto q = static_cast<std::int32_t>(dx) / static_cast<std::int32_t>(dy);
        stepX = (q * dy > dx) ? q - 1 : q;
        stepErr = dx - stepX * dy;
    }

    void next()
    {
        err -= stepErr;
        const Int carry = -Int(err < 0);
        x += stepX - carry;
        err += dy & carry;
    }
};

// The fill of fillPolygon for three points, which are always the two non-horizontal edges of
// each row: the long edge from top to bottom and one of the two short ones. Coordinates are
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
    if (rowBegin >= rowEnd || std::max({x0, x1, x2}) < 0 ||
        std::min({x0, x1, x2}) >= surface.width())
        return;
    const Int lastColumn = surface.width() - 1;
    std::uint32_t *line = surface.bits() + rowBegin * surface.stride();
    const auto rows = [&](EdgeWalk &a, EdgeWalk &b, Int begin, Int end) {
        for (Int y = begin; y < end; ++y) {
            const Int left = std::max<Int>(std::min(a.x, b.x), 0);
            const Int right = std::min(std::max(a.x, b.x) - 1, lastColumn);
            if (left <= right)
                fillPixels(line + left, right - left + 1, brush);
            line += surface.stride();
            a.next();
            b.next();
        }
    };
    EdgeWalk longEdge(x0, y0, x2, y2, rowBegin);
    const Int middle = std::clamp(y1, rowBegin, rowEnd);
    if (rowBegin < middle) {
        EdgeWalk upper(x0, y0, x1, y1, rowBegin);
        rows(longEdge, upper, rowBegin, middle);
    }
    if (middle < rowEnd) {
        EdgeWalk lower(x1, y1, x2, y2, middle);
        rows(longEdge, lower, middle, rowEnd);
    }
}

} // namespace

void CanvasPrivate::fillTriangle(QImage &image, const QPoint *points, TColor brush)
{
    const Surface surface(image);
    if (surface.isNull())
        return;
    const auto x = [points](int i) { return clampCoordinate(points[i].x()); };
    const auto y = [points](int i) { return clampCoordinate(points[i].y()); };
    ::fillTriangle(surface, x(0), y(0), x(1), y(1), x(2), y(2), toRgb32(brush));
}

void CanvasPrivate::fillPolygon(QImage &image, const QPoint *points, int count, TColor brush)
{
    const Surface surface(image);
    if (surface.isNull() || count < 3)
        return;
    std::vector<PolygonEdge> edges(static_cast<std::size_t>(count));
    std::vector<Int> crossings(static_cast<std::size_t>(count));
    ::fillPolygon(surface, points, count, edges.data(), crossings.data(), toRgb32(brush));
}

void Canvas::touch(Int x1, Int y1, Int x2, Int y2)
{
    Drawn &d = m_drawn;
    if (d.x1 >= d.x2 || d.y1 >= d.y2) {
        d.x1 = x1;
        d.y1 = y1;
        d.x2 = x2;
        d.y2 = y2;
        return;
    }
    d.x1 = std::min(d.x1, x1);
    d.y1 = std::min(d.y1, y1);
    d.x2 = std::max(d.x2, x2);
    d.y2 = std::max(d.y2, y2);
}

QRect Canvas::drawnSinceClearing() const
{
    const QRect all(0, 0, m_bitmap.width(), m_bitmap.height());
    const Drawn &d = m_drawn;
    if (!d.uniform)
        return all;
    if (d.x1 >= d.x2 || d.y1 >= d.y2)
        return QRect();
    const Int x1 = std::max<Int>(d.x1, 0), y1 = std::max<Int>(d.y1, 0);
    const Int x2 = std::min<Int>(d.x2, all.width()), y2 = std::min<Int>(d.y2, all.height());
    if (x1 >= x2 || y1 >= y2)
        return QRect();
    return QRect(int(x1), int(y1), int(x2 - x1), int(y2 - y1));
}

void Canvas::lineTo(int x, int y)
{
    const Surface surface(m_bitmap.m_image);
    if (!surface.isNull()) {
        const Int x0 = clampCoordinate(m_pen.x()), y0 = clampCoordinate(m_pen.y());
        const Int x1 = clampCoordinate(x), y1 = clampCoordinate(y);
        drawLine(surface, x0, y0, x1, y1, PenPixel);
        touch(std::min(x0, x1), std::min(y0, y1), std::max(x0, x1) + 1, std::max(y0, y1) + 1);
    }
    m_pen = QPoint(x, y);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    const Surface surface(m_bitmap.m_image);
    const Int left = clampCoordinate(x1);
    const Int top = clampCoordinate(y1);
    const Int right = clampCoordinate(x2);
    const Int bottom = clampCoordinate(y2);
    if (surface.isNull() || left >= right || top >= bottom)
        return;
    const bool coversAll =
        left < 0 && top < 0 && right > surface.width() && bottom > surface.height();
    if (coversAll) {
        // The frame clearing: the outline lies outside, every pixel gets the brush.
        Drawn &d = m_drawn;
        if (d.uniform && d.colour == m_brush)
            surface.fill(d.x1, d.y1, d.x2, d.y2, toRgb32(m_brush));
        else
            surface.fill(0, 0, surface.width(), surface.height(), toRgb32(m_brush));
        d = Drawn{true, m_brush, 0, 0, 0, 0};
        return;
    }
    surface.fill(left + 1, top + 1, right - 1, bottom - 1, toRgb32(m_brush));
    surface.fill(left, top, right, top + 1, PenPixel);
    surface.fill(left, bottom - 1, right, bottom, PenPixel);
    surface.fill(left, top + 1, left + 1, bottom - 1, PenPixel);
    surface.fill(right - 1, top + 1, right, bottom - 1, PenPixel);
    touch(left, top, right, bottom);
}

const EllipseRow *Canvas::ellipseRows(Int width, Int height)
{
    if (height > CachedEllipseRows)
        return nullptr;
    if (width != m_ellipseWidth || height != m_ellipseHeight) {
        for (Int row = 0; row < height; ++row)
            m_ellipseRows[static_cast<std::size_t>(row)] = ellipseRow(width, height, row);
        m_ellipseWidth = width;
        m_ellipseHeight = height;
    }
    return m_ellipseRows.data();
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    const Surface surface(m_bitmap.m_image);
    const Int left = clampCoordinate(x1);
    const Int top = clampCoordinate(y1);
    const Int w = clampCoordinate(x2) - left;
    const Int h = clampCoordinate(y2) - top;
    if (surface.isNull() || w <= 0 || h <= 0)
        return;
    if (left + w <= 0 || left >= surface.width())
        return;
    const Int firstRow = std::max<Int>(0, -top);
    const Int endRow = std::min(h, surface.height() - top);
    const std::uint32_t brush = toRgb32(m_brush);
    const EllipseRow *rows = ellipseRows(w, h);
    for (Int row = firstRow; row < endRow; ++row) {
        drawEllipseRow(surface, left, top + row, rows ? rows[row] : ellipseRow(w, h, row), brush);
    }
    touch(left, top, left + w, top + h);
}

void Canvas::polygon(const QPoint *points, int count)
{
    const Surface surface(m_bitmap.m_image);
    if (surface.isNull() || points == nullptr || count <= 0)
        return;
    if (count == 3) {
        // Every face of a frame: clamped and bounded once, filled without the general machinery.
        const Int x0 = clampCoordinate(points[0].x()), y0 = clampCoordinate(points[0].y());
        const Int x1 = clampCoordinate(points[1].x()), y1 = clampCoordinate(points[1].y());
        const Int x2 = clampCoordinate(points[2].x()), y2 = clampCoordinate(points[2].y());
        touch(std::min({x0, x1, x2}), std::min({y0, y1, y2}), std::max({x0, x1, x2}) + 1,
              std::max({y0, y1, y2}) + 1);
        ::fillTriangle(surface, x0, y0, x1, y1, x2, y2, toRgb32(m_brush));
        drawLine(surface, x0, y0, x1, y1, PenPixel);
        drawLine(surface, x1, y1, x2, y2, PenPixel);
        drawLine(surface, x2, y2, x0, y0, PenPixel);
        return;
    }
    Int left = CoordinateLimit, top = CoordinateLimit;
    Int right = -CoordinateLimit, bottom = -CoordinateLimit;
    for (int i = 0; i < count; ++i) {
        left = std::min(left, clampCoordinate(points[i].x()));
        right = std::max(right, clampCoordinate(points[i].x()));
        top = std::min(top, clampCoordinate(points[i].y()));
        bottom = std::max(bottom, clampCoordinate(points[i].y()));
    }
    touch(left, top, right + 1, bottom + 1);
    if (count >= 3) {
        if (count <= StackPolygonPoints) {
            std::array<PolygonEdge, StackPolygonPoints> edges;
            std::array<Int, StackPolygonPoints> crossings;
            fillPolygon(surface, points, count, edges.data(), crossings.data(), toRgb32(m_brush));
        } else {
            const auto size = static_cast<std::size_t>(count);
            if (m_edgeStore.size() < size) {
                m_edgeStore.resize(size);
                m_crossingStore.resize(size);
            }
            fillPolygon(surface, points, count, m_edgeStore.data(), m_crossingStore.data(),
                        toRgb32(m_brush));
        }
    }
    for (int i = 0; i < count; ++i) {
        const QPoint &a = points[i];
        const QPoint &b = points[i + 1 < count ? i + 1 : 0];
        drawLine(surface, clampCoordinate(a.x()), clampCoordinate(a.y()), clampCoordinate(b.x()),
                 clampCoordinate(b.y()), PenPixel);
    }
}
