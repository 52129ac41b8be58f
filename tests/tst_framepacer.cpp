// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Frames are merged to at most one per screen refresh, and the last change always reaches the
// screen within one refresh.
#include "ui/framepacer.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QTest>

class TestFramePacer : public QObject
{
    Q_OBJECT

private slots:
    void quietRequestDrawsAtOnce();
    void burstIsMerged_data();
    void burstIsMerged();
    void drawnFrameCoversWaitingRequest();
    void windowShowsLastChangeWithinARefresh();
};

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
    QElapsedTimer clock;
    clock.start();
    int requests = 0;
    // Requests every millisecond or so for half a second.
    while (clock.elapsed() < 500) {
        pacer.request();
        ++requests;
        QTest::qWait(1);
    }
    QTRY_VERIFY(!pacer.isPending());
    const double seconds = double(clock.elapsed()) / 1000.0;
    QVERIFY2(frames <= seconds * hertz + 2,
             qPrintable(QStringLiteral("%1 frames in %2 s").arg(frames).arg(seconds)));
    // Not merged away either: about one frame per refresh while requests keep coming.
    QVERIFY2(frames >= 0.5 * 0.5 * hertz, qPrintable(QString::number(frames)));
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
    QElapsedTimer waited;
    waited.start();
    QTRY_VERIFY_WITH_TIMEOUT(!w->framePending(), 1000);
    // About one refresh; generous, so that a busy machine does not fail it.
    QVERIFY(waited.elapsed() <= 200);
    // What is shown is the model as the last tick left it.
    FrameBitmap bitmap;
    FrameComposer().compose(bitmap, w->state(),
                            {w->c().Panel6->size(), w->c().PB1->size(), DrawingMode::ColouredFaces,
                             w->c().Rx1->value()});
    QCOMPARE(shownFrame(*w), bitmap.image());
    QVERIFY(w->c().PB1->drawsOnScreen());
    QCOMPARE(w->c().PB1->grab().toImage().convertToFormat(QImage::Format_RGB32), bitmap.image());
}

QTEST_MAIN(TestFramePacer)
#include "tst_framepacer.moc"
