// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/canvasspans.h"

#include <vector>

namespace CanvasPrivate {

class EllipseCache;

// A frame's primitives, kept in the order drawn and then drawn band by band of rows, each band
// while it is in the cache: every pixel sees the same writes in the same order as when drawn at
// once, since no primitive's pixels depend on where it is clipped. Coordinates are clamped.
class BandedDrawing
{
public:
    // Rows per band for a surface of that width, when not set: a band of about a core's own
    // second-level cache.
    static Int bandRows(Int width);
    // Whether a surface of that size is worth drawing in bands: a smaller one mostly stays in
    // the shared cache anyway, and keeping its primitives would cost more than it saves.
    static bool pays(Int width, Int height);

    bool isEmpty() const { return m_commands.empty(); }
    // The surface the commands are drawn on, given with the first command.
    void fill(const Surface &surface, Int x1, Int y1, Int x2, Int y2, std::uint32_t pixel);
    // Outlined along the edges from point k to k + 1 whose bit k is set in edges.
    void triangle(const Surface &surface, const Int (&points)[6], int pen, std::uint32_t brush,
                  unsigned edges = 7);
    void line(const Surface &surface, Int x0, Int y0, Int x1, Int y1, int pen);
    void ellipse(const Surface &surface, Int left, Int top, Int w, Int h, int pen,
                 std::uint32_t brush);
    // Draws what was kept onto surface, rows at a time (bandRows when 0), and forgets it.
    void draw(const Surface &surface, EllipseCache &ellipses, Int rows = 0);

private:
    enum class Kind : std::uint8_t { Fill, Triangle, Line, Ellipse };
    struct Command
    {
        Kind kind;
        std::uint8_t pen;
        std::uint8_t edges; // of a triangle
        // Rows top <= y < bottom of the surface that the command may change.
        std::int32_t top, bottom;
        std::int32_t a[6];
        std::uint32_t pixel;
    };
    void add(const Surface &surface, const Command &command);

    std::vector<Command> m_commands;
    // The commands of each band in order: m_items[m_bandStart[b] .. m_bandStart[b + 1]).
    std::vector<std::int32_t> m_bandStart;
    std::vector<std::int32_t> m_items;
};

} // namespace CanvasPrivate
