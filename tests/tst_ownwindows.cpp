// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Where the program's own windows have been: what they uncover is discounted once after they
// close, all the time while they are open, and nothing else is.
#include "ui/ownwindows.h"

#include <QTest>
#include <QWidget>
#include <QWindow>

class TestOwnWindows : public QObject
{
    Q_OBJECT

private slots:
    void uncovering_data();
    void uncovering();
};

enum class Step { ShowAndHide, ShowOnly, ShowMoveHide, MainOnly };

void TestOwnWindows::uncovering_data()
{
    // The main window is at (100, 100); the other window at (300, 200), 120 × 80, in global
    // coordinates. Exposed regions are in the main window's coordinates.
    QTest::addColumn<int>("step");
    QTest::addColumn<QRect>("exposed");
    QTest::addColumn<QRegion>("first");  // what counts as another program's the first time
    QTest::addColumn<QRegion>("second"); // and when the same region is uncovered again
    const QRect under(200, 100, 120, 80);
    QTest::newRow("closed window: once")
        << int(Step::ShowAndHide) << under << QRegion() << QRegion(under);
    QTest::newRow("closed window, region reaching beyond it")
        << int(Step::ShowAndHide) << QRect(150, 100, 170, 80) << QRegion(150, 100, 50, 80)
        << QRegion(150, 100, 170, 80);
    QTest::newRow("elsewhere") << int(Step::ShowAndHide) << QRect(0, 0, 50, 50)
                               << QRegion(0, 0, 50, 50) << QRegion(0, 0, 50, 50);
    QTest::newRow("open window: every time")
        << int(Step::ShowOnly) << under << QRegion() << QRegion();
    QTest::newRow("moved while open: both places")
        << int(Step::ShowMoveHide) << QRect(200, 100, 220, 80) << QRegion()
        << QRegion(200, 100, 220, 80);
    QTest::newRow("the main window is not another")
        << int(Step::MainOnly) << under << QRegion(under) << QRegion(under);
}

void TestOwnWindows::uncovering()
{
    QFETCH(int, step);
    QFETCH(QRect, exposed);
    QFETCH(QRegion, first);
    QFETCH(QRegion, second);
    QWidget main;
    main.setGeometry(100, 100, 500, 400);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    OwnWindows own(main.windowHandle());
    // Frameless, so that its place is exactly its geometry.
    QWidget other(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    if (Step(step) != Step::MainOnly) {
        other.setGeometry(300, 200, 120, 80);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        if (Step(step) == Step::ShowMoveHide)
            other.move(400, 200);
        if (Step(step) != Step::ShowOnly)
            other.hide();
    } else {
        main.hide();
        main.show();
    }
    QCOMPARE(own.uncoveredByOthers(QRegion(exposed)), first);
    // The second time round: another program's window, unless the own one is still open.
    QCOMPARE(own.uncoveredByOthers(QRegion(exposed)), second);
}

QTEST_MAIN(TestOwnWindows)
#include "tst_ownwindows.moc"
