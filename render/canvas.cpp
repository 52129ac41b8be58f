#include "render/canvas.h"

#include "render/framebitmap.h"

#include <algorithm>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KANTORA_WIDE_STORES 1
#endif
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

// Spans are mostly short (a dozen pixels), so what counts is the number of unpredictable
// branches: up to 16 pixels take four overlapping 16-byte stores whatever the count, longer runs
// blocks of four. A byte-uniform pixel (the white of the clearing) over a long run goes to memset,
// whose full-line stores skip reading the lines first. The count is at least 1.
[[gnu::always_inline]] inline void fillPixels(std::uint32_t *pixels, Int count, std::uint32_t pixel)
{
    if (count < 4) {
        pixels[0] = pixel;
        pixels[count >> 1] = pixel;
        pixels[count - 1] = pixel;
        return;
    }
    const std::uint32_t four[4] = {pixel, pixel, pixel, pixel};
    const auto store = [&four](std::uint32_t *at) { std::memcpy(at, four, sizeof four); };
    if (count <= 16) {
        store(pixels);
        store(pixels + std::min<Int>(4, count - 4));
        store(pixels + std::min<Int>(8, count - 4));
        store(pixels + count - 4);
        return;
    }
    if (count >= 64 && (pixel & 0xFFu) * 0x01010101u == pixel) {
        std::memset(pixels, int(pixel & 0xFFu), std::size_t(count) * 4);
        return;
    }
    for (Int i = 0; i + 16 < count; i += 16) {
        store(pixels + i);
        store(pixels + i + 4);
        store(pixels + i + 8);
        store(pixels + i + 12);
    }
    store(pixels + count - 16);
    store(pixels + count - 12);
    store(pixels + count - 8);
    store(pixels + count - 4);
}

// Where the processor has them (checked once), 64-byte stores that write only the pixels of a
// mask: a span of up to 16 pixels then takes one store whatever its length, up to 32 two. Longer
// runs of them were slower here than the 16-byte stores. The same pixels as without them.
#ifdef KANTORA_WIDE_STORES
bool wideStoresAvailable()
{
    __builtin_cpu_init(); // this runs among the static initialisers
    return __builtin_cpu_supports("avx512f");
}

// The first count pixels, 0 <= count <= 16.
__attribute__((target("avx512f"))) inline __mmask16 lowPixels(Int count)
{
    return __mmask16((1u << unsigned(count)) - 1u);
}

__attribute__((target("avx512f"))) inline void fillPixelsWide(std::uint32_t *pixels, Int count,
                                                              std::uint32_t pixel)
{
    const __m512i value = _mm512_set1_epi32(int(pixel));
    if (count <= 16) {
        _mm512_mask_storeu_epi32(pixels, lowPixels(count), value);
        return;
    }
    if (count <= 32) {
        _mm512_storeu_si512(pixels, value);
        _mm512_mask_storeu_epi32(pixels + 16, lowPixels(count - 16), value);
        return;
    }
    fillPixels(pixels, count, pixel);
}
#else
bool wideStoresAvailable()
{
    return false;
}
#endif

bool g_wideStores = wideStoresAvailable();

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

    explicit Surface(const CanvasPrivate::Pixels &pixels)
        : m_bits(pixels.bits), m_stride(pixels.stride), m_width(pixels.width),
          m_height(pixels.height)
    {
    }

    CanvasPrivate::Pixels pixels() const { return {m_bits, m_stride, m_width, m_height}; }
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

// Pixels x1 <= x <= x2, y1 <= y <= y2.
struct Box
{
    Int x1, y1, x2, y2;
    bool contains(Int x, Int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The steps first <= i <= last of a line that fall into a box. Step i lies at major0 + i along the
// major axis (in its direction) and at minor0 + floor((2 i d + n) / 2n) along the minor one.
struct LineSteps
{
    bool xMajor;
    Int major0, minor0, first, last;
    Int twoN, twoD;
    Int majorDirection, minorDirection; // +1 or -1; minorDirection is +1 for a level line

    // Step i: its coordinates and the rounding remainder (2 i d + n) mod 2n.
    struct At
    {
        Int major, minor, remainder;
    };
    At at(Int i) const
    {
        const Int numerator = twoD * i + twoN / 2;
        const Int minorOffset = i == 0 ? 0 : floorDiv(numerator, twoN);
        return {major0 + majorDirection * i, minor0 + minorOffset, numerator - minorOffset * twoN};
    }
    Int count() const { return last - first + 1; }
};

// The line from (x0, y0) towards (x1, y1), start pixel included, end pixel excluded. Along the
// major axis step i the minor coordinate is the exact one rounded half up, which makes a line and
// its reverse cover the same pixels. Only the steps inside the box are walked; they are found by
// solving the rounding inequalities, so clipping never moves a pixel. False when none is inside.
bool lineSteps(Int x0, Int y0, Int x1, Int y1, const Box &box, LineSteps &steps)
{
    const Int dx = x1 - x0;
    const Int dy = y1 - y0;
    if (dx == 0 && dy == 0)
        return false;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const Int major0 = xMajor ? x0 : y0;
    const Int minor0 = xMajor ? y0 : x0;
    const Int majorDelta = xMajor ? dx : dy;
    const Int minorDelta = xMajor ? dy : dx;
    const Int majorLow = xMajor ? box.x1 : box.y1, majorHigh = xMajor ? box.x2 : box.y2;
    const Int minorLow = xMajor ? box.y1 : box.x1, minorHigh = xMajor ? box.y2 : box.x2;
    const Int n = std::abs(majorDelta);
    const Int twoN = 2 * n;
    const Int twoD = 2 * minorDelta;

    // Steps 0 <= i < n; minor(i) = minor0 + floor((2 i d + n) / 2n).
    Int first = 0;
    Int last = n - 1;
    if (!box.contains(x0, y0) || !box.contains(x1, y1)) {
        if (majorDelta > 0) {
            first = std::max(first, majorLow - major0);
            last = std::min(last, majorHigh - major0);
        } else {
            first = std::max(first, major0 - majorHigh);
            last = std::min(last, major0 - majorLow);
        }
        // minor(i) >= minor0 + lo  <=>  2 i d >= n (2 lo - 1)
        // minor(i) <= minor0 + hi  <=>  2 i d <= n (2 hi + 1) - 1
        const Int lo = minorLow - minor0;
        const Int hi = minorHigh - minor0;
        if (minorDelta > 0) {
            first = std::max(first, ceilDiv(n * (2 * lo - 1), twoD));
            last = std::min(last, floorDiv(n * (2 * hi + 1) - 1, twoD));
        } else if (minorDelta < 0) {
            last = std::min(last, floorDiv(-n * (2 * lo - 1), -twoD));
            first = std::max(first, ceilDiv(1 - n * (2 * hi + 1), -twoD));
        } else if (lo > 0 || hi < 0) {
            return false;
        }
        if (first > last)
            return false;
    }
    steps.xMajor = xMajor;
    steps.major0 = major0;
    steps.minor0 = minor0;
    steps.first = first;
    steps.last = last;
    steps.twoN = twoN;
    steps.twoD = twoD;
    steps.majorDirection = majorDelta > 0 ? 1 : -1;
    steps.minorDirection = minorDelta < 0 ? -1 : 1;
    return true;
}

// The steps by their remainders, for lines too long for the fixed-point walk below (far ones,
// after very many enlargements).
void walkLine(std::uint32_t *bits, const LineSteps &steps, Int stride, std::uint32_t pixel)
{
    const Int majorStep = steps.majorDirection * (steps.xMajor ? 1 : stride);
    const Int minorStep = steps.minorDirection * (steps.xMajor ? stride : 1);
    const Int twoN = steps.twoN, twoD = steps.twoD;
    const LineSteps::At start = steps.at(steps.first);
    Int offset =
        steps.xMajor ? start.minor * stride + start.major : start.major * stride + start.minor;
    Int remainder = start.remainder;
    for (Int i = steps.count(); i > 0; --i) {
        bits[offset] = pixel;
        offset += majorStep;
        remainder += twoD;
        if (remainder >= twoN) {
            remainder -= twoN;
            offset += minorStep;
        } else if (remainder < 0) {
            remainder += twoN;
            offset += minorStep;
        }
    }
}

// Lines whose count times 2n stays within this are walked in 32.32 fixed point.
constexpr Int FixedLineLimit = Int(1) << 32;
constexpr Int FixedOne = Int(1) << 32;

// The minor offset of step j from the first, floor((r + 2 j d) / 2n), as the integer part of a
// fixed-point walk whose start r / 2n and slope 2d / 2n are rounded up: after j steps it exceeds
// the exact value by less than j + 1 units, and with (j + 1) 2n <= 2^32 that is less than the
// 2^32 / 2n units by which the exact value stays below the next integer, so the integer part is
// exact, below zero too (an arithmetic shift rounds down). Each step is then two adds and a
// shift, none waiting on a comparison.
void walkFixedLine(std::uint32_t *bits, const LineSteps &steps, Int stride, std::uint32_t pixel)
{
    const LineSteps::At start = steps.at(steps.first);
    const Int twoN = steps.twoN, twoD = steps.twoD;
    Int position =
        2 * start.remainder == twoN ? FixedOne / 2 : ceilDiv(start.remainder * FixedOne, twoN);
    const Int slope = twoD == twoN ? FixedOne : ceilDiv(twoD * FixedOne, twoN);
    const Int majorStep = steps.majorDirection * (steps.xMajor ? 1 : stride);
    std::uint32_t *at = bits + (steps.xMajor ? start.minor * stride + start.major
                                             : start.major * stride + start.minor);
    // Counting down on a pointer, and a column step without a multiply, keep the loop short.
    if (steps.xMajor) {
        for (Int j = steps.count(); j > 0; --j) {
            at[(position >> 32) * stride] = pixel;
            position += slope;
            at += majorStep;
        }
    } else {
        for (Int j = steps.count(); j > 0; --j) {
            at[position >> 32] = pixel;
            position += slope;
            at += majorStep;
        }
    }
}

// The 1-pixel line of lineSteps, clipped to the surface.
void drawClippedLine(const Surface &surface, Int x0, Int y0, Int x1, Int y1, std::uint32_t pixel);

void drawLine(const Surface &surface, Int x0, Int y0, Int x1, Int y1, std::uint32_t pixel)
{
    if (surface.contains(x0, y0) && surface.contains(x1, y1)) {
        // Whole inside, as nearly every line of a frame: the walk of walkFixedLine from step 0,
        // whose remainder is n, so that it starts exactly half-way.
        const Int dx = x1 - x0, dy = y1 - y0;
        const bool xMajor = std::abs(dx) >= std::abs(dy);
        const Int n = std::abs(xMajor ? dx : dy), d = xMajor ? dy : dx;
        if (n == 0)
            return;
        if (2 * n * n > FixedLineLimit)
            return drawClippedLine(surface, x0, y0, x1, y1, pixel);
        const Int stride = surface.stride();
        std::uint32_t *at = surface.bits() + y0 * stride + x0;
        const Int majorStep = (xMajor ? 1 : stride) * ((xMajor ? dx : dy) > 0 ? 1 : -1);
        const Int minorStep = xMajor ? stride : 1;
        const Int slope = d == n ? FixedOne : ceilDiv(d * FixedOne, n);
        Int position = FixedOne / 2;
        for (Int j = n; j > 0; --j) {
            at[(position >> 32) * minorStep] = pixel;
            position += slope;
            at += majorStep;
        }
        return;
    }
    drawClippedLine(surface, x0, y0, x1, y1, pixel);
}

void drawClippedLine(const Surface &surface, Int x0, Int y0, Int x1, Int y1, std::uint32_t pixel)
{
    LineSteps steps;
    if (!lineSteps(x0, y0, x1, y1, Box{0, 0, surface.width() - 1, surface.height() - 1}, steps))
        return;
    if (steps.twoD == 0 && steps.xMajor) {
        const Int count = steps.count();
        const Int x = steps.major0 +
                      steps.majorDirection * (steps.majorDirection > 0 ? steps.first : steps.last);
        fillPixels(surface.bits() + steps.minor0 * surface.stride() + x, count, pixel);
        return;
    }
    if (steps.count() * steps.twoN <= FixedLineLimit) {
        walkFixedLine(surface.bits(), steps, surface.stride(), pixel);
        return;
    }
    walkLine(surface.bits(), steps, surface.stride(), pixel);
}

// Where a pen of width w puts its square around a pixel: from offset -w/2 to w - 1 - w/2.
Int penBefore(Int width)
{
    return width / 2;
}

Int penAfter(Int width)
{
    return width - 1 - width / 2;
}

// The line of drawLine drawn with a square pen of the given width: the union of the pen's
// squares over the pixels of the 1-pixel line. The pixels of one row (or column) of that line
// form a run, whose squares make one rectangle.
void drawWideLine(const Surface &surface, Int x0, Int y0, Int x1, Int y1, Int width,
                  std::uint32_t pixel)
{
    const Int before = penBefore(width), after = penAfter(width);
    // The pixels whose squares reach the surface.
    const Box reach{-after, -after, surface.width() - 1 + before, surface.height() - 1 + before};
    LineSteps steps;
    if (!lineSteps(x0, y0, x1, y1, reach, steps))
        return;
    const auto square = [&](Int majorFrom, Int majorTo, Int minor) {
        const Int low = std::min(majorFrom, majorTo) - before;
        const Int high = std::max(majorFrom, majorTo) + after + 1;
        if (steps.xMajor)
            surface.fill(low, minor - before, high, minor + after + 1, pixel);
        else
            surface.fill(minor - before, low, minor + after + 1, high, pixel);
    };
    const LineSteps::At start = steps.at(steps.first);
    Int major = start.major, minor = start.minor, remainder = start.remainder;
    Int runStart = major;
    const Int count = steps.count();
    for (Int i = 0; i < count; ++i) {
        const Int here = major;
        major += steps.majorDirection;
        remainder += steps.twoD;
        bool carry = false;
        if (remainder >= steps.twoN) {
            remainder -= steps.twoN;
            carry = true;
        } else if (remainder < 0) {
            remainder += steps.twoN;
            carry = true;
        }
        if (carry || i + 1 == count) {
            square(runStart, here, minor);
            runStart = major;
            if (carry)
                minor += steps.minorDirection;
        }
    }
}

void penLine(const Surface &surface, Int width, Int x0, Int y0, Int x1, Int y1)
{
    if (width == 1)
        drawLine(surface, x0, y0, x1, y1, PenPixel);
    else
        drawWideLine(surface, x0, y0, x1, y1, width, PenPixel);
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

EllipseRow ellipseRow(Int w, Int h, Int row, Int pen)
{
    const auto span = [w, h](Int j) {
        const Int k = ellipseHalfWidth(w, h, std::abs(2 * j + 1 - h));
        return std::pair<Int, Int>((w - 1 - k) / 2, (w - 1 + k) / 2);
    };
    const auto [left, right] = span(row);
    // A pixel is outline when a pixel up to the pen width away along a row or a column lies
    // outside the disc: for a 1-pixel pen its 4-neighbours, which keeps the outline closed.
    EllipseRow result{left, 1, 0, right};
    if (row - pen >= 0 && row + pen <= h - 1) {
        result.innerLeft = left + pen;
        result.innerRight = right - pen;
        for (Int k = 1; k <= pen; ++k) {
            const auto [upLeft, upRight] = span(row - k);
            const auto [downLeft, downRight] = span(row + k);
            result.innerLeft = std::max({result.innerLeft, upLeft, downLeft});
            result.innerRight = std::min({result.innerRight, upRight, downRight});
        }
    }
    return result;
}

// count >= 1 pixels from a row of the same layout; as fillPixels, four overlapping 16-byte
// copies up to 16 pixels.
[[gnu::always_inline]] inline void copyPixels(std::uint32_t *to, const std::uint32_t *from,
                                              Int count)
{
    if (count < 4) {
        to[0] = from[0];
        to[count >> 1] = from[count >> 1];
        to[count - 1] = from[count - 1];
        return;
    }
    const auto copy = [to, from](Int i) { std::memcpy(to + i, from + i, 16); };
    if (count <= 16) {
        copy(0);
        copy(std::min<Int>(4, count - 4));
        copy(std::min<Int>(8, count - 4));
        copy(count - 4);
        return;
    }
    for (Int i = 0; i + 16 < count; i += 16) {
        copy(i);
        copy(i + 4);
        copy(i + 8);
        copy(i + 12);
    }
    copy(count - 16);
    copy(count - 12);
    copy(count - 8);
    copy(count - 4);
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
    triangleRows<Clip>(line, stride, lastColumn, left, right, begin, end,
                       [brush](std::uint32_t *at, Int count) { fillPixelsWide(at, count, brush); });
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

} // namespace

bool CanvasPrivate::setWideStores(bool on)
{
    g_wideStores = on && wideStoresAvailable();
    return g_wideStores;
}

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

inline const CanvasPrivate::Pixels &Canvas::pixels()
{
    QImage &image = m_bitmap.m_image;
    if (image.cacheKey() != m_pixelsKey || !image.isDetached()) {
        m_pixels = Surface(image).pixels();
        m_pixelsKey = image.cacheKey();
    }
    return m_pixels;
}

inline void Canvas::touch(Int x1, Int y1, Int x2, Int y2)
{
    Drawn &d = m_drawn;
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
    const Int x1 = std::max<Int>(d.x1, 0), y1 = std::max<Int>(d.y1, 0);
    const Int x2 = std::min<Int>(d.x2, all.width()), y2 = std::min<Int>(d.y2, all.height());
    if (x1 >= x2 || y1 >= y2)
        return QRect();
    return QRect(int(x1), int(y1), int(x2 - x1), int(y2 - y1));
}

void Canvas::setPenWidth(int width)
{
    m_penWidth = std::clamp(width, 1, MaxPenWidth);
}

void Canvas::lineTo(int x, int y)
{
    const Surface surface(pixels());
    if (!surface.isNull()) {
        const Int x0 = clampCoordinate(m_pen.x()), y0 = clampCoordinate(m_pen.y());
        const Int x1 = clampCoordinate(x), y1 = clampCoordinate(y);
        penLine(surface, m_penWidth, x0, y0, x1, y1);
        const Int before = penBefore(m_penWidth), after = penAfter(m_penWidth);
        touch(std::min(x0, x1) - before, std::min(y0, y1) - before, std::max(x0, x1) + after + 1,
              std::max(y0, y1) + after + 1);
    }
    m_pen = QPoint(x, y);
}

void Canvas::rectangle(int x1, int y1, int x2, int y2)
{
    const Surface surface(pixels());
    const Int left = clampCoordinate(x1);
    const Int top = clampCoordinate(y1);
    const Int right = clampCoordinate(x2);
    const Int bottom = clampCoordinate(y2);
    if (surface.isNull() || left >= right || top >= bottom)
        return;
    const Int pen = m_penWidth;
    const bool coversAll = left + pen <= 0 && top + pen <= 0 && right - pen >= surface.width() &&
                           bottom - pen >= surface.height();
    if (coversAll) {
        // The frame clearing: the outline lies outside, every pixel gets the brush.
        Drawn &d = m_drawn;
        if (d.uniform && d.colour == m_brush)
            surface.fill(d.x1, d.y1, d.x2, d.y2, toRgb32(m_brush));
        else
            surface.fill(0, 0, surface.width(), surface.height(), toRgb32(m_brush));
        d = Drawn{};
        d.uniform = true;
        d.colour = m_brush;
        return;
    }
    // The outline is a band as wide as the pen inside the box; where the box is narrower than
    // two bands, they meet and no brush shows.
    surface.fill(left + pen, top + pen, right - pen, bottom - pen, toRgb32(m_brush));
    surface.fill(left, top, right, std::min(top + pen, bottom), PenPixel);
    surface.fill(left, std::max(bottom - pen, top + pen), right, bottom, PenPixel);
    surface.fill(left, top + pen, std::min(left + pen, right), bottom - pen, PenPixel);
    surface.fill(std::max(right - pen, left + pen), top + pen, right, bottom - pen, PenPixel);
    touch(left, top, right, bottom);
}

inline const EllipseRow *Canvas::ellipseRows(Int width, Int height)
{
    if (height > CachedEllipseRows)
        return nullptr;
    if (width != m_ellipseWidth || height != m_ellipseHeight || m_penWidth != m_ellipsePen) {
        for (Int row = 0; row < height; ++row) {
            m_ellipseRows[static_cast<std::size_t>(row)] =
                ellipseRow(width, height, row, m_penWidth);
        }
        m_ellipseWidth = width;
        m_ellipseHeight = height;
        m_ellipsePen = m_penWidth;
        m_ellipsePixelsValid = false;
        m_ellipseBlockCount = 0;
        m_ellipseSingleCount = 0;
        m_ellipseTargetStride = 0;
        if (width <= CachedEllipsePixels) {
            for (int row = 0; row < int(height); ++row) {
                const EllipseRow &r = m_ellipseRows[static_cast<std::size_t>(row)];
                const int left = int(r.left), count = int(r.right - r.left + 1);
                if (count >= 4) {
                    for (int k = 0; k + 4 < count; k += 4)
                        m_ellipseBlocks[std::size_t(m_ellipseBlockCount++)] = {row, left + k};
                    m_ellipseBlocks[std::size_t(m_ellipseBlockCount++)] = {row, left + count - 4};
                } else {
                    for (int k = 0; k < count; ++k)
                        m_ellipseSingles[std::size_t(m_ellipseSingleCount++)] = {row, left + k};
                }
            }
        }
    }
    return m_ellipseRows.data();
}

inline const std::uint32_t *Canvas::ellipsePixels(std::uint32_t brush)
{
    if (!m_ellipsePixelsValid || brush != m_ellipsePixelBrush) {
        for (Int row = 0; row < m_ellipseHeight; ++row) {
            const EllipseRow &r = m_ellipseRows[static_cast<std::size_t>(row)];
            std::uint32_t *line = m_ellipsePixels.data() + row * CachedEllipsePixels;
            for (Int x = r.left; x <= r.right; ++x)
                line[x] = (x >= r.innerLeft && x <= r.innerRight) ? brush : PenPixel;
        }
        for (int i = 0; i < m_ellipseBlockCount; ++i) {
            const EllipseCopy &c = m_ellipseBlocks[std::size_t(i)];
            std::memcpy(m_ellipseBlockPixels.data() + 4 * i,
                        m_ellipsePixels.data() + c.row * CachedEllipsePixels + c.column, 16);
        }
        for (int i = 0; i < m_ellipseSingleCount; ++i) {
            const EllipseCopy &c = m_ellipseSingles[std::size_t(i)];
            m_ellipseSinglePixels[std::size_t(i)] =
                m_ellipsePixels[std::size_t(c.row * CachedEllipsePixels + c.column)];
        }
        m_ellipsePixelBrush = brush;
        m_ellipsePixelsValid = true;
    }
    return m_ellipsePixels.data();
}

inline const std::int64_t *Canvas::ellipseTargets(Int stride)
{
    if (stride != m_ellipseTargetStride) {
        for (int i = 0; i < m_ellipseBlockCount; ++i) {
            const EllipseCopy &c = m_ellipseBlocks[std::size_t(i)];
            m_ellipseTargets[std::size_t(i)] = c.row * stride + c.column;
        }
        for (int i = 0; i < m_ellipseSingleCount; ++i) {
            const EllipseCopy &c = m_ellipseSingles[std::size_t(i)];
            m_ellipseTargets[std::size_t(m_ellipseBlockCount + i)] = c.row * stride + c.column;
        }
        m_ellipseTargetStride = stride;
    }
    return m_ellipseTargets.data();
}

void Canvas::ellipse(int x1, int y1, int x2, int y2)
{
    const Surface surface(pixels());
    const Int left = clampCoordinate(x1);
    const Int top = clampCoordinate(y1);
    const Int w = clampCoordinate(x2) - left;
    const Int h = clampCoordinate(y2) - top;
    if (surface.isNull() || w <= 0 || h <= 0)
        return;
    if (left + w <= 0 || left >= surface.width())
        return;
    touch(left, top, left + w, top + h);
    const Int firstRow = std::max<Int>(0, -top);
    const Int endRow = std::min(h, surface.height() - top);
    const std::uint32_t brush = toRgb32(m_brush);
    const EllipseRow *rows = ellipseRows(w, h);
    if (rows && w <= CachedEllipsePixels && left >= 0 && left + w <= surface.width() && top >= 0 &&
        top + h <= surface.height()) {
        // A marker: copied block by block from the pixels prepared once for this brush.
        ellipsePixels(brush);
        const Int *targets = ellipseTargets(surface.stride());
        std::uint32_t *box = surface.bits() + top * surface.stride() + left;
        const int blocks = m_ellipseBlockCount, singles = m_ellipseSingleCount;
        const std::uint32_t *blockPixels = m_ellipseBlockPixels.data();
        for (int i = 0; i < blocks; ++i)
            std::memcpy(box + targets[i], blockPixels + 4 * i, 16);
        for (int i = 0; i < singles; ++i)
            box[targets[blocks + i]] = m_ellipseSinglePixels[std::size_t(i)];
        return;
    }
    if (rows && w <= CachedEllipsePixels && left >= 0 && left + w <= surface.width()) {
        // Rows of a marker over the top or bottom.
        const std::uint32_t *pixels = ellipsePixels(brush);
        std::uint32_t *line = surface.bits() + (top + firstRow) * surface.stride() + left;
        for (Int row = firstRow; row < endRow; ++row) {
            const EllipseRow &r = rows[row];
            if (r.left <= r.right)
                copyPixels(line + r.left, pixels + row * CachedEllipsePixels + r.left,
                           r.right - r.left + 1);
            line += surface.stride();
        }
        return;
    }
    for (Int row = firstRow; row < endRow; ++row) {
        drawEllipseRow(surface, left, top + row,
                       rows ? rows[row] : ellipseRow(w, h, row, m_penWidth), brush);
    }
}

void Canvas::polygon(const QPoint *points, int count)
{
    const Surface surface(pixels());
    if (surface.isNull() || points == nullptr || count <= 0)
        return;
    const Int before = penBefore(m_penWidth), after = penAfter(m_penWidth);
    if (count == 3) {
        // Every face of a frame: clamped and bounded once, filled without the general machinery.
        const Int x0 = clampCoordinate(points[0].x()), y0 = clampCoordinate(points[0].y());
        const Int x1 = clampCoordinate(points[1].x()), y1 = clampCoordinate(points[1].y());
        const Int x2 = clampCoordinate(points[2].x()), y2 = clampCoordinate(points[2].y());
        touch(std::min({x0, x1, x2}) - before, std::min({y0, y1, y2}) - before,
              std::max({x0, x1, x2}) + after + 1, std::max({y0, y1, y2}) + after + 1);
        ::fillTriangle(surface, x0, y0, x1, y1, x2, y2, toRgb32(m_brush));
        penLine(surface, m_penWidth, x0, y0, x1, y1);
        penLine(surface, m_penWidth, x1, y1, x2, y2);
        penLine(surface, m_penWidth, x2, y2, x0, y0);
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
    touch(left - before, top - before, right + after + 1, bottom + after + 1);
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
        penLine(surface, m_penWidth, clampCoordinate(a.x()), clampCoordinate(a.y()),
                clampCoordinate(b.x()), clampCoordinate(b.y()));
    }
}
