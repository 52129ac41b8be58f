// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// When the interval timer ticks, how fast, and that slow handlers build no backlog.
#include "ui/intervaltimer.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

// Runs a real event loop for `milliseconds` and returns how long it actually ran. QTest::qWait()
// would not do: it sleeps between its rounds of event processing and so slows fast timers down.
qint64 runFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    return clock.elapsed();
}

void busyWait(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
    }
}

enum class Change { Disable, IntervalZero, NegativeInterval, OtherInterval, OffAndOn };

} // namespace

Q_DECLARE_METATYPE(Change)

class TestIntervalTimer : public QObject
{
    Q_OBJECT

private slots:
    void ticking_data();
    void ticking();
    void period_data();
    void period();
    void slowHandlerBuildsNoBacklog();
    void changedFromTheHandler_data();
    void changedFromTheHandler();
    void reenablingRestartsThePeriod();
};

void TestIntervalTimer::ticking_data()
{
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("ticks");

    QTest::newRow("enabled, 20 ms") << true << 20 << true;
    QTest::newRow("enabled, 1 ms") << true << 1 << true;
    QTest::newRow("disabled, 20 ms") << false << 20 << false;
    QTest::newRow("enabled, 0 ms") << true << 0 << false;
    QTest::newRow("disabled, 0 ms") << false << 0 << false;
    QTest::newRow("enabled, negative") << true << -5 << false;
}

void TestIntervalTimer::ticking()
{
    QFETCH(bool, enabled);
    QFETCH(int, interval);
    QFETCH(bool, ticks);

    // Both orders of setting up, as the window does it for its two timers.
    for (const bool intervalFirst : {true, false}) {
        IntervalTimer timer;
        QSignalSpy spy(&timer, &IntervalTimer::timeout);
        if (intervalFirst) {
            timer.setInterval(interval);
            timer.setEnabled(enabled);
        } else {
            timer.setEnabled(enabled);
            timer.setInterval(interval);
        }
        QCOMPARE(timer.isEnabled(), enabled);
        QCOMPARE(timer.interval(), interval);
        QCOMPARE(timer.isTicking(), ticks);
        runFor(200);
        QCOMPARE(spy.count() > 0, ticks);
    }
}

void TestIntervalTimer::period_data()
{
    QTest::addColumn<int>("interval");
    QTest::addColumn<int>("period");

    QTest::newRow("1 ms is served at the minimum period") << 1 << int(IntervalTimer::MinimumPeriod);
    QTest::newRow("15 ms") << 15 << int(IntervalTimer::MinimumPeriod);
    QTest::newRow("the minimum period") << 16 << 16;
    QTest::newRow("20 ms") << 20 << 20;
    QTest::newRow("40 ms") << 40 << 40;
}

void TestIntervalTimer::period()
{
    QFETCH(int, interval);
    QFETCH(int, period);

    IntervalTimer timer;
    QSignalSpy spy(&timer, &IntervalTimer::timeout);
    // A loaded machine delivers late, and so ticks less often than the period says; a plain
    // precise timer of the period in the same event loop shows how much less.
    QTimer reference;
    reference.setTimerType(Qt::PreciseTimer);
    QSignalSpy referenceSpy(&reference, &QTimer::timeout);
    timer.setInterval(interval);
    reference.start(period);
    const qint64 elapsed = runFor(500);

    // Generous on the slow side, tight on the fast side: a tick more often than the period is a
    // fault, whatever the load.
    const qint64 most = elapsed / period + 1;
    const qint64 least = referenceSpy.count() * 3 / 4;
    QVERIFY2(spy.count() >= least && spy.count() <= most,
             qPrintable(QStringLiteral("%1 ticks in %2 ms (a %3 ms timer: %4), expected %5..%6")
                            .arg(spy.count())
                            .arg(elapsed)
                            .arg(period)
                            .arg(referenceSpy.count())
                            .arg(least)
                            .arg(most)));
}

void TestIntervalTimer::slowHandlerBuildsNoBacklog()
{
    // For the first 500 ms every tick takes 50 ms, three periods and more. Then the handler
    // becomes quick: if missed ticks had been queued, they would now arrive in a burst.
    IntervalTimer timer;
    timer.setInterval(IntervalTimer::MinimumPeriod);
    QElapsedTimer clock;
    clock.start();
    QList<qint64> slowTicks;
    QList<qint64> quickTicks;
    connect(&timer, &IntervalTimer::timeout, this, [&] {
        if (clock.elapsed() < 500) {
            slowTicks << clock.elapsed();
            busyWait(50);
        } else {
            quickTicks << clock.elapsed();
        }
    });
    runFor(700);
    timer.setEnabled(false);
    const qint64 end = clock.elapsed();

    QVERIFY2(slowTicks.size() >= 5 && slowTicks.size() <= 12,
             qPrintable(QStringLiteral("%1 slow ticks").arg(slowTicks.size())));
    QVERIFY(!quickTicks.isEmpty());
    // At most the one tick that waited during the last slow handler, then the normal pace.
    const qint64 quickSpan = end - quickTicks.first();
    const qint64 most = 1 + quickSpan / IntervalTimer::MinimumPeriod + 1;
    QVERIFY2(quickTicks.size() <= most,
             qPrintable(
                 QStringLiteral("%1 quick ticks in %2 ms").arg(quickTicks.size()).arg(quickSpan)));
    // A tick delivered late is followed by one on the old schedule, so a single short gap is
    // normal under load; a queued backlog shows as three ticks within half a period.
    for (qsizetype i = 0; i + 2 < quickTicks.size(); ++i) {
        const qint64 span = quickTicks.at(i + 2) - quickTicks.at(i);
        QVERIFY2(
            span >= IntervalTimer::MinimumPeriod / 2,
            qPrintable(
                QStringLiteral("quick ticks %1 to %2 within %3 ms").arg(i).arg(i + 2).arg(span)));
    }
}

void TestIntervalTimer::changedFromTheHandler_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<bool>("goesOn");

    QTest::newRow("disable") << Change::Disable << false;
    QTest::newRow("interval 0") << Change::IntervalZero << false;
    QTest::newRow("negative interval") << Change::NegativeInterval << false;
    QTest::newRow("other interval") << Change::OtherInterval << true;
    QTest::newRow("off and on again") << Change::OffAndOn << true;
}

void TestIntervalTimer::changedFromTheHandler()
{
    QFETCH(Change, change);
    QFETCH(bool, goesOn);

    IntervalTimer timer;
    timer.setInterval(IntervalTimer::MinimumPeriod);
    int ticks = 0;
    connect(&timer, &IntervalTimer::timeout, this, [&] {
        if (++ticks > 1)
            return;
        switch (change) {
        case Change::Disable:
            timer.setEnabled(false);
            break;
        case Change::IntervalZero:
            timer.setInterval(0);
            break;
        case Change::NegativeInterval:
            timer.setInterval(-1);
            break;
        case Change::OtherInterval:
            timer.setInterval(30);
            break;
        case Change::OffAndOn:
            timer.setEnabled(false);
            timer.setEnabled(true);
            break;
        }
    });
    runFor(250);
    if (goesOn) {
        // On a loaded machine the 250 ms may be over before the third tick: it must still come.
        QTRY_VERIFY2_WITH_TIMEOUT(ticks >= 3, qPrintable(QString::number(ticks)), 10000);
        QVERIFY(timer.isTicking());
    } else {
        QCOMPARE(ticks, 1);
        QVERIFY(!timer.isTicking());
    }
}

void TestIntervalTimer::reenablingRestartsThePeriod()
{
    // Switching off and on again, 60 ms into a 150 ms period, starts a fresh period: the old
    // deadline, 90 ms later, passes without a tick.
    IntervalTimer timer;
    timer.setInterval(150);
    QSignalSpy spy(&timer, &IntervalTimer::timeout);
    runFor(60);
    timer.setEnabled(false);
    timer.setEnabled(true);
    QElapsedTimer sinceRestart;
    sinceRestart.start();
    QVERIFY(spy.wait(10000));
    QVERIFY2(
        sinceRestart.elapsed() >= 140,
        qPrintable(QStringLiteral("ticked %1 ms after the restart").arg(sinceRestart.elapsed())));
}

QTEST_MAIN(TestIntervalTimer)
#include "tst_intervaltimer.moc"
