// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/canvas.h"

#include "render/canvasbands.h"
#include "render/canvasellipses.h"
#include "render/canvaslines.h"
#include "render/canvaspolygons.h"
#include "render/canvasspans.h"
#include "render/framebitmap.h"

using namespace CanvasPrivate;

// Draws pen and brush primitives into a bitmap while recording which region they may have changed.
// A primitive fetches the pixels, clamps its coordinates, widens the recorded region through
// touch(), and is then either drawn at once or, between beginBands() and endBands(), queued in the
// bands. Rectangles that do not clear the frame, and polygons other than triangles, are not
// queued, so they first flush what is waiting to keep the drawing order. A rectangle whose outline
// falls wholly outside the bitmap counts as a clearing: it repaints just the recorded region if
// the colour is unchanged, then starts a new record.
Canvas::Canvas(FrameBitmap &bitmap)
    : m_bitmap(bitmap), m_ellipses(std::make_unique<EllipseCache>()),
      m_polygons(std::make_unique<PolygonFiller>()), m_bands(std::make_unique<BandedDrawing>())
{
}

// Defined here, where the helper classes are complete; the header only declares them, and
// unique_ptr needs the full type to delete its object.
Canvas::~Canvas() = default;

inline const CanvasPrivate::Pixels &Canvas::pixels()
{
    QImage &image = m_bitmap.m_image;
    if (image.cacheKey() != m_pixelsKey || !image.isDetached()) {
        m_pixels = Surface(image).pixels();
        // Read after the fetch, because detaching the image gives it a new key; a key taken
        // earlier would not match on the next call and force another fetch.
        m_pixelsKey = image.cacheKey();
    }
    return m_pixels;
}

// Widens the recorded region by a half-open box. The box may be larger than what is really drawn,
// but never smaller, or the next clearing in the same colour would leave old pixels behind.
inline void Canvas::touch(Int x1, Int y1, Int x2, Int y2)
{
    Drawn &d = m_drawn;
    d.x1 = std::min(d.x1, x1);
    d.y1 = std::min(d.y1, y1);
    d.x2 = std::max(d.x2, x2);
    d.y2 = std::max(d.y2, y2);
    // Frames below RowExtentBytes keep the box only.
    if (m_rowExtents.empty())
        return;
    // Rows and columns outside the bitmap need no clearing.
    const Int rows = Int(m_rowExtents.size()) << m_rowShift;
    const Int top = std::max<Int>(y1, 0), bottom = std::min(y2, rows);
    if (top >= bottom)
        return;
    // A box beside the bitmap clamps to an empty range at its border, which can only widen a
    // block's extent, never lose drawn columns.
    const auto left = std::int32_t(std::clamp<Int>(x1, 0, m_bitmap.width()));
    const auto right = std::int32_t(std::clamp<Int>(x2, 0, m_bitmap.width()));
    RowExtent *extent = m_rowExtents.data() + (top >> m_rowShift);
    // The last block is that of row bottom - 1: with 32-row blocks, a box ending at 64 stops in
    // block 1 and leaves block 2 unmarked.
    RowExtent *const last = m_rowExtents.data() + ((bottom - 1) >> m_rowShift);
    for (; extent <= last; ++extent) {
        extent->x1 = std::min(extent->x1, left);
        extent->x2 = std::max(extent->x2, right);
    }
}

// Clips the record to the bitmap. Right after a clearing the bounds are still inverted, so the
// result is an empty rectangle.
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

void Canvas::beginBands()
{
    // Rows set by hand always take bands.
    m_banding = m_bandRows > 0 ||
                (m_bandRows == 0 && BandedDrawing::pays(m_bitmap.width(), m_bitmap.height()));
}

void Canvas::endBands()
{
    drawBands();
    m_banding = false;
}

// Drawing also empties the queue, so banding can go on afterwards with later primitives. A
// negative row setting is passed as 0, which lets the bands choose their height.
void Canvas::drawBands()
{
    if (!m_bands->isEmpty())
        m_bands->draw(Surface(pixels()), *m_ellipses, std::max(0, m_bandRows));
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
        if (m_banding)
            m_bands->line(surface, x0, y0, x1, y1, m_penWidth);
        else
            penLine(surface, m_penWidth, x0, y0, x1, y1);
        const Int before = penBefore(m_penWidth), after = penAfter(m_penWidth);
        // The end point is counted although the line leaves it out, so the box holds for either
        // direction of drawing.
        touch(std::min(x0, x1) - before, std::min(y0, y1) - before, std::max(x0, x1) + after + 1,
              std::max(y0, y1) + after + 1);
    }
    // The pen moves even when there is nothing to draw on, and keeps the unclamped position, so
    // penPos() returns exactly what was passed.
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
    // With a 1-pixel pen on a bitmap 400 wide, left must be at most -1 and right at least 401;
    // otherwise some of the outline would be visible.
    const bool coversAll = left + pen <= 0 && top + pen <= 0 && right - pen >= surface.width() &&
                           bottom - pen >= surface.height();
    if (coversAll) {
        // The frame clearing: the outline lies outside, every pixel gets the brush.
        Drawn &d = m_drawn;
        // Decided before the record is reset below. A different brush, or content changed by other
        // means, requires the whole bitmap to be filled.
        const bool kept = d.uniform && d.colour == m_brush;
        const auto fill = [&](Int fx1, Int fy1, Int fx2, Int fy2) {
            if (m_banding)
                m_bands->fill(surface, fx1, fy1, fx2, fy2, toRgb32(m_brush));
            else
                surface.fill(fx1, fy1, fx2, fy2, toRgb32(m_brush));
        };
        if (!kept) {
            fill(0, 0, surface.width(), surface.height());
        } else if (m_rowExtents.empty()) {
            fill(d.x1, d.y1, d.x2, d.y2);
        } else if (d.y1 < d.y2) {
            // Block by block of rows, only the columns drawn there.
            const Int rowsFrom = std::max<Int>(d.y1, 0);
            const Int rowsTo = std::min(d.y2, surface.height());
            for (Int y = rowsFrom; y < rowsTo;) {
                // Ends at the block boundary or the end of the region: with 32-row blocks, y = 40
                // gives 64, so each fill uses the extent of a single block.
                const Int next = std::min(((y >> m_rowShift) + 1) << m_rowShift, rowsTo);
                const RowExtent &extent = m_rowExtents[std::size_t(y >> m_rowShift)];
                // A block nothing touched still has its inverted start values and is skipped.
                if (extent.x1 < extent.x2)
                    fill(extent.x1, y, extent.x2, next);
                y = next;
            }
        }
        d = Drawn{};
        d.uniform = true;
        d.colour = m_brush;
        // Sized with the bitmap: reallocated only when its height grows.
        m_rowExtents.clear();
        if (surface.width() * surface.height() * 4 >= RowExtentBytes) {
            m_rowShift = 3;
            // For 1080 rows the shift grows from 3 to 5, as 1080 >> 4 is 67 and 1080 >> 5 is 33.
            // The extra block below makes 34, the last one holding the remaining 24 rows.
            while ((surface.height() >> m_rowShift) > RowBlocks)
                ++m_rowShift;
            const auto blocks = std::size_t((surface.height() >> m_rowShift) + 1);
            m_rowExtents.assign(blocks, RowExtent{INT32_MAX, INT32_MIN});
        }
        return;
    }
    // This rectangle is drawn directly, so queued primitives must reach the bitmap first; drawn
    // later, they would cover it.
    drawBands();
    // The outline is a band as wide as the pen inside the box; where the box is narrower than
    // two bands, they meet and no brush shows.
    surface.fill(left + pen, top + pen, right - pen, bottom - pen, toRgb32(m_brush));
    surface.fill(left, top, right, std::min(top + pen, bottom), PenPixel);
    // Starts no higher than the end of the top band: a box 8 rows high with a pen of 5 gets rows 0
    // to 4 from the top band and 5 to 7 from this one.
    surface.fill(left, std::max(bottom - pen, top + pen), right, bottom, PenPixel);
    surface.fill(left, top + pen, std::min(left + pen, right), bottom - pen, PenPixel);
    surface.fill(std::max(right - pen, left + pen), top + pen, right, bottom - pen, PenPixel);
    touch(left, top, right, bottom);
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
    // Leaves before touch(), so an ellipse wholly to the left or right does not enlarge the area
    // to be cleared.
    if (left + w <= 0 || left >= surface.width())
        return;
    // No pen margin is added, since the outline lies inside the box.
    touch(left, top, left + w, top + h);
    if (m_banding)
        m_bands->ellipse(surface, left, top, w, h, m_penWidth, toRgb32(m_brush));
    else
        m_ellipses->draw(surface, left, top, w, h, m_penWidth, toRgb32(m_brush));
}

void Canvas::triangle(const QPoint *points, unsigned edges)
{
    const Surface surface(pixels());
    if (surface.isNull() || points == nullptr)
        return;
    const Int before = penBefore(m_penWidth), after = penAfter(m_penWidth);
    // Every face of a frame: clamped and bounded once, filled without the general machinery.
    const Int x0 = clampCoordinate(points[0].x()), y0 = clampCoordinate(points[0].y());
    const Int x1 = clampCoordinate(points[1].x()), y1 = clampCoordinate(points[1].y());
    const Int x2 = clampCoordinate(points[2].x()), y2 = clampCoordinate(points[2].y());
    // The pen margin is added whatever edges holds, so a triangle without outlines may record
    // slightly more than it paints.
    touch(std::min({x0, x1, x2}) - before, std::min({y0, y1, y2}) - before,
          std::max({x0, x1, x2}) + after + 1, std::max({y0, y1, y2}) + after + 1);
    if (m_banding) {
        m_bands->triangle(surface, {x0, y0, x1, y1, x2, y2}, m_penWidth, toRgb32(m_brush), edges);
        return;
    }
    // The fill comes first because it would otherwise paint over the inner part of the outline.
    fillTriangle(surface, x0, y0, x1, y1, x2, y2, toRgb32(m_brush));
    if (edges & 1u)
        penLine(surface, m_penWidth, x0, y0, x1, y1);
    if (edges & 2u)
        penLine(surface, m_penWidth, x1, y1, x2, y2);
    if (edges & 4u)
        penLine(surface, m_penWidth, x2, y2, x0, y0);
}

void Canvas::polygon(const QPoint *points, int count)
{
    if (count == 3) {
        triangle(points, 7);
        return;
    }
    const Surface surface(pixels());
    if (surface.isNull() || points == nullptr || count <= 0)
        return;
    const Int before = penBefore(m_penWidth), after = penAfter(m_penWidth);
    // The bands have no command for general polygons, so what they hold is drawn before this one.
    drawBands();
    Int left = CoordinateLimit, top = CoordinateLimit;
    Int right = -CoordinateLimit, bottom = -CoordinateLimit;
    for (int i = 0; i < count; ++i) {
        left = std::min(left, clampCoordinate(points[i].x()));
        right = std::max(right, clampCoordinate(points[i].x()));
        top = std::min(top, clampCoordinate(points[i].y()));
        bottom = std::max(bottom, clampCoordinate(points[i].y()));
    }
    touch(left - before, top - before, right + after + 1, bottom + after + 1);
    // One or two points enclose no area and get only their outline.
    if (count >= 3)
        m_polygons->fill(surface, points, count, toRgb32(m_brush));
    for (int i = 0; i < count; ++i) {
        const QPoint &a = points[i];
        // The last point joins back to the first. Each edge leaves out its end point, which the
        // following edge draws as its start.
        const QPoint &b = points[i + 1 < count ? i + 1 : 0];
        penLine(surface, m_penWidth, clampCoordinate(a.x()), clampCoordinate(a.y()),
                clampCoordinate(b.x()), clampCoordinate(b.y()));
    }
}
