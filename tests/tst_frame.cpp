// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "catalogue/offeredsolids.h"
#include "render/frame.h"
#include "render/framebitmap.h"
#include "render/framerecorder.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QPainter>
#include <QTest>
#include <algorithm>
#include <utility>

// The frame's bounds given beforehand, and frames drawn straight into pixels someone else owns.
class TestFrame : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs the private slots in the order they are declared. A slot ending in _data is not
    // a test itself: it fills the rows for the slot of the same name, which then runs once per row
    // and reads its values with QFETCH.
    void initTestCase();
    void boundsHoldWhatIsDrawn_data();
    void boundsHoldWhatIsDrawn();
    void lentPixelsGetTheOwnFrame_data();
    void lentPixelsGetTheOwnFrame();
    void unfitTargetsAreLeftAlone_data();
    void unfitTargetsAreLeftAlone();
    void bandsChangeNoPixel_data();
    void bandsChangeNoPixel();
    void framesInARowEqualFreshOnes_data();
    void framesInARowEqualFreshOnes();
    void skippingChangesNoPixel_data();
    void skippingChangesNoPixel();
    void recordedFramesKeepEveryPrimitive();

private:
    // Shared by the tests that do not make viewers of their own, so its state carries over from
    // row to row and from test to test. A test therefore calls SetUpScene before it draws with
    // this viewer.
    Viewer m_viewer;
};

namespace {

// Turns a scene into the request for one frame. The given rectangle counts in pixels of the
// finished frame and is not scaled by the ratio here, so a caller wanting a part at ratio 2 passes
// coordinates already doubled. The face count is passed separately because it is the one
// SetUpScene returns, not the wish in scene.faces.
FrameRequest requestFor(const SceneSettings &scene, int faces, double ratio, QRect frame)
{
    FrameRequest request;
    request.area = scene.area;
    request.mode = scene.mode;
    request.faces = faces;
    request.ratio = ratio;
    // A null rectangle, as QRect() gives, means the whole area. The size is rounded, not cut off:
    // a side of 101 at ratio 1.5 is 151.5 and becomes 152 pixels.
    if (frame.isNull())
        frame = QRect(0, 0, int(std::lround(scene.area.width() * ratio)),
                      int(std::lround(scene.area.height() * ratio)));
    request.frame = frame.size();
    request.origin = frame.topLeft();
    return request;
}

// Fully opaque, so the value reads back unchanged from RGB32 and from premultiplied pixels alike;
// with partial alpha the comparison by pixel() could differ without anything having been drawn.
constexpr QRgb Sentinel = 0xFF123456;

// Counts what a composer reports and keeps none of the geometry or colours.
struct CountingRecorder final : FrameRecorder
{
    // The counters start at zero and begin() does not reset them, so a recorder used for two
    // frames would hold the sum of both. Use a new one for each frame whose counts are compared.
    int polygons = 0, lines = 0, markers = 0;
    void begin(QSize, TColor, int) override {}
    void polygon(const QPoint *, int, TColor) override { ++polygons; }
    void line(QPoint, QPoint) override { ++lines; }
    void marker(const QRect &) override { ++markers; }
};

} // namespace

// Called by Qt Test once, before the first test function, so the catalogue is loaded for all users
// of m_viewer.
void TestFrame::initTestCase()
{
    m_viewer.loadCatalogue();
}

// Frame rectangles are in pixels after scaling, so the last row's numbers already include its
// ratio of 2. The rows vary mode, markers, ratio, zoom and pyramid height, with heights below, at
// and above zero.
void TestFrame::boundsHoldWhatIsDrawn_data()
{
    QTest::addColumn<int>("solid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("markers");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("faces");
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<int>("percent");
    QTest::addColumn<QRect>("frame");
    const int coloured = int(DrawingMode::ColouredFaces), hidden = int(DrawingMode::HiddenEdges),
              edges = int(DrawingMode::EdgeModel);
    QTest::newRow("start-up") << 4006 << coloured << false << 1.0 << -1 << 0 << 50 << QRect();
    QTest::newRow("markers") << 4008 << coloured << true << 1.0 << -1 << 0 << 50 << QRect();
    QTest::newRow("hidden markers") << 4008 << hidden << true << 1.0 << -1 << 0 << 120 << QRect();
    QTest::newRow("edges markers") << 1 << edges << true << 1.0 << -1 << 0 << -50 << QRect();
    QTest::newRow("first face") << 4006 << coloured << true << 1.0 << 1 << 0 << 50 << QRect();
    QTest::newRow("some edges") << 5 << edges << false << 1.0 << 7 << 0 << 200 << QRect();
    QTest::newRow("flat") << 4005 << coloured << false << 1.0 << -1 << 0 << 0 << QRect();
    QTest::newRow("sunk, hidden") << 4021 << hidden << true << 1.0 << -1 << 0 << -99 << QRect();
    QTest::newRow("flat edges markers") << 2 << edges << true << 1.0 << -1 << 0 << 0 << QRect();
    QTest::newRow("ratio 2") << 4008 << coloured << true << 2.0 << -1 << 0 << 50 << QRect();
    QTest::newRow("ratio 1.5 edges") << 4019 << edges << true << 1.5 << -1 << 0 << 80 << QRect();
    QTest::newRow("beyond the frame")
        << 4006 << coloured << true << 1.0 << -1 << 18 << 50 << QRect();
    QTest::newRow("far beyond, edges") << 3 << edges << true << 1.0 << -1 << 40 << 200 << QRect();
    QTest::newRow("part of the area")
        << 4008 << coloured << true << 1.0 << -1 << 3 << 50 << QRect(200, 250, 300, 200);
    QTest::newRow("part, ratio 2")
        << 4006 << hidden << true << 2.0 << -1 << 0 << 50 << QRect(513, 0, 600, 1380);
}

// Checks the bounds from both sides: they must hold everything drawn, and they may exceed it only
// by a small margin. Without the second check, bounds that simply returned the whole frame would
// pass.
void TestFrame::boundsHoldWhatIsDrawn()
{
    QFETCH(int, solid);
    QFETCH(int, mode);
    QFETCH(bool, markers);
    QFETCH(double, ratio);
    QFETCH(int, faces);
    QFETCH(int, zoomSteps);
    QFETCH(int, percent);
    QFETCH(QRect, frame);
    // Poses around the sphere, so that the outermost vertex is a different one each time.
    for (int pose = 0; pose < 12; ++pose) {
        SceneSettings scene;
        scene.solidId = solid;
        scene.mode = DrawingMode(mode);
        scene.markers = markers;
        scene.faces = faces;
        scene.zoomSteps = zoomSteps;
        scene.pyramidPercent = percent;
        scene.turnXY = pose * 31.0;
        scene.turnYZ = pose * 17.5;
        scene.turnXZ = pose * 7.25;
        // The returned count goes into the request, not the row's value, which may be -1.
        const int drawnFaces = SetUpScene(m_viewer, scene);
        const FrameRequest request = requestFor(scene, drawnFaces, ratio, frame);
        // Asked for before composing, so the answer cannot draw on what this frame is about to
        // paint.
        const QRect bounds = m_viewer.frameBounds(request);
        const QRect drawn = m_viewer.compose(request).canvas().drawnSinceClearing();
        // The test for an empty rectangle is needed because QRect::contains() returns false for a
        // null one, and a frame in which nothing was drawn would otherwise fail.
        QVERIFY2(bounds.contains(drawn) || drawn.isEmpty(),
                 qPrintable(QStringLiteral("pose %1").arg(pose)));
        // Not merely the whole frame: no more than the pen's and markers' reach around it.
        if (!drawn.isEmpty()) {
            // The margin is the larger of pen width and marker box, plus one pixel; only the box's
            // width counts, so its centre can be any point. With a pen of 1 and a box of 5 the
            // reach would be 6, and a drawing spanning 100 to 200 would allow bounds from 94 to
            // 206.
            const int reach = std::max(PenWidth(ratio), MarkerBox(QPoint(), ratio).width()) + 1;
            QVERIFY(drawn.adjusted(-reach, -reach, reach, reach).contains(bounds));
        }
    }
}

void TestFrame::lentPixelsGetTheOwnFrame_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("ratio");
    QTest::newRow("RGB32") << int(QImage::Format_RGB32) << 1.0;
    QTest::newRow("premultiplied") << int(QImage::Format_ARGB32_Premultiplied) << 1.0;
    QTest::newRow("premultiplied, ratio 2") << int(QImage::Format_ARGB32_Premultiplied) << 2.0;
}

// Runs two viewers through the same calls and compares each frame drawn into part of a larger
// image with the one drawn into the viewer's own pixels. Whatever is done to one viewer must be
// done to the other, or the comparison means nothing.
void TestFrame::lentPixelsGetTheOwnFrame()
{
    QFETCH(int, format);
    QFETCH(double, ratio);
    // The window's memory: larger than the frame, which lies inside it off the corner.
    SceneSettings scene;
    scene.solidId = 4008;
    scene.markers = true;
    const QSize frame(int(std::lround(scene.area.width() * ratio)),
                      int(std::lround(scene.area.height() * ratio)));
    // With the frame placed at 201, 17, the extra 233 by 41 pixels leave a border on all four
    // sides: 201 on the left, 233 - 201 = 32 on the right, 17 above and 41 - 17 = 24 below. A
    // write past any edge thus lands on a pixel that is checked at the end.
    QImage screen(frame + QSize(233, 41), QImage::Format(format));
    screen.fill(Sentinel);
    const QRect where(QPoint(201, 17), frame);
    // Two cores with the same history, one drawing into lent pixels, one into its own.
    Viewer lent, own;
    // Both are new, so nothing that earlier tests left in m_viewer can make them differ.
    lent.loadCatalogue();
    own.loadCatalogue();
    const int faces = SetUpScene(lent, scene);
    SetUpScene(own, scene);
    // Turns, zooms, views and markers changing from frame to frame: each lent frame goes on
    // from what the last one left in the screen's memory.
    bool kept = false;
    // The mode repeats every 3 steps and the marker pattern every 4, so the first 12 of the 16
    // steps pair each mode with both marker settings.
    for (int step = 0; step < 16; ++step) {
        FrameRequest request = requestFor(scene, faces, ratio, QRect());
        request.mode = DrawingMode(step % 3);
        // Set directly in both states, as SetUpScene is not called again and the turns and zooms
        // of earlier steps must stay.
        lent.state().ShowPoints = own.state().ShowPoints = step % 4 != 1;
        // The third argument is the promise that the rectangle still holds the last lent frame. It
        // is false for the first step, when the screen holds only the sentinel.
        QVERIFY(lent.composeInto(screen, where, kept, request));
        // While the pixels are lent the frame has no image of its own.
        QVERIFY(lent.frame().image().isNull());
        const QImage expected = own.compose(request).image();
        // Converted because the rows lend different formats, while the expected image is compared
        // as RGB32.
        QCOMPARE(screen.copy(where).convertToFormat(QImage::Format_RGB32), expected);
        // Composing must leave the same values in the state whichever pixels it drew into, not
        // just the same picture.
        QCOMPARE(lent.state().CenterX, own.state().CenterX);
        QCOMPARE(lent.state().CurrentColor, own.state().CurrentColor);
        kept = true;
        // The turn grows with each step: 3, 1.5 and 1 degrees after the first frame, 4, 2 and 1
        // after the second. No two moves are alike, so a frame left uncleared would show.
        const double turn = 3.0 + step;
        lent.rotate(turn, turn / 2, 1.0);
        own.rotate(turn, turn / 2, 1.0);
        // Zooming in here enlarges the drawing from steps 6 and 12 on.
        if (step == 5 || step == 11) {
            lent.zoomIn();
            own.zoomIn();
        }
        // This comes after the frame of step 8 has been compared and after kept was set to true,
        // so step 9 starts from magenta with the promise withdrawn. Setting kept any earlier would
        // be undone by the line above.
        if (step == 8) {
            // Something else painted there: without the promise the frame draws it all anew.
            QPainter(&screen).fillRect(where, Qt::magenta);
            kept = false;
        }
    }
    // Nothing outside the rectangle was touched.
    QImage outside = screen;
    // Paints over the frame in a copy, so the loop can demand the sentinel everywhere and a
    // mismatch can come only from outside the rectangle.
    QPainter(&outside).fillRect(where, QColor::fromRgba(Sentinel));
    for (int y = 0; y < outside.height(); ++y)
        for (int x = 0; x < outside.width(); ++x)
            QCOMPARE(outside.pixel(x, y), Sentinel);
    // The frame's own pixels come back after the loan.
    const FrameRequest request = requestFor(scene, faces, ratio, QRect());
    QCOMPARE(lent.compose(request).image(), own.compose(request).image());
}

// Each row has one reason to be refused: the pixel format, pixels shared with another image, or
// the rectangle.
void TestFrame::unfitTargetsAreLeftAlone_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<QRect>("where");
    QTest::addColumn<bool>("shared");
    // Lies within the 714 by 710 screen: 10 + 694 = 704 and 10 + 690 = 700. Moved right by 20 it
    // ends at 724, past the edge; moved up by 11 it starts at row -1; the last row makes it 693
    // wide, one less than the frame.
    const QRect fits(QPoint(10, 10), QSize(694, 690));
    QTest::newRow("24-bit") << int(QImage::Format_RGB888) << fits << false;
    QTest::newRow("16-bit") << int(QImage::Format_RGB16) << fits << false;
    QTest::newRow("straight alpha") << int(QImage::Format_ARGB32) << fits << false;
    QTest::newRow("shared") << int(QImage::Format_RGB32) << fits << true;
    QTest::newRow("past the right") << int(QImage::Format_RGB32) << fits.translated(20, 0) << false;
    QTest::newRow("above the top") << int(QImage::Format_RGB32) << fits.translated(0, -11) << false;
    QTest::newRow("other size") << int(QImage::Format_RGB32) << fits.adjusted(0, 0, -1, 0) << false;
}

// A refusal must return false, leave every pixel of the target alone and leave the viewer able to
// draw into its own bitmap afterwards.
void TestFrame::unfitTargetsAreLeftAlone()
{
    QFETCH(int, format);
    QFETCH(QRect, where);
    QFETCH(bool, shared);
    SceneSettings scene;
    const int faces = SetUpScene(m_viewer, scene);
    const FrameRequest request = requestFor(scene, faces, 1.0, QRect());
    QImage screen(QSize(714, 710), QImage::Format(format));
    screen.fill(Sentinel);
    // A deep copy on purpose. Plain assignment would share the pixels with screen, and every row
    // would then test the shared case.
    const QImage before = screen.copy();
    // In the shared row this second reference to the same pixels has to live until composeInto has
    // returned; elsewhere it is a null image and shares nothing.
    const QImage holder = shared ? screen : QImage();
    // Refused even with the promise that the last frame is still there.
    QVERIFY(!m_viewer.composeInto(screen, where, true, request));
    QCOMPARE(screen, before);
    // The frame still draws into pixels of its own.
    QCOMPARE(m_viewer.compose(request).image().size(), request.frame);
    QVERIFY(m_viewer.compose(request).canvas().drawnSinceClearing().isValid());
}

// The band heights are mostly chosen so that bands cut through faces, lines and markers at
// differing places.
void TestFrame::bandsChangeNoPixel_data()
{
    QTest::addColumn<int>("solid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<int>("rows"); // per band; 0 as a frame chooses them
    const int coloured = int(DrawingMode::ColouredFaces), hidden = int(DrawingMode::HiddenEdges),
              edges = int(DrawingMode::EdgeModel);
    QTest::newRow("a band a row") << 4008 << coloured << 1.0 << 0 << QRect() << 1;
    QTest::newRow("3 rows, ratio 2") << 4008 << coloured << 2.0 << 0 << QRect() << 3;
    QTest::newRow("hidden, 7 rows, ratio 3") << 4006 << hidden << 3.0 << 0 << QRect() << 7;
    QTest::newRow("edges, 5 rows, ratio 4") << 4019 << edges << 4.0 << 0 << QRect() << 5;
    QTest::newRow("ratio 1.5, 11 rows") << 4008 << coloured << 1.5 << 0 << QRect() << 11;
    QTest::newRow("beyond the frame, 2 rows") << 4006 << coloured << 2.0 << 18 << QRect() << 2;
    QTest::newRow("far beyond, edges") << 3 << edges << 1.0 << 40 << QRect() << 4;
    // 1301 rows do not divide evenly by 13, since 13 * 100 = 1300, so the bands cannot all be
    // full.
    QTest::newRow("part, ratio 2, 13 rows")
        << 4008 << hidden << 2.0 << 3 << QRect(513, 37, 600, 1301) << 13;
    QTest::newRow("ratio 4 as chosen") << 4008 << coloured << 4.0 << 0 << QRect() << 0;
    QTest::newRow("ratio 3 hidden as chosen") << 4019 << hidden << 3.0 << 2 << QRect() << 0;
}

// Draws the same state with the same composer into two bitmaps that differ only in how the canvas
// is split into bands.
void TestFrame::bandsChangeNoPixel()
{
    QFETCH(int, solid);
    QFETCH(int, mode);
    QFETCH(double, ratio);
    QFETCH(int, zoomSteps);
    QFETCH(QRect, frame);
    QFETCH(int, rows);
    // Frames in a row into the same bitmaps, so that clearing what the last one drew is banded
    // as well; with markers on and off.
    FrameBitmap banded, whole;
    // Set once, before the first frame, and kept for all poses.
    banded.canvas().setBandRows(rows);
    whole.canvas().setBandRows(Canvas::NoBands);
    FrameComposer composer;
    for (int pose = 0; pose < 6; ++pose) {
        SceneSettings scene;
        scene.solidId = solid;
        scene.mode = DrawingMode(mode);
        scene.markers = pose % 3 != 2;
        scene.zoomSteps = zoomSteps;
        // Runs from 50 to 200 percent in steps of 30, while the markers are off in poses 2 and 5.
        scene.pyramidPercent = 50 + 30 * pose;
        scene.turnXY = pose * 41.0;
        scene.turnYZ = pose * 23.5;
        scene.turnXZ = pose * 9.25;
        const int faces = SetUpScene(m_viewer, scene);
        const FrameRequest request = requestFor(scene, faces, ratio, frame);
        composer.compose(banded, m_viewer.state(), request);
        composer.compose(whole, m_viewer.state(), request);
        QVERIFY2(banded.image() == whole.image(), qPrintable(QStringLiteral("pose %1").arg(pose)));
        QCOMPARE(banded.canvas().drawnSinceClearing(), whole.canvas().drawnSinceClearing());
    }
}

void TestFrame::framesInARowEqualFreshOnes_data()
{
    QTest::addColumn<int>("solid");
    QTest::addColumn<int>("mode");
    QTest::addColumn<double>("ratio");
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<int>("percent"); // pyramid height of the first frame, rising by 37 a frame
    QTest::addColumn<QRect>("frame");
    const int coloured = int(DrawingMode::ColouredFaces), hidden = int(DrawingMode::HiddenEdges),
              edges = int(DrawingMode::EdgeModel);
    QTest::newRow("start solid") << 4006 << coloured << 1.0 << 0 << 50 << QRect();
    QTest::newRow("4008 hidden") << 4008 << hidden << 1.0 << 0 << -50 << QRect();
    QTest::newRow("edges, inwards") << 4019 << edges << 1.0 << 0 << -99 << QRect();
    QTest::newRow("small solid, tall pyramids") << 1 << coloured << 1.0 << 0 << 160 << QRect();
    QTest::newRow("ratio 2") << 4008 << coloured << 2.0 << 0 << 20 << QRect();
    QTest::newRow("ratio 1.5 hidden") << 4006 << hidden << 1.5 << 0 << -20 << QRect();
    QTest::newRow("ratio 3 edges") << 5 << edges << 3.0 << 0 << 80 << QRect();
    QTest::newRow("ratio 4, in bands") << 4008 << coloured << 4.0 << 0 << 50 << QRect();
    QTest::newRow("beyond the frame") << 4006 << coloured << 1.0 << 18 << 50 << QRect();
    QTest::newRow("zoomed out") << 4008 << hidden << 2.0 << -12 << 100 << QRect();
    QTest::newRow("part of the area")
        << 4008 << coloured << 1.0 << 3 << 50 << QRect(200, 250, 300, 200);
    QTest::newRow("part, ratio 2") << 4006 << hidden << 2.0 << 0 << 50 << QRect(513, 0, 600, 1380);
    QTest::newRow("part, ratio 3")
        << 4008 << coloured << 3.0 << 2 << 120 << QRect(700, 300, 900, 1500);
}

void TestFrame::framesInARowEqualFreshOnes()
{
    QFETCH(int, solid);
    QFETCH(int, mode);
    QFETCH(double, ratio);
    QFETCH(int, zoomSteps);
    QFETCH(int, percent);
    QFETCH(QRect, frame);
    // One bitmap kept from frame to frame clears only what the last frame drew; each frame must
    // still equal one drawn into a fresh bitmap, while the drawing grows, shrinks and moves:
    // other poses, heights, face counts and markers on and off.
    FrameBitmap kept;
    FrameComposer composer;
    for (int pose = 0; pose < 12; ++pose) {
        SceneSettings scene;
        scene.solidId = solid;
        scene.mode = DrawingMode(mode);
        scene.markers = pose % 3 != 1;
        // Every other frame smaller, so that what the larger one drew is left to the clearing.
        scene.zoomSteps = zoomSteps - 4 * (pose % 2);
        // A row starting at -99 goes through -62 and -25 to 12, so its pyramids turn from inwards
        // to outwards on the way. The highest start, 160, ends at 160 + 37 * 11 = 567, below the
        // cap.
        scene.pyramidPercent = std::min(percent + 37 * pose, 1000);
        scene.turnXY = pose * 47.0;
        scene.turnYZ = pose * 29.5;
        scene.turnXZ = pose * 11.25;
        const int faces = SetUpScene(m_viewer, scene);
        // Every face, and now and then only the first few.
        const int drawn = pose % 4 == 3 ? pose / 4 + 1 : faces;
        const FrameRequest request = requestFor(scene, drawn, ratio, frame);
        // Made inside the loop so that it has no earlier frame to clear; moved outside, it would
        // be a second kept bitmap and both could carry the same leftovers.
        FrameBitmap fresh;
        composer.compose(kept, m_viewer.state(), request);
        composer.compose(fresh, m_viewer.state(), request);
        // Read through const: the writable image() makes the canvas forget what it drew.
        QVERIFY2(std::as_const(kept).image() == std::as_const(fresh).image(),
                 qPrintable(QStringLiteral("pose %1").arg(pose)));
    }
}

void TestFrame::skippingChangesNoPixel_data()
{
    QTest::addColumn<int>("solid");
    QTest::addColumn<int>("finest"); // ratios from 1 up to this
    QTest::addColumn<int>("zoomSteps");
    QTest::addColumn<QRect>("frame"); // at ratio 1, scaled with the ratio; null for the whole area
    // One row per offered solid. The first goes up to ratio 4, those at index 6, 12 and so on up
    // to 3, and the others up to 2, which keeps the number of large frames down.
    for (std::size_t i = 0; i < OfferedSolids.size(); ++i) {
        const OfferedSolid &solid = OfferedSolids[i];
        // Ratio 4 draws in bands.
        QTest::newRow(solid.name) << solid.id << (i == 0 ? 4 : i % 6 == 0 ? 3 : 2) << 0 << QRect();
    }
    // Faces cut by the frame's edges, and lines far beyond it.
    QTest::newRow("beyond the frame") << 4006 << 2 << 18 << QRect();
    QTest::newRow("far beyond") << 4019 << 1 << 40 << QRect();
    QTest::newRow("part of the area") << 4008 << 3 << 3 << QRect(200, 250, 300, 200);
}

// Composes each frame twice, once leaving out what is covered and once painting everything, and
// demands equal pixels. A row going up to ratio 2 compares 5 poses * 3 modes * 2 marker settings *
// 2 ratios = 60 frames per height, 540 over the nine heights.
void TestFrame::skippingChangesNoPixel()
{
    QFETCH(int, solid);
    QFETCH(int, finest);
    QFETCH(int, zoomSteps);
    QFETCH(QRect, frame);
    // Heights where faces turned away are painted after facing ones (inwards) and where they are
    // not; the start pose and turned ones, one nearly edge-on.
    const int heights[] = {-99, -50, -10, 0, 10, 50, 100, 200, 1000};
    const double poses[][3] = {{0, 0, 0}, {37, 23, 11}, {120, -64, 200}, {-15, 95, 33}, {0, 90, 0}};
    std::vector<double> ratios;
    for (int ratio = 1; ratio <= finest; ++ratio)
        ratios.push_back(ratio);
    // Kept for the whole sweep, so each frame also has to clear what the one before it left.
    FrameBitmap skipping, full;
    FrameComposer composer;
    QString counts;
    int skippedFills = 0;
    for (const int height : heights) {
        int fills = 0, painted = 0;
        for (const auto &pose : poses) {
            SceneSettings scene;
            scene.solidId = solid;
            scene.pyramidPercent = height;
            scene.zoomSteps = zoomSteps;
            scene.turnXY = pose[0];
            scene.turnYZ = pose[1];
            scene.turnXZ = pose[2];
            const int faces = SetUpScene(m_viewer, scene);
            for (const DrawingMode mode :
                 {DrawingMode::ColouredFaces, DrawingMode::HiddenEdges, DrawingMode::EdgeModel}) {
                // Changed after SetUpScene and passed on through the request, so the pose need not
                // be set up again for each mode; the markers are switched in the state for the
                // same reason.
                scene.mode = mode;
                for (const bool markers : {false, true}) {
                    m_viewer.state().ShowPoints = markers;
                    for (const double ratio : ratios) {
                        // Here the row's rectangle is scaled before requestFor sees it: 200, 250
                        // with 300 by 200 becomes 600, 750 with 900 by 600 at ratio 3. A null
                        // rectangle stays null when multiplied and still means the whole area.
                        const QRect part(frame.topLeft() * ratio, frame.size() * ratio);
                        FrameRequest request = requestFor(scene, faces, ratio, part);
                        composer.compose(skipping, m_viewer.state(), request);
                        // Copied now, because the composer's counts will be those of the full
                        // frame after the next compose.
                        const FrameComposer::Skipped skipped = composer.skipped();
                        request.skipCovered = false;
                        composer.compose(full, m_viewer.state(), request);
                        // Proves that the second frame really left nothing out. If it skipped as
                        // well, two equally wrong images would compare equal.
                        QCOMPARE(composer.skipped().fills + composer.skipped().edges +
                                     composer.skipped().markers,
                                 0);
                        QVERIFY2(std::as_const(skipping).image() == std::as_const(full).image(),
                                 qPrintable(QStringLiteral("%1 %, pose %2/%3/%4, %5, markers "
                                                           "%6, ratio %7")
                                                .arg(height)
                                                .arg(pose[0])
                                                .arg(pose[1])
                                                .arg(pose[2])
                                                .arg(QLatin1String(
                                                    Views[std::size_t(ViewIndex(mode))].name))
                                                .arg(markers)
                                                .arg(ratio)));
                        fills += skipped.fills;
                        // Adds the face count of every frame in every mode, so the report sets the
                        // fills left out against all faces asked for at this height.
                        painted += faces;
                    }
                }
            }
        }
        skippedFills += fills;
        counts += QStringLiteral(" %1 %: %2 of %3;").arg(height).arg(fills).arg(painted);
    }
    // Only reports the figures per height; the check on their total follows.
    qInfo("fills left out:%s", qPrintable(counts));
    // Turned away before every facing face is what most poses of a solid with outward pyramids
    // show: a sweep that left nothing out would prove nothing.
    QVERIFY(skippedFills > 0);
}

// Draws one scene twice, first without and then with a recorder, and expects skipping to stop by
// itself once a recorder is set.
void TestFrame::recordedFramesKeepEveryPrimitive()
{
    // A recorder hears every face and marker, also those painted over.
    SceneSettings scene;
    scene.markers = true;
    const int faces = SetUpScene(m_viewer, scene);
    FrameBitmap bitmap;
    FrameComposer composer;
    FrameRequest request = requestFor(scene, faces, 1.0, QRect());
    composer.compose(bitmap, m_viewer.state(), request);
    // Shows that this scene has covered fills and markers to leave out; without that, the zero
    // counts below would prove nothing.
    QVERIFY(composer.skipped().fills > 0);
    QVERIFY(composer.skipped().markers > 0);
    CountingRecorder recorder;
    // The request holds just a pointer, so the recorder must outlive the compose call. Nothing
    // else in the request changes, and skipCovered is not switched off.
    request.recorder = &recorder;
    composer.compose(bitmap, m_viewer.state(), request);
    QCOMPARE(composer.skipped().fills + composer.skipped().edges + composer.skipped().markers, 0);
    QCOMPARE(recorder.polygons, faces);
    // Three markers are reported per face, so corners shared by several faces count again for
    // each: 20 faces would give 60.
    QCOMPARE(recorder.markers, 3 * faces);
}

// Starts without a GUI application, so no display is needed; the tests draw into images in memory.
// The moc file included after it is required because a class with Q_OBJECT is defined in this
// source file.
QTEST_GUILESS_MAIN(TestFrame)
#include "tst_frame.moc"
