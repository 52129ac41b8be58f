// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/canvasellipses.h"

#include <cmath>
#include <cstdlib>
#include <utility>

namespace CanvasPrivate {
namespace {

// Up to this box side the ellipse test is exact in 64 bits, so small discs are exactly symmetric.
constexpr Int ExactEllipseSide = Int(1) << 15;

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

} // namespace

inline const EllipseRow *EllipseCache::ellipseRows(Int width, Int height, int pen)
{
    if (height > CachedEllipseRows)
        return nullptr;
    if (width != m_ellipseWidth || height != m_ellipseHeight || pen != m_ellipsePen) {
        for (Int row = 0; row < height; ++row) {
            m_ellipseRows[static_cast<std::size_t>(row)] = ellipseRow(width, height, row, pen);
        }
        m_ellipseWidth = width;
        m_ellipseHeight = height;
        m_ellipsePen = pen;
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

inline const std::uint32_t *EllipseCache::ellipsePixels(std::uint32_t brush)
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

inline const Int *EllipseCache::ellipseTargets(Int stride)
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

void EllipseCache::draw(const Surface &surface, Int left, Int top, Int w, Int h, int pen,
                        std::uint32_t brush)
{
    const Int firstRow = std::max<Int>(0, -top);
    const Int endRow = std::min(h, surface.height() - top);
    const EllipseRow *rows = ellipseRows(w, h, pen);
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
        drawEllipseRow(surface, left, top + row, rows ? rows[row] : ellipseRow(w, h, row, pen),
                       brush);
    }
}

} // namespace CanvasPrivate
