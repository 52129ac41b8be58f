// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/canvasspans.h"

#include <QPoint>
#include <vector>

namespace CanvasPrivate {

// A non-horizontal polygon edge stepped one scanline at a time: x is the first pixel column at or
// right of the edge on the current row, kept exact by the remainder err.
struct PolygonEdge
{
    Int yStart, yEnd; // rows yStart <= y < yEnd
    Int x, err, dy, stepX, stepErr;
};

// Even-odd scanline fill of the pixel centres inside the polygon, top and left edges included,
// bottom and right ones excluded, with room for count edges and crossings.
void fillPolygon(const Surface &surface, const QPoint *points, int count, PolygonEdge *edges,
                 Int *crossings, std::uint32_t brush);
// The same pixels for three clamped points, without the general machinery.
void fillTriangle(const Surface &surface, Int x0, Int y0, Int x1, Int y1, Int x2, Int y2,
                  std::uint32_t brush);

// fillPolygon for any number of points: up to StackPoints from the stack, more in scratch that
// grows rarely and never shrinks.
class PolygonFiller
{
public:
    void fill(const Surface &surface, const QPoint *points, int count, std::uint32_t brush);

private:
    static constexpr int StackPoints = 128;
    std::vector<PolygonEdge> m_edgeStore;
    std::vector<Int> m_crossingStore;
};

} // namespace CanvasPrivate
