// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The properties window: opened from the drawing area's shortcut, it follows the solid and its
// pyramid height frame by frame while the main window draws not one frame more, and copies its
// table as tab-separated text.
#include "windowfixture.h"

#include "catalogue/offeredsolids.h"
#include "ui/propertieswindow.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

namespace {

int percentOf(const PolyState &state)
{
    return int(std::lround(state.BuildFactor * 100.0));
}

QString title(const PropertiesWindow &p)
{
    return p.findChild<QLabel *>()->text();
}

QString expectedTitle(const PolyState &state)
{
    return QStringLiteral("%1 (Körper %2), Pyramiden %3 %")
        .arg(OfferedSolidName(state.SelectedId))
        .arg(state.SelectedId)
        .arg(percentOf(state));
}

// The cell of the row whose first column reads label, in column.
QString cell(const PropertiesWindow &p, const QString &label, int column)
{
    const QTableWidget *table = p.table();
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0)->text() == label)
            return table->item(r, column)->text();
    }
    return QString();
}

void waitForShownFrame(const TFpoly &w)
{
    QTRY_VERIFY_WITH_TIMEOUT(!w.framePending(), 5000);
}

// Ctrl+I in the main window, as a user presses it.
PropertiesWindow *openProperties(ObservedWindow &w)
{
    QTest::keyClick(&w, Qt::Key_I, Qt::ControlModifier);
    auto *p = w.findChild<PropertiesWindow *>();
    if (p && !QTest::qWaitForWindowExposed(p))
        return nullptr;
    return p;
}

} // namespace

class TestPropertiesWindow : public QObject
{
    Q_OBJECT

private slots:
    void opensWithoutAFrame();
    void followsTheDeformation();
    void followsTheSolidNotTheZoom();
    void copiesTheTable();
};

void TestPropertiesWindow::opensWithoutAFrame()
{
    auto w = activeWindow();
    QVERIFY(w);
    waitForShownFrame(*w);
    const int drawn = w->framesDrawn();
    const int shown = w->framesShown();
    const int rebuilds = calls(*w, "B1C");
    QVERIFY(!w->findChild<PropertiesWindow *>());

    PropertiesWindow *p = openProperties(*w);
    QVERIFY(p);
    QVERIFY(p->isVisible());
    QVERIFY(!p->isModal());
    QCOMPARE(p->windowTitle(), QStringLiteral("Eigenschaften"));
    QCOMPARE(title(*p), expectedTitle(w->state()));
    // The start-up height: the volume half as large again, in German figures.
    QCOMPARE(cell(*p, QStringLiteral("Volumen mit / ohne Pyramiden"), 3),
             QLocale(QLocale::German).toString(1.5, 'f', 10));
    QCOMPARE(cell(*p, QStringLiteral("Flächen des Grundkörpers"), 1),
             QStringLiteral("80 Dreiecke, 12 Fünfecke"));
    QTest::qWait(100);
    QCOMPARE(w->framesDrawn(), drawn);
    QCOMPARE(w->framesShown(), shown);
    QCOMPARE(calls(*w, "B1C"), rebuilds);

    // Again: the same window, raised, still no frame.
    QCOMPARE(openProperties(*w), p);
    QCOMPARE(w->findChildren<PropertiesWindow *>().size(), 1);
    QTest::qWait(50);
    QCOMPARE(w->framesDrawn(), drawn);
}

void TestPropertiesWindow::followsTheDeformation()
{
    auto w = activeWindow();
    QVERIFY(w);
    PropertiesWindow *p = openProperties(*w);
    QVERIFY(p);
    waitForShownFrame(*w);
    const int drawn = w->framesDrawn();
    const int rebuilds = calls(*w, "B1C");

    QTest::mouseClick(w->c().Button1, Qt::LeftButton); // "stetige Verformung"
    QVERIFY(w->c().Timer2->isEnabled());
    // Whenever the main window has shown the latest model, the table shows it too.
    QSet<QString> seen;
    QElapsedTimer running;
    running.start();
    while (seen.size() < 20 && running.elapsed() < 20000) {
        QTest::qWait(1);
        if (w->framePending())
            continue;
        QCOMPARE(title(*p), expectedTitle(w->state()));
        seen.insert(title(*p));
    }
    QVERIFY2(seen.size() >= 20, qPrintable(QString::number(seen.size())));
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    waitForShownFrame(*w);
    QCOMPARE(title(*p), expectedTitle(w->state()));

    // One frame per step of the height, as without the window, and no rebuild.
    QCOMPARE(w->framesDrawn(), drawn + calls(*w, "Timer2Timer"));
    QCOMPARE(calls(*w, "B1C"), rebuilds);
    const double ratio = 1.0 + percentOf(w->state()) / 100.0;
    QCOMPARE(cell(*p, QStringLiteral("Volumen mit / ohne Pyramiden"), 3),
             QLocale(QLocale::German).toString(ratio, 'f', 10));
}

void TestPropertiesWindow::followsTheSolidNotTheZoom()
{
    auto w = activeWindow();
    QVERIFY(w);
    PropertiesWindow *p = openProperties(*w);
    QVERIFY(p);

    clickEntry(*w, QStringLiteral("Tetraeder"));
    waitForShownFrame(*w);
    QCOMPARE(w->state().SelectedId, 1);
    QCOMPARE(title(*p), expectedTitle(w->state()));
    QCOMPARE(cell(*p, QStringLiteral("Symmetriegruppe des Grundkörpers"), 1), QStringLiteral("Td"));

    typeInto(w->c().Rx2, QStringLiteral("200"));
    waitForShownFrame(*w);
    QCOMPARE(title(*p), expectedTitle(w->state()));
    QCOMPARE(percentOf(w->state()), 200);
    const QString before = p->tabSeparated();
    const int drawn = w->framesDrawn();
    QTest::mouseClick(w->c().S2, Qt::LeftButton);
    waitForShownFrame(*w);
    QCOMPARE(w->framesDrawn(), drawn + 1);
    QCOMPARE(p->tabSeparated(), before);
}

void TestPropertiesWindow::copiesTheTable()
{
    auto w = activeWindow();
    QVERIFY(w);
    PropertiesWindow *p = openProperties(*w);
    QVERIFY(p);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(p->findChild<QPushButton *>(), Qt::LeftButton);
    const QString copied = QGuiApplication::clipboard()->text();
    QCOMPARE(copied, p->tabSeparated());
    const QStringList lines = copied.split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), expectedTitle(w->state()));
    // Every row of the table, cell for cell, behind the captions.
    const QTableWidget *table = p->table();
    QCOMPARE(lines.size(), table->rowCount() + 3);
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->item(r, c)->text();
        QCOMPARE(lines[r + 2], cells.join(QLatin1Char('\t')));
    }
}

QTEST_MAIN(TestPropertiesWindow)
#include "tst_propertieswindow.moc"
