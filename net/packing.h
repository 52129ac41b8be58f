// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QPolygonF>
#include <QTransform>
#include <vector>

// Where a piece goes: a page and the turn and shift from its own coordinates to the room's.
struct PiecePlacement
{
    int page = 0;
    QTransform transform;
};

// Which turn and place a piece takes among those where it first fits, from the top: Lowest,
// the one whose bottom is highest; Compact, the one that keeps the box from the page's top left
// corner around everything on it smallest, so that pieces nest into each other's gaps;
// Leftmost, among the first places in each row at the turns that lay the hull's longest sides
// along the page's edges, the one after which everything on the page reaches least far right,
// summed over the rows, so that long wedges stand side by side, head to tail.
enum class PackRule { Lowest, Compact, Leftmost };

// Packs pieces, each given by the convex polygons it is made of, onto as few pages of a
// width x height room as it can: largest first, each turned in steps of 15 degrees and put as
// high and then as far left as its outline allows (by rule) on the first page where it fits, at
// least gap away from the others, on a raster of cells cell millimetres wide (finer packs
// closer, coarser is faster). A piece that fits no empty room at any turn gets page -1.

std::vector<PiecePlacement> PackPieces(const std::vector<std::vector<QPolygonF>> &pieces,
                                       double width, double height, double gap, double cell,
                                       PackRule rule = PackRule::Lowest);
