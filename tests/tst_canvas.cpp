// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Pixel rules of the software canvas: boxes, lines, discs, polygons, clipping and resizing.
#include "render/framebitmap.h"

#include <QPolygon>
#include <QRandomGenerator>
#include <QTest>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// The alpha byte is 0xFF because QImage::pixel returns opaque colours for a 32-bit RGB image; with
// another alpha the comparisons with at() would fail even on untouched pixels.
constexpr QRgb Background = 0xFF102030; // neither white, black nor any brush used here
constexpr QRgb White = toRgb32(clWhite);
constexpr QRgb Black = toRgb32(clBlack);
// The colour is kept in two forms: the canvas and the fillers take a TColor, while pixels read
// back are QRgb. A test sets BrushColor and compares with Brush.
constexpr TColor BrushColor = 0x3366CC;
constexpr QRgb Brush = toRgb32(BrushColor);
constexpr QRgb Yellow = toRgb32(clYellow);
// 2^24, well outside the bitmaps drawn on here. The distance from -Far to Far is 2^25 and still
// fits an int, but the product of two such lengths does not, so code that multiplies them has to
// widen to 64 bits first.
constexpr int Far = 1 << 24;

// A bitmap painted in Background, so that every write of the canvas shows.
class Frame
{
public:
    // The size has to be set before erase(), which fills the pixels the bitmap then has. The pen
    // width is left as the canvas starts it, so the wide-pen tests set it themselves.
    Frame(int width, int height)
    {
        m_bitmap.setSize(width, height);
        erase();
        m_bitmap.canvas().setBrushColor(BrushColor);
    }

    // Resets the pixels alone. Brush colour, pen position and pen width are not set again here, so
    // a loop can set them once and erase between its rounds.
    void erase() { m_bitmap.image().fill(Background); }
    // For writing past the canvas.
    QImage &pixels() { return m_bitmap.image(); }

    Canvas &canvas() { return m_bitmap.canvas(); }
    // Being const, this and at() reach the const overload of the bitmap's image(), so looking at
    // pixels does not ask for a writable image.
    const QImage &image() const { return m_bitmap.image(); }
    int width() const { return m_bitmap.width(); }
    int height() const { return m_bitmap.height(); }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width() && y < height(); }
    // The position must lie on the bitmap, as QImage::pixel gives no meaningful colour elsewhere.
    // Tests whose shapes reach over the border ask contains() first.
    QRgb at(int x, int y) const { return m_bitmap.image().pixel(x, y); }

private:
    FrameBitmap m_bitmap;
};

// Colours are printed as eight hexadecimal digits with leading zeros, alpha first, so Background
// appears as ff102030. The colour found comes before the one wanted in the argument list.
QString describe(int x, int y, QRgb actual, QRgb expected)
{
    return QStringLiteral("pixel (%1, %2) is %3, expected %4")
        .arg(x)
        .arg(y)
        .arg(actual, 8, 16, QLatin1Char('0'))
        .arg(expected, 8, 16, QLatin1Char('0'));
}

// The first pixel where the window of big at (dx, dy) differs from small, or an empty string.
QString firstDifference(const QImage &small, const QImage &big, int dx, int dy)
{
    // The loops run over small alone, so big must hold the whole window: width at least dx +
    // small.width(), and likewise for the height. The pixel of small is reported as the actual one
    // and that of big as the expected one. With equal sizes and dx = dy = 0 this is a plain
    // comparison.
    for (int y = 0; y < small.height(); ++y) {
        for (int x = 0; x < small.width(); ++x) {
            if (small.pixel(x, y) != big.pixel(x + dx, y + dy))
                return describe(x, y, small.pixel(x, y), big.pixel(x + dx, y + dy));
        }
    }
    return QString();
}

// The first changed pixel outside the box x1 <= x < x2, y1 <= y < y2, or an empty string.
QString changedOutside(const Frame &frame, int x1, int y1, int x2, int y2)
{
    // An empty box such as (0, 0, 0, 0) has no inside, as no x satisfies both x >= 0 and x < 0.
    // Tests use that to check that nothing was drawn anywhere.
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const bool inside = x >= x1 && x < x2 && y >= y1 && y < y2;
            if (!inside && frame.at(x, y) != Background)
                return describe(x, y, frame.at(x, y), Background);
        }
    }
    return QString();
}

// A pixel of another colour than the background, black or the fill, or an empty string.
QString strayColour(const Frame &frame, QRgb fill)
{
    // Passing Black as the fill narrows the check to pen and background, which suits pictures made
    // of lines. The message names the fill as expected, although Background and Black would have
    // been accepted too.
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.at(x, y);
            if (p != Background && p != Black && p != fill)
                return describe(x, y, p, fill);
        }
    }
    return QString();
}

// Whether a fill pixel is reachable from the image border without crossing the pen: the outline
// must enclose the fill. The caller leaves the border untouched.
bool fillLeaksOut(const QImage &image, QRgb fill)
{
    const int w = image.width();
    const int h = image.height();
    std::vector<bool> seen(static_cast<std::size_t>(w * h), false);
    std::deque<QPoint> queue;
    // Queues a pixel unless it is off the image, already seen or part of the pen. Since black
    // pixels are refused here, the search cannot pass through an outline, only through a gap in
    // it.
    const auto visit = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return;
        const auto index = static_cast<std::size_t>(y * w + x);
        if (seen[index] || image.pixel(x, y) == Black)
            return;
        // Marked when queued and not when taken out, so a pixel enters the queue at most once even
        // if several neighbours reach it.
        seen[index] = true;
        queue.emplace_back(x, y);
    };
    // The search starts from the whole border at once. A fill pixel on the border itself would be
    // found straight away and reported as a leak, even if the outline is correct, hence the rule
    // that the border stays untouched.
    for (int x = 0; x < w; ++x) {
        visit(x, 0);
        visit(x, h - 1);
    }
    for (int y = 0; y < h; ++y) {
        visit(0, y);
        visit(w - 1, y);
    }
    while (!queue.empty()) {
        const QPoint p = queue.front();
        queue.pop_front();
        if (image.pixel(p) == fill)
            return true;
        // Only the four direct neighbours are followed. A one-pixel line may step diagonally, and
        // a search that also moved diagonally would slip between two such pixels and report a leak
        // in a closed outline.
        visit(p.x() + 1, p.y());
        visit(p.x() - 1, p.y());
        visit(p.x(), p.y() + 1);
        visit(p.x(), p.y() - 1);
    }
    return false;
}

void drawPolygon(Canvas &canvas, const QPolygon &points)
{
    canvas.polygon(points.constData(), static_cast<int>(points.size()));
}

// The polygon is taken by value, so the shift works on a copy and the caller can go on to draw its
// own points unshifted.
QPolygon translated(QPolygon points, int dx, int dy)
{
    points.translate(dx, dy);
    return points;
}

// Point 0 lies straight to the right of the centre, and since y grows downwards the points run
// clockwise on the screen. Rounding to whole pixels can put neighbours on the same one: 400 points
// on a radius of 26 give repeated vertices, so those rows also exercise edges of length zero.
QPolygon regularPolygon(int count, double cx, double cy, double radius)
{
    QPolygon points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        points << QPoint(static_cast<int>(std::lround(cx + radius * std::cos(angle))),
                         static_cast<int>(std::lround(cy + radius * std::sin(angle))));
    }
    return points;
}

// Projects p onto the line through a and b and clamps the foot to the segment. With a (0, 0) and b
// (10, 0), the point (5, 3) gives t = 0.5 and distance 3, while (13, 4) gives t = 1.3, held at 1,
// and distance 5 from the end b.
double segmentDistance(QPointF p, QPointF a, QPointF b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // Repeated vertices make a segment of length zero. It is treated as the point a, since
    // dividing by its squared length would give a NaN that spoils the minimum in fillMismatch().
    const double t = lengthSquared > 0
                         ? std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0)
                         : 0.0;
    const QPointF d = p - (a + t * ab);
    return std::hypot(d.x(), d.y());
}

// Counts the edges crossing the ray that runs from p to the right: plus one where y increases
// along the edge, minus one where it decreases. For the square (0, 0), (10, 0), (10, 10), (0, 10)
// and p (5, 5), the right side adds one and the left side fails the test of cross, so the result
// is 1.
int windingNumber(const QPolygon &points, QPointF p)
{
    int winding = 0;
    for (int i = 0; i < points.size(); ++i) {
        const QPointF a = points[i];
        const QPointF b = points[(i + 1) % points.size()];
        const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (p.x() - a.x()) * (b.y() - a.y());
        // An edge spans the rows from its smaller y up to but not including its larger y. A vertex
        // level with p is therefore counted for one of two edges that continue through it, and
        // horizontal edges are not counted at all.
        if (a.y() <= p.y()) {
            if (b.y() > p.y() && cross > 0)
                ++winding;
        } else if (b.y() <= p.y() && cross < 0) {
            --winding;
        }
    }
    return winding;
}

// Checks the fill against the exact polygon: pixels more than a pixel from every edge are filled
// when wound once and untouched when not wound at all; nearer the edges, where the outline may
// take them, a centre strictly inside is never left blank and one outside never filled. Either
// fill rule may take centres wound more than once. Returns the first mismatch, or an empty
// string; counts the pixels that must be filled.
QString fillMismatch(const Frame &frame, const QPolygon &points, int *filled)
{
    *filled = 0;
    // Pixel (x, y) is judged by the point (x, y) itself, so vertices lie on pixel centres. The
    // cost is the number of pixels times the number of edges, which suits the 60 x 60 frames this
    // is used on.
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QPointF centre(x, y);
            double nearest = 1e9;
            for (int i = 0; i < points.size(); ++i) {
                nearest = std::min(
                    nearest, segmentDistance(centre, points[i], points[(i + 1) % points.size()]));
            }
            // The absolute value makes the check independent of the direction in which the points
            // are listed. It also lets the two halves of a bow tie, wound +1 and -1, both count as
            // wound once.
            const int winding = std::abs(windingNumber(points, centre));
            // A centre lying on an edge is neither strictly inside nor strictly outside, so no
            // colour can be demanded there. The small tolerance absorbs rounding in the distance.
            if (nearest < 1e-9 || winding > 1)
                continue;
            const QRgb p = frame.at(x, y);
            // From here on winding is 0 or 1, so adding it to the count below counts exactly the
            // pixels that have to show the brush. Closer than one pixel the outline may cover
            // either side, and only the wrong one of Background and Brush is an error.
            if (nearest > 1.0) {
                const QRgb expected = winding == 1 ? Brush : Background;
                if (p != expected)
                    return describe(x, y, p, expected);
                *filled += winding;
            } else if (p == (winding == 1 ? Background : Brush)) {
                return describe(x, y, p, winding == 1 ? Brush : Background);
            }
        }
    }
    return QString();
}

using Triangle = std::array<QPoint, 3>;

QString describe(const Triangle &t)
{
    return QStringLiteral("(%1, %2) (%3, %4) (%5, %6)")
        .arg(t[0].x())
        .arg(t[0].y())
        .arg(t[1].x())
        .arg(t[1].y())
        .arg(t[2].x())
        .arg(t[2].y());
}

// Draws the triangle in every order of its points, once through the triangle path and once
// through the general filler, first the fills alone and then with the outline. Returns the first
// difference, or an empty string.
QString trianglePathDifference(Frame &fast, Frame &general, const Triangle &triangle)
{
    // A sorted copy is needed because std::next_permutation stops after the last order in
    // sequence; started from an unsorted triangle it would leave some orders out. QPoint has no
    // less-than operator, so the points are compared as pairs of x and y.
    Triangle t = triangle;
    std::sort(t.begin(), t.end(), [](QPoint a, QPoint b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    });
    // Three different points give six orders, each checked with and without outline, so twelve
    // comparisons. Two equal points leave three different orders, three equal points a single one.
    do {
        for (const bool outline : {false, true}) {
            fast.erase();
            general.erase();
            // On the general side the picture is put together by hand: the fill first, then the
            // three edges, since the black pen has to lie over the brush. The lines form a closed
            // chain, so the end that one lineTo() leaves out is drawn by the next.
            if (outline) {
                fast.canvas().polygon(t.data(), 3);
                CanvasPrivate::fillPolygon(general.pixels(), t.data(), 3, BrushColor);
                general.canvas().moveTo(t[0].x(), t[0].y());
                general.canvas().lineTo(t[1].x(), t[1].y());
                general.canvas().lineTo(t[2].x(), t[2].y());
                general.canvas().lineTo(t[0].x(), t[0].y());
            } else {
                // Both fillers write straight to the pixels, without the pen. Differences at the
                // rim of the fill, which an outline would hide, become visible this way.
                CanvasPrivate::fillTriangle(fast.pixels(), t.data(), BrushColor);
                CanvasPrivate::fillPolygon(general.pixels(), t.data(), 3, BrushColor);
            }
            // Whole images are compared first; the search for the pixel and the message text are
            // needed only after a mismatch.
            if (fast.image() != general.image()) {
                return describe(t) +
                       (outline ? QStringLiteral(" with outline: ") : QStringLiteral(" fill: ")) +
                       firstDifference(fast.image(), general.image(), 0, 0);
            }
        }
    } while (std::next_permutation(t.begin(), t.end(), [](QPoint a, QPoint b) {
        return std::make_pair(a.x(), a.y()) < std::make_pair(b.x(), b.y());
    }));
    return QString();
}

// Even points lie on the outer radius and odd ones on the inner. The count should be even: with an
// odd one the last and the first point would both be outer, and one side would have no notch
// between them.
QPolygon spikyPolygon(int count, double cx, double cy, double inner, double outer)
{
    QPolygon points;
    for (int i = 0; i < count; ++i) {
        const double angle = 2 * M_PI * i / count;
        const double radius = i % 2 ? inner : outer;
        points << QPoint(static_cast<int>(std::lround(cx + radius * std::cos(angle))),
                         static_cast<int>(std::lround(cy + radius * std::sin(angle))));
    }
    return points;
}

// Pixels x1 <= x < x2, y1 <= y < y2 of a frame as a mask: where it is not Background, or where it
// is the given colour.
using Mask = std::vector<bool>;

// With anyButBackground set, the colour argument is not looked at, so fill and outline both count.
// The mask is stored row by row, and pixel (x, y) has the index y * width + x.
Mask maskOf(const Frame &frame, QRgb colour, bool anyButBackground = false)
{
    Mask mask(static_cast<std::size_t>(frame.width() * frame.height()));
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.at(x, y);
            mask[static_cast<std::size_t>(y * frame.width() + x)] =
                anyButBackground ? p != Background : p == colour;
        }
    }
    return mask;
}

// The union of the w x w squares from (x - w / 2, y - w / 2) over the pixels of a mask.
Mask squaresOver(const Mask &pixels, int width, int height, int w)
{
    // The result goes into a second mask; setting pixels in the one being read would make the new
    // pixels grow squares of their own. Squares are cut at the frame, and pixels beyond the frame
    // contribute none, so the source needs a margin wherever a square from outside could reach in.
    Mask wide(pixels.size());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            if (!pixels[static_cast<std::size_t>(y * width + x)])
                continue;
            // For an odd w the square is centred: w = 3 covers y - 1 to y + 1. For an even w it
            // reaches one pixel further up and left than down and right: w = 4 covers y - 2 to y +
            // 1.
            for (int sy = y - w / 2; sy < y - w / 2 + w; ++sy) {
                for (int sx = x - w / 2; sx < x - w / 2 + w; ++sx) {
                    if (sx >= 0 && sy >= 0 && sx < width && sy < height)
                        wide[static_cast<std::size_t>(sy * width + sx)] = true;
                }
            }
        }
    }
    return wide;
}

// The first pixel of the window of big at (dx, dy) whose colour is not the expected one: Black
// where the mask is set, otherwise the colour of `otherwise` at that pixel.
QString differsFromMask(const Frame &frame, const Mask &black, const Frame &otherwise, int width,
                        int dx, int dy)
{
    // The width passed in is the row length of the mask, not that of the frame. A wrong value
    // would not fail by itself but would read the mask from shifted positions. Mask and otherwise
    // both have to contain the window at (dx, dy).
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const bool pen = black[static_cast<std::size_t>((y + dy) * width + x + dx)];
            const QRgb expected = pen ? Black : otherwise.at(x + dx, y + dy);
            if (frame.at(x, y) != expected)
                return describe(x, y, frame.at(x, y), expected);
        }
    }
    return QString();
}

} // namespace

// Lets addColumn and QFETCH store a Triangle in a QVariant. The macro specialises a Qt template,
// so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Triangle)

class TestCanvas : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds the tests through these slots. A slot whose name ends in _data fills the table
    // for the slot of the same name, which then runs once for each row of it.
    void clearingWhitensEveryPixel_data();
    void clearingWhitensEveryPixel();
    void rectangleExtents_data();
    void rectangleExtents();

    void lineRule_data();
    void lineRule();
    void lineReversedCoversSamePixels();
    void zeroLengthLineDrawsNothing();
    void closedChainDrawsEveryVertex_data();
    void closedChainDrawsEveryVertex();
    void clippedLineMatchesUnclipped_data();
    void clippedLineMatchesUnclipped();
    void farLinesStayOnTheLine_data();
    void farLinesStayOnTheLine();
    void linesExactNextToRoundingSteps_data();
    void linesExactNextToRoundingSteps();

    void markerDisc_data();
    void markerDisc();
    void markerClippedAtBorder_data();
    void markerClippedAtBorder();
    void ellipseBoxes_data();
    void ellipseBoxes();
    void emptyEllipseBoxDrawsNothing_data();
    void emptyEllipseBoxDrawsNothing();
    void ellipseSizeChangeRedrawsRows();
    void farEllipse();

    void polygonFillAndOutline_data();
    void polygonFillAndOutline();
    void polygonOrderDoesNotMatter_data();
    void polygonOrderDoesNotMatter();
    void degeneratePolygons();
    void trianglePathMatchesGeneralFiller_data();
    void trianglePathMatchesGeneralFiller();
    void trianglePathMatchesGeneralFillerRandomly_data();
    void trianglePathMatchesGeneralFillerRandomly();
    void wideStoresChangeNoPixel();
    void trianglePathExactJustRightOfCrossings_data();
    void trianglePathExactJustRightOfCrossings();
    void clippedPolygonMatchesUnclipped_data();
    void clippedPolygonMatchesUnclipped();
    void farPolygons();
    void randomShapesClipExactly();

    void penWidthOneDrawsAsBefore();
    void wideLines_data();
    void wideLines();
    void wideLineSpansMatchSquares_data();
    void wideLineSpansMatchSquares();
    void widePolygonOutlines_data();
    void widePolygonOutlines();
    void wideRectangleOutline_data();
    void wideRectangleOutline();
    void wideEllipseRing_data();
    void wideEllipseRing();
    void wideMarkerIsTheMarkerFiner_data();
    void wideMarkerIsTheMarkerFiner();

    void farCoordinatesCostOnlyTheVisiblePart();
    void nullBitmapDrawsNothing_data();
    void nullBitmapDrawsNothing();
    void resizeKeepsMemoryAndCanvasState();
    void drawingLeavesCopiesAloneAndFollowsTheImage();
    void clearingAfterDrawingEqualsAFreshClear_data();
    void clearingAfterDrawingEqualsAFreshClear();
};

void TestCanvas::clearingWhitensEveryPixel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1 x 1") << 1 << 1;
    QTest::newRow("2 x 2") << 2 << 2;
    QTest::newRow("3 x 7") << 3 << 7;
    QTest::newRow("one row") << 1000 << 1;
    QTest::newRow("one column") << 1 << 300;
    QTest::newRow("design size") << 694 << 690;
    QTest::newRow("odd size") << 695 << 691;
}

void TestCanvas::clearingWhitensEveryPixel()
{
    QFETCH(int, width);
    QFETCH(int, height);
    Frame frame(width, height);
    Canvas &canvas = frame.canvas();
    // Leftovers of an earlier frame.
    canvas.moveTo(0, 0);
    // Puts black on the bitmap before the clearing, even at 1 x 1: the line from (0, 0) to (1, 1)
    // draws its first pixel and leaves out the end.
    canvas.lineTo(width, height);
    canvas.setBrushColor(clWhite);
    // The box is one pixel larger on every side, so the black outline falls on columns -1 and
    // width and on rows -1 and height. Only the brush lands on the bitmap. With a box of exactly
    // the bitmap's size the border would turn black.
    canvas.rectangle(-1, -1, width + 1, height + 1);
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.image().constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (line[x] != White)
                QFAIL(qPrintable(describe(x, y, line[x], White)));
        }
    }
}

void TestCanvas::rectangleExtents_data()
{
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::newRow("inside") << 2 << 3 << 8 << 7;
    QTest::newRow("1 x 1") << 4 << 4 << 5 << 5;
    QTest::newRow("2 x 2") << 4 << 4 << 6 << 6;
    QTest::newRow("3 x 3") << 4 << 4 << 7 << 7;
    QTest::newRow("one column") << 3 << 2 << 4 << 8;
    QTest::newRow("one row") << 1 << 5 << 11 << 6;
    QTest::newRow("over top left") << -3 << -2 << 4 << 5;
    QTest::newRow("over bottom right") << 8 << 6 << 20 << 20;
    // On the 12 x 10 bitmap the outline lies on columns -1 and 12 and on rows -1 and 10, so the
    // whole bitmap shows the brush. The next row moves the box in by one and the outline becomes
    // visible on the border.
    QTest::newRow("outline just outside") << -1 << -1 << 13 << 11;
    QTest::newRow("outline on border") << 0 << 0 << 12 << 10;
    QTest::newRow("empty width") << 5 << 2 << 5 << 8;
    QTest::newRow("empty height") << 2 << 5 << 8 << 5;
    // With x1 = 8 and x2 = 2 no pixel satisfies the inside condition, so the expected picture is
    // an untouched one. The corners are not meant to be swapped.
    QTest::newRow("inverted") << 8 << 7 << 2 << 3;
    QTest::newRow("beyond the bitmap") << 12 << 3 << 20 << 6;
    QTest::newRow("far all round") << -Far << -Far << Far << Far;
    QTest::newRow("far across") << -Far << 4 << Far << 6;
}

void TestCanvas::rectangleExtents()
{
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    Frame frame(12, 10);
    frame.canvas().moveTo(3, 4);
    frame.canvas().rectangle(x1, y1, x2, y2);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            // The box is half open: x2 and y2 are the first column and row outside it. For (2, 3,
            // 8, 7) the outline takes columns 2 and 7 and rows 3 and 6, leaving columns 3 to 6 of
            // rows 4 and 5 to the brush. Boxes one or two pixels wide or high are all outline.
            const bool inside = x >= x1 && x < x2 && y >= y1 && y < y2;
            const bool outline = x == x1 || x == x2 - 1 || y == y1 || y == y2 - 1;
            const QRgb expected = !inside ? Background : outline ? Black : Brush;
            if (frame.at(x, y) != expected)
                QFAIL(qPrintable(describe(x, y, frame.at(x, y), expected)));
        }
    }
    // Drawing a rectangle must not move the pen, so a lineTo() after it still continues from the
    // last moveTo() or lineTo().
    QCOMPARE(frame.canvas().penPos(), QPoint(3, 4));
}

void TestCanvas::lineRule_data()
{
    QTest::addColumn<QPoint>("to");
    const QPoint from(20, 20);
    // The ends cover the eight octants, both axes and the diagonals, then slopes close to an axis.
    // The offset (2, 1) passes exactly half-way between two rows at its middle step, where either
    // pixel is within the allowed half.
    const QList<QPoint> ends = {{30, 24}, {24, 30}, {16, 30}, {10, 24}, {10, 16}, {16, 10},
                                {24, 10}, {30, 16}, {30, 20}, {10, 20}, {20, 30}, {20, 10},
                                {30, 30}, {10, 10}, {10, 30}, {30, 10}, {39, 21}, {21, 1},
                                {21, 20}, {20, 21}, {22, 21}, {33, 26}, {7, 15}};
    for (const QPoint &end : ends) {
        const QPoint d = end - from;
        QTest::addRow("by (%d, %d)", d.x(), d.y()) << end;
    }
}

void TestCanvas::lineRule()
{
    QFETCH(QPoint, to);
    const QPoint from(20, 20);
    Frame frame(41, 41);
    frame.canvas().moveTo(from.x(), from.y());
    frame.canvas().lineTo(to.x(), to.y());
    QCOMPARE(frame.canvas().penPos(), to);
    QCOMPARE(frame.at(from.x(), from.y()), Black);
    // The end pixel belongs to the next line of a chain. Without this rule the joints of an
    // outline would be drawn twice.
    QCOMPARE(frame.at(to.x(), to.y()), Background);

    // One pixel per step along the major axis, within half a pixel of the true line, nothing else.
    const int dx = to.x() - from.x();
    const int dy = to.y() - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int steps = std::max(std::abs(dx), std::abs(dy));
    int drawn = 0;
    QPoint previous = from;
    for (int i = 0; i < steps; ++i) {
        const int major = i * (xMajor ? (dx > 0 ? 1 : -1) : (dy > 0 ? 1 : -1));
        int found = 0;
        QPoint hit;
        // The start lies at 20 on a frame 41 pixels wide and high, so offsets from -20 to 20 scan
        // the complete row or column across the line. A second pixel anywhere in it would raise
        // the count above one.
        for (int m = -20; m <= 20; ++m) {
            const QPoint p = xMajor ? QPoint(from.x() + major, from.y() + m)
                                    : QPoint(from.x() + m, from.y() + major);
            if (frame.contains(p.x(), p.y()) && frame.at(p.x(), p.y()) == Black) {
                ++found;
                hit = p;
            }
        }
        QCOMPARE(found, 1);
        // For the offset (10, 4) and step 3 the exact minor offset is 3 * 4 / 10 = 1.2, so only 1
        // passes; 2 would be 0.8 away. The divisor is the longer of the two lengths and not zero,
        // because the table has no line of length zero.
        const double exactMinor = xMajor ? double(major) * dy / dx : double(major) * dx / dy;
        const int minor = xMajor ? hit.y() - from.y() : hit.x() - from.x();
        QVERIFY2(std::abs(minor - exactMinor) <= 0.5, qPrintable(QStringLiteral("step %1").arg(i)));
        // Consecutive pixels must touch, at least at a corner, or the outline of a shape would
        // have holes. At step 0 the hit is the start itself and the gap is zero.
        const QPoint gap = hit - previous;
        QVERIFY(std::abs(gap.x()) <= 1 && std::abs(gap.y()) <= 1);
        previous = hit;
        drawn += found;
    }
    // The steps above look only at the rows or columns the line runs through. Counting the black
    // pixels of the complete frame also catches some drawn before the start or past the end.
    int black = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            black += frame.at(x, y) == Black ? 1 : 0;
    }
    QCOMPARE(black, drawn);
    QVERIFY(strayColour(frame, Black).isEmpty());
}

void TestCanvas::lineReversedCoversSamePixels()
{
    // A line and its reverse differ only in which end they leave out.
    const auto plot = [](Canvas &canvas, int x, int y) {
        // A line one pixel long downwards sets exactly (x, y), since it leaves out (x, y + 1). It
        // adds the end that the line under test has omitted, so that both directions should give
        // the same picture.
        canvas.moveTo(x, y);
        canvas.lineTo(x, y + 1);
    };
    // The ranges give 19 x 19 = 361 offsets, including (0, 0), where the lines draw nothing and
    // just the added pixels are compared. Ties have to be rounded to the same side in both
    // directions: for (2, 1) the middle pixel must not depend on where the line began.
    for (int dy = -9; dy <= 9; ++dy) {
        for (int dx = -9; dx <= 9; ++dx) {
            Frame forward(21, 21);
            Frame backward(21, 21);
            forward.canvas().moveTo(10, 10);
            forward.canvas().lineTo(10 + dx, 10 + dy);
            plot(forward.canvas(), 10 + dx, 10 + dy);
            backward.canvas().moveTo(10 + dx, 10 + dy);
            backward.canvas().lineTo(10, 10);
            plot(backward.canvas(), 10, 10);
            const QString difference = firstDifference(forward.image(), backward.image(), 0, 0);
            QVERIFY2(difference.isEmpty(),
                     qPrintable(QStringLiteral("by (%1, %2): %3").arg(dx).arg(dy).arg(difference)));
        }
    }
}

void TestCanvas::zeroLengthLineDrawsNothing()
{
    Frame frame(10, 10);
    frame.canvas().moveTo(5, 6);
    frame.canvas().lineTo(5, 6);
    QCOMPARE(frame.canvas().penPos(), QPoint(5, 6));
    QVERIFY(changedOutside(frame, 0, 0, 0, 0).isEmpty());
}

void TestCanvas::closedChainDrawsEveryVertex_data()
{
    QTest::addColumn<QPolygon>("triangle");
    QTest::newRow("clockwise") << QPolygon({{5, 5}, {30, 9}, {12, 28}});
    QTest::newRow("counter-clockwise") << QPolygon({{5, 5}, {12, 28}, {30, 9}});
    QTest::newRow("thin") << QPolygon({{2, 2}, {37, 3}, {36, 4}});
    QTest::newRow("steep") << QPolygon({{20, 1}, {21, 38}, {19, 37}});
    QTest::newRow("small") << QPolygon({{10, 10}, {11, 10}, {10, 11}});
    QTest::newRow("on the border") << QPolygon({{0, 0}, {39, 0}, {0, 39}});
    QTest::newRow("one vertex outside") << QPolygon({{-15, 20}, {30, 5}, {30, 35}});
}

void TestCanvas::closedChainDrawsEveryVertex()
{
    QFETCH(QPolygon, triangle);
    Frame frame(40, 40);
    Canvas &canvas = frame.canvas();
    canvas.moveTo(triangle[0].x(), triangle[0].y());
    canvas.lineTo(triangle[1].x(), triangle[1].y());
    canvas.lineTo(triangle[2].x(), triangle[2].y());
    canvas.lineTo(triangle[0].x(), triangle[0].y());
    // Each vertex is left out as the end of one line and drawn as the start of the next, so a
    // closed chain misses none. Vertices off the bitmap cannot be read back and are skipped.
    for (const QPoint &p : triangle) {
        if (frame.contains(p.x(), p.y()))
            QCOMPARE(frame.at(p.x(), p.y()), Black);
    }
    QCOMPARE(canvas.penPos(), triangle[0]);
}

void TestCanvas::clippedLineMatchesUnclipped_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("left to right") << QPoint(-100, 3) << QPoint(140, 27);
    QTest::newRow("right to left") << QPoint(140, 27) << QPoint(-100, 3);
    QTest::newRow("top to bottom, steep") << QPoint(13, -250) << QPoint(29, 300);
    QTest::newRow("bottom to top, steep") << QPoint(29, 300) << QPoint(13, -250);
    QTest::newRow("from outside to inside") << QPoint(-37, -41) << QPoint(20, 15);
    QTest::newRow("from inside to outside") << QPoint(20, 15) << QPoint(77, -400);
    QTest::newRow("ends on the right edge") << QPoint(-3, 2) << QPoint(40, 29);
    QTest::newRow("starts on the bottom edge") << QPoint(5, 29) << QPoint(60, -30);
    // The points of this line satisfy x + y = 3, so it cuts across the top left corner from (0, 3)
    // to (3, 0) although both ends lie outside. The next row has x + y = -1 and passes just beside
    // the corner pixel without touching the bitmap.
    QTest::newRow("across a corner") << QPoint(-5, 8) << QPoint(8, -5);
    QTest::newRow("missing a corner") << QPoint(-5, 4) << QPoint(4, -5);
    QTest::newRow("diagonal through corners") << QPoint(-10, -10) << QPoint(50, 50);
    QTest::newRow("horizontal") << QPoint(-500, 12) << QPoint(500, 12);
    QTest::newRow("horizontal above") << QPoint(-500, -1) << QPoint(500, -1);
    QTest::newRow("vertical") << QPoint(39, 500) << QPoint(39, -500);
    QTest::newRow("vertical beside") << QPoint(40, 500) << QPoint(40, -500);
    QTest::newRow("shallow ties") << QPoint(-60, -1) << QPoint(100, 3);
    QTest::newRow("far below") << QPoint(-500, 300) << QPoint(500, 200);
    // Half-way cases right where the line leaves or enters through the right edge.
    QTest::newRow("steep, tie leaving right") << QPoint(30, 0) << QPoint(50, 40);
    // Here x = 50 - y / 2 gives 39.5 on row 21, half-way between the last column 39 and column 40
    // beyond it. Rounding one way draws a pixel, the other way leaves the row empty, so the
    // clipped line has to break ties just as the whole one does.
    QTest::newRow("steep, tie entering right") << QPoint(50, 0) << QPoint(30, 40);
    // The same case at the lower edge: y = 20 + x / 2 is 29.5 in column 19, between the last row
    // 29 and row 30 outside.
    QTest::newRow("shallow, tie leaving bottom") << QPoint(0, 20) << QPoint(40, 40);
    QTest::newRow("shallow, tie entering bottom") << QPoint(39, 40) << QPoint(-1, 20);
}

void TestCanvas::clippedLineMatchesUnclipped()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    // The same line on a bitmap big enough to hold it whole, shifted.
    constexpr int Shift = 600;
    // The coordinates in the table run from -500 to 500. Shifted by 600 they lie between 100 and
    // 1100 and fit the big frame, which therefore draws without clipping and serves as the
    // reference. Longer lines in the table need a larger shift and frame.
    Frame small(40, 30);
    Frame big(1240, 1240);
    small.canvas().moveTo(from.x(), from.y());
    small.canvas().lineTo(to.x(), to.y());
    big.canvas().moveTo(from.x() + Shift, from.y() + Shift);
    big.canvas().lineTo(to.x() + Shift, to.y() + Shift);
    const QString difference = firstDifference(small.image(), big.image(), Shift, Shift);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestCanvas::farLinesStayOnTheLine_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("main diagonal") << QPoint(-Far, -Far) << QPoint(Far, Far);
    QTest::newRow("anti-diagonal") << QPoint(Far, -Far + 40) << QPoint(-Far, Far + 40);
    QTest::newRow("horizontal") << QPoint(Far, 17) << QPoint(-Far, 17);
    QTest::newRow("vertical") << QPoint(33, -Far) << QPoint(33, Far);
    // The line rises 64 rows over 2^25 columns. Column 0 is its middle, where y = -3 + 32 = 29,
    // and across the 100 visible columns the exact value hardly changes. A start point wrongly
    // computed at the clip edge shows up as a shifted row.
    QTest::newRow("shallow") << QPoint(-Far, -3) << QPoint(Far, 61);
    QTest::newRow("steep") << QPoint(-1, Far) << QPoint(101, -Far);
    QTest::newRow("odd slope") << QPoint(-Far, -Far / 3) << QPoint(Far - 7, Far / 3 + 11);
    QTest::newRow("one end far") << QPoint(50, 40) << QPoint(-Far, -Far / 2 + 13);
}

void TestCanvas::farLinesStayOnTheLine()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    Frame frame(100, 80);
    frame.canvas().moveTo(from.x(), from.y());
    frame.canvas().lineTo(to.x(), to.y());
    const qint64 dx = to.x() - from.x();
    const qint64 dy = to.y() - from.y();
    const bool xMajor = std::abs(dx) >= std::abs(dy);
    const int majorSize = xMajor ? frame.width() : frame.height();
    const int minorSize = xMajor ? frame.height() : frame.width();
    int drawn = 0;
    for (int major = 0; major < majorSize; ++major) {
        // Exact minor coordinate, times the major delta, to stay in integers.
        const qint64 md = xMajor ? dx : dy;
        // This is the exact minor coordinate multiplied by the major length. The factors stay near
        // 2^24 and 2^25, so the products reach about 2^49 and fit in 64 bits.
        const qint64 exactTimes = (xMajor ? from.y() : from.x()) * md +
                                  (major - (xMajor ? from.x() : from.y())) * (xMajor ? dy : dx);
        int found = 0;
        for (int minor = 0; minor < minorSize; ++minor) {
            const int x = xMajor ? major : minor;
            const int y = xMajor ? minor : major;
            if (frame.at(x, y) != Black)
                continue;
            ++found;
            // Both sides are multiplied by twice the major length: the condition says that the
            // pixel is at most half a pixel from the true line. Done in integers, a tie is decided
            // exactly.
            QVERIFY2(2 * std::abs(minor * md - exactTimes) <= std::abs(md),
                     qPrintable(QStringLiteral("(%1, %2) is off the line").arg(x).arg(y)));
        }
        QVERIFY(found <= 1);
        // Where the segment is well inside, the column or row must be drawn.
        const int start = xMajor ? from.x() : from.y();
        const int end = xMajor ? to.x() : to.y();
        // Comparing the two tests with each other works for both directions of the line. For a
        // start at 50 and an end far to the left, column 20 gives false == false and counts, while
        // column 60 gives true == false and does not.
        const bool onSegment = major == start || (major > start) == (end > major);
        const double exact = double(exactTimes) / double(md);
        // A margin of one pixel is kept at both sides, so that rounding cannot take the required
        // pixel off the bitmap. Closer to the border the line may be drawn or not, and only its
        // position is checked.
        if (onSegment && exact >= 1 && exact <= minorSize - 2)
            QCOMPARE(found, 1);
        if (!onSegment)
            QCOMPARE(found, 0);
        drawn += found;
    }
    QVERIFY(drawn > 0);
    QVERIFY(strayColour(frame, Black).isEmpty());
}

void TestCanvas::linesExactNextToRoundingSteps_data()
{
    QTest::addColumn<qint64>("n"); // the major length; odd for rising lines, even for falling
    QTest::addColumn<bool>("xMajor");
    // Swapping the axes exercises the same numbers once for lines stepping along columns and once
    // for lines stepping along rows. The parity of n carries the direction, so a new length has to
    // be odd for a rising line and even for a falling one.
    for (const bool xMajor : {true, false}) {
        const char *axis = xMajor ? "x-major" : "y-major";
        // 2000 visible steps of lines up to 2^32 / 4000 long are walked without remainders;
        // longer ones are not. Lengths far from powers of two make a walk drift the most.
        QTest::addRow("%s, rising, n 1073741", axis) << qint64(1073741) << xMajor;
        QTest::addRow("%s, falling, n 1073740", axis) << qint64(1073740) << xMajor;
        QTest::addRow("%s, rising, n 25165827", axis) << qint64(25165827) << xMajor;
        QTest::addRow("%s, falling, n 25165826", axis) << qint64(25165826) << xMajor;
        QTest::addRow("%s, rising, n 3001", axis) << qint64(3001) << xMajor;
    }
}

// A long line, clipped to 2000 steps, whose exact minor coordinate 1500 steps in lies one
// 2n-th short of the next rounding step (rising) or on it (falling): any walk that drifts by
// that much over those steps puts the pixel on the wrong side.
void TestCanvas::linesExactNextToRoundingSteps()
{
    QFETCH(qint64, n);
    QFETCH(bool, xMajor);
    const bool rising = n % 2 == 1;
    constexpr int Length = 2000;
    constexpr int Across = 6;
    const auto inverseModulo = [](qint64 value, qint64 modulus) {
        // Extended Euclid: throughout, a equals x0 * value modulo the modulus. For value 3 and
        // modulus 7 it ends with a = 1 and x0 = -2, which is returned as 5, and 3 * 5 = 15 leaves
        // 1. If the two share a factor there is no inverse and the result is -1.
        qint64 a = value % modulus, m = modulus, x0 = 1, x1 = 0;
        while (m != 0) {
            const qint64 q = a / m;
            // The pair on the right is built from the old values before either variable is
            // assigned. Two separate assignments would need a temporary.
            std::tie(a, m) = std::make_pair(m, a - q * m);
            std::tie(x0, x1) = std::make_pair(x1, x0 - q * x1);
        }
        return a == 1 ? (x0 % modulus + modulus) % modulus : qint64(-1);
    };
    // Step k of the line has minor offset floor((2 k d + n) / 2n); at step k the remainder
    // (2 k d + n) mod 2n is to be 2n - 1 (rising) or 0 (falling), that is k d = half (mod n).
    // The flattest such line keeps all 2000 steps within the few rows of the bitmap.
    const qint64 target = rising ? 2 * n - 1 : 0;
    // The value k * d must have modulo n: (n - 1) / 2 for a rising line and n / 2 for a falling
    // one. Both are whole because n is odd in the first case and even in the second. For n = 3001
    // it is 1500.
    const qint64 half = ((target - n) / 2 % n + n) % n;
    qint64 k = -1, d = 0;
    // The minor length is tried from 1 upwards and the search stops at the first usable one, which
    // is what makes the line the flattest possible. Sizes that share a factor with n have no
    // inverse and are passed over.
    for (qint64 size = 1; size < n && k < 0; ++size) {
        d = rising ? size : -size;
        const qint64 inverse = inverseModulo((d % n + n) % n, n);
        const qint64 step = inverse < 0 ? -1 : half * inverse % n;
        // Step k is placed at position 1500 of the bitmap, so k >= 1500 puts the start at or
        // before the first visible position. The last visible step is k + 499, and k <= n - 600
        // keeps it short of the line's end, so the line crosses the complete length.
        if (step >= 1500 && step <= n - 600)
            k = step;
    }
    QVERIFY(k >= 0);
    // A floor division. C++ rounds towards zero, so negative numerators need the second form: with
    // n = 10, d = -3 and step 4 the numerator is -14, and -((14 + 19) / 20) gives -1, where plain
    // division would give 0.
    const auto minorOffset = [n, d](qint64 step) {
        const qint64 numerator = 2 * step * d + n;
        return numerator >= 0 ? numerator / (2 * n) : -((-numerator + 2 * n - 1) / (2 * n));
    };
    QCOMPARE(((2 * k * d + n) % (2 * n) + 2 * n) % (2 * n), target);
    const qint64 major0 = 1500 - k;
    const qint64 minor0 = 2 - minorOffset(k);
    const auto point = [xMajor](qint64 major, qint64 minor) {
        return xMajor ? QPoint(int(major), int(minor)) : QPoint(int(minor), int(major));
    };
    Frame frame(xMajor ? Length : Across, xMajor ? Across : Length);
    const QPoint from = point(major0, minor0);
    const QPoint to = point(major0 + n, minor0 + d);
    frame.canvas().moveTo(from.x(), from.y());
    frame.canvas().lineTo(to.x(), to.y());
    // Each pixel of the bitmap is compared, not just the one at step k, so a walk that goes wrong
    // earlier or later is found as well.
    for (qint64 major = 0; major < Length; ++major) {
        const qint64 minor = minor0 + minorOffset(major - major0);
        for (int m = 0; m < Across; ++m) {
            const QPoint p = point(major, m);
            const QRgb expected = m == minor ? Black : Background;
            if (frame.at(p.x(), p.y()) != expected)
                QFAIL(qPrintable(describe(p.x(), p.y(), frame.at(p.x(), p.y()), expected)));
        }
    }
}

void TestCanvas::markerDisc_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("middle") << QPoint(20, 20);
    QTest::newRow("near the top left") << QPoint(5, 7);
    QTest::newRow("touching the bottom right") << QPoint(35, 35);
}

void TestCanvas::markerDisc()
{
    QFETCH(QPoint, at);
    const int cx = at.x();
    const int cy = at.y();
    Frame frame(40, 40);
    frame.canvas().setBrushColor(clYellow);
    frame.canvas().moveTo(3, 1);
    // The box is half open, so it covers offsets -4 to 4 around the centre: nine pixels each way
    // with (cx, cy) in the middle. With + 4 as the far corner the disc would be eight wide and
    // have no middle pixel.
    frame.canvas().ellipse(cx - 4, cy - 4, cx + 5, cy + 5);
    QCOMPARE(frame.canvas().penPos(), QPoint(3, 1));
    const QString outside = changedOutside(frame, cx - 4, cy - 4, cx + 5, cy + 5);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    QVERIFY(strayColour(frame, Yellow).isEmpty());

    const auto disc = [&](int dx, int dy) { return frame.at(cx + dx, cy + dy); };
    for (int dy = -4; dy <= 4; ++dy) {
        for (int dx = -4; dx <= 4; ++dx) {
            const QByteArray where = QStringLiteral("(%1, %2)").arg(dx).arg(dy).toLatin1();
            // The four conditions are the mirrorings at the vertical axis, the horizontal axis and
            // the two diagonals. Together they also fix the quarter turns, so no side of the
            // marker may look different from another.
            QVERIFY2(disc(dx, dy) == disc(-dx, dy), where.constData());
            QVERIFY2(disc(dx, dy) == disc(dx, -dy), where.constData());
            QVERIFY2(disc(dx, dy) == disc(dy, dx), where.constData());
            QVERIFY2(disc(dx, dy) == disc(-dy, -dx), where.constData());
        }
    }
    QCOMPARE(disc(-4, 0), Black);
    QCOMPARE(disc(4, 0), Black);
    QCOMPARE(disc(0, -4), Black);
    QCOMPARE(disc(0, 4), Black);
    QCOMPARE(disc(-4, -4), Background);
    QCOMPARE(disc(4, -4), Background);
    QCOMPARE(disc(-4, 4), Background);
    QCOMPARE(disc(4, 4), Background);
    QCOMPARE(disc(0, 0), Yellow);
    QCOMPARE(disc(-3, 0), Yellow);
    QCOMPARE(disc(0, 3), Yellow);
    // Each row of a disc is one run.
    for (int dy = -4; dy <= 4; ++dy) {
        int runs = 0;
        for (int dx = -4; dx <= 4; ++dx) {
            // A run begins where a pixel is drawn and its left neighbour is not. The first column
            // has no such neighbour inside the box and is handled by the test for -4, which also
            // keeps the lambda from reading further left.
            if (disc(dx, dy) != Background && (dx == -4 || disc(dx - 1, dy) == Background))
                ++runs;
        }
        QCOMPARE(runs, 1);
    }
    QVERIFY(!fillLeaksOut(frame.image(), Yellow));
}

void TestCanvas::markerClippedAtBorder_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::newRow("top left corner") << QPoint(0, 0);
    QTest::newRow("bottom right corner") << QPoint(29, 19);
    QTest::newRow("half over the left") << QPoint(-1, 10);
    QTest::newRow("mostly over the left") << QPoint(-3, 10);
    // A marker at x = -4 covers columns -8 to 0, so just its rightmost column is visible. In the
    // next row it covers -9 to -1 and must leave no trace.
    QTest::newRow("only the rim inside") << QPoint(-4, 10);
    QTest::newRow("just outside the left") << QPoint(-5, 10);
    QTest::newRow("over the bottom") << QPoint(14, 22);
    QTest::newRow("over the right") << QPoint(31, 5);
    QTest::newRow("rim just beyond the right") << QPoint(26, 10);
    // At x = 25 the last column of the marker is 29, the last one of the bitmap. The row before,
    // with x = 26, puts that column at 30, where it is cut off.
    QTest::newRow("rim on the right edge") << QPoint(25, 10);
    QTest::newRow("rim just beyond the bottom") << QPoint(10, 16);
    QTest::newRow("over the top") << QPoint(8, -2);
    QTest::newRow("far away") << QPoint(-Far, Far);
}

void TestCanvas::markerClippedAtBorder()
{
    QFETCH(QPoint, at);
    constexpr int Shift = 10;
    Frame small(30, 20);
    // The margin of 10 on each side is wider than the reach of 4 pixels, so the markers close to
    // the small bitmap are drawn whole on the big one.
    Frame big(30 + 2 * Shift, 20 + 2 * Shift);
    small.canvas().setBrushColor(clYellow);
    big.canvas().setBrushColor(clYellow);
    small.canvas().ellipse(at.x() - 4, at.y() - 4, at.x() + 5, at.y() + 5);
    // The far marker has its centre outside even the big frame and is not drawn there. The
    // comparison then demands that the small frame has stayed untouched too.
    if (big.contains(at.x() + Shift, at.y() + Shift)) {
        const QPoint shifted = at + QPoint(Shift, Shift);
        big.canvas().ellipse(shifted.x() - 4, shifted.y() - 4, shifted.x() + 5, shifted.y() + 5);
    }
    const QString difference = firstDifference(small.image(), big.image(), Shift, Shift);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestCanvas::ellipseBoxes_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    const QList<QPair<int, int>> sizes = {{1, 1},   {2, 2},   {3, 3},    {4, 4},   {5, 5},
                                          {2, 10},  {10, 2},  {1, 7},    {7, 1},   {5, 8},
                                          {16, 9},  {9, 16},  {30, 30},  {31, 31}, {63, 20},
                                          {64, 64}, {65, 65}, {100, 70}, {3, 120}, {200, 150}};
    for (const auto &size : sizes)
        QTest::addRow("%d x %d", size.first, size.second) << size.first << size.second;
}

void TestCanvas::ellipseBoxes()
{
    QFETCH(int, w);
    QFETCH(int, h);
    constexpr int Margin = 5;
    Frame frame(w + 2 * Margin, h + 2 * Margin);
    const int x1 = Margin;
    const int y1 = Margin;
    const int x2 = x1 + w;
    const int y2 = y1 + h;
    frame.canvas().ellipse(x1, y1, x2, y2);
    const QString outside = changedOutside(frame, x1, y1, x2, y2);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    QVERIFY(strayColour(frame, Brush).isEmpty());
    QVERIFY(!fillLeaksOut(frame.image(), Brush));

    const auto box = [&](int i, int j) { return frame.at(x1 + i, y1 + j); };
    for (int j = 0; j < h; ++j) {
        int runs = 0;
        for (int i = 0; i < w; ++i) {
            const QByteArray where = QStringLiteral("(%1, %2)").arg(i).arg(j).toLatin1();
            // The last column of the box is w - 1 and mirrors onto column 0; likewise for the
            // rows. Boxes with equal sides must in addition look the same with rows and columns
            // exchanged.
            QVERIFY2(box(i, j) == box(w - 1 - i, j), where.constData());
            QVERIFY2(box(i, j) == box(i, h - 1 - j), where.constData());
            if (w == h)
                QVERIFY2(box(i, j) == box(j, i), where.constData());
            // Pen and brush count alike, so a row passes as one run when no background shows
            // between its two ends.
            if (box(i, j) != Background && (i == 0 || box(i - 1, j) == Background))
                ++runs;
        }
        QCOMPARE(runs, 1);
    }
    // Touching all four sides at their middles.
    QCOMPARE(box(0, h / 2), Black);
    QCOMPARE(box(w - 1, h / 2), Black);
    QCOMPARE(box(w / 2, 0), Black);
    QCOMPARE(box(w / 2, h - 1), Black);
    // Very small ellipses may fill the corners of their box, so a free corner is demanded from 4 x
    // 4 on. In the same way a pixel of brush in the middle is demanded from 3 x 3 on, since
    // smaller boxes have room for the outline alone.
    if (w >= 4 && h >= 4)
        QCOMPARE(box(0, 0), Background);
    if (w >= 3 && h >= 3)
        QCOMPARE(box(w / 2, h / 2), Brush);
}

void TestCanvas::emptyEllipseBoxDrawsNothing_data()
{
    QTest::addColumn<QRect>("box"); // left, top, right, bottom as the corners
    // QRect serves as a carrier for four numbers. Built from two points it gives back exactly
    // those through left(), top(), right() and bottom(), so this row calls ellipse(5, 5, 5, 10).
    // Its own width() would count the right column as inside and say 1.
    QTest::newRow("no width") << QRect(QPoint(5, 5), QPoint(5, 10));
    QTest::newRow("no height") << QRect(QPoint(5, 5), QPoint(10, 5));
    QTest::newRow("inverted") << QRect(QPoint(10, 10), QPoint(3, 3));
    QTest::newRow("inverted far") << QRect(QPoint(Far, Far), QPoint(-Far, -Far));
    QTest::newRow("beyond the right") << QRect(QPoint(20, 3), QPoint(29, 12));
    QTest::newRow("beyond the bottom") << QRect(QPoint(3, 20), QPoint(12, 29));
}

void TestCanvas::emptyEllipseBoxDrawsNothing()
{
    QFETCH(QRect, box);
    Frame frame(20, 20);
    frame.canvas().ellipse(box.left(), box.top(), box.right(), box.bottom());
    const QString outside = changedOutside(frame, 0, 0, 0, 0);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
}

void TestCanvas::ellipseSizeChangeRedrawsRows()
{
    // Rows of one box size are remembered; other sizes in between must not reuse them.
    const QList<QRect> boxes = {QRect(2, 2, 9, 9),   QRect(14, 2, 13, 9), QRect(30, 2, 9, 9),
                                QRect(42, 2, 9, 17), QRect(2, 14, 5, 9),  QRect(10, 14, 5, 13)};
    // The sizes change in one direction at a time: 9 x 9 is followed by 13 x 9 with the same
    // height, and 9 x 9 later by 9 x 17 with the same width. Remembered rows found by width or by
    // height alone would show up as a wrong ellipse.
    Frame mixed(60, 30);
    for (const QRect &box : boxes)
        mixed.canvas().ellipse(box.left(), box.top(), box.left() + box.width(),
                               box.top() + box.height());
    for (const QRect &box : boxes) {
        Frame alone(60, 30);
        alone.canvas().ellipse(box.left(), box.top(), box.left() + box.width(),
                               box.top() + box.height());
        // QRect::bottom() and right() name the last row and column inside, hence the <= here,
        // whereas the calls above add width and height to get the exclusive corner. The boxes do
        // not overlap, so each can be compared on its own.
        for (int y = box.top(); y <= box.bottom(); ++y) {
            for (int x = box.left(); x <= box.right(); ++x) {
                if (alone.at(x, y) != mixed.at(x, y))
                    QFAIL(qPrintable(describe(x, y, mixed.at(x, y), alone.at(x, y))));
            }
        }
    }
}

void TestCanvas::farEllipse()
{
    Frame frame(100, 80);
    // Deep inside a huge disc: everything takes the brush.
    frame.canvas().ellipse(-Far, -Far, Far, Far);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            QCOMPARE(frame.at(x, y), Brush);
    }
    // The top of a huge disc crossing the bitmap: outline on row 10, brush below, nothing above.
    Frame rim(100, 80);
    // The top of the box is row 10 and its centre is column 50. No visible column is more than 50
    // pixels from the centre, and over such a distance a disc this wide drops by far less than a
    // pixel, so the outline stays flat across the bitmap.
    rim.canvas().ellipse(-Far + 50, 10, Far + 50, 10 + Far);
    for (int x = 0; x < rim.width(); ++x) {
        QCOMPARE(rim.at(x, 9), Background);
        QCOMPARE(rim.at(x, 10), Black);
        QCOMPARE(rim.at(x, 79), Brush);
    }
    QVERIFY(changedOutside(rim, 0, 10, 100, 80).isEmpty());
}

void TestCanvas::polygonFillAndOutline_data()
{
    QTest::addColumn<QPolygon>("points");
    QTest::newRow("triangle") << QPolygon({{10, 8}, {50, 20}, {22, 52}});
    QTest::newRow("triangle, other winding") << QPolygon({{10, 8}, {22, 52}, {50, 20}});
    QTest::newRow("flat top") << QPolygon({{8, 10}, {52, 10}, {30, 50}});
    QTest::newRow("flat bottom") << QPolygon({{30, 6}, {55, 44}, {5, 44}});
    QTest::newRow("thin") << QPolygon({{3, 5}, {57, 30}, {3, 12}});
    QTest::newRow("quad") << QPolygon({{10, 10}, {45, 5}, {55, 40}, {12, 50}});
    QTest::newRow("pentagon") << regularPolygon(5, 30, 30, 25);
    QTest::newRow("127 points") << regularPolygon(127, 30, 30, 26);
    QTest::newRow("128 points") << regularPolygon(128, 30, 30, 26);
    QTest::newRow("129 points") << regularPolygon(129, 30, 30, 26);
    QTest::newRow("400 points") << regularPolygon(400, 30, 30, 26);
    QTest::newRow("arrow, concave") << QPolygon({{5, 30}, {50, 5}, {30, 30}, {50, 55}});
    QTest::newRow("comb") << QPolygon(
        {{5, 5}, {15, 50}, {25, 10}, {35, 50}, {45, 10}, {55, 55}, {5, 55}});
    QTest::newRow("bow tie") << QPolygon({{5, 5}, {55, 55}, {55, 5}, {5, 55}});
    // The inner pentagon of this star is wound twice, so fillMismatch() leaves it open whether it
    // is filled. The points of the star are wound once and must be.
    QTest::newRow("pentagram") << QPolygon({{30, 3}, {46, 55}, {3, 22}, {57, 22}, {14, 55}});
    QTest::newRow("spiky, 300 points") << spikyPolygon(300, 30, 30, 10, 27);
    QTest::newRow("spiky, 40 points") << spikyPolygon(40, 30, 30, 8, 28);
}

void TestCanvas::polygonFillAndOutline()
{
    QFETCH(QPolygon, points);
    Frame frame(60, 60);
    frame.canvas().moveTo(1, 2);
    drawPolygon(frame.canvas(), points);
    QCOMPARE(frame.canvas().penPos(), QPoint(1, 2));
    for (const QPoint &p : points)
        QCOMPARE(frame.at(p.x(), p.y()), Black);
    const QRect bounds = points.boundingRect();
    // The right and bottom of boundingRect() are the largest coordinates themselves, while
    // changedOutside() takes exclusive limits, so one is added to both.
    const QString outside =
        changedOutside(frame, bounds.left(), bounds.top(), bounds.right() + 1, bounds.bottom() + 1);
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    QVERIFY(strayColour(frame, Brush).isEmpty());
    // The points keep a distance from the border of the 60 x 60 frame, as this search requires.
    // Any gap in the outline next to the fill makes it fail.
    QVERIFY(!fillLeaksOut(frame.image(), Brush));
    int filled = 0;
    const QString mismatch = fillMismatch(frame, points, &filled);
    QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
    // A shape without a pixel that has to be filled would pass the comparison whatever the filler
    // did, so at least one is demanded.
    QVERIFY(filled > 0);
}

void TestCanvas::polygonOrderDoesNotMatter_data()
{
    QTest::addColumn<QPolygon>("points");
    QTest::newRow("triangle") << QPolygon({{10, 8}, {50, 20}, {22, 52}});
    QTest::newRow("sliver") << QPolygon({{2, 3}, {57, 31}, {30, 18}});
    QTest::newRow("steep") << QPolygon({{30, 1}, {33, 58}, {28, 40}});
    QTest::newRow("partly outside") << QPolygon({{-20, 8}, {50, -9}, {40, 70}});
}

void TestCanvas::polygonOrderDoesNotMatter()
{
    QFETCH(QPolygon, points);
    Frame reference(60, 60);
    drawPolygon(reference.canvas(), points);
    // Every rotation of the point list, in both directions.
    for (int start = 0; start < points.size(); ++start) {
        for (const int step : {1, -1}) {
            QPolygon reordered;
            for (int i = 0; i < points.size(); ++i) {
                const auto n = points.size();
                // The remainder of a negative number is negative in C++, so n is added before the
                // second one. With three points, start 0 and step -1, the indices become 0, 2, 1.
                reordered << points[((start + step * i) % n + n) % n];
            }
            Frame frame(60, 60);
            drawPolygon(frame.canvas(), reordered);
            const QString difference = firstDifference(frame.image(), reference.image(), 0, 0);
            QVERIFY2(
                difference.isEmpty(),
                qPrintable(
                    QStringLiteral("start %1, step %2: %3").arg(start).arg(step).arg(difference)));
        }
    }
}

void TestCanvas::degeneratePolygons()
{
    // One point: that pixel or nothing.
    {
        Frame frame(20, 20);
        const QPoint single(7, 9);
        // The list is a single point, so its address is passed directly. Both a black pixel and an
        // empty frame are accepted, but no brush colour and no neighbouring pixel.
        frame.canvas().polygon(&single, 1);
        QVERIFY(changedOutside(frame, 7, 9, 8, 10).isEmpty());
        QVERIFY(strayColour(frame, Black).isEmpty());
    }
    // Two points: the segment with both ends, as two lines there and back.
    {
        Frame polygon(40, 40);
        Frame lines(40, 40);
        const QPolygon points({{3, 5}, {33, 17}});
        drawPolygon(polygon.canvas(), points);
        // The line there leaves out (33, 17), and the line back starts with it, so together they
        // show both ends. The closed outline of two points has to come out the same.
        lines.canvas().moveTo(3, 5);
        lines.canvas().lineTo(33, 17);
        lines.canvas().lineTo(3, 5);
        QVERIFY(firstDifference(polygon.image(), lines.image(), 0, 0).isEmpty());
        QCOMPARE(polygon.at(33, 17), Black);
    }
    // Collinear points, out of order: the segment between the outermost ones, no fill.
    {
        Frame polygon(40, 40);
        Frame lines(40, 40);
        // The third point lies on the segment: at x = 13 it has y = 4 + 10 / 2 = 9. The outline
        // runs to the far end and back in two pieces, and these must hit the same pixels as one
        // line in a single stroke, including the half-way cases of slope 1 / 2.
        drawPolygon(polygon.canvas(), QPolygon({{3, 4}, {25, 15}, {13, 9}}));
        lines.canvas().moveTo(3, 4);
        lines.canvas().lineTo(25, 15);
        lines.canvas().lineTo(3, 4);
        const QString difference = firstDifference(polygon.image(), lines.image(), 0, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
    // All points on one pixel, and repeated points inside a triangle.
    {
        Frame frame(20, 20);
        // The edges all have length zero and such a line draws nothing, so an empty frame is as
        // acceptable as the one pixel.
        drawPolygon(frame.canvas(), QPolygon({{5, 5}, {5, 5}, {5, 5}, {5, 5}}));
        QVERIFY(changedOutside(frame, 5, 5, 6, 6).isEmpty());
        Frame repeated(60, 60);
        Frame plain(60, 60);
        // A repeated vertex adds an edge of length zero, which must change neither the fill nor
        // the outline. The five points are compared with the three different ones.
        drawPolygon(repeated.canvas(), QPolygon({{10, 8}, {10, 8}, {50, 20}, {22, 52}, {22, 52}}));
        drawPolygon(plain.canvas(), QPolygon({{10, 8}, {50, 20}, {22, 52}}));
        QVERIFY(firstDifference(repeated.image(), plain.image(), 0, 0).isEmpty());
    }
    // No points at all.
    {
        Frame frame(20, 20);
        frame.canvas().polygon(nullptr, 0);
        const QPoint one(3, 3);
        // A count below zero has to be treated like an empty list. The pointer is a valid one, so
        // it is the count alone that must stop the drawing.
        frame.canvas().polygon(&one, -2);
        QVERIFY(changedOutside(frame, 0, 0, 0, 0).isEmpty());
    }
}

void TestCanvas::trianglePathMatchesGeneralFiller_data()
{
    // On a 40 x 30 bitmap.
    QTest::addColumn<Triangle>("triangle");
    QTest::newRow("plain") << Triangle{{{10, 8}, {35, 14}, {18, 26}}};
    QTest::newRow("flat top") << Triangle{{{5, 4}, {30, 4}, {17, 25}}};
    QTest::newRow("flat bottom") << Triangle{{{20, 2}, {36, 27}, {3, 27}}};
    QTest::newRow("middle vertex far left") << Triangle{{{20, 1}, {-5, 14}, {24, 29}}};
    QTest::newRow("thin sliver") << Triangle{{{1, 2}, {39, 17}, {38, 18}}};
    QTest::newRow("steep sliver") << Triangle{{{20, 0}, {21, 29}, {20, 28}}};
    QTest::newRow("one pixel") << Triangle{{{10, 10}, {11, 10}, {10, 11}}};
    QTest::newRow("half-pixel slopes") << Triangle{{{0, 0}, {2, 1}, {1, 29}}};
    QTest::newRow("collinear, diagonal") << Triangle{{{3, 4}, {25, 15}, {13, 9}}};
    QTest::newRow("collinear, horizontal") << Triangle{{{3, 7}, {30, 7}, {12, 7}}};
    QTest::newRow("collinear, vertical") << Triangle{{{9, 2}, {9, 27}, {9, 11}}};
    QTest::newRow("one point three times") << Triangle{{{6, 6}, {6, 6}, {6, 6}}};
    QTest::newRow("repeated point") << Triangle{{{6, 6}, {30, 20}, {6, 6}}};
    // The lowest vertex has y = 30, one row below the last row 29, while the upper two lie on the
    // corner pixels of row 0. The sides therefore end right at the edge of the clipping.
    QTest::newRow("rows 0 to height") << Triangle{{{0, 0}, {39, 0}, {20, 30}}};
    QTest::newRow("over the top") << Triangle{{{12, -17}, {33, 9}, {2, 21}}};
    QTest::newRow("over the bottom") << Triangle{{{12, 5}, {33, 41}, {2, 60}}};
    QTest::newRow("over the left") << Triangle{{{-30, 5}, {25, 12}, {-10, 28}}};
    QTest::newRow("over the right") << Triangle{{{30, 2}, {70, 12}, {25, 28}}};
    QTest::newRow("middle vertex above") << Triangle{{{5, -40}, {30, -10}, {15, 25}}};
    QTest::newRow("middle vertex below") << Triangle{{{5, 5}, {30, 45}, {15, 60}}};
    QTest::newRow("covering all") << Triangle{{{-100, -100}, {200, -50}, {-50, 200}}};
    QTest::newRow("beside it") << Triangle{{{41, 0}, {80, 10}, {45, 29}}};
    QTest::newRow("above it") << Triangle{{{0, -20}, {40, -1}, {20, -9}}};
    QTest::newRow("crossing, vertices outside") << Triangle{{{-50, 10}, {90, -20}, {90, 60}}};
    QTest::newRow("far, covering") << Triangle{{{-Far, -Far}, {Far, -Far}, {0, Far}}};
    QTest::newRow("far, edge on a row") << Triangle{{{-Far, 10}, {Far, 10}, {0, Far}}};
    // The upper edge follows y = 5 + x / 2 and comes from far outside. Each second column has a
    // half-way value, so the two fillers have to agree on ties as well.
    QTest::newRow("far slant") << Triangle{{{-Far, -Far / 2 + 5}, {Far, Far / 2 + 5}, {-Far, Far}}};
    // The width from INT_MIN to INT_MAX is 2^32 - 1 and does not fit an int. A filler that
    // subtracts such coordinates in 32 bits overflows before it has clipped anything.
    QTest::newRow("beyond the clamp") << Triangle{{{INT_MIN, INT_MIN}, {INT_MAX, 3}, {7, INT_MAX}}};
    QTest::newRow("beyond the clamp, thin")
        << Triangle{{{INT_MIN, 12}, {INT_MAX, 13}, {INT_MAX, 14}}};
    QTest::newRow("at the clamp") << Triangle{
        {{-(1 << 26), 1 - (1 << 26)}, {1 << 26, 5}, {3, 1 << 26}}};
}

void TestCanvas::trianglePathMatchesGeneralFiller()
{
    QFETCH(Triangle, triangle);
    Frame fast(40, 30);
    Frame general(40, 30);
    const QString difference = trianglePathDifference(fast, general, triangle);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestCanvas::trianglePathMatchesGeneralFillerRandomly_data()
{
    // Coordinates drawn from lo <= c < hi.
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("xRange");
    QTest::addColumn<QPoint>("yRange");
    const QSize small(40, 30);
    // A QPoint is used as a pair here: x holds the lower limit and y the upper one. In the columns
    // xRange and yRange it does not stand for a position.
    const auto both = [](int lo, int hi) { return QPoint(lo, hi); };
    QTest::newRow("inside") << small << both(0, 40) << both(0, 30);
    QTest::newRow("tiny, inside") << small << both(10, 16) << both(10, 16);
    QTest::newRow("around the border") << small << both(-12, 52) << both(-12, 42);
    QTest::newRow("ten times the bitmap") << small << both(-400, 400) << both(-300, 300);
    QTest::newRow("far") << small << both(-Far, Far) << both(-Far, Far);
    QTest::newRow("beyond the clamp") << small << both(INT_MIN, INT_MAX) << both(INT_MIN, INT_MAX);
    // Thousands of rows of edges millions high: around the largest ones walked in fixed point.
    QTest::newRow("tall, long edges")
        << QSize(6, 3000) << both(-40, 46) << both(-(1 << 21), 1 << 21);
}

void TestCanvas::trianglePathMatchesGeneralFillerRandomly()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, xRange);
    QFETCH(QPoint, yRange);
    // The seed is made from the ranges, so a row draws the same triangles on every run and a
    // failure can be repeated. The product may exceed 32 bits; unsigned arithmetic wraps around,
    // which is harmless here.
    QRandomGenerator random(quint32(xRange.x()) ^ quint32(yRange.y()) * 2654435761u);
    // The width of the range is computed in 64 bits, because INT_MAX - INT_MIN overflows an int.
    // The upper limit itself is not drawn, as bounded() excludes it.
    const auto draw = [&random](QPoint range) {
        return int(qint64(range.x()) +
                   qint64(random.bounded(quint64(qint64(range.y()) - range.x()))));
    };
    Frame fast(size.width(), size.height());
    Frame general(size.width(), size.height());
    // A tall frame has 6 x 3000 = 18000 pixels against 1200 of the small one, and every triangle
    // is drawn in up to twelve ways on two frames, so fewer rounds are run there.
    const int count = size.height() > 100 ? 200 : 1000;
    for (int i = 0; i < count; ++i) {
        Triangle t;
        for (QPoint &p : t)
            p = QPoint(draw(xRange), draw(yRange));
        // Some with a shared coordinate: flat tops and bottoms, vertical sides.
        if (i % 7 == 1)
            t[1].setY(t[0].y());
        // The two adjustments may meet. In round 57 the remainders are 1 by seven and 2 by eleven,
        // which gives a triangle with one horizontal and one vertical side.
        if (i % 11 == 2)
            t[2].setX(t[1].x());
        const QString difference = trianglePathDifference(fast, general, t);
        if (!difference.isEmpty())
            QFAIL(qPrintable(difference));
    }
}

// Spans take masked 64-byte stores where the processor has them; every other test here runs with
// them, so this one draws without them too.
void TestCanvas::wideStoresChangeNoPixel()
{
    // The return value tells whether the stores are in use after the call. When they cannot be
    // switched on there is nothing to compare, and the test is skipped before any state has
    // changed.
    if (!CanvasPrivate::setWideStores(true))
        QSKIP("this processor has no masked 64-byte stores");
    // The switch is global. QVERIFY2 and QFAIL return from the function on a failure, so the
    // stores are turned on again by a destructor; otherwise one failure here would leave the tests
    // after it running without them.
    struct Restore
    {
        ~Restore() { CanvasPrivate::setWideStores(true); }
    } restore;
    // Triangles with spans of every length from 1 to some hundred pixels, markers and lines,
    // whole and over the borders.
    const auto scene = [](Canvas &canvas) {
        // The generator is created inside the scene with a fixed seed. Both calls therefore draw
        // the same shapes in the same order, and only the way the spans are stored differs.
        QRandomGenerator random(20241221);
        for (int i = 0; i < 3000; ++i) {
            // The upper limit of bounded() is exclusive, so the exponent runs from 1 to 8 and the
            // size from 2 to 256. Powers of two give short and long spans similar shares.
            const int size = 1 << random.bounded(1, 9);
            const int x = random.bounded(-40, 240), y = random.bounded(-40, 190);
            const auto near = [&](int c) { return c + random.bounded(-size, size + 1); };
            const QPoint t[3] = {{near(x), near(y)}, {near(x), near(y)}, {near(x), near(y)}};
            canvas.setBrushColor(TColor(random.bounded(0x1000000)));
            canvas.polygon(t, 3);
            canvas.setBrushColor(i % 3 ? clYellow : clWhite);
            canvas.ellipse(t[0].x() - 4, t[0].y() - 4, t[0].x() + 5, t[0].y() + 5);
        }
    };
    // Wide pens, whose spans take the masked stores as well; few enough not to cover each other.
    const auto lines = [](Canvas &canvas) {
        QRandomGenerator random(20261221);
        for (int i = 0; i < 60; ++i) {
            canvas.setPenWidth(2 + i % 7);
            canvas.moveTo(random.bounded(-40, 440), random.bounded(-40, 340));
            canvas.lineTo(random.bounded(-40, 440), random.bounded(-40, 340));
        }
    };
    // The frames drawn with the wide stores are finished before the switch is turned off below.
    // Exchanging these steps would compare two pictures made the same way.
    Frame wide(200, 150), wideLines(400, 300);
    scene(wide.canvas());
    lines(wideLines.canvas());
    // The call answers with the state now in force, so false confirms that the stores are off.
    // Without this check the second drawing could silently use them again.
    QVERIFY(!CanvasPrivate::setWideStores(false));
    Frame narrow(200, 150), narrowLines(400, 300);
    scene(narrow.canvas());
    lines(narrowLines.canvas());
    const QString difference = firstDifference(narrow.image(), wide.image(), 0, 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    const QString lineDifference = firstDifference(narrowLines.image(), wideLines.image(), 0, 0);
    QVERIFY2(lineDifference.isEmpty(), qPrintable(lineDifference));
    // And the triangle path against the general filler without them.
    QRandomGenerator random(4242);
    Frame fast(40, 30);
    Frame general(40, 30);
    for (int i = 0; i < 500; ++i) {
        Triangle t;
        for (QPoint &p : t)
            p = QPoint(random.bounded(-30, 70), random.bounded(-20, 50));
        const QString mismatch = trianglePathDifference(fast, general, t);
        if (!mismatch.isEmpty())
            QFAIL(qPrintable(mismatch));
    }
}

void TestCanvas::trianglePathExactJustRightOfCrossings_data()
{
    // An edge dy rows high whose crossing lies 1 / dy right of a pixel centre on a row far down
    // the bitmap: any walk that drifts left by that much over those rows fills one pixel too many.
    QTest::addColumn<int>("dy");
    QTest::addColumn<int>("row"); // of that crossing, in a bitmap 3000 rows high
    QTest::newRow("dy 2^26 - 5, row 2500") << (1 << 26) - 5 << 2500;
    QTest::newRow("dy 2^22 + 1, row 2999") << (1 << 22) + 1 << 2999;
    QTest::newRow("dy 2^20 - 3, row 2999") << (1 << 20) - 3 << 2999;
    QTest::newRow("dy 3001, row 2999") << 3001 << 2999;
}

void TestCanvas::trianglePathExactJustRightOfCrossings()
{
    QFETCH(int, dy);
    QFETCH(int, row);
    constexpr int Height = 3000;
    // The edge ends at the last row; the crossing on row `row` is t dx / dy rows below its top,
    // with t dx = 1 (mod dy) when dx is the inverse of t.
    const qint64 bottom = Height;
    const qint64 top = bottom - dy;
    // The number of rows from the top of the edge down to the row under test. The top lies above
    // the bitmap, at -1 for dy = 3001 and millions of rows up for the larger values.
    const qint64 t = row - top;
    qint64 inverse = 0;
    // The loop ends when the remainder m reaches zero, and a then holds the greatest common
    // divisor. Only with a divisor of 1 does t have an inverse, so a new table row that breaks
    // this fails here and not with a puzzling pixel.
    for (qint64 a = t % dy, m = dy, x0 = 1, x1 = 0; m != 0;) { // extended Euclid
        const qint64 q = a / m;
        std::tie(a, m) = std::make_pair(m, a - q * m);
        std::tie(x0, x1) = std::make_pair(x1, x0 - q * x1);
        if (m == 0) {
            QCOMPARE(a, qint64(1)); // t and dy coprime
            inverse = (x0 % dy + dy) % dy;
        }
    }
    const qint64 dx = inverse;
    QCOMPARE(t * dx % dy, qint64(1));
    // With dy = 3001 and row 2999, t is 3000 and dx is 3000, their product 9000000 is 2999 * 3001
    // + 1, and left becomes -2997. On row 2999 the edge is then at -2997 + 2999 + 1 / 3001, just
    // right of column 2.
    const qint64 left = 2 - t * dx / dy; // the crossing lies at 2 + 1 / dy
    // The other edges run far right of the bitmap.
    const Triangle triangle{{QPoint(int(left), int(top)), QPoint(int(left + dx), int(bottom)),
                             QPoint(int(left + dx + 100), int(bottom))}};
    Frame fast(6, Height);
    Frame general(6, Height);
    const QString difference = trianglePathDifference(fast, general, triangle);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // The crossing itself: column 2 lies left of the edge, column 3 right of it.
    fast.erase();
    // The fill is drawn once more without the outline, because the pen would cover the two pixels
    // that decide the test.
    CanvasPrivate::fillTriangle(fast.pixels(), triangle.data(), BrushColor);
    QCOMPARE(fast.at(2, row), Background);
    QCOMPARE(fast.at(3, row), Brush);
}

void TestCanvas::clippedPolygonMatchesUnclipped_data()
{
    QTest::addColumn<QPolygon>("points");
    QTest::newRow("over the left") << QPolygon({{-30, 5}, {25, 12}, {-10, 28}});
    QTest::newRow("over the top and right") << QPolygon({{10, -40}, {70, 10}, {20, 25}});
    QTest::newRow("over the bottom") << QPolygon({{5, 20}, {35, 18}, {22, 90}});
    QTest::newRow("covering all") << QPolygon({{-100, -100}, {200, -50}, {-50, 200}});
    // The single vertex on the bitmap has both its edges leaving through the sides, so the fill
    // widens towards the right border and is cut there.
    QTest::newRow("vertex in, edges out") << QPolygon({{20, 15}, {300, -200}, {300, 200}});
    QTest::newRow("all outside, crossing") << QPolygon({{-50, 10}, {90, -20}, {90, 60}});
    QTest::newRow("beside it") << QPolygon({{41, 0}, {80, 10}, {45, 29}});
    // Both sides cross row 0 more than half-way between pixel centres.
    QTest::newRow("steep sides through the top") << QPolygon({{20, -5}, {37, 28}, {4, 28}});
    QTest::newRow("concave over a corner") << QPolygon({{-20, -20}, {30, -5}, {5, 5}, {-5, 30}});
}

void TestCanvas::clippedPolygonMatchesUnclipped()
{
    QFETCH(QPolygon, points);
    constexpr int Shift = 300;
    // The coordinates of the table lie between -200 and 300, so after a shift of 300 they fit the
    // big frame with its 640 pixels. That frame shows the shape unclipped and serves as the
    // reference.
    Frame small(40, 30);
    Frame big(640, 640);
    drawPolygon(small.canvas(), points);
    drawPolygon(big.canvas(), translated(points, Shift, Shift));
    const QString difference = firstDifference(small.image(), big.image(), Shift, Shift);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestCanvas::farPolygons()
{
    // Covering the bitmap with all edges far away.
    Frame frame(100, 80);
    // No edge passes through the bitmap: on row 0 the left side is still about Far / 2 to the
    // left. So there must be brush throughout and no black pixel.
    drawPolygon(frame.canvas(), QPolygon({{-Far, -Far}, {Far, -Far}, {0, Far}}));
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            QCOMPARE(frame.at(x, y), Brush);
    }
    // A far triangle whose top edge runs along row 10, the other edges far away.
    Frame edge(100, 80);
    drawPolygon(edge.canvas(), QPolygon({{-Far, 10}, {Far, 10}, {0, Far}}));
    for (int x = 0; x < edge.width(); ++x) {
        QCOMPARE(edge.at(x, 9), Background);
        QCOMPARE(edge.at(x, 10), Black);
        QCOMPARE(edge.at(x, 11), Brush);
        QCOMPARE(edge.at(x, 79), Brush);
    }
    // The top edge y = 5 + x / 2 comes from far off; above it nothing, below it the brush.
    Frame slant(100, 80);
    drawPolygon(slant.canvas(), QPolygon({{-Far, -Far / 2 + 5}, {Far, Far / 2 + 5}, {-Far, Far}}));
    for (int x = 0; x < slant.width(); ++x) {
        int y = 0;
        while (y < slant.height() && slant.at(x, y) == Background)
            ++y;
        QVERIFY2(y < slant.height() && slant.at(x, y) == Black, qPrintable(QString::number(x)));
        // In odd columns the exact height lies between two rows, such as 5.5 for x = 1, and either
        // of them is within the limit. What is excluded is an edge that drifts away over its long
        // way from outside.
        QVERIFY2(std::abs(y - (5 + x / 2.0)) <= 0.5, qPrintable(QString::number(x)));
        for (++y; y < slant.height(); ++y)
            QCOMPARE(slant.at(x, y), Brush);
    }
}

void TestCanvas::randomShapesClipExactly()
{
    // Shapes around a small bitmap against the same shapes whole on a big one.
    constexpr int Shift = 300;
    QRandomGenerator random(20240601);
    // The values run from -300 to 299, so shifted by 300 they stay on the big frame. A wider range
    // would need a larger shift and a larger frame.
    const auto coordinate = [&random] { return random.bounded(-Shift, Shift); };
    Frame small(40, 30);
    Frame big(640, 640);
    for (int round = 0; round < 300; ++round) {
        small.erase();
        big.erase();
        QPolygon points;
        // The rounds cycle through one to five points, so degenerate polygons of one and two
        // points take part. The divisors below pull some of the points closer to the small bitmap,
        // where clipping has more to decide.
        const int count = 1 + round % 5;
        for (int i = 0; i < count; ++i)
            points << QPoint(coordinate() / (round % 3 + 1), coordinate() / (round % 2 + 1));
        drawPolygon(small.canvas(), points);
        drawPolygon(big.canvas(), translated(points, Shift, Shift));
        const QPoint a = points.first();
        const QPoint b = points.last();
        // The box runs from the first to the last point in whatever order these happen to lie.
        // With one point, or with corners the wrong way round, it is empty and both frames must
        // leave it out.
        small.canvas().ellipse(a.x(), a.y(), b.x(), b.y());
        big.canvas().ellipse(a.x() + Shift, a.y() + Shift, b.x() + Shift, b.y() + Shift);
        const QString difference = firstDifference(small.image(), big.image(), Shift, Shift);
        if (!difference.isEmpty()) {
            QString shape;
            for (const QPoint &p : points)
                shape += QStringLiteral(" (%1, %2)").arg(p.x()).arg(p.y());
            QFAIL(qPrintable(shape + QStringLiteral(": ") + difference));
        }
    }
}

void TestCanvas::penWidthOneDrawsAsBefore()
{
    // What a wide pen leaves behind (its width, the marker rows cut for it) must not change
    // anything drawn once the pen is back at 1.
    const auto scene = [](Canvas &canvas) {
        canvas.setBrushColor(BrushColor);
        const QPoint triangle[3] = {{5, 6}, {50, 14}, {20, 44}};
        canvas.polygon(triangle, 3);
        const QPoint quad[4] = {{30, 30}, {58, 33}, {55, 58}, {33, 50}};
        canvas.polygon(quad, 4);
        canvas.moveTo(2, 57);
        canvas.lineTo(57, 2);
        canvas.setBrushColor(clYellow);
        canvas.ellipse(16, 16, 25, 25);
        canvas.ellipse(40, 5, 55, 16);
        canvas.ellipse(30, 40, 39, 49);
        canvas.rectangle(3, 48, 12, 57);
    };
    Frame plain(60, 60);
    scene(plain.canvas());
    Frame after(60, 60);
    // The scene is drawn once with a wide pen just to leave its state behind. The erase that
    // follows resets the pixels but not the pen, so going back to width 1 is a real change of the
    // same canvas.
    after.canvas().setPenWidth(3);
    QCOMPARE(after.canvas().penWidth(), 3);
    scene(after.canvas());
    after.erase();
    // A width of 0 doubles as the test of the lower limit: the canvas has to raise it to 1, and
    // the scene then has to look as on a canvas that has had no wide pen.
    after.canvas().setPenWidth(0); // held at 1
    QCOMPARE(after.canvas().penWidth(), 1);
    scene(after.canvas());
    const QString difference = firstDifference(after.image(), plain.image(), 0, 0);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    // Too large a width is cut to the maximum, not refused, so the canvas is left with a usable
    // pen.
    after.canvas().setPenWidth(1000);
    QCOMPARE(after.canvas().penWidth(), Canvas::MaxPenWidth);
}

void TestCanvas::wideLines_data()
{
    // On a 40 x 30 bitmap.
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    const struct
    {
        const char *name;
        QPoint from, to;
    } lines[] = {
        {"horizontal", {5, 12}, {33, 12}},
        {"horizontal, leftwards", {33, 12}, {5, 12}},
        {"vertical", {20, 3}, {20, 27}},
        {"diagonal", {4, 4}, {26, 26}},
        {"anti-diagonal", {30, 2}, {8, 24}},
        {"shallow", {2, 8}, {37, 17}},
        {"steep, upwards", {18, 28}, {25, 1}},
        {"one step", {10, 10}, {11, 10}},
        {"crossing the bitmap", {-20, -7}, {60, 41}},
        {"along the row above", {-5, -1}, {45, -1}},
        {"just beyond the right", {40, -5}, {41, 35}},
        {"far", {-Far, -Far / 2}, {Far, Far / 2 + 15}},
    };
    for (const auto &line : lines) {
        for (const int width : {2, 3, 4, 8})
            QTest::addRow("%s, width %d", line.name, width) << line.from << line.to << width;
    }
}

void TestCanvas::wideLines()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    // The 1-pixel line drawn on a big bitmap gives the squares; the wide line must cover exactly
    // them, on the big bitmap and clipped on the small one. A far line does not fit whole, so the
    // big bitmap only has a margin wider than the pen around the small one.
    const bool far = std::abs(from.x()) > 1000;
    // For the far line the big frame is the 40 x 30 bitmap plus a margin of 8 on each side. The
    // widest pen here is 8 and reaches at most 4 pixels from the line, so line pixels outside the
    // big frame cannot add squares inside the small one.
    const int shift = far ? 8 : 100;
    const QSize bigSize = far ? QSize(56, 46) : QSize(240, 230);
    Frame thin(bigSize.width(), bigSize.height());
    thin.canvas().moveTo(from.x() + shift, from.y() + shift);
    thin.canvas().lineTo(to.x() + shift, to.y() + shift);
    // The wide line is defined by the thin one: its pixels are the union of the squares put on
    // every black pixel. For width 4 a pixel at x covers x - 2 to x + 1.
    const Mask squares = squaresOver(maskOf(thin, Black), thin.width(), thin.height(), width);

    Frame big(bigSize.width(), bigSize.height());
    big.canvas().setPenWidth(width);
    big.canvas().moveTo(from.x() + shift, from.y() + shift);
    big.canvas().lineTo(to.x() + shift, to.y() + shift);
    QCOMPARE(big.canvas().penPos(), to + QPoint(shift, shift));
    Frame untouched(bigSize.width(), bigSize.height());
    QString difference;
    // The far line runs off the big frame too. Squares of its pixels beyond the frame are not in
    // the mask, so close to the frame's edge the mask is incomplete and a comparison there would
    // fail without cause.
    if (!far) {
        difference = differsFromMask(big, squares, untouched, big.width(), 0, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("whole: ") + difference));
    }

    Frame small(40, 30);
    small.canvas().setPenWidth(width);
    small.canvas().moveTo(from.x(), from.y());
    small.canvas().lineTo(to.x(), to.y());
    // The small frame draws the unshifted line with real clipping and is compared with the window
    // of the mask at the shift. Squares that reach in from line pixels outside the bitmap must be
    // there as well.
    difference = differsFromMask(small, squares, untouched, big.width(), shift, shift);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("clipped: ") + difference));
}

void TestCanvas::wideLineSpansMatchSquares_data()
{
    // Random lines on a 64 x 48 bitmap from a point in `ends` either to one at most `longest`
    // away along each axis or, `through` the bitmap, to its mirror image about a pixel of it. With
    // a `slope` of 0 or more the line goes in a random octant, its minor length within one of
    // slope times its major length (1 to `longest`); `edges` puts most ends where the pen just
    // reaches, or just leaves, a side of the bitmap.
    QTest::addColumn<int>("width");
    QTest::addColumn<QRect>("ends");
    QTest::addColumn<int>("longest");
    QTest::addColumn<bool>("through");
    QTest::addColumn<double>("slope");
    QTest::addColumn<bool>("edges");
    // In these rows a slope of -1.0 stands for no slope. Where through is true the test does not
    // read longest, so the values 250 and 0 there have no effect.
    for (const int width : {2, 3, 4, 5, 8, 9, 16, 31, 64}) {
        QTest::addRow("inside, width %d", width)
            << width << QRect(0, 0, 64, 48) << 64 << false << -1.0 << false;
        QTest::addRow("short, width %d", width)
            << width << QRect(-4, -4, 72, 56) << 3 << false << -1.0 << false;
        QTest::addRow("around, width %d", width)
            << width << QRect(-90, -90, 244, 228) << 250 << true << -1.0 << false;
        QTest::addRow("far, width %d", width)
            << width << QRect(-Far, -Far, 2 * Far, 2 * Far) << 0 << true << -1.0 << false;
    }
    for (const int width : {1, 2, 3, 4, 5, 6, 7, 8, 64}) {
        for (const double slope : {0.0, 0.03, 0.5, 1.0, 2.0})
            QTest::addRow("slope %g, width %d", slope, width)
                << width << QRect(-2, -2, 68, 52) << 30 << false << slope << false;
        QTest::addRow("short near the edges, width %d", width)
            << width << QRect(0, 0, 64, 48) << 3 << false << -1.0 << true;
        QTest::addRow("long near the edges, width %d", width)
            << width << QRect(0, 0, 64, 48) << 64 << false << -1.0 << true;
    }
}

void TestCanvas::wideLineSpansMatchSquares()
{
    QFETCH(int, width);
    QFETCH(QRect, ends);
    QFETCH(int, longest);
    QFETCH(bool, through);
    QFETCH(double, slope);
    QFETCH(bool, edges);
    // Width, range, slope and edges all enter the seed, so rows get different lines but a single
    // row repeats the same ones on each run.
    QRandomGenerator random(quint32(width) * 7919u ^ quint32(ends.width()) ^
                            (slope >= 0 ? quint32(slope * 1000 + 1) << 12 : 0u) ^
                            (edges ? 1u << 24 : 0u));
    const auto coordinate = [&random](int low, int high) {
        return int(random.bounded(qint64(low), qint64(high) + 1));
    };
    // Where the pen's square around a pixel just reaches or just leaves the bitmap's sides.
    const int before = width / 2, after = width - 1 - width / 2;
    const auto nearEdge = [&](int low, int high, int size) {
        if (random.bounded(4) == 0)
            return coordinate(low, high);
        // For width 4 the square of pixel x covers x - 2 to x + 1. On 64 columns the end is put at
        // 2, where the square begins in column 0, or at 62, where it ends in column 63, and then
        // moved by up to one pixel. One end in four is drawn from the complete range.
        const int edge = random.bounded(2) ? before : size - 1 - after;
        return edge + coordinate(-1, 1);
    };
    Frame spans(64, 48);
    spans.canvas().setPenWidth(width);
    Frame squares(64, 48);
    // The temporary frame is gone after this line, but the copy shares its pixels by reference
    // count and keeps them alive.
    const QImage untouched = Frame(64, 48).image();
    int drawn = 0;
    for (int i = 0; i < 300; ++i) {
        QPoint from(coordinate(ends.left(), ends.right()), coordinate(ends.top(), ends.bottom()));
        QPoint to;
        if (edges) {
            from = QPoint(nearEdge(ends.left(), ends.right(), 64),
                          nearEdge(ends.top(), ends.bottom(), 48));
            to = QPoint(nearEdge(ends.left(), ends.right(), 64),
                        nearEdge(ends.top(), ends.bottom(), 48));
            // Half of these lines are kept short or limited by longest, starting at the edge.
            // Their far ends are held to one pixel beyond the bitmap at most.
            if (random.bounded(2))
                to = QPoint(std::clamp(from.x() + coordinate(-longest, longest), -1, 64),
                            std::clamp(from.y() + coordinate(-longest, longest), -1, 48));
        } else if (slope >= 0) {
            const int major = coordinate(1, longest);
            // The deviation of one makes lines slightly flatter and steeper than the named slope.
            // For slope 0 it could give -1, so the value is held at zero; the direction is chosen
            // by the signs below.
            const int minor = std::max(0, int(std::lround(major * slope)) + coordinate(-1, 1));
            // Exchanging the two lengths and flipping the two signs, each with an even chance,
            // spreads the lines over the eight octants.
            QPoint step = random.bounded(2) ? QPoint(major, minor) : QPoint(minor, major);
            if (random.bounded(2))
                step.rx() = -step.x();
            if (random.bounded(2))
                step.ry() = -step.y();
            to = from + step;
        } else if (through) {
            const QPoint centre(coordinate(0, 63), coordinate(0, 47));
            // The start mirrored at the centre pixel makes that pixel the exact middle of the
            // line. However far away the ends are, the line therefore passes through the bitmap.
            to = 2 * centre - from;
        } else {
            to = QPoint(
                std::clamp(from.x() + coordinate(-longest, longest), ends.left(), ends.right()),
                std::clamp(from.y() + coordinate(-longest, longest), ends.top(), ends.bottom()));
        }
        spans.erase();
        squares.erase();
        spans.canvas().moveTo(from.x(), from.y());
        spans.canvas().lineTo(to.x(), to.y());
        // The reference puts down the squares of the pen along the same line, while the canvas
        // draws it by lineTo(). Both work on frames of the same size, so the clipping is compared
        // along with the shape.
        CanvasPrivate::squarePenLine(squares.pixels(), width, from, to);
        const QString difference = firstDifference(spans.image(), squares.image(), 0, 0);
        QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("from (%1, %2) to (%3, %4): ")
                                                      .arg(from.x())
                                                      .arg(from.y())
                                                      .arg(to.x())
                                                      .arg(to.y()) +
                                                  difference));
        // Lines that miss the bitmap leave both frames untouched and agree without proving
        // anything. They are counted apart, so that a change of the ranges cannot empty the test
        // unnoticed.
        drawn += squares.image() != untouched ? 1 : 0;
    }
    // Most lines reach the bitmap, or the comparison would mean little.
    QVERIFY2(drawn > 150, qPrintable(QString::number(drawn)));
}

void TestCanvas::widePolygonOutlines_data()
{
    // On a 40 x 30 bitmap.
    QTest::addColumn<QPolygon>("points");
    QTest::addColumn<int>("width");
    const struct
    {
        const char *name;
        QPolygon points;
    } shapes[] = {
        {"triangle", QPolygon({{6, 4}, {34, 11}, {15, 26}})},
        {"triangle, other winding", QPolygon({{6, 4}, {15, 26}, {34, 11}})},
        {"thin triangle", QPolygon({{2, 3}, {37, 20}, {36, 22}})},
        {"small triangle", QPolygon({{20, 15}, {22, 15}, {20, 17}})},
        {"triangle over the corner", QPolygon({{-10, -6}, {25, 4}, {3, 20}})},
        {"triangle beside the bitmap", QPolygon({{41, 5}, {60, 10}, {42, 25}})},
        {"quad", QPolygon({{5, 5}, {30, 3}, {35, 26}, {8, 22}})},
        {"concave", QPolygon({{3, 15}, {36, 2}, {20, 15}, {36, 28}})},
    };
    for (const auto &shape : shapes) {
        for (const int width : {2, 3, 5})
            QTest::addRow("%s, width %d", shape.name, width) << shape.points << width;
    }
}

void TestCanvas::widePolygonOutlines()
{
    QFETCH(QPolygon, points);
    QFETCH(int, width);
    // The fill as at 1 pixel, then the squares of every 1-pixel edge in black over it.
    constexpr int Shift = 100;
    const QPolygon shifted = translated(points, Shift, Shift);
    Frame fill(240, 230);
    // The fill is made without the pen. The wide outline is expected to cover it from both sides
    // of the edge, while the brush between stays as it would be under a thin pen.
    CanvasPrivate::fillPolygon(fill.pixels(), shifted.constData(), int(shifted.size()), BrushColor);
    Frame edges(240, 230);
    // Starting at the last point makes the first lineTo() draw the closing edge, so the loop over
    // the points covers the outline with no extra step at the end.
    edges.canvas().moveTo(shifted.last().x(), shifted.last().y());
    for (const QPoint &p : shifted)
        edges.canvas().lineTo(p.x(), p.y());
    const Mask squares = squaresOver(maskOf(edges, Black), edges.width(), edges.height(), width);

    Frame big(240, 230);
    big.canvas().setPenWidth(width);
    drawPolygon(big.canvas(), shifted);
    QString difference = differsFromMask(big, squares, fill, big.width(), 0, 0);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("whole: ") + difference));
    Frame small(40, 30);
    small.canvas().setPenWidth(width);
    drawPolygon(small.canvas(), points);
    // The fill too is read from the big frame at the shift, so this checks the clipping of brush
    // and pen in one comparison.
    difference = differsFromMask(small, squares, fill, big.width(), Shift, Shift);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("clipped: ") + difference));
}

void TestCanvas::wideRectangleOutline_data()
{
    // On a 12 x 10 bitmap.
    QTest::addColumn<QRect>("box"); // left, top, right, bottom as the corners
    QTest::addColumn<int>("width");
    for (const int width : {2, 3, 4}) {
        QTest::addRow("inside, width %d", width) << QRect(QPoint(1, 1), QPoint(11, 9)) << width;
        // The box is 2 * width - 1 columns wide, so the left and the right band overlap by one
        // column and no brush is left. For width 2 these are columns 3 to 5.
        QTest::addRow("narrower than two bands, width %d", width)
            << QRect(QPoint(3, 1), QPoint(3 + 2 * width - 1, 9)) << width;
        QTest::addRow("flat, width %d", width) << QRect(QPoint(1, 4), QPoint(11, 5)) << width;
        QTest::addRow("over the top left, width %d", width)
            << QRect(QPoint(-2, -1), QPoint(7, 6)) << width;
        // The frame clearing drawn that many times finer: the band lies just outside.
        QTest::addRow("clearing box, width %d", width)
            << QRect(QPoint(-width, -width), QPoint(12 + width, 10 + width)) << width;
        // Here the left band covers columns 1 - width to 0 and the right one begins at 11,
        // whatever the width. One pixel of black is left along each border of the 12 x 10 bitmap.
        QTest::addRow("band just inside, width %d", width)
            << QRect(QPoint(1 - width, 1 - width), QPoint(11 + width, 9 + width)) << width;
    }
}

void TestCanvas::wideRectangleOutline()
{
    QFETCH(QRect, box);
    QFETCH(int, width);
    const int x1 = box.left(), y1 = box.top(), x2 = box.right(), y2 = box.bottom();
    Frame frame(12, 10);
    frame.canvas().setPenWidth(width);
    frame.canvas().rectangle(x1, y1, x2, y2);
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const bool inside = x >= x1 && x < x2 && y >= y1 && y < y2;
            // The bands lie inside the box, width pixels deep from each side. For the box from 1
            // to 11 and width 3 they take columns 1 to 3 and 8 to 10, and the brush gets 4 to 7.
            const bool band =
                x < x1 + width || x >= x2 - width || y < y1 + width || y >= y2 - width;
            const QRgb expected = !inside ? Background : band ? Black : Brush;
            if (frame.at(x, y) != expected)
                QFAIL(qPrintable(describe(x, y, frame.at(x, y), expected)));
        }
    }
}

void TestCanvas::wideEllipseRing_data()
{
    QTest::addColumn<QSize>("box");
    QTest::addColumn<int>("width");
    QTest::addColumn<QPoint>("at"); // the box's top left on a 120 x 90 bitmap
    const QPoint inside(5, 5);
    QTest::newRow("marker at 2") << QSize(18, 18) << 2 << inside;
    QTest::newRow("marker at 3") << QSize(27, 27) << 3 << inside;
    QTest::newRow("marker at 8") << QSize(72, 72) << 8 << inside;
    QTest::newRow("5 x 5 at 2") << QSize(5, 5) << 2 << inside;
    // A box 4 pixels wide cannot hold two rims of 3 with anything between them, so the whole disc
    // has to be black.
    QTest::newRow("4 x 9 at 3, all pen") << QSize(4, 9) << 3 << inside;
    QTest::newRow("20 x 11 at 3") << QSize(20, 11) << 3 << inside;
    QTest::newRow("48 x 64 at 4") << QSize(48, 64) << 4 << inside;
    QTest::newRow("49 x 30 at 2, rows not kept as pixels") << QSize(49, 30) << 2 << inside;
    QTest::newRow("100 x 70 at 3, rows not kept") << QSize(100, 70) << 3 << QPoint(10, 10);
    QTest::newRow("marker at 2 over the left") << QSize(18, 18) << 2 << QPoint(-7, 30);
    QTest::newRow("marker at 3 over the top") << QSize(27, 27) << 3 << QPoint(40, -11);
    QTest::newRow("marker at 3 over the bottom right") << QSize(27, 27) << 3 << QPoint(100, 70);
    QTest::newRow("marker at 8 over the top") << QSize(72, 72) << 8 << QPoint(20, -30);
    QTest::newRow("marker at 8 over the bottom") << QSize(72, 72) << 8 << QPoint(30, 50);
    QTest::newRow("73 x 40 at 2, wider than the kept pixels") << QSize(73, 40) << 2 << inside;
    QTest::newRow("40 x 73 at 3, taller than the kept rows") << QSize(40, 73) << 3 << inside;
}

// The disc is the one of the 1-pixel pen; its pixels with a pixel outside the disc (or the box) at
// most `width` steps away along their row or column are outline, the others brush.
void TestCanvas::wideEllipseRing()
{
    QFETCH(QSize, box);
    QFETCH(int, width);
    QFETCH(QPoint, at);
    // The disc whole, on a bitmap with a margin, to know which pixels are inside.
    constexpr int Margin = 10;
    Frame thin(box.width() + 2 * Margin, box.height() + 2 * Margin);
    thin.canvas().ellipse(Margin, Margin, Margin + box.width(), Margin + box.height());
    // The colour argument has no effect because the last one is true. Outline and brush of the
    // thin disc both belong to the shape.
    const Mask disc = maskOf(thin, 0, true);
    // Takes coordinates relative to the box and counts positions beyond it as outside. The test of
    // neighbours below relies on that, since it looks up to width pixels past the rim and would
    // otherwise leave the mask.
    const auto inDisc = [&](int i, int j) {
        return i >= 0 && j >= 0 && i < box.width() && j < box.height() &&
               disc[static_cast<std::size_t>((j + Margin) * thin.width() + i + Margin)];
    };
    Frame frame(120, 90);
    frame.canvas().setPenWidth(width);
    frame.canvas().ellipse(at.x(), at.y(), at.x() + box.width(), at.y() + box.height());
    const QString outside =
        changedOutside(frame, at.x(), at.y(), at.x() + box.width(), at.y() + box.height());
    QVERIFY2(outside.isEmpty(), qPrintable(outside));
    int brush = 0;
    for (int j = 0; j < box.height(); ++j) {
        for (int i = 0; i < box.width(); ++i) {
            if (!frame.contains(at.x() + i, at.y() + j))
                continue;
            bool edge = false;
            // A pixel belongs to the ring if one of the steps leaves the disc, even if a longer
            // step in a concave place were inside again. With width 2, column 1 of the box is
            // always ring, because two steps to the left lead out of the box.
            for (int k = 1; k <= width; ++k) {
                edge = edge || !inDisc(i - k, j) || !inDisc(i + k, j) || !inDisc(i, j - k) ||
                       !inDisc(i, j + k);
            }
            const QRgb expected = !inDisc(i, j) ? Background : edge ? Black : Brush;
            const QRgb actual = frame.at(at.x() + i, at.y() + j);
            if (actual != expected)
                QFAIL(qPrintable(QStringLiteral("(%1, %2) in the box: ").arg(i).arg(j) +
                                 describe(at.x() + i, at.y() + j, actual, expected)));
            brush += expected == Brush ? 1 : 0;
        }
    }
    // The brush can be demanded only where the box is larger than both rims together and
    // unclipped. The row of 5 x 5 at width 2 is too small: 5 is not above 2 * 2 + 2.
    if (box.width() > 2 * width + 2 && box.height() > 2 * width + 2 && at == QPoint(5, 5))
        QVERIFY(brush > 0);
}

void TestCanvas::wideMarkerIsTheMarkerFiner_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("4") << 4;
    QTest::newRow("6") << 6;
    QTest::newRow("8") << 8;
}

// The marker box 9w wide drawn with a pen w wide against the 9-pixel marker scaled w times:
// the finer disc is rounder and its ring follows the curve, so they may only differ in the w x w
// cells of the scaled marker that border a cell of another colour.
void TestCanvas::wideMarkerIsTheMarkerFiner()
{
    QFETCH(int, width);
    Frame one(11, 11);
    one.canvas().setBrushColor(clYellow);
    one.canvas().ellipse(1, 1, 10, 10);
    Frame wide(11 * width, 11 * width);
    wide.canvas().setBrushColor(clYellow);
    wide.canvas().setPenWidth(width);
    // The thin marker sits at 1 to 10 on an 11 x 11 frame. Scaled by the pen width both the box
    // and the margin grow, so each w x w cell of this frame corresponds to one pixel of the thin
    // one.
    wide.canvas().ellipse(width, width, 10 * width, 10 * width);
    const auto cell = [&](int cx, int cy) {
        return cx < 0 || cy < 0 || cx >= 11 || cy >= 11 ? Background : one.at(cx, cy);
    };
    int differing = 0;
    for (int y = 0; y < wide.height(); ++y) {
        for (int x = 0; x < wide.width(); ++x) {
            // Integer division finds the cell: for width 3 the pixel (14, 8) belongs to cell (4,
            // 2).
            const int cx = x / width, cy = y / width;
            if (wide.at(x, y) == cell(cx, cy))
                continue;
            // The count is limited at the end to less than a quarter of the box. For width 2 the
            // box has 18 x 18 = 324 pixels, so fewer than 81 may differ.
            ++differing;
            bool border = false;
            // The loop takes the eight neighbours and the cell itself, which equals itself and
            // adds nothing. Cells beyond the frame count as Background, so no index has to be
            // checked here.
            for (int ny = cy - 1; ny <= cy + 1; ++ny) {
                for (int nx = cx - 1; nx <= cx + 1; ++nx)
                    border = border || cell(nx, ny) != cell(cx, cy);
            }
            QVERIFY2(border, qPrintable(describe(x, y, wide.at(x, y), cell(cx, cy))));
        }
    }
    // Most of the picture is the same.
    QVERIFY2(differing * 4 < 81 * width * width, qPrintable(QString::number(differing)));
}

void TestCanvas::farCoordinatesCostOnlyTheVisiblePart()
{
    // Stepping the invisible part of these would take minutes; clipped, it takes milliseconds.
    // Counted in processor time: on a loaded machine the clock also runs while the test waits
    // for a core.
    Frame frame(694, 690);
    Canvas &canvas = frame.canvas();
    const std::clock_t start = std::clock();
    for (int i = 0; i < 50; ++i) {
        const int offset = i * 13;
        canvas.moveTo(-Far, -Far + offset);
        // A far line has about 2^25 = 33 million steps along its longer axis, but at most 694 of
        // them fall on the bitmap. With 50 rounds of four lines, walking them whole would mean
        // several thousand million steps.
        canvas.lineTo(Far, Far - offset);
        canvas.lineTo(Far - offset, -Far);
        canvas.lineTo(-Far, Far);
        canvas.lineTo(-Far + offset, -Far);
        drawPolygon(canvas, QPolygon({{-Far, -Far + offset}, {Far, -Far}, {offset, Far}}));
        drawPolygon(canvas, QPolygon({{-Far, Far}, {Far, Far}, {Far, Far - 1}}));
        canvas.ellipse(-Far, -Far + offset, Far, Far);
        // In the first round the offset is 0 and the box has no height, so the empty case runs
        // along with the very flat ones.
        canvas.ellipse(-Far, 300, Far, 300 + offset);
        canvas.rectangle(-Far, -Far, Far, Far - offset);
    }
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    QVERIFY2(seconds < 5, qPrintable(QString::number(seconds)));
}

void TestCanvas::nullBitmapDrawsNothing_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("expectedWidth");
    QTest::addColumn<int>("expectedHeight");
    QTest::newRow("0 x 0") << 0 << 0 << 0 << 0;
    // The image is null as soon as one side is 0, yet the other side keeps its value, so width and
    // height cannot be read from the image in this state.
    QTest::newRow("0 x 10") << 0 << 10 << 0 << 10;
    QTest::newRow("10 x 0") << 10 << 0 << 10 << 0;
    // A negative size is held at 0 and gives the same null image as an empty one.
    QTest::newRow("negative width") << -3 << 5 << 0 << 5;
    QTest::newRow("negative height") << 4 << -1 << 4 << 0;
}

void TestCanvas::nullBitmapDrawsNothing()
{
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, expectedWidth);
    QFETCH(int, expectedHeight);
    FrameBitmap bitmap;
    bitmap.setSize(width, height);
    QCOMPARE(bitmap.width(), expectedWidth);
    QCOMPARE(bitmap.height(), expectedHeight);
    QVERIFY(bitmap.image().isNull());
    Canvas &canvas = bitmap.canvas();
    canvas.rectangle(-1, -1, 11, 11);
    canvas.moveTo(0, 0);
    canvas.lineTo(9, 9);
    canvas.ellipse(0, 0, 9, 9);
    drawPolygon(canvas, QPolygon({{0, 0}, {9, 0}, {0, 9}}));
    // The pen moves even without pixels. A lineTo() that gave up early without storing its end
    // would make the next line start in the wrong place. The ellipse and the polygon after it
    // leave the pen alone.
    QCOMPARE(canvas.penPos(), QPoint(9, 9));
    QVERIFY(bitmap.image().isNull());
}

void TestCanvas::resizeKeepsMemoryAndCanvasState()
{
    FrameBitmap bitmap;
    bitmap.setSize(50, 40);
    QCOMPARE(bitmap.image().format(), QImage::Format_RGB32);
    // The address identifies the pixel memory. If it is the same after the calls below, no new
    // memory was allocated; constBits() is used because bits() could itself detach the image and
    // change it.
    const uchar *memory = bitmap.image().constBits();
    Canvas *canvas = &bitmap.canvas();
    canvas->setBrushColor(BrushColor);
    canvas->moveTo(7, 8);

    // The frame sets width and height every time; unchanged sizes keep the pixels.
    bitmap.setSize(50, 40);
    // Setting one side at a time has to recognise an unchanged value just as setSize() does.
    bitmap.setWidth(50);
    bitmap.setHeight(40);
    QCOMPARE(bitmap.image().constBits(), memory);
    QCOMPARE(bitmap.image().size(), QSize(50, 40));

    bitmap.setWidth(64);
    bitmap.setHeight(45);
    QCOMPARE(bitmap.width(), 64);
    QCOMPARE(bitmap.height(), 45);
    QCOMPARE(bitmap.image().size(), QSize(64, 45));
    QCOMPARE(bitmap.image().format(), QImage::Format_RGB32);
    QCOMPARE(&bitmap.canvas(), canvas);
    QCOMPARE(canvas->brushColor(), BrushColor);
    QCOMPARE(canvas->penPos(), QPoint(7, 8));
    // The canvas draws on the new pixels, up to the new edges.
    canvas->setBrushColor(clWhite);
    canvas->rectangle(-1, -1, 65, 46);
    canvas->moveTo(0, 44);
    // The end at x = 64 lies one past the last column and is left out, so the line ends exactly on
    // pixel 63 of the new width.
    canvas->lineTo(64, 44);
    QCOMPARE(bitmap.image().pixel(63, 44), Black);
    QCOMPARE(bitmap.image().pixel(63, 43), White);

    // One side at a time from nothing, as a frame after a collapsed window does.
    bitmap.setWidth(0);
    QVERIFY(bitmap.image().isNull());
    QCOMPARE(bitmap.height(), 45);
    // With the width still 0 this has to be stored without an image being made. The next call
    // supplies the missing side, and the image appears with both new values.
    bitmap.setHeight(30);
    bitmap.setWidth(20);
    QCOMPARE(bitmap.image().size(), QSize(20, 30));
    QCOMPARE(canvas->penPos(), QPoint(64, 44));
    QCOMPARE(canvas->brushColor(), clWhite);
}

// The canvas keeps where the pixels are between primitives; a copy of the image taken meanwhile,
// or pixels written or replaced from outside, must still be respected.
void TestCanvas::drawingLeavesCopiesAloneAndFollowsTheImage()
{
    FrameBitmap bitmap;
    bitmap.setSize(30, 20);
    bitmap.image().fill(Background);
    Canvas &canvas = bitmap.canvas();
    canvas.moveTo(0, 5);
    canvas.lineTo(30, 5);
    // std::as_const selects the const overload, so the canvas is not told of any access. Copying a
    // QImage just shares the pixels until one side writes.
    const QImage before = std::as_const(bitmap).image(); // shares the pixels
    // The canvas now writes to pixels that the copy shares, so it has to detach first. With a
    // remembered address and no such check, the line on row 10 would appear in the copy as well.
    canvas.moveTo(0, 10);
    canvas.lineTo(30, 10);
    QCOMPARE(before.pixel(3, 5), Black);
    QCOMPARE(before.pixel(3, 10), Background);
    QCOMPARE(std::as_const(bitmap).image().pixel(3, 10), Black);

    // Written from outside, then drawn on again.
    bitmap.image().fill(White);
    // The pen still stands at (30, 10), so this draws row 10 from right to left. The black line of
    // row 5 is gone, which shows that the fill was not undone by anything remembered.
    canvas.lineTo(0, 10);
    QCOMPARE(std::as_const(bitmap).image().pixel(3, 10), Black);
    QCOMPARE(std::as_const(bitmap).image().pixel(3, 5), White);

    // Replaced by an image of another size.
    bitmap.image() = QImage(50, 40, QImage::Format_RGB32);
    // The new image starts with undefined pixels and has to be filled before any are compared. It
    // is larger than the old one, and the pixel checked below, (45, 35), lies outside the old 30 x
    // 20, so the canvas must take over both the address and the size.
    bitmap.image().fill(Background);
    canvas.moveTo(0, 35);
    canvas.lineTo(50, 35);
    QCOMPARE(std::as_const(bitmap).image().pixel(45, 35), Black);
    QCOMPARE(std::as_const(bitmap).image().pixel(45, 34), Background);
}

// Clearing only repaints what was drawn since the last clearing; the pixels must be exactly
// those of a bitmap cleared in full.
void TestCanvas::clearingAfterDrawingEqualsAFreshClear_data()
{
    QTest::addColumn<int>("widestPen");
    QTest::newRow("1-pixel pen") << 1;
    QTest::newRow("pens up to 3") << 3;
    QTest::newRow("pens up to 8") << 8;
}

void TestCanvas::clearingAfterDrawingEqualsAFreshClear()
{
    QFETCH(int, widestPen);
    // Cleared with the box as many times larger as the pen is wide, as a finer frame would be.
    const auto clear = [](FrameBitmap &bitmap, TColor colour) {
        // The box is larger by the pen width on each side, so the band of the outline falls
        // completely outside and the bitmap takes the brush alone. Exceeding it by one pixel would
        // be enough for width 1 only.
        const int w = bitmap.canvas().penWidth();
        bitmap.canvas().setBrushColor(colour);
        bitmap.canvas().rectangle(-w, -w, bitmap.width() + w, bitmap.height() + w);
    };
    const auto scribble = [widestPen](FrameBitmap &bitmap, QRandomGenerator &random) {
        Canvas &canvas = bitmap.canvas();
        // The width stays set on the canvas when the function ends, so the next clearing meets a
        // pen of changing width. With a widest pen of 1 the generator is not asked, which keeps
        // its sequence the same as without wide pens.
        if (widestPen > 1)
            canvas.setPenWidth(int(random.bounded(1, widestPen + 1)));
        // A few small shapes, so that what was drawn covers little of the bitmap.
        const int shapes = int(random.bounded(1, 4));
        for (int i = 0; i < shapes; ++i) {
            const int cx = int(random.bounded(-20, 220)), cy = int(random.bounded(-20, 170));
            const auto at = [&] { return int(random.bounded(-15, 16)) + (i % 2 ? cx : cy); };
            canvas.setBrushColor(TColor(random.bounded(0x1000000)));
            // With wide pens, polygons of four points too (the 1-pixel draws stay as they were).
            switch (random.bounded(widestPen > 1 ? 5 : 4)) {
            case 0: {
                const QPoint points[3] = {{at(), at()}, {at(), at()}, {at(), at()}};
                canvas.polygon(points, 3);
                break;
            }
            // Reached only with wide pens: otherwise bounded(4) gives 0 to 3.
            case 4: {
                const QPoint points[4] = {{at(), at()}, {at(), at()}, {at(), at()}, {at(), at()}};
                canvas.polygon(points, 4);
                break;
            }
            case 1: {
                const int x = at(), y = at();
                canvas.ellipse(x - 4, y - 4, x + 5, y + 5);
                break;
            }
            case 2:
                canvas.moveTo(at(), at());
                canvas.lineTo(at(), at());
                break;
            // Taken for the value 3. The corners come in random order, so many of these boxes are
            // empty and draw nothing, which the clearing has to cope with too.
            default:
                canvas.rectangle(at(), at(), at(), at());
            }
        }
    };
    QRandomGenerator random(4711);
    FrameBitmap reused;
    reused.setSize(200, 150);
    for (int round = 0; round < 30; ++round) {
        // Rounds 3, 10, 17 and 24 clear with another colour. Then, and in the round after,
        // restoring just the drawn parts is not enough, because the rest still has the former
        // colour.
        const TColor colour = round % 7 == 3 ? TColor(0x00FFFF) : clWhite;
        if (round % 11 == 5)
            reused.image().fill(Qt::red); // written from outside the canvas
        if (round == 20)
            reused.setSize(190, 160);
        clear(reused, colour);
        // The comparison bitmap is new in each round and has no history to be clever about. Its
        // pen has width 1 when it is cleared, whatever the reused one has, and the result must
        // still be the same.
        FrameBitmap fresh;
        fresh.setSize(reused.width(), reused.height());
        clear(fresh, colour);
        QCOMPARE(std::as_const(reused).image(), std::as_const(fresh).image());
        // One seed feeds two generators, so both bitmaps get the same shapes. The second
        // comparison then shows that the clearing has left the reused canvas able to draw just
        // like a new one.
        const quint32 seed = random.generate();
        QRandomGenerator a(seed), b(seed);
        scribble(reused, a);
        scribble(fresh, b);
        QCOMPARE(std::as_const(reused).image(), std::as_const(fresh).image());
    }
}

// Runs the tests without a GUI application object. Drawing on a QImage needs none, so no display
// has to be present.
QTEST_GUILESS_MAIN(TestCanvas)
#include "tst_canvas.moc"
