// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The main window as a user first meets it: layout, start-up, choosing a solid, resizing,
// paint handling, the default error handler and the frame pixels.
#include "model/transforms.h"
#include "render/palette.h"
#include "ui/application.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QExposeEvent>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QToolButton>
#include <cmath>

namespace {

// The colour of the frame's background, in the form QImage::pixel returns, so that the tests can
// compare pixels with it directly.
QRgb white()
{
    return toRgb32(clWhite);
}

// Tells whether p lies within one pixel of the line from a to b. t is the place of the nearest
// point along the line, and clamping it to 0..1 keeps that point between the ends. With a = (0, 0)
// and b = (4, 0), p = (2, 1) gives t = 0.5 and a squared distance of 1, so it counts; p = (6, 0)
// gives t = 1.5, clamped to 1, and a squared distance of 4, so it does not. If a and b coincide, t
// is 0 and the distance to a decides.
bool onSegment(QPoint p, QPoint a, QPoint b)
{
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x() - a.x()) * dx + (p.y() - a.y()) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    const double ex = a.x() + t * dx - p.x(), ey = a.y() + t * dy - p.y();
    return ex * ex + ey * ey <= 1.0;
}

// Places a vertex with the model's current centre, so the result fits only the frame drawn from
// that same state. Call it again after anything that turns, zooms or resizes.
QPoint pixelOf(const ObservedWindow &w, int vertex)
{
    return VertexPixel(w.state().Vertices[vertex], w.state().CenterX, w.state().CenterY);
}

} // namespace

// Each slot builds its own window, so no test depends on what another left behind, and a slot with
// a _data partner gets a new window for each row. Most tests start from shownWindow(); those that
// look at the time before the first paint, or need other resources, construct ObservedWindow
// themselves. The tests drive the window by clicks and keys or by calling its handlers, then
// compare the model state, the handler counts and the pixels read back by shownFrame().
class TestWindow : public QObject
{
    Q_OBJECT

private slots:
    void startUpState();
    void startUpRunsNoHandler();
    void layout_data();
    void layout();
    void listShowsNamesInOrder();
    void choosingASolid();
    void resizing();
    void framePixels();
    void edgeModelOfOneFace();
    void markerDisc();
    void coloredFirstFace();
    void frameShowsAtOnceWithoutRebuild();
    void screenMatchesFrameAfterPartialCopies();
    void framesAreDrawnStraightIntoTheScreen();
    void focusAndActivationDoNotRebuild();
    void errorBoxOnMissingResource();
    void exposeRebuildsOnlyForTheDrawingArea_data();
    void exposeRebuildsOnlyForTheDrawingArea();
    void hugeAreaDrawsOnlyWhatAScreenShows();
};

void TestWindow::startUpState()
{
    auto w = shownWindow();
    // shownWindow() returns null when the window is not exposed in time. QVERIFY leaves the test
    // function on failure, so the lines below never dereference a null pointer.
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Kantora"));
    QCOMPARE(QApplication::applicationDisplayName(), QStringLiteral("Kantora"));
    QCOMPARE(w->size(), QSize(894, 690));
    QCOMPARE(w->c().LB1->currentRow(), 0);
    QCOMPARE(w->c().LB1->currentItem()->text(), QString::fromUtf8("Abgeschrägtes Dodekaeder"));
    QCOMPARE(w->state().SelectedId, 4006);
    QCOMPARE(w->state().FaceCount, 300);
    QCOMPARE(w->c().Rx1->value(), 300);
    QCOMPARE(w->c().Rx1->maxValue(), 300);
    QCOMPARE(w->c().Rx1->minValue(), 1);
    QCOMPARE(w->c().Rx2->value(), 50);
    QCOMPARE(w->c().Rx2->minValue(), -50);
    QCOMPARE(w->c().Rx2->maxValue(), 200);
    // The percentage in Rx2 divided by 100: 50 gives 0.5.
    QCOMPARE(w->state().BuildFactor, 0.5);
    QCOMPARE(w->c().SpinEdit1->value(), 1);
    QCOMPARE(w->c().SpinEdit2->value(), 0);
    QCOMPARE(w->c().SpinEdit3->value(), 0);
    QCOMPARE(w->state().StepXY, 0.25);
    QVERIFY(w->c().R4->isChecked() && !w->c().R2->isChecked() && !w->c().R5->isChecked());
    QVERIFY(!w->c().CB2->isChecked() && !w->state().ShowPoints);
    // Timer1 is enabled with an interval of 0 and still does not tick, so isEnabled() alone cannot
    // show that the rotation stands still. Timer2 is at rest when it is not enabled.
    QVERIFY(!w->c().Timer1->isTicking() && w->c().Timer1->isEnabled() &&
            w->c().Timer1->interval() == 0);
    QVERIFY(!w->c().Timer2->isEnabled() && w->c().Timer2->interval() == 20);
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Rotation"));
    QCOMPARE(w->c().Button1->text(), QStringLiteral("stetige Verformung"));
    QVERIFY(w->state().Ready && !w->state().Loading && !w->state().Dragging &&
            !w->state().Shrinking);
    QCOMPARE(w->state().Zoom, 150.0);
    QCOMPARE(shownFrame(*w).format(), QImage::Format_RGB32);
    // The window's 894 pixels less the 200 of the control column leave 694 for the drawing area.
    QCOMPARE(shownFrame(*w).size(), QSize(694, 690));
}

// Constructs the window directly, because shownWindow() returns only after the first paint and the
// counts before it could no longer be seen.
void TestWindow::startUpRunsNoHandler()
{
    ObservedWindow w;
    // Before the first paint: only the creation handler has run, nothing is drawn.
    QCOMPARE(w.handlerCalls().keys(), QList<QByteArray>{"FormCreate"});
    QCOMPARE(w.framesDrawn(), 0);
    QCOMPARE(w.state().SelectedId, 4006);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(50);
    // The wait before this lets queued paints arrive, so a second frame or a second rebuild at
    // start-up would be counted here.
    QCOMPARE(w.framesDrawn(), 1);
    QCOMPARE(w.handlerCalls().value("B1C"), 1);
    // The list names what may run, not what must: FormShow or Rx1Change may be absent, but any
    // other handler name fails and is printed.
    for (const QByteArray &name : w.handlerCalls().keys()) {
        QVERIFY2(QList<QByteArray>({"FormCreate", "FormShow", "B1C", "Rx1Change"}).contains(name),
                 name.constData());
    }
}

// Rectangles are relative to each control's parent, which is why PB1 starts at (0, 0) although
// Panel2 starts at x = 200. The left column adds up: 222 for Panel5 and 120 for Panel7 put Panel1
// at y = 342, and its height of 348 reaches 690. LB1 is 336 high, which is 24 rows of 14 pixels.
void TestWindow::layout_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Panel4") << "Panel4" << QRect(0, 0, 200, 690);
    QTest::newRow("Panel5") << "Panel5" << QRect(0, 0, 200, 222);
    QTest::newRow("Panel7") << "Panel7" << QRect(0, 222, 200, 120);
    QTest::newRow("Panel1") << "Panel1" << QRect(0, 342, 8, 348);
    QTest::newRow("LB1") << "LB1" << QRect(8, 342, 192, 336);
    QTest::newRow("Panel2") << "Panel2" << QRect(200, 0, 694, 690);
    QTest::newRow("PB1") << "PB1" << QRect(0, 0, 694, 690);
    QTest::newRow("S2") << "S2" << QRect(112, 11, 23, 22);
    QTest::newRow("S1") << "S1" << QRect(136, 11, 23, 22);
    QTest::newRow("S3") << "S3" << QRect(160, 11, 23, 22);
    QTest::newRow("SpinEdit1") << "SpinEdit1" << QRect(122, 44, 64, 23);
    QTest::newRow("Rx2") << "Rx2" << QRect(122, 164, 64, 23);
    QTest::newRow("Button1") << "Button1" << QRect(30, 194, 137, 25);
    QTest::newRow("Button2") << "Button2" << QRect(30, 8, 137, 25);
    QTest::newRow("CB2") << "CB2" << QRect(16, 42, 153, 17);
    QTest::newRow("R5") << "R5" << QRect(16, 64, 113, 17);
    QTest::newRow("R2") << "R2" << QRect(16, 80, 137, 17);
    QTest::newRow("R4") << "R4" << QRect(16, 96, 113, 17);
    QTest::newRow("Label1") << "Label1" << QRect(16, 14, 58, 14);
}

void TestWindow::layout()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    auto w = shownWindow();
    QVERIFY(w);
    // Finds the control for a row's name. A name without an entry here would yield a null pointer
    // that is dereferenced below, so a new row in layout_data() needs its entry in this map as
    // well.
    const QMap<QString, QWidget *> controls{{"Panel4", w->c().Panel4},
                                            {"Panel5", w->c().Panel5},
                                            {"Panel7", w->c().Panel7},
                                            {"Panel1", w->c().Panel1},
                                            {"LB1", w->c().LB1},
                                            {"Panel2", w->c().Panel2},
                                            {"PB1", w->c().PB1},
                                            {"S2", w->c().S2},
                                            {"S1", w->c().S1},
                                            {"S3", w->c().S3},
                                            {"SpinEdit1", w->c().SpinEdit1},
                                            {"Rx2", w->c().Rx2},
                                            {"Button1", w->c().Button1},
                                            {"Button2", w->c().Button2},
                                            {"CB2", w->c().CB2},
                                            {"R5", w->c().R5},
                                            {"R2", w->c().R2},
                                            {"R4", w->c().R4},
                                            {"Label1", w->c().Label1}};
    QCOMPARE(controls.value(name)->geometry(), geometry);
    // isVisible() is true only if every parent is visible too, so this also covers the panels
    // around the control.
    QVERIFY(controls.value(name)->isVisible());
}

void TestWindow::listShowsNamesInOrder()
{
    auto w = shownWindow();
    QVERIFY(w);
    const QStringList expected = {"Abgeschrägtes Dodekaeder",
                                  "Abgeschrägtes Hexaeder",
                                  "Deltoid-24-Flächner",
                                  "Deltoid-60-Flächner",
                                  "Dodekaederstumpf",
                                  "Hexaeder, Würfel",
                                  "Hexaederstumpf",
                                  "Ikosaeder",
                                  "Ikosaederstumpf",
                                  "Ikosidodekaeder",
                                  "Ikosidodekaederstumpf",
                                  "Kuboktaeder",
                                  "Kuboktaederstumpf",
                                  "Oktaeder",
                                  "Oktaederstumpf",
                                  "Pentagon-24-Flächner",
                                  "Pentagon-60-Flächner",
                                  "Pentagondodekaeder",
                                  "Rhomben-30-Flächner",
                                  "Rhombendodekaeder",
                                  "Rhombenikosidodekaeder",
                                  "Rhombenkuboktaeder",
                                  "Tetraeder",
                                  "Tetraederstumpf"};
    QCOMPARE(w->c().LB1->count(), 24);
    // An entry's text is the name, a tab and the id. The row shows only the name, while entryId()
    // must agree with the number after the tab. The row height of 14 is what the list heights in
    // layout() and resizing() are multiples of.
    for (int i = 0; i < 24; ++i) {
        QCOMPARE(w->c().LB1->item(i)->text(), expected[i]);
        QCOMPARE(w->c().LB1->entryText(i).section('\t', 0, 0), expected[i]);
        QCOMPARE(w->c().LB1->entryId(i), w->c().LB1->entryText(i).section('\t', 1).toInt());
        QVERIFY(w->c().LB1->visualItemRect(w->c().LB1->item(i)).height() == 14);
    }
}

// Both animations are started first, so that choosing a solid can be seen to stop them. The height
// percentage they reached must survive the choice, while the face count and the orientation are
// set anew.
void TestWindow::choosingASolid()
{
    auto w = shownWindow();
    QVERIFY(w);
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    QVERIFY(w->c().Timer1->isTicking() && w->c().Timer2->isTicking());
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Abbruch"));
    // A loaded machine may not tick within a fixed time; the height must still grow.
    QTRY_VERIFY_WITH_TIMEOUT(w->c().Rx2->value() > 50, 10000);
    // Read right before the choice, as Timer2 goes on raising the value until then.
    const int percent = w->c().Rx2->value();
    ZoomIn(w->testState());

    clickEntry(*w, QStringLiteral("Tetraeder"));
    QCOMPARE(w->state().SelectedId, 1);
    QVERIFY(!w->c().Timer1->isTicking() && !w->c().Timer2->isEnabled());
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Rotation"));
    QCOMPARE(w->state().FaceCount, 12);
    QCOMPARE(w->c().Rx1->value(), 12);
    QCOMPARE(w->handlerCalls().value("LB1C"), 1);
    QCOMPARE(w->c().Rx2->value(), percent);
    // Start orientation at the current zoom and percentage: vertex 0 of the tetrahedron is
    // (0, 0, sqrt 3) times the zoom before the start turn.
    const double r = 1.732051 * w->state().Zoom;
    // 0.984807753 is the cosine of 10 degrees. At a zoom of 150, r would be about 259.808 and y
    // about 255.861; the current zoom is used because ZoomIn ran above. The tolerance leaves room
    // for the rounded root of 3.
    QVERIFY(std::abs(w->state().Vertices[0].y - r * 0.984807753) < 1e-3);
    QCOMPARE(w->state().BuildFactor, percent / 100.0);

    // Clicking the entry that is already selected chooses it again (and stops the rotation).
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    clickEntry(*w, QStringLiteral("Tetraeder"));
    QCOMPARE(w->handlerCalls().value("LB1C"), 2);
    QVERIFY(!w->c().Timer1->isTicking());
    // The keyboard chooses too.
    QTest::keyClick(w->c().LB1, Qt::Key_Down);
    // Tetraeder is the last entry but one, so one step down reaches Tetraederstumpf, the end of
    // the list.
    QCOMPARE(w->state().SelectedId, 4012);
    QCOMPARE(w->state().FaceCount, 36);
}

void TestWindow::resizing()
{
    auto w = shownWindow();
    QVERIFY(w);
    // Turns the model away from the start orientation, so that the rebuild caused by the new size
    // has something to undo.
    drehen(w->testState(), 40, 30, 20);
    const int rebuilds = w->handlerCalls().value("B1C");
    w->resize(1210, 500);
    QTest::qWait(50);
    QCOMPARE(w->c().Panel4->width(), 200);
    QCOMPARE(w->c().PB1->size(), QSize(1010, 500));
    QCOMPARE(shownFrame(*w).size(), QSize(1010, 500));
    QVERIFY(w->c().LB1->height() % 14 == 0);
    // The list is cut to whole rows: 500 - 342 leaves 158 pixels, 158 % 14 is 4, and the height
    // becomes 154, or 11 rows.
    QCOMPARE(w->c().LB1->height(), 500 - 342 - (500 - 342) % 14);
    // Half the drawing area's new size: 1010 / 2 and 500 / 2.
    QCOMPARE(w->state().CenterX, 505);
    QCOMPARE(w->state().CenterY, 250);
    // Asks only for more rebuilds than before, not for an exact number, since one change of size
    // may lead to more than one paint.
    QVERIFY(w->handlerCalls().value("B1C") > rebuilds);

    // The rebuild showed the start orientation again: same as a fresh rebuild.
    std::array<Vec3, VertexCapacity> after;
    // A copy is needed because the call of B1C below writes the vertices again.
    std::copy(w->state().Vertices.begin(), w->state().Vertices.end(), after.begin());
    w->B1C(nullptr);
    for (int i = 0; i < w->state().VertexCount; ++i)
        QCOMPARE(after[i].x, w->state().Vertices[i].x);

    w->showMaximized();
    QTest::qWait(50);
    QCOMPARE(w->c().Panel4->width(), 200);
    // The maximised size depends on the screen, so the frame is compared with the drawing area and
    // not with fixed numbers.
    QCOMPARE(shownFrame(*w).size(), w->c().PB1->size());
}

// Checks what the three drawing modes have in common: an untouched white border one pixel wide,
// and a solid around the middle of the area.
void TestWindow::framePixels()
{
    auto w = shownWindow();
    QVERIFY(w);
    for (QRadioButton *mode : {w->c().R5, w->c().R2, w->c().R4}) {
        QTest::mouseClick(mode, Qt::LeftButton);
        const QImage frame = shownFrame(*w);
        for (int x = 0; x < frame.width(); ++x) {
            QCOMPARE(frame.pixel(x, 0), white());
            QCOMPARE(frame.pixel(x, frame.height() - 1), white());
        }
        for (int y = 0; y < frame.height(); ++y) {
            QCOMPARE(frame.pixel(0, y), white());
            QCOMPARE(frame.pixel(frame.width() - 1, y), white());
        }
        // The solid is centred: its bounding box of non-white pixels is centred to a few pixels.
        int left = frame.width(), right = 0, top = frame.height(), bottom = 0;
        for (int y = 0; y < frame.height(); ++y) {
            // Reading the line as QRgb values works because shownFrame() converts the picture to
            // Format_RGB32, which has 32 bits for each pixel.
            const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
            for (int x = 0; x < frame.width(); ++x) {
                if (line[x] != white()) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
        }
        // The bounds start inside out, with left at the width and right at 0, so a frame without
        // any drawn pixel fails here.
        QVERIFY(right > left && bottom > top);
        // 347 and 345 are half of 694 and 690. The middle of the box may be up to 39 pixels off,
        // as a solid's outline need not be symmetrical.
        QVERIFY(std::abs((left + right) / 2 - 347) < 40);
        QVERIFY(std::abs((top + bottom) / 2 - 345) < 40);
    }
    // Setting the face count to 0 gives an all-white frame.
    typeInto(w->c().Rx1, "0");
    const QImage frame = shownFrame(*w);
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            QCOMPARE(frame.pixel(x, y), white());
}

// With a single face in this mode, each pixel that is not white must be black and lie on one of
// the three edges. That rules out a fill as well as lines from other faces.
void TestWindow::edgeModelOfOneFace()
{
    auto w = shownWindow();
    QVERIFY(w);
    QTest::mouseClick(w->c().R5, Qt::LeftButton);
    typeInto(w->c().Rx1, "1");
    QImage frame = shownFrame(*w);
    const FaceText &face = w->state().Faces[0];
    const QPoint a = pixelOf(*w, face.vertex(0)), b = pixelOf(*w, face.vertex(1)),
                 c = pixelOf(*w, face.vertex(2));
    int black = 0;
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb p = frame.pixel(x, y);
            if (p == white())
                continue;
            QCOMPARE(p, toRgb32(clBlack));
            QVERIFY(onSegment({x, y}, a, b) || onSegment({x, y}, b, c) || onSegment({x, y}, c, a));
            ++black;
        }
    }
    QCOMPARE(frame.pixel(a), toRgb32(clBlack));
    QCOMPARE(frame.pixel(b), toRgb32(clBlack));
    // Keeps an almost empty frame from passing. The line from a to b alone covers at least as many
    // pixels as its longer extent: from (0, 0) to (5, 2) it crosses 6 columns, and 5 are asked
    // for.
    QVERIFY(black >= std::max({std::abs(a.x() - b.x()), std::abs(a.y() - b.y())}));
    // A number typed above the face count draws every face and no more.
    typeInto(w->c().Rx1, "99999");
    // The box keeps a typed number that is above its maximum instead of cutting it down.
    QCOMPARE(w->c().Rx1->value(), 99999);
}

// Measures one marker around its centre: yellow up to 3 pixels out along the axes, black at 4, and
// no yellow beyond that.
void TestWindow::markerDisc()
{
    auto w = shownWindow();
    QVERIFY(w);
    QTest::mouseClick(w->c().R5, Qt::LeftButton);
    typeInto(w->c().Rx1, "1");
    QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    QVERIFY(w->state().ShowPoints);
    QImage frame = shownFrame(*w);
    // The first vertex's marker is drawn last, on top of both its edges.
    const QPoint p = pixelOf(*w, w->state().Faces[0].vertex(0));
    const QRgb yellow = toRgb32(clYellow), black = toRgb32(clBlack);
    QCOMPARE(frame.pixel(p), yellow);
    for (const QPoint d : {QPoint(4, 0), QPoint(-4, 0), QPoint(0, 4), QPoint(0, -4)})
        QCOMPARE(frame.pixel(p + d), black);
    for (const QPoint d : {QPoint(3, 0), QPoint(-3, 0), QPoint(0, 3), QPoint(0, -3), QPoint(2, 2)})
        QCOMPARE(frame.pixel(p + d), yellow);
    // Covers a block of 13 by 13 pixels and skips the inner 9 by 9. Only yellow is ruled out
    // there, because the face's black edges may pass through.
    for (int y = -6; y <= 6; ++y)
        for (int x = -6; x <= 6; ++x)
            if (std::max(std::abs(x), std::abs(y)) > 4)
                QVERIFY(frame.pixel(p + QPoint(x, y)) != yellow);
}

// Stays in the mode the window starts in, R4, where faces are filled. The centroid is tested
// because it lies inside the triangle, away from edges and markers.
void TestWindow::coloredFirstFace()
{
    auto w = shownWindow();
    QVERIFY(w);
    typeInto(w->c().Rx1, "1");
    QImage frame = shownFrame(*w);
    const FaceText &face = w->state().Faces[0];
    const QPoint a = pixelOf(*w, face.vertex(0)), b = pixelOf(*w, face.vertex(1)),
                 c = pixelOf(*w, face.vertex(2));
    const QPoint centroid = (a + b + c) / 3;
    // The first face takes entry 1 of the palette, not entry 0.
    QCOMPARE(frame.pixel(centroid), toRgb32(Palette[1]));
    // With markers on, the face keeps its colour, and the next fill is not yellow.
    QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    typeInto(w->c().Rx1, "2");
    frame = shownFrame(*w);
    QVERIFY(frame.pixel(centroid) != toRgb32(clYellow));
    // After the change to R2 no fill colour may be left. The markers are still on, so yellow is
    // allowed beside white and black.
    QTest::mouseClick(w->c().R2, Qt::LeftButton);
    frame = shownFrame(*w);
    int coloured = 0;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x) {
            const QRgb px = frame.pixel(x, y);
            // The whole condition is worked out before it is added, so each pixel counts as 0 or
            // 1.
            coloured += px != white() && px != toRgb32(clBlack) && px != toRgb32(clYellow);
        }
    QCOMPARE(coloured, 0);
}

// Calls the timer handler directly, so the test does not wait for real ticks. The steps must put
// their frame on screen without asking the paint box for a rebuild, which would bring back the
// start orientation.
void TestWindow::frameShowsAtOnceWithoutRebuild()
{
    auto w = shownWindow();
    QVERIFY(w);
    const int rebuilds = w->c().PB1->rebuildRequests();
    w->Timer1Timer(w->c().Timer1);
    w->Timer1Timer(w->c().Timer1);
    QCOMPARE(w->c().PB1->rebuildRequests(), rebuilds);
    QCOMPARE(w->c().PB1->grab().toImage().convertToFormat(QImage::Format_RGB32), shownFrame(*w));
}

void TestWindow::screenMatchesFrameAfterPartialCopies()
{
    auto w = shownWindow();
    QVERIFY(w);
    // Large, then small again, turned in between: each frame copies only what changed.
    for (int i = 0; i < 4; ++i)
        QTest::mouseClick(w->c().S2, Qt::LeftButton);
    for (int i = 0; i < 5; ++i)
        w->Timer1Timer(w->c().Timer1);
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(w->c().S3, Qt::LeftButton);
    QTest::mouseClick(w->c().R5, Qt::LeftButton);
    w->Timer1Timer(w->c().Timer1);
    const QImage frame = shownFrame(*w);
    QTest::qWait(20);
    // grabWindow() counts from the window's corner, so the box's origin has to be translated. The
    // whole box is read here, not just its frameRect(), so the two pictures match only if the
    // frame fills the box.
    const QPoint origin = w->c().PB1->mapTo(w.get(), QPoint(0, 0));
    const QImage screen = w->screen()
                              ->grabWindow(w->winId(), origin.x(), origin.y(), w->c().PB1->width(),
                                           w->c().PB1->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
    QCOMPARE(screen, frame);
}

void TestWindow::framesAreDrawnStraightIntoTheScreen()
{
    auto w = shownWindow();
    QVERIFY(w);
    // Composes the current state into a new bitmap, which holds nothing from earlier frames. The
    // window is captured by reference, so each call describes the state at that moment, including
    // the mode and the face count.
    const auto expected = [&w] {
        FrameBitmap bitmap;
        FrameComposer().compose(
            bitmap, w->state(),
            {w->c().Panel6->size(), w->c().PB1->size(), w->drawingMode(), w->c().Rx1->value()});
        return bitmap.image();
    };
    w->Timer1Timer(w->c().Timer1);
    QCOMPARE(shownFrame(*w), expected());
    QVERIFY(w->c().PB1->drawsOnScreen());
    // Painted elsewhere, the box draws with the frame's own pixels; the screen's memory then
    // no longer follows the frame, and the next frame there draws everything anew.
    QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    QCOMPARE(w->c().PB1->grab().toImage().convertToFormat(QImage::Format_RGB32), expected());
    QVERIFY(!w->c().PB1->drawsOnScreen());
    QTest::mouseClick(w->c().S3, Qt::LeftButton);
    w->Timer1Timer(w->c().Timer1);
    QCOMPARE(shownFrame(*w), expected());
    QVERIFY(w->c().PB1->drawsOnScreen());
}

// Neither focus, mouse movement, activation nor an ordinary update may rebuild the model, because
// a rebuild would throw away the orientation the user has turned to.
void TestWindow::focusAndActivationDoNotRebuild()
{
    auto w = shownWindow();
    QVERIFY(w);
    drehen(w->testState(), 33, 0, 0);
    w->zeichnen(nullptr);
    const Vec3 before = w->state().Vertices[0];
    const int rebuilds = w->handlerCalls().value("B1C");
    w->c().SpinEdit1->setFocus();
    w->c().Rx2->setFocus();
    QTest::mouseMove(w->c().Button1);
    QTest::mouseMove(w->c().PB1);
    // The events are sent straight to the window, so the result does not depend on how the desktop
    // hands out activation.
    QEvent deactivate(QEvent::WindowDeactivate);
    QApplication::sendEvent(w.get(), &deactivate);
    QEvent activate(QEvent::WindowActivate);
    QApplication::sendEvent(w.get(), &activate);
    w->update();
    QTest::qWait(50);
    QCOMPARE(w->handlerCalls().value("B1C"), rebuilds);
    // The count shows that B1C did not run; the unchanged coordinate shows that nothing else reset
    // the model either.
    QCOMPARE(w->state().Vertices[0].x, before.x);
}

void TestWindow::errorBoxOnMissingResource()
{
    ResourceTable onlyFaces;
    onlyFaces.add("MPOLY2", programResources().find("mpoly2").value());
    // Must exist before the window, whose constructor already raises the first box. The catcher's
    // timer closes that box from within its own event loop; without it the modal box would hold up
    // the test.
    ErrorBoxCatcher catcher;
    ObservedWindow w(onlyFaces);
    QCOMPARE(catcher.boxes.size(), 1);
    QCOMPARE(catcher.boxes[0].title, QStringLiteral("Kantora"));
    QCOMPARE(catcher.boxes[0].text, QString::fromUtf8("Ressource mpoly1 wurde nicht gefunden"));
    QCOMPARE(catcher.boxes[0].icon, QMessageBox::Critical);
    // The window is still created and shown; its first paint cannot rebuild and says so once.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QTest::qWait(100);
    // The count includes the box from the constructor, so the first paint adds exactly one.
    // Resizing below causes more paints but must not add a third.
    QCOMPARE(catcher.boxes.size(), 2);
    QCOMPARE(catcher.boxes[1].text, QString::fromUtf8("Listenindex überschreitet das Maximum (0)"));
    w.resize(700, 600);
    QTest::qWait(50);
    QCOMPARE(catcher.boxes.size(), 2);
    // The event loop goes on: the controls still work.
    QTest::mouseClick(w.c().Button2, Qt::LeftButton);
    QCOMPARE(w.c().Button2->text(), QStringLiteral("Abbruch"));
}

// The application object is created first, since widgets cannot exist without one, and is
// destroyed after the test object. The result of qExec() becomes the exit code, which is 0 only if
// no test failed.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestWindow test;
    return QTest::qExec(&test, argc, argv);
}
// The border between controls and drawing area is at x = 200. The first two rectangles end before
// it, at x = 199 and x = 159; the last runs from 150 to 249 and so touches both sides.
void TestWindow::exposeRebuildsOnlyForTheDrawingArea_data()
{
    QTest::addColumn<QRect>("exposed");
    QTest::addColumn<bool>("rebuilds");
    QTest::newRow("control column") << QRect(0, 0, 200, 690) << false;
    QTest::newRow("list only") << QRect(10, 400, 150, 200) << false;
    QTest::newRow("whole window") << QRect(0, 0, 894, 690) << true;
    QTest::newRow("drawing area corner") << QRect(850, 650, 20, 20) << true;
    QTest::newRow("across the border") << QRect(150, 100, 100, 100) << true;
}

void TestWindow::exposeRebuildsOnlyForTheDrawingArea()
{
    QFETCH(QRect, exposed);
    QFETCH(bool, rebuilds);
    auto w = shownWindow();
    QVERIFY(w);
    // Turned, so that a rebuild would show: it returns to the start orientation.
    drehen(w->testState(), 30, 10, 0);
    w->zeichnen(nullptr);
    const Vec3 turned = w->state().Vertices[0];
    const int before = w->handlerCalls().value("B1C");
    // Sent to the native window's handle, where the platform's own expose events arrive, with a
    // region chosen by the row.
    QExposeEvent expose{QRegion(exposed)};
    QApplication::sendEvent(w->windowHandle(), &expose);
    QTest::qWait(30);
    QCOMPARE(w->handlerCalls().value("B1C") - before, rebuilds ? 1 : 0);
    // An exact comparison is right here: without a rebuild nothing writes the vertex, so it keeps
    // the very same value.
    QCOMPARE(w->state().Vertices[0].x == turned.x, !rebuilds);
}

void TestWindow::hugeAreaDrawsOnlyWhatAScreenShows()
{
    auto w = shownWindow();
    QVERIFY(w);
    const QImage small = shownFrame(*w).copy();
    // Taken before the resize, which moves the centre in the state.
    const QPoint smallCentre(w->state().CenterX, w->state().CenterY);
    // Far larger than any screen; placed so that the centre of the drawing area is on screen.
    const QRect screen = w->screen()->virtualGeometry();
    w->resize(20002 + 200, 20002);
    // Puts the point (200 + 10001, 10001) of the window, the centre of the drawing area, on the
    // centre of the screen. The window's own corner then lies far outside it.
    w->move(screen.center() - QPoint(200 + 10001, 10001));
    QTest::qWait(50);
    const QImage frame = shownFrame(*w);
    QVERIFY(qint64(frame.width()) * frame.height() <= MaxFramePixels);
    QVERIFY(frame.width() <= screen.width() && frame.height() <= screen.height());
    QCOMPARE(w->state().CenterX, 10001);
    QCOMPARE(w->state().CenterY, 10001);
    // The part shown is the picture of the small area, moved to the new centre: the centres
    // differ by even numbers, so every vertex rounds alike.
    const QPoint origin = w->c().PB1->mapFromGlobal(screen.topLeft());
    // Leads from a pixel of the small picture to the same pixel of the large frame: add the
    // distance between the centres, then take off the box coordinate at which the frame begins.
    // With a small centre at x = 347 and an origin at x = 9000 the shift is 654, so 347 lands on
    // 1001, which is 10001 - 9000.
    const QPoint shift = QPoint(10001, 10001) - smallCentre - origin;
    // For the start size the differences are 347 - 10001 = -9654 and 345 - 10001 = -9656, both
    // even.
    QVERIFY((smallCentre.x() - 10001) % 2 == 0 && (smallCentre.y() - 10001) % 2 == 0);
    int compared = 0;
    for (int y = 0; y < small.height(); ++y)
        for (int x = 0; x < small.width(); ++x) {
            const QPoint at = QPoint(x, y) + shift;
            if (!frame.rect().contains(at))
                continue;
            QCOMPARE(frame.pixel(at), small.pixel(x, y));
            ++compared;
        }
    // Pixels outside the frame are skipped above, so this makes sure that enough were compared:
    // more than 119715 of the 478860 in a picture of 694 by 690.
    QVERIFY(compared > small.width() * small.height() / 4);
}

#include "tst_window.moc"
