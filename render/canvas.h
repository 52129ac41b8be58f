// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

// Colours as the catalogue and palette write them: $BBGGRR, blue in the high byte.
using TColor = std::uint32_t;

constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clBlack = 0x000000;
constexpr TColor clYellow = 0x00FFFF;

// 0xAARRGGBB as QImage::Format_RGB32 stores it.
constexpr std::uint32_t toRgb32(TColor c)
{
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}

class FrameBitmap;

namespace CanvasPrivate {

class BandedDrawing;
class EllipseCache;
class PolygonFiller;

// Where a canvas writes: the bitmap's pixels as last fetched from its image.
struct Pixels
{
    std::uint32_t *bits = nullptr; // null when there is nothing to draw on
    std::int64_t stride = 0, width = 0, height = 0;
};

// For tests: whether spans may use the processor's masked 64-byte stores, where it has them (the
// default). Returns whether they are used now.
bool setWideStores(bool on);

// The fill of Canvas::polygon without its outline, for tests: through the path every triangle
// takes, and through the general even-odd filler that must give the same pixels.
void fillTriangle(QImage &image, const QPoint *points, TColor brush);
void fillPolygon(QImage &image, const QPoint *points, int count, TColor brush);
// For tests: a line of Canvas::lineTo with a pen of that width, drawn as the union of the pen's
// squares around its 1-pixel line, one rectangle for each run of that line.
void squarePenLine(QImage &image, int width, QPoint from, QPoint to);

} // namespace CanvasPrivate

// GDI-style drawing surface of a FrameBitmap. The pen is black, solid, copy mode, 1 pixel wide
// unless set wider. Boxes exclude their right and bottom edges; LineTo excludes its end point; the
// brush always fills solidly. Everything is clipped to the bitmap; coordinates may lie far outside
// it.
//
// A pen w pixels wide draws the same picture w times finer: a line covers, at every pixel (x, y)
// of its 1-pixel line, the w x w square from (x - w / 2, y - w / 2); a polygon's outline is its
// edges drawn so. The outlines of rectangles and ellipses lie inside their boxes, w pixels thick:
// a rectangle's on its w outermost rows and columns, an ellipse's on the pixels of its disc that
// have a pixel outside the disc at most w steps away along their row or column. Fills do not
// depend on the pen.
class Canvas
{
public:
    explicit Canvas(FrameBitmap &bitmap);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    void setBrushColor(TColor color) { m_brush = color; }
    TColor brushColor() const { return m_brush; }
    // Held within 1..MaxPenWidth.
    void setPenWidth(int width);
    int penWidth() const { return m_penWidth; }
    static constexpr int MaxPenWidth = 64;

    QPoint penPos() const { return m_pen; }
    void moveTo(int x, int y) { m_pen = QPoint(x, y); }
    void lineTo(int x, int y);

    // Pixels x1 <= x < x2, y1 <= y < y2 filled with the brush, a 1-pixel pen outline on the
    // outermost rows and columns of that range.
    void rectangle(int x1, int y1, int x2, int y2);
    // The ellipse inscribed in the box x1 <= x < x2, y1 <= y < y2, filled and outlined.
    // The pen position does not change.
    void ellipse(int x1, int y1, int x2, int y2);
    // The closed polygon through the points, filled with the brush and outlined with the pen.
    void polygon(const QPoint *points, int count);
    // The triangle through three points, filled with the brush and outlined along the edges from
    // point k to k + 1 whose bit k is set in edges: all three give polygon's pixels.
    void triangle(const QPoint *points, unsigned edges);

    // The pixels that may differ from the colour of the last clearing: the region drawn since,
    // or the whole bitmap when that is not known.
    QRect drawnSinceClearing() const;

    // From beginBands() on, the primitives are kept and drawn at endBands() in bands of rows,
    // each band while it stays in the cache: the same pixels with fewer passes over memory. The
    // pen position, the brush and drawnSinceClearing() follow each call as before.
    void beginBands();
    void endBands();
    // Rows per band; 0 (the default) chooses them from the bitmap's width and draws a bitmap
    // small enough for the caches at once, NoBands draws everything at once.
    static constexpr int NoBands = -1;
    void setBandRows(int rows) { m_bandRows = std::max(NoBands, rows); }

private:
    friend class FrameBitmap;

    // Clearing the whole bitmap to the colour it was last cleared to only has to repaint what
    // was drawn since: the region of that drawing is kept, in pixels x1 <= x < x2, y1 <= y < y2.
    struct Drawn
    {
        bool uniform = false; // everything outside the region has the colour below
        TColor colour = 0;
        // Empty until the first touch, which then needs no test.
        std::int64_t x1 = INT64_MAX, y1 = INT64_MAX, x2 = INT64_MIN, y2 = INT64_MIN;
    };
    // Within that region, the columns x1 <= x < x2 drawn in each block of 2^m_rowShift rows, kept
    // while the region is: a round solid leaves the corners of its box untouched, and the
    // clearing then need not repaint them. About as many blocks at every size, so that marking
    // them costs a primitive the same at every ratio. Frames below RowExtentBytes keep the box
    // only: there marking the blocks cost more than the clearing saved.
    static constexpr int RowBlocks = 48;
    static constexpr std::int64_t RowExtentBytes = 4 << 20;
    struct RowExtent
    {
        std::int32_t x1, x2;
    };
    void touch(std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2);
    // The pixels, fetched again (which detaches a shared image) only when the image is shared or
    // has been changed or replaced since: its cache key tells.
    const CanvasPrivate::Pixels &pixels();
    void forgetContent() { m_drawn.uniform = false; }
    // Draws what the bands hold so far, before a primitive that is drawn at once.
    void drawBands();

    FrameBitmap &m_bitmap;
    TColor m_brush = clWhite;
    QPoint m_pen;
    int m_penWidth = 1;
    CanvasPrivate::Pixels m_pixels;
    std::int64_t m_pixelsKey = 0; // the cache key of the image m_pixels came from
    // What the ellipses and polygons keep between calls.
    std::unique_ptr<CanvasPrivate::EllipseCache> m_ellipses;
    std::unique_ptr<CanvasPrivate::PolygonFiller> m_polygons;
    std::unique_ptr<CanvasPrivate::BandedDrawing> m_bands;
    bool m_banding = false;
    int m_bandRows = 0;
    Drawn m_drawn;
    std::vector<RowExtent> m_rowExtents;
    int m_rowShift = 0;
};
