// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/canvasspans.h"

#include <array>

namespace CanvasPrivate {

// One row of an ellipse, as offsets from the box's left side (inclusive): the pen covers
// left..right except innerLeft..innerRight, which takes the brush. Empty when left > right.
struct EllipseRow
{
    Int left, innerLeft, innerRight, right;
};

// Draws filled and outlined ellipses. Vertex markers repeat one box size thousands of times a
// frame: the rows of the last box size and pen are kept, and for narrow boxes also their pixels.
class EllipseCache
{
public:
    // The ellipse inscribed in the box of w x h > 0 pixels from (left, top), which overlaps the
    // surface's columns, outlined with a pen of that width and filled with the brush.
    void draw(const Surface &surface, Int left, Int top, Int w, Int h, int pen,
              std::uint32_t brush);

private:
    // Enough for the marker at the largest ratio, 8 x 9 pixels a side.
    static constexpr int CachedEllipseRows = 72;

    // Boxes up to this width also keep their rows as pixels, for the last brush, and the copies
    // that draw them: 16 bytes at a time, single pixels where a row is narrower.
    static constexpr int CachedEllipsePixels = 72;
    static constexpr int MaxEllipseBlocks = CachedEllipseRows * CachedEllipsePixels / 4;
    static constexpr int MaxEllipseSingles = CachedEllipseRows * 3;
    struct EllipseCopy
    {
        std::int32_t row, column;
    };

    // The rows of a box of that size for the pen, or null when it is too tall to cache.
    const EllipseRow *ellipseRows(Int width, Int height, int pen);
    // The cached rows as pixels, CachedEllipsePixels apart, for a box no wider than that; also
    // laid out block by block and single by single in the order of the copies.
    const std::uint32_t *ellipsePixels(std::uint32_t brush);
    // Where the copies go, from the box's top left, in a bitmap of this stride.
    const Int *ellipseTargets(Int stride);

    std::array<EllipseRow, CachedEllipseRows> m_ellipseRows{};
    Int m_ellipseWidth = 0; // box size and pen of m_ellipseRows, 0 while none
    Int m_ellipseHeight = 0;
    int m_ellipsePen = 0;
    std::array<std::uint32_t, CachedEllipsePixels * CachedEllipseRows> m_ellipsePixels{};
    std::array<EllipseCopy, MaxEllipseBlocks> m_ellipseBlocks{};
    std::array<EllipseCopy, MaxEllipseSingles> m_ellipseSingles{};
    int m_ellipseBlockCount = 0;
    int m_ellipseSingleCount = 0;
    std::array<std::uint32_t, 4 * MaxEllipseBlocks> m_ellipseBlockPixels{};
    std::array<std::uint32_t, MaxEllipseSingles> m_ellipseSinglePixels{};
    std::array<Int, MaxEllipseBlocks + MaxEllipseSingles> m_ellipseTargets{};
    Int m_ellipseTargetStride = 0; // 0 while the targets are not laid out
    std::uint32_t m_ellipsePixelBrush = 0;
    bool m_ellipsePixelsValid = false;
};

} // namespace CanvasPrivate
