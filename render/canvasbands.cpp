// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/canvasbands.h"

#include "render/canvasellipses.h"
#include "render/canvaslines.h"
#include "render/canvaspolygons.h"

namespace CanvasPrivate {

namespace {

// A quarter of a core's own second-level cache: in the running program, where the X server reads
// the frame from another core between frames, these gave the lowest medians (512 kB within the
// runs' spread, 1 MB more).
constexpr Int BandBytes = 256 * 1024;
constexpr Int MinimumBandRows = 16;
// From ratio 1.5 on. Back to back with warm caches, frames below 24 MB are faster drawn at once,
// but the program's frames at ratio 2 cost a fifth less in bands; at ratio 1 bands made no
// difference.
constexpr Int MinimumBandedBytes = 4 << 20;

} // namespace

Int BandedDrawing::bandRows(Int width)
{
    return std::max(MinimumBandRows, BandBytes / std::max<Int>(1, width * 4));
}

bool BandedDrawing::pays(Int width, Int height)
{
    return width * height * 4 >= MinimumBandedBytes;
}

void BandedDrawing::add(const Surface &surface, const Command &command)
{
    if (command.top < command.bottom && command.top < surface.height() && command.bottom > 0) {
        m_commands.push_back(command);
        Command &kept = m_commands.back();
        kept.top = std::max(kept.top, 0);
        kept.bottom = std::min<std::int32_t>(kept.bottom, std::int32_t(surface.height()));
    }
}

void BandedDrawing::fill(const Surface &surface, Int x1, Int y1, Int x2, Int y2,
                         std::uint32_t pixel)
{
    x1 = std::max<Int>(x1, 0);
    y1 = std::max<Int>(y1, 0);
    x2 = std::min(x2, surface.width());
    y2 = std::min(y2, surface.height());
    if (x1 >= x2 || y1 >= y2)
        return;
    add(surface, {Kind::Fill,
                  0,
                  0,
                  std::int32_t(y1),
                  std::int32_t(y2),
                  {std::int32_t(x1), 0, std::int32_t(x2), 0, 0, 0},
                  pixel});
}

void BandedDrawing::triangle(const Surface &surface, const Int (&p)[6], int pen,
                             std::uint32_t brush, unsigned edges)
{
    const Int top = std::min({p[1], p[3], p[5]}) - penBefore(pen);
    const Int bottom = std::max({p[1], p[3], p[5]}) + penAfter(pen) + 1;
    add(surface, {Kind::Triangle,
                  std::uint8_t(pen),
                  std::uint8_t(edges),
                  std::int32_t(std::max<Int>(top, -1)),
                  std::int32_t(std::min(bottom, surface.height())),
                  {std::int32_t(p[0]), std::int32_t(p[1]), std::int32_t(p[2]), std::int32_t(p[3]),
                   std::int32_t(p[4]), std::int32_t(p[5])},
                  brush});
}

void BandedDrawing::line(const Surface &surface, Int x0, Int y0, Int x1, Int y1, int pen)
{
    const Int top = std::min(y0, y1) - penBefore(pen);
    const Int bottom = std::max(y0, y1) + penAfter(pen) + 1;
    add(surface, {Kind::Line,
                  std::uint8_t(pen),
                  0,
                  std::int32_t(std::max<Int>(top, -1)),
                  std::int32_t(std::min(bottom, surface.height())),
                  {std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1), 0, 0},
                  PenPixel});
}

void BandedDrawing::ellipse(const Surface &surface, Int left, Int top, Int w, Int h, int pen,
                            std::uint32_t brush)
{
    add(surface, {Kind::Ellipse,
                  std::uint8_t(pen),
                  0,
                  std::int32_t(std::max<Int>(top, -1)),
                  std::int32_t(std::min(top + h, surface.height())),
                  {std::int32_t(left), std::int32_t(top), std::int32_t(w), std::int32_t(h), 0, 0},
                  brush});
}

void BandedDrawing::draw(const Surface &surface, EllipseCache &ellipses, Int rows)
{
    if (m_commands.empty() || surface.isNull()) {
        m_commands.clear();
        return;
    }
    if (rows <= 0)
        rows = bandRows(surface.width());
    const Int height = surface.height();
    const auto bands = std::size_t((height + rows - 1) / rows);
    // Each command goes to every band its rows meet, in the order drawn.
    m_bandStart.assign(bands + 1, 0);
    for (const Command &c : m_commands) {
        for (auto b = std::size_t(c.top / rows); b <= std::size_t((c.bottom - 1) / rows); ++b)
            ++m_bandStart[b + 1];
    }
    for (std::size_t b = 0; b < bands; ++b)
        m_bandStart[b + 1] += m_bandStart[b];
    m_items.resize(std::size_t(m_bandStart[bands]));
    {
        // The next free place of each band, counted down from its end afterwards.
        std::vector<std::int32_t> &next = m_bandStart;
        for (std::size_t i = 0; i < m_commands.size(); ++i) {
            const Command &c = m_commands[i];
            for (auto b = std::size_t(c.top / rows); b <= std::size_t((c.bottom - 1) / rows); ++b)
                m_items[std::size_t(next[b]++)] = std::int32_t(i);
        }
        // next[b] is now where band b + 1 starts.
        for (std::size_t b = bands; b > 0; --b)
            next[b] = next[b - 1];
        next[0] = 0;
    }
    for (std::size_t b = 0; b < bands; ++b) {
        const Int y = Int(b) * rows;
        const Surface band(Pixels{surface.bits() + y * surface.stride(), surface.stride(),
                                  surface.width(), std::min(rows, height - y)});
        for (auto i = m_bandStart[b]; i < m_bandStart[b + 1]; ++i) {
            const Command &c = m_commands[std::size_t(m_items[std::size_t(i)])];
            const std::int32_t *a = c.a;
            switch (c.kind) {
            case Kind::Fill:
                band.fill(a[0], c.top - y, a[2], c.bottom - y, c.pixel);
                break;
            case Kind::Triangle:
                fillTriangle(band, a[0], a[1] - y, a[2], a[3] - y, a[4], a[5] - y, c.pixel);
                if (c.edges & 1u)
                    penLine(band, c.pen, a[0], a[1] - y, a[2], a[3] - y);
                if (c.edges & 2u)
                    penLine(band, c.pen, a[2], a[3] - y, a[4], a[5] - y);
                if (c.edges & 4u)
                    penLine(band, c.pen, a[4], a[5] - y, a[0], a[1] - y);
                break;
            case Kind::Line:
                penLine(band, c.pen, a[0], a[1] - y, a[2], a[3] - y);
                break;
            case Kind::Ellipse:
                ellipses.draw(band, a[0], a[1] - y, a[2], a[3], c.pen, c.pixel);
                break;
            }
        }
    }
    m_commands.clear();
}

} // namespace CanvasPrivate
