// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/canvaslines.h"

#include <array>
#include <cstdlib>
#include <utility>

namespace CanvasPrivate {
namespace {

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

// The line of drawLine drawn with a square pen of the given width: the union of the pen's
// squares over the pixels of the 1-pixel line. The pixels of one row (or column) of that line
// form a run, whose squares make one rectangle. Rectangles of neighbouring runs overlap in all
// but one of their rows or columns, so drawWideLine gives the same pixels more cheaply.
void drawSquareLine(const Surface &surface, Int x0, Int y0, Int x1, Int y1, Int width,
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

// The pixels of drawWideLineWith below for a line whose pen stays within the columns, as nearly
// every line of a frame (also one cut by a band of rows), and which is short enough for fixed
// point: each output row's span comes from the first and last line rows that reach it, computed on
// its own, so that no branch depends on the line's pixels, no run ends are kept and rows off the
// surface are never walked. False, drawing nothing, for any other line.
template <class Fill>
[[gnu::always_inline]] inline bool drawWideLineInColumns(const Surface &surface, Int x0, Int y0,
                                                         Int x1, Int y1, Int before, Int after,
                                                         Fill fillRow)
{
    if (std::min(x0, x1) - before < 0 || std::max(x0, x1) + after >= surface.width())
        return false;
    const Int dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const Int n = std::abs(xMajor ? dx : dy), d = xMajor ? dy : dx;
    if (n == 0)
        return true;
    if (2 * n * (n + 2) > FixedLineLimit)
        return false;
    const Int width = before + after + 1;
    // Output row m lies at y0 + direction m; line row k reaches the output rows k - below to
    // k + above, so output row m is reached by the line rows m - above to m + below.
    const Int direction = dy < 0 ? -1 : 1;
    const Int below = direction > 0 ? before : after;
    const Int above = direction > 0 ? after : before;
    const Int stride = surface.stride(), height = surface.height();
    // Output rows from to to (inclusive, on the surface); span(m) gives the first column and the
    // number of pixels of row m.
    const auto rowsBetween = [&](Int from, Int to, auto span) __attribute__((always_inline))
    {
        if (from > to)
            return;
        std::uint32_t *row = surface.bits() + (y0 + direction * from) * stride;
        for (Int m = from; m <= to; ++m, row += direction * stride) {
            const auto [left, count] = span(m);
            fillRow(row + left, count);
        }
    };
    // The output rows of line rows 0 to lastLineRow that lie on the surface.
    const auto visible = [&](Int lastLineRow) {
        return std::pair<Int, Int>(
            std::max(-below, direction > 0 ? -y0 : y0 - (height - 1)),
            std::min(lastLineRow + above, direction > 0 ? height - 1 - y0 : y0));
    };
    const auto rows = [&](Int lastLineRow, auto span) __attribute__((always_inline))
    {
        const auto [begin, end] = visible(lastLineRow);
        rowsBetween(begin, end, span);
    };
    if (!xMajor) {
        // Line row k has its pixel at x0 + floor(1/2 + k d / n), the walk of drawLine. As x never
        // turns back, the span of an output row lies between the pixels of its first and last
        // line rows.
        const Int slope = ceilDiv(d * FixedOne, n);
        const auto clamped = [&](Int m) __attribute__((always_inline))
        {
            const Int a = std::max<Int>(0, m - above), b = std::min(n - 1, m + below);
            const Int xa = (FixedOne / 2 + a * slope) >> 32, xb = (FixedOne / 2 + b * slope) >> 32;
            return std::pair<Int, Int>(x0 + std::min(xa, xb) - before, std::abs(xb - xa) + width);
        };
        const auto [begin, end] = visible(n - 1);
        // Between the ends both line rows are those of the same walk, pen's height apart, and the
        // left one is known from the slope's sign.
        const Int inBegin = std::max(begin, above), inEnd = std::min(end, n - 1 - below);
        if (inBegin > inEnd) {
            rowsBetween(begin, end, clamped);
            return true;
        }
        rowsBetween(begin, inBegin - 1, clamped);
        Int low = FixedOne / 2 + (d >= 0 ? inBegin - above : inBegin + below) * slope;
        Int high = FixedOne / 2 + (d >= 0 ? inBegin + below : inBegin - above) * slope;
        std::uint32_t *row = surface.bits() + (y0 + direction * inBegin) * stride + x0 - before;
        for (Int m = inEnd - inBegin; m >= 0; --m) {
            const Int left = low >> 32;
            fillRow(row + left, (high >> 32) - left + width);
            low += slope;
            high += slope;
            row += direction * stride;
        }
        rowsBetween(inEnd + 1, end, clamped);
        return true;
    }
    const Int last = n - 1;
    const Int xDirection = dx > 0 ? 1 : -1;
    if (d == 0) {
        const Int left = std::min(x0, x0 + xDirection * last) - before;
        rows(0, [&](Int) { return std::pair<Int, Int>(left, last + width); });
        return true;
    }
    // Step i of the line lies on line row |floor((2 i d + n) / 2n)|, so line row r >= 1 begins at
    // step floor(u / 2|d|) + 1 with u = n (2r - 1) - (d > 0 ? 1 : 0). That quotient, in 32.32 fixed
    // point with start and slope rounded up, exceeds the exact one by less than r + 1 units; with
    // (r + 1) 2|d| <= 2^32 that is less than the 2^32 / 2|d| units by which the exact one stays
    // below the next integer, so the integer part is exact. Rows up to lastRow + 1 are asked for.
    const Int twoD = 2 * std::abs(d);
    const Int lastRow = std::abs(floorDiv(2 * last * d + n, 2 * n));
    const Int start = ceilDiv(-(n + (d > 0 ? 1 : 0)) * FixedOne, twoD);
    const Int slope = ceilDiv(2 * n * FixedOne, twoD);
    rows(
        lastRow, [&](Int m) __attribute__((always_inline)) {
            const Int a = std::max<Int>(0, m - above), b = std::min(lastRow, m + below);
            const Int first = std::max<Int>(0, ((start + a * slope) >> 32) + 1);
            const Int end = std::min(last, (start + (b + 1) * slope) >> 32);
            const Int left = xDirection > 0 ? x0 + first : x0 - end;
            return std::pair<Int, Int>(left - before, end - first + width);
        });
    return true;
}

// The pixels of drawSquareLine, each written once: on every row the squares of the line pixels
// up to the pen's width away in rows form one span. Rows of the 1-pixel line are numbered k in
// the order walked; as x never turns back along a line, the span of output row m is given by the
// runs of the two rows of the line farthest apart that reach it.
template <class Fill>
[[gnu::always_inline]] inline void drawWideLineWith(const Surface &surface, Int x0, Int y0, Int x1,
                                                    Int y1, Int width, std::uint32_t pixel,
                                                    Fill fillRow)
{
    const Int before = penBefore(width), after = penAfter(width);
    if (drawWideLineInColumns(surface, x0, y0, x1, y1, before, after, fillRow))
        return;
    const Box reach{-after, -after, surface.width() - 1 + before, surface.height() - 1 + before};
    LineSteps steps;
    if (!lineSteps(x0, y0, x1, y1, reach, steps))
        return;
    // Row k of the line lies on row firstRow + direction k and its square covers the output rows
    // m (counted alike) from k - below to k + above.
    const LineSteps::At start = steps.at(steps.first);
    const Int direction = steps.xMajor ? steps.minorDirection : steps.majorDirection;
    const Int firstRow = steps.xMajor ? start.minor : start.major;
    const Int below = direction > 0 ? before : after;
    const Int above = direction > 0 ? after : before;
    // The runs of the last rows, enough for a pen as wide as the largest.
    constexpr Int Kept = 64;
    static_assert(Kept >= Canvas::MaxPenWidth, "a span needs the runs of a pen's width of rows");
    std::array<Int, Kept> low, high;
    // Within the columns, as nearly every line of a frame (also one cut by a band of rows): no
    // column needs a bound, only rows outside are left out.
    const bool columns =
        std::min(x0, x1) - before >= 0 && std::max(x0, x1) + after < surface.width();
    std::uint32_t *const bits = surface.bits();
    const Int stride = surface.stride(), height = surface.height();
    const auto drawRow = [&](Int m, Int lastRow) __attribute__((always_inline))
    {
        const Int y = firstRow + direction * m;
        if (y < 0 || y >= height)
            return;
        const auto a = std::size_t(std::max<Int>(0, m - above) & (Kept - 1));
        const auto b = std::size_t(std::min(lastRow, m + below) & (Kept - 1));
        const Int left = std::min(low[a], low[b]) - before;
        const Int right = std::max(high[a], high[b]) + after;
        if (columns)
            fillRow(bits + y * stride + left, right - left + 1);
        else
            surface.span(y, left, right, pixel);
    };
    Int rows = 0;
    const auto addRow = [&](Int from, Int to) __attribute__((always_inline))
    {
        const auto slot = std::size_t(rows & (Kept - 1));
        low[slot] = std::min(from, to);
        high[slot] = std::max(from, to);
        // Output row rows - below now has every line row that reaches it.
        drawRow(rows - below, rows);
        ++rows;
    };
    Int major = start.major, minor = start.minor, remainder = start.remainder;
    const Int count = steps.count();
    if (steps.xMajor) {
        Int runStart = major;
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
                addRow(runStart, here);
                runStart = major;
            }
        }
    } else {
        for (Int i = 0; i < count; ++i) {
            addRow(minor, minor);
            remainder += steps.twoD;
            if (remainder >= steps.twoN) {
                remainder -= steps.twoN;
                minor += steps.minorDirection;
            } else if (remainder < 0) {
                remainder += steps.twoN;
                minor += steps.minorDirection;
            }
        }
    }
    for (Int m = rows - below; m < rows + above; ++m)
        drawRow(m, rows - 1);
}

#ifdef KANTORA_WIDE_STORES
__attribute__((target("avx512f,avx512vl"), flatten)) void drawWideLineWide(const Surface &surface,
                                                                           Int x0, Int y0, Int x1,
                                                                           Int y1, Int width,
                                                                           std::uint32_t pixel)
{
    drawWideLineWith(
        surface, x0, y0, x1, y1, width,
        pixel, [pixel](std::uint32_t * at, Int count) __attribute__((target("avx512f,avx512vl"))) {
            // Most spans of a thin pen are a few pixels: a 16-byte store seldom
            // reaches into a second cache line, a 64-byte one nearly always.
            if (count <= 4)
                _mm_mask_storeu_epi32(at, __mmask8((1u << unsigned(count)) - 1u),
                                      _mm_set1_epi32(int(pixel)));
            else
                fillPixelsWide(at, count, pixel);
        });
}
#endif

// The spans of a wide pen are short: where the processor has masked stores, most take one.
[[gnu::noinline]] void drawWideLine(const Surface &surface, Int x0, Int y0, Int x1, Int y1,
                                    Int width, std::uint32_t pixel)
{
#ifdef KANTORA_WIDE_STORES
    if (g_wideStores)
        return drawWideLineWide(surface, x0, y0, x1, y1, width, pixel);
#endif
    drawWideLineWith(surface, x0, y0, x1, y1, width, pixel,
                     [pixel](std::uint32_t *at, Int count) { fillPixels(at, count, pixel); });
}

} // namespace

// Aligned so that the hot loop of the 1-pixel line does not straddle a cache line, which cost a
// few per cent of a frame where it did.
[[gnu::aligned(64)]] void penLine(const Surface &surface, Int width, Int x0, Int y0, Int x1, Int y1)
{
    if (width == 1)
        drawLine(surface, x0, y0, x1, y1, PenPixel);
    else
        drawWideLine(surface, x0, y0, x1, y1, width, PenPixel);
}

} // namespace CanvasPrivate

void CanvasPrivate::squarePenLine(QImage &image, int width, QPoint from, QPoint to)
{
    const Surface surface(image);
    if (!surface.isNull()) {
        drawSquareLine(surface, clampCoordinate(from.x()), clampCoordinate(from.y()),
                       clampCoordinate(to.x()), clampCoordinate(to.y()),
                       std::clamp<Int>(width, 1, Canvas::MaxPenWidth), PenPixel);
    }
}
