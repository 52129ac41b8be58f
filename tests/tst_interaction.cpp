// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Every control of the main window driven as a user drives it: rotation, angle steps, dragging,
// the face count, the pyramid height, the deformation, markers, drawing modes and zoom.
#include "model/transforms.h"
#include "render/palette.h"
#include "ui/application.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The rotating part of the model: every vertex and face centre.
struct Model
{
    // Both lists keep the order they have in the state, so index i names the same vertex or face
    // in any two snapshots of one solid.
    std::vector<Vec3> vertices;
    std::vector<Vec3> centres;
};

// Takes a snapshot by value, so it stays as it is while the window goes on turning. Entries past
// VertexCount and FaceCount are left out.
Model modelOf(const PolyState &state)
{
    Model m;
    m.vertices.assign(state.Vertices.begin(), state.Vertices.begin() + state.VertexCount);
    for (int i = 0; i < state.FaceCount; ++i)
        m.centres.push_back(state.FaceInfo[i].Center);
    return m;
}

// Puts only positions back; counts, steps and flags of the state stay. The snapshot must come from
// the same solid, since the sizes are not compared here.
void restoreModel(PolyState &state, const Model &m)
{
    std::copy(m.vertices.begin(), m.vertices.end(), state.Vertices.begin());
    for (std::size_t i = 0; i < m.centres.size(); ++i)
        state.FaceInfo[i].Center = m.centres[i];
}

// Returns the largest difference in any single coordinate, over vertices and centres together.
// Snapshots of different size give infinity, which fails every check against a tolerance and keeps
// the loops below from indexing past the shorter list.
double maxDifference(const Model &a, const Model &b)
{
    if (a.vertices.size() != b.vertices.size() || a.centres.size() != b.centres.size())
        return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    const auto compare = [&worst](const std::vector<Vec3> &p, const std::vector<Vec3> &q) {
        for (std::size_t i = 0; i < p.size(); ++i) {
            worst = std::max({worst, std::abs(p[i].x - q[i].x), std::abs(p[i].y - q[i].y),
                              std::abs(p[i].z - q[i].z)});
        }
    };
    compare(a.vertices, b.vertices);
    compare(a.centres, b.centres);
    return worst;
}

// What `times` calls of drehen make of `from`, worked out on a copy of the state.
Model turned(const PolyState &state, const Model &from, double a, double b, double c, int times = 1)
{
    // The copy takes its counts from the window's state and its positions from `from`, so the turn
    // can be worked out after the window itself has already moved on.
    auto copy = std::make_unique<PolyState>(state);
    restoreModel(*copy, from);
    // The turn is repeated rather than done once with multiplied angles: turns in different planes
    // do not commute, so three small mixed turns are not one turn three times as large.
    for (int i = 0; i < times; ++i)
        drehen(*copy, a, b, c);
    return modelOf(*copy);
}

// Coordinates are a few hundred pixels; this is far below any real turn or zoom step.
constexpr double Tolerance = 1e-9;

// The frame the renderer makes of the current model, for comparison with what the window drew.
QImage composed(ObservedWindow &w, DrawingMode mode, int n)
{
    // Uses the window's actual panel and drawing area sizes, because the comparisons with the
    // window's frame are pixel for pixel. The deep copy outlives the local bitmap.
    FrameBitmap bitmap;
    FrameComposer().compose(bitmap, w.state(), {w.c().Panel6->size(), w.c().PB1->size(), mode, n});
    return bitmap.image().copy();
}

// Returns a deep copy, so a picture kept for later comparison cannot change when the window draws
// its next frame.
QImage lastFrame(const ObservedWindow &w)
{
    return shownFrame(w).copy();
}

// Counts exact matches only; a pixel of a nearly equal shade does not count. The rows are read as
// 32-bit pixels, so the frame must have such a format.
int pixelsOf(const QImage &frame, TColor colour)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        count += int(std::count(line, line + frame.width(), toRgb32(colour)));
    }
    return count;
}

// Gives the focus to a button instead of clicking it, so the field being edited sees a focus loss
// while the rotation stays as it was. The window has to be active for this to work.
void takeFocusAway(ObservedWindow &w)
{
    w.c().Button2->setFocus();
}

// Any field other than the first two is taken for SpinEdit3, so only the three angle fields may be
// passed.
double stepOf(const ObservedWindow &w, SpinEdit *field)
{
    if (field == w.c().SpinEdit1)
        return w.state().StepXY;
    return field == w.c().SpinEdit2 ? w.state().StepYZ : w.state().StepXZ;
}

// The index must be 0, 1 or 2, standing for the x-y, y-z and x-z step in that order. The test data
// tables use the same numbers.
SpinEdit *angleField(ObservedWindow &w, int index)
{
    return std::array<SpinEdit *, 3>{w.c().SpinEdit1, w.c().SpinEdit2,
                                     w.c().SpinEdit3}[std::size_t(index)];
}

// The pointer as the platform delivers it, through the window, so that Qt's routing (the
// implicit grab after a press) is part of what is tested. Positions are in PB1's pixels.
class Pointer
{
public:
    // Keeps a reference, so the window must outlive the pointer.
    explicit Pointer(ObservedWindow &w) : m_w(w) {}

    void press(Qt::MouseButton button, QPoint at)
    {
        QTest::mousePress(m_w.windowHandle(), button, {}, toWindow(at));
    }
    void move(QPoint at) { QTest::mouseMove(m_w.windowHandle(), toWindow(at)); }
    void release(Qt::MouseButton button, QPoint at)
    {
        QTest::mouseRelease(m_w.windowHandle(), button, {}, toWindow(at));
    }
    // The mapping is plain arithmetic and also holds outside PB1: (-1, 400) becomes the window
    // position one pixel left of the drawing area.
    QPoint toWindow(QPoint at) const { return m_w.c().PB1->mapTo(&m_w, at); }

private:
    ObservedWindow &m_w;
};

} // namespace

// Each test makes its own window, so no state passes from one to the next. The tests read the
// counters for drawn frames and handler calls before an action and compare them afterwards, which
// shows missing redraws as well as superfluous ones.
class TestInteraction : public QObject
{
    Q_OBJECT

private slots:
    void rotationSwitchAndTicks();
    void rotationWithAllStepsZero();
    void keyboardWorksTheSwitches();
    void stepChangeActsFromNextTick();
    // Qt Test calls a slot ending in _data first and then runs the slot of the same name once for
    // each row it added.
    void stepChangeWhileStoppedRedraws_data();
    void stepChangeWhileStoppedRedraws();
    void angleFieldTyping_data();
    void angleFieldTyping();

    void dragRotates_data();
    void dragRotates();
    void moveAtStoredPositionDrawsNothing();
    void otherButtonsStartNoDrag_data();
    void otherButtonsStartNoDrag();
    void otherButtonReleaseEndsDrag_data();
    void otherButtonReleaseEndsDrag();
    void dragLeavesDrawingArea();
    void secondPressOfDoubleClickRestartsDrag();

    void faceCountField_data();
    void faceCountField();
    void faceCountSilentDuringRebuild();

    void pyramidField_data();
    void pyramidField();

    void deformationSwitch_data();
    void deformationSwitch();
    void deformationWalk();
    void deformationAtLimitSetByHand();
    void deformationRealTicksAndRestart();
    void choosingSolidStopsAnimations();

    void markers_data();
    void markers();
    void radioButtons();
    void zoomButtons();
    void allAnimationsAtOnce();
};

// Lets the real timer run, so the number of ticks is not known beforehand. Everything is therefore
// checked against the count of ticks that did arrive.
void TestInteraction::rotationSwitchAndTicks()
{
    auto w = shownWindow();
    QVERIFY(w);
    const Model start = modelOf(w->state());
    const int frames = w->framesDrawn();
    const int rebuilds = calls(*w, "B1C");

    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Abbruch"));
    // The interval also tells whether the rotation is on: 1 while it runs, 0 once it is stopped.
    QCOMPARE(w->c().Timer1->interval(), 1);
    QVERIFY(w->c().Timer1->isTicking());
    QCOMPARE(w->framesDrawn(), frames); // switching on draws nothing
    QTRY_VERIFY_WITH_TIMEOUT(calls(*w, "Timer1Timer") >= 4, 3000);

    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Rotation"));
    QCOMPARE(w->c().Timer1->interval(), 0);
    // Read after the stop, because more ticks may have come between the wait above and the click.
    // Each of them must have drawn one frame and none may have rebuilt the solid.
    const int ticks = calls(*w, "Timer1Timer");
    QCOMPARE(w->framesDrawn(), frames + ticks);
    QCOMPARE(calls(*w, "B1C"), rebuilds);
    // Each tick turned a quarter degree in the x-y plane with the start-up steps.
    QVERIFY(maxDifference(modelOf(w->state()), turned(w->state(), start, 0.25, 0, 0, ticks)) <
            Tolerance);
    // Shows that the check above can tell tick counts apart. A quarter degree is about 0.0044
    // radians, which moves a point 100 pixels from the axis by roughly 0.4, far more than the
    // limit here.
    QVERIFY(maxDifference(modelOf(w->state()), turned(w->state(), start, 0.25, 0, 0, ticks + 1)) >
            1e-3);

    // At an interval of one millisecond a timer that was still running would tick many times
    // during this wait.
    QTest::qWait(80);
    QCOMPARE(calls(*w, "Timer1Timer"), ticks);
    QCOMPARE(w->framesDrawn(), frames + ticks);
}

// Switching on with three zero steps puts 0.25 into the x-z step so that something turns, while
// the field goes on showing 0. The test follows this hidden step until the field itself is
// changed.
void TestInteraction::rotationWithAllStepsZero()
{
    auto w = activeWindow();
    QVERIFY(w);
    // The x-y step is the only one that is not zero at start-up, so clearing this field makes all
    // three zero.
    typeInto(w->c().SpinEdit1, "0");
    QCOMPARE(w->state().StepXY, 0.0);
    QCOMPARE(w->state().StepYZ, 0.0);
    QCOMPARE(w->state().StepXZ, 0.0);

    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QCOMPARE(w->state().StepXZ, 0.25);
    QCOMPARE(w->c().SpinEdit3->text(), QStringLiteral("0"));
    Model before = modelOf(w->state());
    for (int i = 0; i < 3; ++i)
        w->Timer1Timer(w->c().Timer1);
    QVERIFY(maxDifference(modelOf(w->state()), turned(w->state(), before, 0, 0, 0.25, 3)) <
            Tolerance);

    // Stopped and started again it still turns in the x-z plane: the step was kept, not reset.
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QCOMPARE(w->state().StepXZ, 0.25);
    QCOMPARE(w->c().SpinEdit3->text(), QStringLiteral("0"));

    // Until the field itself changes: up and back down leaves a true zero step.
    QTest::keyClick(w->c().SpinEdit3, Qt::Key_Up);
    // A field value counts quarter degrees: 1 gives 0.25, which happens to equal the substituted
    // step. Only the second key press, to 2 and so 0.5, shows that the step follows the field
    // again.
    QCOMPARE(w->state().StepXZ, 0.25);
    QTest::keyClick(w->c().SpinEdit3, Qt::Key_Up);
    QCOMPARE(w->state().StepXZ, 0.5);
    QTest::keyClick(w->c().SpinEdit3, Qt::Key_Down);
    QTest::keyClick(w->c().SpinEdit3, Qt::Key_Down);
    // The rotation is still on here, so the substitute of 0.25 is applied at switching on and not
    // whenever the steps become zero.
    QCOMPARE(w->state().StepXZ, 0.0);
    before = modelOf(w->state());
    // A tick with zero steps still draws a frame but leaves each coordinate exactly as it was,
    // hence the comparison with 0.0 instead of a tolerance.
    const int frames = w->framesDrawn();
    w->Timer1Timer(w->c().Timer1);
    QCOMPARE(w->framesDrawn(), frames + 1);
    QCOMPARE(maxDifference(modelOf(w->state()), before), 0.0);
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
}

void TestInteraction::keyboardWorksTheSwitches()
{
    auto w = activeWindow();
    QVERIFY(w);
    // A key press reaches the button only through the focus, so the focus is set first and the
    // window must be active.
    w->c().Button2->setFocus();
    QTest::keyClick(w->c().Button2, Qt::Key_Space);
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Abbruch"));
    QVERIFY(w->c().Timer1->isTicking());
    QTest::keyClick(w->c().Button2, Qt::Key_Space);
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Rotation"));
    w->c().Button1->setFocus();
    QTest::keyClick(w->c().Button1, Qt::Key_Space);
    QVERIFY(w->c().Timer2->isEnabled());
    QTest::keyClick(w->c().Button1, Qt::Key_Space);
    QVERIFY(!w->c().Timer2->isEnabled());
    // Two key presses on each button must give two handler calls: one that came through twice
    // would have undone its own switch.
    QCOMPARE(calls(*w, "B2C"), 2);
    QCOMPARE(calls(*w, "D3C"), 2);
}

// Ticks are called directly here, so the model before and after the change of the step is known
// exactly.
void TestInteraction::stepChangeActsFromNextTick()
{
    auto w = activeWindow();
    QVERIFY(w);
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    w->Timer1Timer(w->c().Timer1);
    const Model afterFirst = modelOf(w->state());

    const int frames = w->framesDrawn();
    typeInto(w->c().SpinEdit2, "4");
    // Typing 4 gives 4 times 0.25, one degree per tick in the y-z plane. The x-y step must survive
    // the change of another field.
    QCOMPARE(w->state().StepYZ, 1.0);
    QCOMPARE(w->state().StepXY, 0.25);
    // Two redraws (emptied field, then "4"), both of the unchanged model.
    QCOMPARE(w->framesDrawn(), frames + 2);
    QCOMPARE(maxDifference(modelOf(w->state()), afterFirst), 0.0);

    w->Timer1Timer(w->c().Timer1);
    // The first tick after the change already turns with both steps, by a quarter degree in x-y
    // and one degree in y-z.
    QVERIFY(maxDifference(modelOf(w->state()), turned(w->state(), afterFirst, 0.25, 1.0, 0)) <
            Tolerance);
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
}

void TestInteraction::stepChangeWhileStoppedRedraws_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("key");
    QTest::addColumn<double>("step");
    // The fields start at 1, 0 and 0. One key press takes them to 2, -1 or 1, and a quarter of
    // that is the expected step.
    QTest::newRow("x up") << 0 << int(Qt::Key_Up) << 0.5;
    QTest::newRow("y down") << 1 << int(Qt::Key_Down) << -0.25;
    QTest::newRow("z up") << 2 << int(Qt::Key_Up) << 0.25;
}

void TestInteraction::stepChangeWhileStoppedRedraws()
{
    QFETCH(int, field);
    QFETCH(int, key);
    QFETCH(double, step);
    auto w = activeWindow();
    QVERIFY(w);
    // Turns the model away from its start position first. A redraw that rebuilt or reset the model
    // would then give a different picture and be noticed.
    drehen(w->testState(), 17, 5, 3);
    w->zeichnen(nullptr);
    const QImage before = lastFrame(*w);
    const Model model = modelOf(w->state());
    // Read after the explicit redraw above, so that only the frame caused by the key press is
    // counted.
    const int frames = w->framesDrawn();

    SpinEdit *edit = angleField(*w, field);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key(key));
    QCOMPARE(stepOf(*w, edit), step);
    QCOMPARE(w->framesDrawn(), frames + 1);
    QCOMPARE(lastFrame(*w), before);
    QCOMPARE(maxDifference(modelOf(w->state()), model), 0.0);
    QVERIFY(!w->c().Timer1->isTicking());
}

void TestInteraction::angleFieldTyping_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stepTyped");
    QTest::addColumn<QString>("textAfterFocusLoss");
    QTest::addColumn<double>("stepAfterFocusLoss");
    // Text that is no number counts as the lower limit of the field: -15 times 0.25 is -3.75.
    // Losing the focus leaves both the text and the step alone.
    QTest::newRow("x emptied") << 0 << "" << -3.75 << "" << -3.75;
    QTest::newRow("y emptied") << 1 << "" << -3.75 << "" << -3.75;
    QTest::newRow("z lone minus") << 2 << "-" << -3.75 << "-" << -3.75;
    // A number beyond the range acts at once, 99 times 0.25 being 24.75, and is cut to 15 and so
    // to 3.75 only when the focus leaves.
    QTest::newRow("x 99") << 0 << "99" << 24.75 << "15" << 3.75;
    QTest::newRow("y 99") << 1 << "99" << 24.75 << "15" << 3.75;
    QTest::newRow("z -99") << 2 << "-99" << -24.75 << "-15" << -3.75;
}

void TestInteraction::angleFieldTyping()
{
    QFETCH(int, field);
    QFETCH(QString, typed);
    QFETCH(double, stepTyped);
    QFETCH(QString, textAfterFocusLoss);
    QFETCH(double, stepAfterFocusLoss);
    auto w = activeWindow();
    QVERIFY(w);
    SpinEdit *edit = angleField(*w, field);
    // The start-up steps, with the typed one in place.
    std::array<double, 3> steps{0.25, 0.0, 0.0};
    // For the first field this replaces the start-up step of 0.25; for the other two that step
    // stays and turns the model along with the typed one.
    steps[std::size_t(field)] = stepTyped;

    typeInto(edit, typed);
    QCOMPARE(w->state().StepXY, steps[0]);
    QCOMPARE(w->state().StepYZ, steps[1]);
    QCOMPARE(w->state().StepXZ, steps[2]);
    // A typed step beyond the range turns by that much per tick until the field clamps it.
    const Model before = modelOf(w->state());
    // The handler turns the model even though the rotation is switched off, so the effect of the
    // typed step can be seen without the timer.
    w->Timer1Timer(w->c().Timer1);
    QVERIFY(maxDifference(modelOf(w->state()),
                          turned(w->state(), before, steps[0], steps[1], steps[2])) < Tolerance);

    // The field clamps its text when it loses the focus, and the clamped value must reach the step
    // as well, not only the display.
    takeFocusAway(*w);
    QCOMPARE(edit->text(), textAfterFocusLoss);
    QCOMPARE(stepOf(*w, edit), stepAfterFocusLoss);
}

void TestInteraction::dragRotates_data()
{
    QTest::addColumn<QPoint>("perMove");
    QTest::addColumn<double>("xy");
    QTest::addColumn<double>("yz");
    // One pixel turns by one degree, with the sign reversed: ten moves of one pixel to the right
    // add up to -10 in the x-y plane. Vertical moves act in the y-z plane in the same way.
    QTest::newRow("right") << QPoint(1, 0) << -10.0 << 0.0;
    QTest::newRow("down") << QPoint(0, 1) << 0.0 << -10.0;
    QTest::newRow("left") << QPoint(-1, 0) << 10.0 << 0.0;
    QTest::newRow("up") << QPoint(0, -1) << 0.0 << 10.0;
}

void TestInteraction::dragRotates()
{
    QFETCH(QPoint, perMove);
    QFETCH(double, xy);
    QFETCH(double, yz);
    auto w = shownWindow();
    QVERIFY(w);
    Pointer pointer(*w);
    const Model start = modelOf(w->state());
    const int frames = w->framesDrawn();
    QPoint at(300, 300);

    pointer.press(Qt::LeftButton, at);
    QVERIFY(w->state().Dragging);
    // The press stores its position as the reference for the first move. It must not draw, as
    // nothing has turned yet.
    QCOMPARE(QPoint(w->state().DragX, w->state().DragY), at);
    QCOMPARE(w->framesDrawn(), frames);
    for (int i = 0; i < 10; ++i) {
        at += perMove;
        pointer.move(at);
        // Each move turns by its distance from the stored position and then stores its own, so a
        // move of one pixel gives one small turn and one frame.
        QCOMPARE(w->framesDrawn(), frames + i + 1);
    }
    QCOMPARE(QPoint(w->state().DragX, w->state().DragY), at);
    pointer.release(Qt::LeftButton, at);
    QVERIFY(!w->state().Dragging);
    // The release clears the stored position too, so nothing of this drag is left for the next
    // one.
    QCOMPARE(QPoint(w->state().DragX, w->state().DragY), QPoint(0, 0));

    // Ten one-degree turns add up to the ten-degree turn, but for rounding.
    QVERIFY(maxDifference(modelOf(w->state()), turned(w->state(), start, xy, yz, 0)) < Tolerance);
    // Keeps the test from passing with a model that never moved.
    QVERIFY(maxDifference(modelOf(w->state()), start) > 1.0);
    // Moves after the release turn nothing.
    pointer.move(at + QPoint(5, 5));
    QCOMPARE(w->framesDrawn(), frames + 10);
}

// A move turns by the distance from the stored position. At a distance of zero the handler must
// leave both the model and the screen alone.
void TestInteraction::moveAtStoredPositionDrawsNothing()
{
    auto w = shownWindow();
    QVERIFY(w);
    Pointer pointer(*w);
    pointer.press(Qt::LeftButton, {200, 200});
    pointer.move({203, 201});
    // Counted after the first move, which turned the model and stored (203, 201).
    const int frames = w->framesDrawn();
    const int moves = calls(*w, "PB1MM");
    const Model model = modelOf(w->state());
    // Straight to the widget: the platform layer may drop a move that goes nowhere.
    QTest::mouseMove(w->c().PB1, {203, 201});
    // Proves that the move arrived; without this the unchanged frame count could simply mean that
    // no event was delivered.
    QCOMPARE(calls(*w, "PB1MM"), moves + 1);
    QCOMPARE(w->framesDrawn(), frames);
    QCOMPARE(maxDifference(modelOf(w->state()), model), 0.0);
    pointer.release(Qt::LeftButton, {203, 201});
}

void TestInteraction::otherButtonsStartNoDrag_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("right") << Qt::RightButton;
    QTest::newRow("middle") << Qt::MiddleButton;
}

void TestInteraction::otherButtonsStartNoDrag()
{
    QFETCH(Qt::MouseButton, button);
    auto w = shownWindow();
    QVERIFY(w);
    Pointer pointer(*w);
    const int frames = w->framesDrawn();
    pointer.press(button, {300, 300});
    // The handler does run for these buttons, so it is the handler that has to turn them down.
    QCOMPARE(calls(*w, "PB1MD"), 1);
    QVERIFY(!w->state().Dragging);
    for (int i = 1; i <= 10; ++i)
        pointer.move({300 + i, 300 + i});
    QCOMPARE(w->framesDrawn(), frames);
    pointer.release(button, {310, 310});
    QVERIFY(!w->state().Dragging);
    QCOMPARE(w->framesDrawn(), frames);
}

void TestInteraction::otherButtonReleaseEndsDrag_data()
{
    // Needs the same two buttons as the test above and therefore shares its rows.
    otherButtonsStartNoDrag_data();
}

void TestInteraction::otherButtonReleaseEndsDrag()
{
    QFETCH(Qt::MouseButton, button);
    auto w = shownWindow();
    QVERIFY(w);
    Pointer pointer(*w);
    const int frames = w->framesDrawn();
    pointer.press(Qt::LeftButton, {300, 300});
    pointer.move({302, 300});
    pointer.move({304, 300});
    // Two moves, two frames: the drag was really going on before the other button came into play.
    QCOMPARE(w->framesDrawn(), frames + 2);

    // The second press leaves the drag as it is; its release ends it.
    pointer.press(button, {304, 300});
    QVERIFY(w->state().Dragging);
    pointer.release(button, {304, 300});
    QVERIFY(!w->state().Dragging);
    QCOMPARE(QPoint(w->state().DragX, w->state().DragY), QPoint(0, 0));
    const Model model = modelOf(w->state());
    // The left button is still held down during these moves, but the drag is over and they must
    // not turn anything.
    for (int i = 1; i <= 5; ++i)
        pointer.move({304 + i, 300});
    QCOMPARE(w->framesDrawn(), frames + 2);
    QCOMPARE(maxDifference(modelOf(w->state()), model), 0.0);
    // Ends the first press, so the left press that follows starts with all buttons up.
    pointer.release(Qt::LeftButton, {309, 300});

    // The next left press starts a fresh drag from its own position.
    pointer.press(Qt::LeftButton, {100, 100});
    pointer.move({101, 100});
    QCOMPARE(w->framesDrawn(), frames + 3);
    // One pixel to the right gives one degree. Had the move been measured from the cleared
    // position (0, 0), the turn would have been 101 degrees in x-y and 100 in y-z.
    QVERIFY(maxDifference(modelOf(w->state()), turned(w->state(), model, -1, 0, 0)) < Tolerance);
    pointer.release(Qt::LeftButton, {101, 100});
}

// A pressed button ties the pointer to the widget that got the press. Moves and the release go to
// the drawing area wherever they happen, and the button under the pointer hears nothing of them.
void TestInteraction::dragLeavesDrawingArea()
{
    auto w = shownWindow();
    QVERIFY(w);
    Pointer pointer(*w);
    const int frames = w->framesDrawn();
    pointer.press(Qt::LeftButton, {5, 400});
    // Over the left column and the deformation button: the drawing area still gets the moves,
    // in its own (negative) coordinates.
    const QPoint overButton1 =
        w->c().PB1->mapFrom(w.get(), w->c().Button1->mapTo(w.get(), QPoint(60, 12)));
    // Checks what the test rests on: Button1 lies to the left of the drawing area.
    QVERIFY(overButton1.x() < 0);
    pointer.move({-1, 400});
    pointer.move({-1, 300});
    pointer.move(overButton1);
    QCOMPARE(w->framesDrawn(), frames + 3);
    QCOMPARE(QPoint(w->state().DragX, w->state().DragY), overButton1);
    pointer.release(Qt::LeftButton, overButton1);
    QVERIFY(!w->state().Dragging);
    // The release went to the drawing area and ended the drag. The deformation button saw neither
    // press nor release, so its handler never ran and its timer stayed off.
    QCOMPARE(calls(*w, "PB1MU"), 1);
    QCOMPARE(calls(*w, "D3C"), 0);
    QVERIFY(!w->c().Timer2->isEnabled());
    pointer.move({300, 300});
    QCOMPARE(w->framesDrawn(), frames + 3);
}

// Events go straight to the widget here, so the double click arrives exactly as sent. If only
// ordinary presses started a drag, holding the button after a quick second press would do nothing.
void TestInteraction::secondPressOfDoubleClickRestartsDrag()
{
    auto w = shownWindow();
    QVERIFY(w);
    QTest::mouseClick(w->c().PB1, Qt::LeftButton, {}, {100, 100});
    QVERIFY(!w->state().Dragging);
    // Qt reports the second press of a double click as an event of its own.
    QTest::mouseDClick(w->c().PB1, Qt::LeftButton, {}, {120, 130});
    // The button counts as held after the double click, and its own position (120, 130) replaces
    // that of the first click.
    QVERIFY(w->state().Dragging);
    QCOMPARE(QPoint(w->state().DragX, w->state().DragY), QPoint(120, 130));
    const Model model = modelOf(w->state());
    QTest::mouseMove(w->c().PB1, {118, 130});
    // From 120 to 118 is two pixels to the left, which turns by plus two degrees.
    QVERIFY(maxDifference(modelOf(w->state()), turned(w->state(), model, 2, 0, 0)) < Tolerance);
    QTest::mouseRelease(w->c().PB1, Qt::LeftButton, {}, {118, 130});
    QVERIFY(!w->state().Dragging);
}

void TestInteraction::faceCountField_data()
{
    QTest::addColumn<QString>("solid");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("facesTyped"); // -1: all of them
    QTest::addColumn<QString>("textAfterFocusLoss");
    QTest::addColumn<int>("facesAfterFocusLoss");
    const QString first = QString::fromUtf8("Abgeschrägtes Dodekaeder");
    // The first solid has 300 faces and the tetrahedron 12. A larger number draws all of them, and
    // the text is cut to that count once the focus leaves.
    QTest::newRow("one above") << first << "301" << -1 << "300" << -1;
    QTest::newRow("far above") << first << "99999" << -1 << "300" << -1;
    QTest::newRow("tetrahedron above") << "Tetraeder"
                                       << "13" << -1 << "12" << -1;
    QTest::newRow("largest int") << "Tetraeder"
                                 << "2147483647" << -1 << "12" << -1;
    // An empty field counts as the lower limit, one face. The next row behaves alike because its
    // number does not fit into an int; both texts stay after the focus is lost.
    QTest::newRow("emptied") << first << "" << 1 << "" << 1;
    QTest::newRow("not a number") << first << "99999999999" << 1 << "99999999999" << 1;
    // Zero and negative numbers draw no face at all while they are being typed. Leaving the field
    // raises the text to 1, and then one face appears.
    QTest::newRow("zero") << first << "0" << 0 << "1" << 1;
    QTest::newRow("negative") << "Tetraeder"
                              << "-5" << 0 << "1" << 1;
    QTest::newRow("within") << first << "17" << 17 << "17" << 17;
}

void TestInteraction::faceCountField()
{
    QFETCH(QString, solid);
    QFETCH(QString, typed);
    QFETCH(int, facesTyped);
    QFETCH(QString, textAfterFocusLoss);
    QFETCH(int, facesAfterFocusLoss);
    auto w = activeWindow();
    QVERIFY(w);
    // Picks a solid only when another one is shown, since a solid freshly built has all its faces
    // on.
    if (w->c().LB1->currentItem()->text() != solid)
        clickEntry(*w, solid);
    const QImage all = lastFrame(*w);
    // Confirms the starting point: before anything is typed, the frame holds the full number of
    // faces.
    QCOMPARE(all, composed(*w, DrawingMode::ColouredFaces, w->state().FaceCount));
    // Asks the state for the face count on each call, so that -1 means all faces of the solid
    // chosen in this row.
    const auto expected = [&](int faces) {
        return composed(*w, DrawingMode::ColouredFaces, faces < 0 ? w->state().FaceCount : faces);
    };

    typeInto(w->c().Rx1, typed);
    QCOMPARE(lastFrame(*w), expected(facesTyped));

    const int frames = w->framesDrawn();
    takeFocusAway(*w);
    QCOMPARE(w->c().Rx1->text(), textAfterFocusLoss);
    // Leaving the field draws only when it corrects the text: 301 becomes 300 and costs one frame,
    // 17 stays and costs none.
    QCOMPARE(w->framesDrawn(), frames + (textAfterFocusLoss == typed ? 0 : 1));
    QCOMPARE(lastFrame(*w), expected(facesAfterFocusLoss));
}

// A rebuild writes the full face count into the field, which sets off the field's change handler.
// That handler must not draw then, or every choice of a solid would cost two frames.
void TestInteraction::faceCountSilentDuringRebuild()
{
    auto w = activeWindow();
    QVERIFY(w);
    typeInto(w->c().Rx1, "5");
    QCOMPARE(w->c().Rx1->value(), 5);
    int frames = w->framesDrawn();
    int changes = calls(*w, "Rx1Change");

    clickEntry(*w, QStringLiteral("Tetraeder"));
    QCOMPARE(w->c().Rx1->text(), QStringLiteral("12"));
    QVERIFY(calls(*w, "Rx1Change") > changes); // it ran, and stayed silent
    // One frame for the whole rebuild, although the field changed from 5 to 12 on the way.
    QCOMPARE(w->framesDrawn(), frames + 1);

    // A repaint asked for by the window system rebuilds the same way.
    typeInto(w->c().Rx1, "3");
    frames = w->framesDrawn();
    changes = calls(*w, "Rx1Change");
    w->c().PB1->requestRebuild();
    // The rebuild may come later than the request, so the test waits for it. The field going from
    // 3 back to 12 is the sign that it has happened.
    QTRY_COMPARE(w->c().Rx1->text(), QStringLiteral("12"));
    QVERIFY(calls(*w, "Rx1Change") > changes);
    QCOMPARE(w->framesDrawn(), frames + 1);
}

void TestInteraction::pyramidField_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("factorTyped");
    QTest::addColumn<QString>("textAfterFocusLoss");
    QTest::addColumn<double>("factorAfterFocusLoss");
    QTest::newRow("120") << "120" << 1.2 << "120" << 1.2;
    QTest::newRow("200") << "200" << 2.0 << "200" << 2.0;
    // The factor is the typed number divided by 100. As with the other fields, a number out of
    // range acts until the focus leaves and is clamped then.
    QTest::newRow("above range") << "250" << 2.5 << "200" << 2.0;
    // An empty field counts as its lower limit, -50, and keeps doing so after the focus is lost.
    QTest::newRow("emptied") << "" << -0.5 << "" << -0.5;
    QTest::newRow("-50") << "-50" << -0.5 << "-50" << -0.5;
    // At -100 the term 1 + k would be zero and every apex would fall into the origin, with no
    // direction left to move it back along. The factor therefore stops at -0.99, which keeps a
    // hundredth of the height.
    QTest::newRow("-100") << "-100" << -0.99 << "-50" << -0.5;
    QTest::newRow("-101") << "-101" << -0.99 << "-50" << -0.5;
    QTest::newRow("-1000") << "-1000" << -0.99 << "-50" << -0.5;
}

void TestInteraction::pyramidField()
{
    QFETCH(QString, typed);
    QFETCH(double, factorTyped);
    QFETCH(QString, textAfterFocusLoss);
    QFETCH(double, factorAfterFocusLoss);
    auto w = activeWindow();
    QVERIFY(w);
    const Model start = modelOf(w->state());
    // Vertices below this index belong to the solid itself; the apexes of the pyramids follow
    // them.
    const int base = w->state().BaseVertexCount;
    const int frames = w->framesDrawn();
    // The divisor 1.5 below is 1 plus this starting factor, so the expected positions hold only if
    // it is 0.5.
    QCOMPARE(w->state().BuildFactor, 0.5);

    // Apexes stand at (1 + k) times their face centre; against the start they scale by
    // (1 + k) / 1.5, the catalogue vertices stay.
    const auto apexesAt = [&](double factor) {
        const Model now = modelOf(w->state());
        double worst = 0.0;
        for (int i = 0; i < w->state().VertexCount; ++i) {
            const Vec3 &v = now.vertices[std::size_t(i)];
            const Vec3 &s = start.vertices[std::size_t(i)];
            // A factor of 2.0 gives 3.0 / 1.5, so each apex stands twice as far out as at the
            // start; -0.99 gives 0.01 / 1.5.
            const double scale = i < base ? 1.0 : (1.0 + factor) / 1.5;
            // Has to be tested separately: comparisons with NaN are false, so std::max would pass
            // over such a difference and the check would succeed.
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
                return false;
            worst = std::max({worst, std::abs(v.x - s.x * scale), std::abs(v.y - s.y * scale),
                              std::abs(v.z - s.z * scale)});
        }
        return worst < Tolerance;
    };

    typeInto(w->c().Rx2, typed);
    QCOMPARE(w->state().BuildFactor, factorTyped);
    QVERIFY(apexesAt(factorTyped));
    // One frame per change of the text: the emptied field, then each keystroke.
    QCOMPARE(w->framesDrawn(), frames + 1 + int(typed.size()));
    QCOMPARE(lastFrame(*w), composed(*w, DrawingMode::ColouredFaces, w->state().FaceCount));

    takeFocusAway(*w);
    QCOMPARE(w->c().Rx2->text(), textAfterFocusLoss);
    QCOMPARE(w->state().BuildFactor, factorAfterFocusLoss);
    QVERIFY(apexesAt(factorAfterFocusLoss));

    // Back on a valid value the pyramids are where a fresh height change puts them.
    typeInto(w->c().Rx2, "30");
    QCOMPARE(w->state().BuildFactor, 0.3);
    QVERIFY(apexesAt(0.3));
}

void TestInteraction::deformationSwitch_data()
{
    QTest::addColumn<bool>("shrinking");
    QTest::newRow("rising") << false;
    QTest::newRow("falling") << true;
}

void TestInteraction::deformationSwitch()
{
    QFETCH(bool, shrinking);
    auto w = shownWindow();
    QVERIFY(w);
    // Sets the direction directly, as reaching the falling one by ticks would first take a walk up
    // to the limit.
    w->testState().Shrinking = shrinking;
    const int frames = w->framesDrawn();
    const int rotation = w->c().Timer1->interval();

    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    QVERIFY(w->c().Timer2->isEnabled() && w->c().Timer2->isTicking());
    QCOMPARE(w->c().Timer2->interval(), 20);
    // Unlike the rotation button, this one keeps its caption in both states, so only the timer
    // tells whether the deformation is on.
    QCOMPARE(w->c().Button1->text(), QStringLiteral("stetige Verformung"));
    QCOMPARE(w->state().Shrinking, shrinking);
    QCOMPARE(w->framesDrawn(), frames);
    // The two animations are switched independently of each other.
    QCOMPARE(w->c().Timer1->interval(), rotation);

    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    QVERIFY(!w->c().Timer2->isEnabled() && !w->c().Timer2->isTicking());
    QCOMPARE(w->c().Button1->text(), QStringLiteral("stetige Verformung"));
    QCOMPARE(w->state().Shrinking, shrinking);
    QCOMPARE(w->framesDrawn(), frames);
}

// Follows the height one percent per tick from 50 up to 200, down to -50 and up to 200 again. The
// ticks are called directly, so their number is exact.
void TestInteraction::deformationWalk()
{
    auto w = shownWindow();
    QVERIFY(w);
    // Few faces keep the 650 frames quick; the walk does not depend on the solid.
    clickEntry(*w, QStringLiteral("Tetraeder"));
    QCOMPARE(w->c().Rx2->value(), 50);
    // The legs take 150, 250 and 250 ticks. Tick 150 gives 200, tick 151 gives 199, tick 400 gives
    // -50 and tick 650 is back at 200.
    const auto expectedAfter = [](int tick) {
        if (tick <= 150)
            return 50 + tick;
        if (tick <= 400)
            return 200 - (tick - 150);
        return -50 + (tick - 400);
    };
    // The direction flips in the very tick that reaches a limit: after tick 150 the field shows
    // 200 and is already falling, after tick 400 it shows -50 and is rising.
    const auto fallingAfter = [](int tick) { return (tick >= 150 && tick < 400) || tick >= 650; };
    const int frames = w->framesDrawn();
    for (int tick = 1; tick <= 650; ++tick) {
        w->Timer2Timer(w->c().Timer2);
        // Value, direction, factor and frame count are checked together after each tick, so a
        // failure names the first tick that went wrong.
        if (w->c().Rx2->value() != expectedAfter(tick) ||
            w->state().Shrinking != fallingAfter(tick) ||
            w->state().BuildFactor != expectedAfter(tick) / 100.0 ||
            w->framesDrawn() != frames + tick) {
            QFAIL(qPrintable(QStringLiteral("tick %1: Rx2 %2, falling %3, factor %4, frames %5")
                                 .arg(tick)
                                 .arg(w->c().Rx2->value())
                                 .arg(w->state().Shrinking)
                                 .arg(w->state().BuildFactor)
                                 .arg(w->framesDrawn() - frames)));
        }
    }
    QCOMPARE(w->c().Rx2->value(), 200);
    QVERIFY(w->state().Shrinking);
}

// A limit that is typed does not turn the direction; the next tick has to notice it. That tick
// changes only the direction, and the walk starts moving one tick later.
void TestInteraction::deformationAtLimitSetByHand()
{
    auto w = activeWindow();
    QVERIFY(w);
    typeInto(w->c().Rx2, "200");
    QVERIFY(!w->state().Shrinking);
    const int frames = w->framesDrawn();
    const int changes = calls(*w, "Rx2Change");
    const Model model = modelOf(w->state());

    w->Timer2Timer(w->c().Timer2);
    QCOMPARE(w->c().Rx2->text(), QStringLiteral("200"));
    QVERIFY(w->state().Shrinking);
    // The value stayed at 200, so the field reported no change, and without a change there is
    // neither a new height nor a frame.
    QCOMPARE(w->framesDrawn(), frames);
    QCOMPARE(calls(*w, "Rx2Change"), changes);
    QCOMPARE(maxDifference(modelOf(w->state()), model), 0.0);

    w->Timer2Timer(w->c().Timer2);
    QCOMPARE(w->c().Rx2->value(), 199);
    QCOMPARE(w->framesDrawn(), frames + 1);
    QCOMPARE(w->state().BuildFactor, 1.99);

    // Held outside the range, the first tick clamps and the walk goes on from the limit.
    typeInto(w->c().Rx2, "-300");
    w->Timer2Timer(w->c().Timer2);
    QCOMPARE(w->c().Rx2->value(), -50);
    // The direction was falling when -300 was typed. The clamping tick turns it as well, otherwise
    // the next tick would press against the limit again.
    QVERIFY(!w->state().Shrinking);
    w->Timer2Timer(w->c().Timer2);
    QCOMPARE(w->c().Rx2->value(), -49);
}

void TestInteraction::deformationRealTicksAndRestart()
{
    auto w = shownWindow();
    QVERIFY(w);
    const int frames = w->framesDrawn();
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    // Four ticks of 20 milliseconds are enough to see that the timer runs; the long limit is for a
    // slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(w->c().Rx2->value() >= 54, 3000);
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    const int ticks = calls(*w, "Timer2Timer");
    const int stoppedAt = w->c().Rx2->value();
    // The count is taken after the stop, so each tick that arrived must show as one percent and
    // one frame, however many there were.
    QCOMPARE(stoppedAt, 50 + ticks);
    QCOMPARE(w->framesDrawn(), frames + ticks);
    // Three timer intervals, time enough for a tick that should no longer come.
    QTest::qWait(60);
    QCOMPARE(w->c().Rx2->value(), stoppedAt);

    // Off and on again it goes on from where it stood, in the same direction.
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(w->c().Rx2->value() >= stoppedAt + 2, 3000);
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    // The call counter covers both runs, so the sum holds only if the restart neither lost a step
    // nor went back to 50.
    QCOMPARE(w->c().Rx2->value(), 50 + calls(*w, "Timer2Timer"));
    QVERIFY(!w->state().Shrinking);
}

// Choosing a solid stops both timers, yet the height and its direction belong to the user's
// settings and carry over to the new solid.
void TestInteraction::choosingSolidStopsAnimations()
{
    auto w = activeWindow();
    QVERIFY(w);
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    // Turn the walk to falling, so that keeping the direction shows.
    typeInto(w->c().Rx2, "200");
    // The first of the three ticks only turns the direction at 200; the other two go down to 199
    // and 198.
    w->Timer2Timer(w->c().Timer2);
    w->Timer2Timer(w->c().Timer2);
    w->Timer2Timer(w->c().Timer2);
    QCOMPARE(w->c().Rx2->value(), 198);
    QVERIFY(w->state().Shrinking);
    w->Timer1Timer(w->c().Timer1);

    clickEntry(*w, QStringLiteral("Tetraeder"));
    QVERIFY(!w->c().Timer1->isTicking() && w->c().Timer1->interval() == 0);
    QVERIFY(!w->c().Timer2->isEnabled());
    QCOMPARE(w->c().Button2->text(), QStringLiteral("Rotation"));
    QCOMPARE(w->state().FaceCount, 12);
    // The new solid is built with the current height of 198 percent, not with the start-up value
    // of 50.
    QCOMPARE(w->state().BuildFactor, 1.98);
    QCOMPARE(w->c().Rx2->value(), 198);
    QVERIFY(w->state().Shrinking);

    // Ticks before the choice are in the counter already, so the continued walk is measured from
    // here.
    const int ticks = calls(*w, "Timer2Timer");
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(calls(*w, "Timer2Timer") > ticks, 3000);
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    QCOMPARE(w->c().Rx2->value(), 198 - (calls(*w, "Timer2Timer") - ticks));
    QVERIFY(w->c().Rx2->value() < 198);
}

void TestInteraction::markers_data()
{
    QTest::addColumn<int>("mode");
    // The mode is stored as an int and later used as an index, so the three enumerators have to be
    // 0, 1 and 2 in this order.
    QTest::newRow("edge model") << int(DrawingMode::EdgeModel);
    QTest::newRow("hidden edges") << int(DrawingMode::HiddenEdges);
    QTest::newRow("coloured faces") << int(DrawingMode::ColouredFaces);
}

void TestInteraction::markers()
{
    QFETCH(int, mode);
    auto w = shownWindow();
    QVERIFY(w);
    // The buttons stand in the order of the mode values: R5 for the edge model, R2 for hidden
    // edges, R4 for coloured faces.
    QRadioButton *radio =
        std::array<QRadioButton *, 3>{w->c().R5, w->c().R2, w->c().R4}[std::size_t(mode)];
    // One of the buttons is checked already when the window opens and needs no click.
    if (!radio->isChecked())
        QTest::mouseClick(radio, Qt::LeftButton);
    QCOMPARE(int(w->drawingMode()), mode);
    const QImage plain = lastFrame(*w);
    const int frames = w->framesDrawn();

    QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    QVERIFY(w->c().CB2->isChecked() && w->state().ShowPoints);
    QCOMPARE(w->framesDrawn(), frames + 1);
    const QImage marked = lastFrame(*w);
    // Every vertex in front gets a marker of a few dozen yellow pixels.
    QVERIFY2(pixelsOf(marked, clYellow) >
                 pixelsOf(plain, clYellow) + 20 * w->state().BaseVertexCount,
             qPrintable(QStringLiteral("%1 -> %2")
                            .arg(pixelsOf(plain, clYellow))
                            .arg(pixelsOf(marked, clYellow))));
    QCOMPARE(marked, composed(*w, DrawingMode(mode), w->state().FaceCount));

    QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    QVERIFY(!w->c().CB2->isChecked() && !w->state().ShowPoints);
    QCOMPARE(w->framesDrawn(), frames + 2);
    // Switching the markers off must give the very same picture, with nothing left over from them.
    QCOMPARE(lastFrame(*w), plain);
}

void TestInteraction::radioButtons()
{
    auto w = shownWindow();
    QVERIFY(w);
    // Turns the model without drawing it, so a redraw at the wrong moment would show in the frame
    // counter and in the picture.
    drehen(w->testState(), 10, 20, 30);
    int frames = w->framesDrawn();
    const int drawn = calls(*w, "zeichnen");

    // R4 is checked from the start, and clicking a checked radio button changes nothing.
    QTest::mouseClick(w->c().R4, Qt::LeftButton);
    QVERIFY(w->c().R4->isChecked());
    QCOMPARE(w->framesDrawn(), frames);
    QCOMPARE(calls(*w, "zeichnen"), drawn);

    // Begins with a mode other than the current one and ends at the starting mode, so each first
    // click is a real change.
    const struct
    {
        QRadioButton *radio;
        DrawingMode mode;
    } steps[] = {{w->c().R5, DrawingMode::EdgeModel},
                 {w->c().R2, DrawingMode::HiddenEdges},
                 {w->c().R4, DrawingMode::ColouredFaces}};
    QList<QImage> seen;
    for (const auto &step : steps) {
        QTest::mouseClick(step.radio, Qt::LeftButton);
        QCOMPARE(w->framesDrawn(), ++frames);
        QCOMPARE(int(w->drawingMode()), int(step.mode));
        QCOMPARE(lastFrame(*w), composed(*w, step.mode, w->state().FaceCount));
        // The three modes must look different from one another; otherwise the comparison above
        // would not show which of them was drawn.
        QVERIFY(!seen.contains(lastFrame(*w)));
        seen << lastFrame(*w);
        // The same button once more: nothing.
        QTest::mouseClick(step.radio, Qt::LeftButton);
        QCOMPARE(w->framesDrawn(), frames);
    }
}

void TestInteraction::zoomButtons()
{
    auto w = shownWindow();
    QVERIFY(w);
    const Model start = modelOf(w->state());
    // Only the vertices are scaled. The centres are compared as well and must therefore stay as
    // they were at the start, whatever the zoom.
    const auto scaledBy = [&](double factor) {
        Model expected = start;
        for (Vec3 &v : expected.vertices)
            v = {v.x * factor, v.y * factor, v.z * factor};
        return maxDifference(modelOf(w->state()), expected) < Tolerance;
    };
    int frames = w->framesDrawn();

    QTest::mouseClick(w->c().S2, Qt::LeftButton);
    // One step multiplies by 1.1, and 150 becomes 165. The product is not exact in binary, hence
    // the tolerance.
    QVERIFY(std::abs(w->state().Zoom - 165.0) < Tolerance);
    QVERIFY(scaledBy(1.1));
    QCOMPARE(w->framesDrawn(), ++frames);
    QCOMPARE(lastFrame(*w), composed(*w, DrawingMode::ColouredFaces, w->state().FaceCount));

    QTest::mouseClick(w->c().S3, Qt::LeftButton);
    QVERIFY(std::abs(w->state().Zoom - 150.0) < Tolerance);
    QVERIFY(scaledBy(1.0));
    QCOMPARE(w->framesDrawn(), ++frames);

    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(w->c().S3, Qt::LeftButton);
    QTest::mouseClick(w->c().S2, Qt::LeftButton);
    frames += 4;
    // Three steps out and one in leave two steps out: 150 divided by 1.1 twice, about 123.97.
    QVERIFY(std::abs(w->state().Zoom - 150.0 / 1.21) < Tolerance);
    QTest::mouseClick(w->c().S1, Qt::LeftButton);
    // Compared exactly, since the reset button sets the value instead of multiplying back. The
    // vertices were scaled in steps and are checked with the tolerance.
    QCOMPARE(w->state().Zoom, 150.0);
    QVERIFY(scaledBy(1.0));
    QCOMPARE(w->framesDrawn(), ++frames);
    // The zoom carries over into the next rebuild.
    QTest::mouseClick(w->c().S2, Qt::LeftButton);
    clickEntry(*w, QStringLiteral("Oktaeder"));
    QVERIFY(std::abs(w->state().Zoom - 165.0) < Tolerance);
}

// Rotation, deformation and dragging share one model and one event loop. The test checks that no
// tick or move is lost and that none draws twice.
void TestInteraction::allAnimationsAtOnce()
{
    auto w = shownWindow();
    QVERIFY(w);
    Pointer pointer(*w);
    const int frames = w->framesDrawn();
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    pointer.press(Qt::LeftButton, {300, 300});
    int moves = 0;
    for (int i = 1; i <= 30; ++i) {
        // The x position grows with every move, while i / 2 in whole numbers changes y only at
        // every second one. So no move repeats the stored position, and each one draws.
        pointer.move({300 + i, 300 + i / 2});
        ++moves;
        // Runs the event loop between the moves, which is when both timers get to tick.
        QTest::qWait(8);
    }
    pointer.release(Qt::LeftButton, {330, 315});
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);

    const int rotationTicks = calls(*w, "Timer1Timer");
    const int deformationTicks = calls(*w, "Timer2Timer");
    QVERIFY(rotationTicks > 0);
    QVERIFY(deformationTicks > 0);
    // Each tick changed the field, so the walk did not stall at a limit during this time.
    QCOMPARE(calls(*w, "Rx2Change"), deformationTicks);
    QCOMPARE(calls(*w, "B1C"), 1);
    // Every tick and every move accounts for exactly one frame; switching the animations and
    // pressing or releasing the button add none.
    QCOMPARE(w->framesDrawn(), frames + rotationTicks + deformationTicks + moves);
    QCOMPARE(w->c().Rx2->value(), 50 + deformationTicks);
    // A long mixture of turns and height changes must leave no coordinate infinite or undefined.
    for (int i = 0; i < w->state().VertexCount; ++i)
        QVERIFY(std::isfinite(w->state().Vertices[i].x) && std::isfinite(w->state().Vertices[i].y));
}

// Written out because the window tests run under the program's own Application class, whereas the
// QTEST_MAIN macro would create a standard Qt one. It has to exist before the first widget does.
int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestInteraction test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_interaction.moc"
