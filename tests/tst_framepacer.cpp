// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Frames are merged to at most one per screen refresh, and the last change always reaches the
// screen within one refresh.
#include "ui/framepacer.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>

class TestFramePacer : public QObject
{
    Q_OBJECT

private slots:
    void quietRequestDrawsAtOnce();
    void burstIsMerged_data();
    void burstIsMerged();
    void drawnFrameCoversWaitingRequest();
    void windowShowsLastChangeWithinARefresh();
    void controlsChangedWhileAFrameWaitsArePaintedWithIt_data();
    void controlsChangedWhileAFrameWaitsArePaintedWithIt();
};

namespace {

// Counts a widget's paint events, and those that came while the window's next frame still waited
// for the screen refresh.
class PaintWatch : public QObject
{
public:
    PaintWatch(QWidget *watched, const TFpoly &window) : m_window(window)
    {
        watched->installEventFilter(this);
    }
    int paints = 0;
    int paintsWhileFrameWaits = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            if (m_window.frameWaitsForRefresh())
                ++paintsWhileFrameWaits;
        }
        return false;
    }

private:
    const TFpoly &m_window;
};

} // namespace

void TestFramePacer::quietRequestDrawsAtOnce()
{
    int frames = 0;
    FramePacer pacer([&frames] { ++frames; });
    pacer.setRefreshRate(60);
    pacer.request();
    QCOMPARE(frames, 1);
    QVERIFY(!pacer.isPending());
    QTest::qWait(40);
    pacer.request();
    QCOMPARE(frames, 2);
}

void TestFramePacer::burstIsMerged_data()
{
    QTest::addColumn<double>("hertz");
    QTest::newRow("60 Hz") << 60.0;
    QTest::newRow("144 Hz") << 144.0;
    QTest::newRow("30 Hz") << 30.0;
}

void TestFramePacer::burstIsMerged()
{
    QFETCH(double, hertz);
    int frames = 0;
    FramePacer pacer([&frames] { ++frames; });
    pacer.setRefreshRate(hertz);
    // A frame that waits is drawn within a refresh. A loaded machine delivers the pacer's timer
    // late, but this one, started after it and due later, just as late: it must find the frame
    // drawn.
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    int framesBefore = 0;
    int deadlines = 0;
    int late = 0;
    connect(&deadline, &QTimer::timeout, this, [&] {
        if (frames == framesBefore)
            ++late;
    });
    const int refreshMs = int(std::ceil(1000.0 / hertz)) + 1;
    QElapsedTimer clock;
    clock.start();
    int requests = 0;
    int merged = 0;
    // Requests every millisecond or so for half a second, and on until some came faster than the
    // refresh: on a busy machine the loop itself may be slower than that for a while.
    while (clock.elapsed() < 500 || ((deadlines < 5 || merged < 5) && clock.elapsed() < 20000)) {
        if (pacer.isPending())
            ++merged;
        pacer.request();
        ++requests;
        if (pacer.isPending() && !deadline.isActive()) {
            framesBefore = frames;
            ++deadlines;
            deadline.start(refreshMs);
        }
        QTest::qWait(1);
    }
    QTRY_VERIFY(!pacer.isPending() && !deadline.isActive());
    const double seconds = double(clock.elapsed()) / 1000.0;
    QVERIFY2(frames <= seconds * hertz + 2,
             qPrintable(QStringLiteral("%1 frames in %2 s").arg(frames).arg(seconds)));
    // Not merged away either: one frame per refresh while requests keep coming.
    QVERIFY2(
        deadlines >= 5 && merged >= 5,
        qPrintable(
            QStringLiteral("%1 frames waited, %2 requests merged").arg(deadlines).arg(merged)));
    QVERIFY2(
        late == 0,
        qPrintable(QStringLiteral("%1 of %2 waiting frames drawn late").arg(late).arg(deadlines)));
    QVERIFY(requests > frames);
}

void TestFramePacer::drawnFrameCoversWaitingRequest()
{
    int frames = 0;
    FramePacer pacer([&frames] { ++frames; });
    pacer.setRefreshRate(60);
    pacer.request();
    pacer.request(); // within the refresh: waits
    QVERIFY(pacer.isPending());
    pacer.drawn();
    QVERIFY(!pacer.isPending());
    QTest::qWait(40);
    QCOMPARE(frames, 1);
}

void TestFramePacer::windowShowsLastChangeWithinARefresh()
{
    auto w = shownWindow();
    QVERIFY(w);
    const int shown = w->framesShown();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < 50; ++i)
        w->Timer1Timer(w->c().Timer1);
    // Every tick turned the model; the frames were merged.
    QCOMPARE(w->framesDrawn() >= 50, true);
    QVERIFY(w->framesShown() - shown < 50);
    // Within about one refresh. A busy machine delivers timers late; this one, due after the
    // frame's, is delayed alike and so must find the frame drawn.
    bool checked = false;
    bool pendingThen = true;
    QTimer::singleShot(100, Qt::PreciseTimer, this, [&] {
        pendingThen = w->framePending();
        checked = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(checked, 20000);
    QVERIFY(!pendingThen);
    // What is shown is the model as the last tick left it.
    FrameBitmap bitmap;
    FrameComposer().compose(bitmap, w->state(),
                            {w->c().Panel6->size(), w->c().PB1->size(), DrawingMode::ColouredFaces,
                             w->c().Rx1->value()});
    QCOMPARE(shownFrame(*w), bitmap.image());
    QVERIFY(w->c().PB1->drawsOnScreen());
    QCOMPARE(w->c().PB1->grab().toImage().convertToFormat(QImage::Format_RGB32), bitmap.image());
}

using ControlChange = std::function<QWidget *(ObservedWindow &)>;
Q_DECLARE_METATYPE(ControlChange)

void TestFramePacer::controlsChangedWhileAFrameWaitsArePaintedWithIt_data()
{
    QTest::addColumn<ControlChange>("change");
    QTest::addColumn<bool>("areaShown");
    const ControlChange deformationTick = [](ObservedWindow &w) {
        w.Timer2Timer(w.c().Timer2);
        return w.c().Rx2->findChild<QLineEdit *>();
    };
    QTest::newRow("pyramid field at a deformation tick") << deformationTick << true;
    QTest::newRow("faces field") << ControlChange([](ObservedWindow &w) {
        w.c().Rx1->setValue(w.c().Rx1->value() - 1);
        return w.c().Rx1->findChild<QLineEdit *>();
    }) << true;
    QTest::newRow("rotation button's caption") << ControlChange([](ObservedWindow &w) {
        w.B2C(w.c().Button2);
        return static_cast<QWidget *>(w.c().Button2);
    }) << true;
    // The frame then paints nothing, and the field must not wait for it.
    QTest::newRow("drawing area hidden") << deformationTick << false;
}

void TestFramePacer::controlsChangedWhileAFrameWaitsArePaintedWithIt()
{
    QFETCH(ControlChange, change);
    QFETCH(bool, areaShown);
    auto w = shownWindow();
    QVERIFY(w);
    if (!areaShown)
        w->c().PB1->hide();
    QTRY_VERIFY_WITH_TIMEOUT(!w->frameWaitsForRefresh(), 5000);
    // Frames asked for back to back: the second waits for the next refresh (on a loaded machine
    // the first ones may come a refresh apart and draw at once).
    for (int i = 0; i < 100 && !w->frameWaitsForRefresh(); ++i)
        w->Timer1Timer(w->c().Timer1);
    QVERIFY(w->frameWaitsForRefresh());
    const int shown = w->framesShown();
    QWidget *control = change(*w);
    QVERIFY(control);
    const PaintWatch watch(control, *w);
    QTRY_VERIFY_WITH_TIMEOUT(watch.paints > 0, 5000);
    QCOMPARE(watch.paintsWhileFrameWaits, 0);
    QVERIFY(w->framesShown() > shown);
}

QTEST_MAIN(TestFramePacer)
#include "tst_framepacer.moc"
