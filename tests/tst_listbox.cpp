// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The list of solids: exactly one selected entry at all times, the highlight always on the entry
// the window was last told about, and a choice reported for every user action that moves it.
#include "ui/listbox.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTest>

namespace {

// Each entry is a name and a number separated by a tab, listed here unsorted. Fixture sorts them,
// so the rows named in the tests are sorted positions: row 0 is "Abgeschrägtes Dodekaeder", row 3
// "Deltoid-60-Flächner", row 22 "Tetraeder". Adding or renaming an entry shifts the expected rows
// in actions_data().
const char *const Entries[] = {
    "Tetraeder\t1",
    "Hexaeder, Würfel\t2",
    "Oktaeder\t3",
    "Ikosaeder\t4",
    "Pentagondodekaeder\t5",
    "Kuboktaeder\t4001",
    "Ikosidodekaeder\t4002",
    "Rhombenikosidodekaeder\t4003",
    "Rhombenkuboktaeder\t4004",
    "Abgeschrägtes Hexaeder\t4005",
    "Abgeschrägtes Dodekaeder\t4006",
    "Ikosaederstumpf\t4007",
    "Ikosidodekaederstumpf\t4008",
    "Kuboktaederstumpf\t4009",
    "Hexaederstumpf\t4010",
    "Oktaederstumpf\t4011",
    "Tetraederstumpf\t4012",
    "Dodekaederstumpf\t4013",
    "Rhombendodekaeder\t4018",
    "Deltoid-24-Flächner\t4019",
    "Deltoid-60-Flächner\t4020",
    "Rhomben-30-Flächner\t4021",
    "Pentagon-24-Flächner\t4023",
    "Pentagon-60-Flächner\t4024",
};
// Follows the array, but the tests also write the last row as a literal 23, which has to be
// changed by hand when the number of entries does.
constexpr int EntryCount = int(std::size(Entries));
// The heights below depend on this value being the real row height. The 24 entries take 24 * 14 =
// 336 pixels, which leaves 164 of the 500 in TallHeight empty; ShortHeight comes to 140.
constexpr int ItemHeight = 14;
// All entries shown with room to spare below the last one.
constexpr int TallHeight = 500;
// Ten entries shown; the list scrolls.
constexpr int ShortHeight = 10 * ItemHeight;

// Where a mouse step points: an entry's row, or the empty space below the last entry.
constexpr int EmptySpace = -1;

// One user action for Fixture::run(). Which fields count depends on kind: mouse steps use row, and
// all but Move also button and modifiers; Key uses key and modifiers; Type uses text alone. The
// helpers below fill the rest with neutral values.
struct Step
{
    enum Kind { Press, Move, Release, DoubleClick, Key, Type } kind = Key;
    Qt::MouseButton button = Qt::NoButton;
    Qt::KeyboardModifiers modifiers;
    int row = 0;
    int key = 0;
    QString text;
};
using Steps = QList<Step>;

Step press(int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
{
    return {Step::Press, button, modifiers, row, 0, {}};
}
Step release(int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
{
    return {Step::Release, button, modifiers, row, 0, {}};
}
Step move(int row)
{
    return {Step::Move, Qt::NoButton, {}, row, 0, {}};
}
Step doubleClick(int row, Qt::MouseButton button = Qt::LeftButton)
{
    return {Step::DoubleClick, button, {}, row, 0, {}};
}
// Press and release land on the same row with the same button and modifiers. Tests that need the
// two to differ build the Steps by hand.
Steps click(int row, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
{
    return {press(row, button, modifiers), release(row, button, modifiers)};
}
// The sequence a window system delivers for a double click: the second press comes before the
// double-click event.
Steps fullDoubleClick(int row, Qt::MouseButton button = Qt::LeftButton)
{
    // Five events for one user action, so the tests can demand that the two presses, the
    // double-click event and the two releases together report one choice.
    return {press(row, button), release(row, button), press(row, button), doubleClick(row, button),
            release(row, button)};
}
Step key(int key, Qt::KeyboardModifiers modifiers = {})
{
    return {Step::Key, Qt::NoButton, modifiers, 0, key, {}};
}
Step type(const QString &text)
{
    return {Step::Type, Qt::NoButton, {}, 0, 0, text};
}

// Asks the selection model and not currentRow(), because Qt keeps the current entry and the
// selected entries apart. An empty result or one with two rows is exactly what checkAgreement() is
// there to catch.
QList<int> selectedRows(const ListBox &list)
{
    QList<int> rows;
    for (const QModelIndex &index : list.selectionModel()->selectedIndexes())
        rows << index.row();
    return rows;
}

// A shown list with the 24 entries, sorted, the start row set by the program as the window does.
// Every entryChosen() is recorded with the row and the selection the handler sees.
class Fixture
{
public:
    Fixture(int height, int start)
    {
        list.setParent(&window);
        list.setGeometry(8, 0, 192, height);
        // Without a frame the whole height belongs to the viewport, so a list of 140 pixels shows
        // ten full rows. The page-down and page-up expectations rest on that.
        list.setFrameShape(QFrame::NoFrame);
        for (const char *entry : Entries)
            list.addEntry(QString::fromUtf8(entry), ItemHeight);
        // Sorting comes before the start row is set. The other way round the start row would be
        // counted in the unsorted list, and the current entry would move away from it when sorted.
        list.setSortingEnabled(true);
        list.sortItems();
        {
            // Stands for a program that sets the row with the list's signals blocked. No handler
            // learns of the change, which is why `shown` is assigned by hand after the block.
            const QSignalBlocker blocker(&list);
            list.setCurrentRow(start);
        }
        shown = start;
        // Runs inside the signal, so it records what a real handler would see at that moment. A
        // selection that catches up only after the signal leaves the flag set, although the state
        // looks right once the step is over.
        QObject::connect(&list, &ListBox::entryChosen, [this] {
            chosen << list.currentRow();
            if (selectedRows(list) != QList<int>{list.currentRow()})
                inconsistentAtSignal = true;
            shown = list.currentRow();
        });
        // Key events and the focus check need a visible, active window. Activation is only
        // requested here; each test waits for it with qWaitForWindowActive() before it sends
        // anything.
        window.resize(200, height);
        window.show();
        window.activateWindow();
        list.setFocus();
    }

    QPoint at(int row) const
    {
        // A point 20 pixels below the last entry, at y = 336 + 20 = 356. It lies inside a list of
        // TallHeight but outside one of ShortHeight, so EmptySpace steps belong to tall lists.
        if (row == EmptySpace)
            return QPoint(40, EntryCount * ItemHeight + 20);
        // The rectangle is in viewport coordinates and moves with scrolling, so the point is right
        // only for the moment of the call, and for a row scrolled out of sight it lies outside the
        // viewport.
        return list.visualItemRect(list.item(row)).center();
    }

    void run(const Step &step)
    {
        // Mouse events go to the viewport, the child widget that receives them in a Qt item view,
        // while key events go to the list itself, which holds the focus.
        QWidget *viewport = list.viewport();
        switch (step.kind) {
        case Step::Press:
            QTest::mousePress(viewport, step.button, step.modifiers, at(step.row));
            break;
        case Step::Move:
            QTest::mouseMove(viewport, at(step.row));
            break;
        case Step::Release:
            QTest::mouseRelease(viewport, step.button, step.modifiers, at(step.row));
            break;
        case Step::DoubleClick:
            QTest::mouseDClick(viewport, step.button, step.modifiers, at(step.row));
            break;
        case Step::Key:
            QTest::keyClick(&list, Qt::Key(step.key), step.modifiers);
            break;
        case Step::Type:
            // One key per character, as a keyboard would; QTest::keyClicks() handles ASCII only.
            for (const QChar c : step.text)
                QTest::sendKeyEvent(QTest::Click, &list, Qt::Key(c.toUpper().unicode()), QString(c),
                                    Qt::NoModifier);
            break;
        }
    }

    // The highlight is one entry, the current one, and it is the entry last reported.
    void checkAgreement(int step) const
    {
        // Step 0 is the state before any action and step i + 1 the state after steps[i], so a
        // failure message points at the action that caused it.
        const QByteArray where = "after step " + QByteArray::number(step);
        QVERIFY2(!inconsistentAtSignal, where + ": the selection lagged behind the signal");
        QCOMPARE(selectedRows(list), QList<int>{list.currentRow()});
        QVERIFY2(list.currentRow() == shown, where + ": highlight on " +
                                                 QByteArray::number(list.currentRow()) +
                                                 ", last chosen " + QByteArray::number(shown));
    }

    // The window is declared before the list so that it is destroyed after it. The list is also
    // the window's child, and a parent that went first would delete a member it does not own.
    QWidget window;
    ListBox list;
    QList<int> chosen;
    // The row the outside world believes to be highlighted: the start row at first, then whatever
    // the last signal carried. A test that sets the row itself has to update this too.
    int shown = -1;
    bool inconsistentAtSignal = false;
};

} // namespace

// Lets a Step, and with it a Steps list, travel through the QVariant columns of the data table. It
// has to stand at global scope and before the first use of addColumn<Steps>().
Q_DECLARE_METATYPE(Step)

class TestListBox : public QObject
{
    Q_OBJECT

private slots:
    void actions_data();
    void actions();
    void dragBeyondTheEdge();
    void programSelectionIsSilent();
};

void TestListBox::actions_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("start");
    QTest::addColumn<Steps>("steps");
    QTest::addColumn<QList<int>>("chosen");

    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const int h = TallHeight;

    // Left clicks choose, also the entry already chosen, whatever the modifiers.
    QTest::newRow("click another entry") << h << 3 << click(5) << QList<int>{5};
    // Row 3 is already current, so a press on it changes nothing in the list, yet the completed
    // click must be reported. Compare the drags below, where a press on row 3 followed by a move
    // reports no 3.
    QTest::newRow("click the chosen entry") << h << 3 << click(3) << QList<int>{3};
    QTest::newRow("ctrl+click the chosen entry")
        << h << 3 << click(3, Qt::LeftButton, ctrl) << QList<int>{3};
    QTest::newRow("ctrl+click another entry")
        << h << 3 << click(5, Qt::LeftButton, ctrl) << QList<int>{5};
    QTest::newRow("shift+click the chosen entry")
        << h << 3 << click(3, Qt::LeftButton, shift) << QList<int>{3};
    QTest::newRow("shift+click another entry")
        << h << 3 << click(5, Qt::LeftButton, shift) << QList<int>{5};
    QTest::newRow("ctrl+shift+click the chosen entry")
        << h << 3 << click(3, Qt::LeftButton, ctrl | shift) << QList<int>{3};
    QTest::newRow("two clicks on two entries")
        << h << 3 << (click(8) + click(0)) << QList<int>{8, 0};

    // Other buttons change nothing.
    QTest::newRow("right click another entry")
        << h << 3 << click(5, Qt::RightButton) << QList<int>{};
    QTest::newRow("right click the chosen entry")
        << h << 3 << click(3, Qt::RightButton) << QList<int>{};
    QTest::newRow("ctrl+right click another entry")
        << h << 3 << click(5, Qt::RightButton, ctrl) << QList<int>{};
    QTest::newRow("middle click another entry")
        << h << 3 << click(5, Qt::MiddleButton) << QList<int>{};
    QTest::newRow("right double click another entry")
        << h << 3 << fullDoubleClick(5, Qt::RightButton) << QList<int>{};
    QTest::newRow("right drag over entries")
        << h << 3 << Steps{press(3, Qt::RightButton), move(4), move(5), release(5, Qt::RightButton)}
        << QList<int>{};

    // Empty space selects nothing and deselects nothing.
    QTest::newRow("click the empty space") << h << 3 << click(EmptySpace) << QList<int>{};
    QTest::newRow("ctrl+click the empty space")
        << h << 3 << click(EmptySpace, Qt::LeftButton, ctrl) << QList<int>{};
    QTest::newRow("double click the empty space")
        << h << 3 << fullDoubleClick(EmptySpace) << QList<int>{};
    // Where the button goes down decides: a press in the empty space is no click on row 5, even
    // though the release lands there. In the next test the press on row 5 has already chosen it.
    QTest::newRow("press in the empty space, release on an entry")
        << h << 3 << Steps{press(EmptySpace), release(5)} << QList<int>{};
    QTest::newRow("press on an entry, release in the empty space")
        << h << 3 << Steps{press(5), release(EmptySpace)} << QList<int>{5};

    // With the left button held the highlight follows the pointer, and each entry it reaches is
    // chosen at once.
    QTest::newRow("drag over two entries")
        << h << 3 << Steps{press(3), move(4), move(5), release(5)} << QList<int>{4, 5};
    QTest::newRow("drag from another entry")
        << h << 3 << Steps{press(6), move(7), release(7)} << QList<int>{6, 7};
    QTest::newRow("drag there and back")
        << h << 3 << Steps{press(3), move(5), move(3), release(3)} << QList<int>{5, 3};
    QTest::newRow("drag within the entry")
        << h << 3 << Steps{press(5), move(5), release(5)} << QList<int>{5};
    QTest::newRow("drag into the empty space")
        << h << 3 << Steps{press(3), move(EmptySpace), release(EmptySpace)} << QList<int>{};
    // The press picks nothing, but the held left button makes the following moves choose, so the
    // first entry reached is row 23, the last one, coming from below.
    QTest::newRow("drag from the empty space onto entries")
        << h << 3 << Steps{press(EmptySpace), move(23), move(22), release(22)}
        << QList<int>{23, 22};
    // Only a release on the pressed entry repeats a choice. The press on the current row 3 reports
    // nothing, and the release on row 6 has no move before it that would have carried the
    // highlight there.
    QTest::newRow("release on another entry without a move")
        << h << 3 << Steps{press(3), release(6)} << QList<int>{};
    QTest::newRow("ctrl+drag") << h << 3
                               << Steps{press(3, Qt::LeftButton, ctrl), move(4),
                                        release(4, Qt::LeftButton, ctrl)}
                               << QList<int>{4};
    // A right press and release on row 6 in the middle must neither choose 6 nor end the drag: the
    // move to row 5 still counts as a left drag.
    QTest::newRow("right press during a left drag")
        << h << 3
        << Steps{press(3), move(4),   press(6, Qt::RightButton), release(6, Qt::RightButton),
                 move(5),  release(5)}
        << QList<int>{4, 5};
    QTest::newRow("left press during a right press")
        << h << 3
        << Steps{press(5, Qt::RightButton), press(6), release(6), release(5, Qt::RightButton)}
        << QList<int>{6};

    // A double click counts as one click.
    QTest::newRow("double click another entry") << h << 3 << fullDoubleClick(5) << QList<int>{5};
    QTest::newRow("double click the chosen entry") << h << 3 << fullDoubleClick(3) << QList<int>{3};
    QTest::newRow("double click without the second press")
        << h << 3 << Steps{press(5), release(5), doubleClick(5), release(5)} << QList<int>{5};

    // Every keyboard move chooses; keys that do not move choose nothing.
    QTest::newRow("down") << h << 3 << Steps{key(Qt::Key_Down)} << QList<int>{4};
    QTest::newRow("up") << h << 3 << Steps{key(Qt::Key_Up)} << QList<int>{2};
    QTest::newRow("down, down, up")
        << h << 3 << Steps{key(Qt::Key_Down), key(Qt::Key_Down), key(Qt::Key_Up)}
        << QList<int>{4, 5, 4};
    QTest::newRow("home") << h << 3 << Steps{key(Qt::Key_Home)} << QList<int>{0};
    QTest::newRow("end") << h << 3 << Steps{key(Qt::Key_End)} << QList<int>{23};
    QTest::newRow("page down, all shown")
        << h << 3 << Steps{key(Qt::Key_PageDown)} << QList<int>{23};
    QTest::newRow("page up, all shown") << h << 20 << Steps{key(Qt::Key_PageUp)} << QList<int>{0};
    QTest::newRow("up at the first entry") << h << 0 << Steps{key(Qt::Key_Up)} << QList<int>{};
    QTest::newRow("down at the last entry") << h << 23 << Steps{key(Qt::Key_Down)} << QList<int>{};
    QTest::newRow("home at the first entry") << h << 0 << Steps{key(Qt::Key_Home)} << QList<int>{};
    QTest::newRow("end at the last entry") << h << 23 << Steps{key(Qt::Key_End)} << QList<int>{};
    QTest::newRow("page up at the first entry")
        << h << 0 << Steps{key(Qt::Key_PageUp)} << QList<int>{};
    QTest::newRow("ctrl+down") << h << 3 << Steps{key(Qt::Key_Down, ctrl)} << QList<int>{4};
    QTest::newRow("ctrl+up") << h << 3 << Steps{key(Qt::Key_Up, ctrl)} << QList<int>{2};
    QTest::newRow("shift+down") << h << 3 << Steps{key(Qt::Key_Down, shift)} << QList<int>{4};
    QTest::newRow("ctrl+end") << h << 3 << Steps{key(Qt::Key_End, ctrl)} << QList<int>{23};
    QTest::newRow("shift+home") << h << 3 << Steps{key(Qt::Key_Home, shift)} << QList<int>{0};
    QTest::newRow("ctrl+page down")
        << h << 3 << Steps{key(Qt::Key_PageDown, ctrl)} << QList<int>{23};
    // Space, with or without modifiers, could toggle a selection in a Qt view. Here it must not,
    // since one entry has to stay selected; checkAgreement() would see the empty selection even if
    // no choice were reported.
    QTest::newRow("space") << h << 3 << Steps{key(Qt::Key_Space)} << QList<int>{};
    QTest::newRow("ctrl+space on the chosen entry")
        << h << 3 << Steps{key(Qt::Key_Space, ctrl)} << QList<int>{};
    QTest::newRow("ctrl+down, ctrl+space")
        << h << 3 << Steps{key(Qt::Key_Down, ctrl), key(Qt::Key_Space, ctrl)} << QList<int>{4};
    QTest::newRow("shift+space") << h << 3 << Steps{key(Qt::Key_Space, shift)} << QList<int>{};
    QTest::newRow("ctrl+a") << h << 3 << Steps{key(Qt::Key_A, ctrl)} << QList<int>{};
    QTest::newRow("escape") << h << 3 << Steps{key(Qt::Key_Escape)} << QList<int>{};
    QTest::newRow("left") << h << 3 << Steps{key(Qt::Key_Left)} << QList<int>{};
    QTest::newRow("right") << h << 3 << Steps{key(Qt::Key_Right)} << QList<int>{};

    // Typing the start of a name goes to the next entry that begins with it.
    QTest::newRow("first letter") << h << 3 << Steps{type("t")} << QList<int>{22};
    QTest::newRow("first letter, capital") << h << 0 << Steps{type("D")} << QList<int>{2};
    QTest::newRow("first letter of the chosen entry goes on")
        << h << 22 << Steps{type("t")} << QList<int>{23};
    QTest::newRow("first letter wraps around") << h << 23 << Steps{type("t")} << QList<int>{22};
    // The letters build up one search text. "i" goes from row 3 to row 7, "Ikosaeder"; "ik", "iko"
    // and "ikos" still fit it; "ikosi" moves on to row 9, "Ikosidodekaeder", which "ikosid" fits
    // too. Only the two moves are reported.
    QTest::newRow("letters of a longer name")
        << h << 3 << Steps{type("ikosid")} << QList<int>{7, 9};
    QTest::newRow("no entry begins so") << h << 3 << Steps{type("x")} << QList<int>{};
    QTest::newRow("letter with umlaut, no entry")
        << h << 3 << Steps{type(QStringLiteral("ü"))} << QList<int>{};

    // A list too short for all entries scrolls; the moves that scroll choose as well.
    const int s = ShortHeight;
    QTest::newRow("scrolled: end") << s << 0 << Steps{key(Qt::Key_End)} << QList<int>{23};
    QTest::newRow("scrolled: down past the page")
        << s << 9 << Steps{key(Qt::Key_Down)} << QList<int>{10};
    QTest::newRow("scrolled: page down") << s << 0 << Steps{key(Qt::Key_PageDown)} << QList<int>{9};
    // A page reaches the last row in view first: from row 0 with rows 0 to 9 shown it goes to 9,
    // and the next page goes nine further to 18.
    QTest::newRow("scrolled: page down twice")
        << s << 0 << Steps{key(Qt::Key_PageDown), key(Qt::Key_PageDown)} << QList<int>{9, 18};
    QTest::newRow("scrolled: end, page up")
        << s << 0 << Steps{key(Qt::Key_End), key(Qt::Key_PageUp)} << QList<int>{23, 14};
    QTest::newRow("scrolled: letter below the page")
        << s << 0 << Steps{type("t")} << QList<int>{22};
}

void TestListBox::actions()
{
    QFETCH(int, height);
    QFETCH(int, start);
    QFETCH(Steps, steps);
    QFETCH(QList<int>, chosen);

    // A new window and list for each data row, so no scroll position, search text or recorded
    // choice carries over from the row before.
    Fixture f(height, start);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QVERIFY(f.list.hasFocus());
    f.checkAgreement(0);
    for (int i = 0; i < steps.size(); ++i) {
        f.run(steps[i]);
        f.checkAgreement(i + 1);
        // The macros in checkAgreement() return only from that function. Without this test the
        // loop would go on with a list that is already in the wrong state.
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(f.chosen, chosen);
}

void TestListBox::dragBeyondTheEdge()
{
    // Dragging below a scrolled list scrolls it by a timer; the entries it scrolls onto are
    // chosen like any other.
    Fixture f(ShortHeight, 2);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    QWidget *viewport = f.list.viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, f.at(2));
    // Five pixels under the 140-pixel list, at y = 145. The real pointer is moved as well as the
    // event sent, so that code asking for the cursor position sees the same point as the mouse
    // event.
    const QPoint below(40, ShortHeight + 5);
    QCursor::setPos(viewport->mapToGlobal(below));
    QTest::mouseMove(viewport, below);
    // Keeps the event loop running so that the scroll timer can fire, and ends as soon as the list
    // has moved; three seconds is the limit, not a fixed wait.
    QTRY_VERIFY_WITH_TIMEOUT(f.list.verticalScrollBar()->value() > 0, 3000);
    f.checkAgreement(1);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, below);
    f.checkAgreement(2);
    QVERIFY(!f.chosen.isEmpty());
    // How far the list scrolls depends on timing, so the test asks only that the highlight went
    // below the pressed row 2, not which row it reached.
    QVERIFY(f.list.currentRow() > 2);
}

void TestListBox::programSelectionIsSilent()
{
    Fixture f(TallHeight, 0);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // No signal blocker this time: the list itself has to stay silent when the program sets the
    // row.
    f.list.setCurrentRow(7);
    QCOMPARE(selectedRows(f.list), QList<int>{7});
    QVERIFY(f.chosen.isEmpty());

    // The row the program set is the one a click on it chooses again, and the one a key moves on
    // from.
    f.shown = 7;
    QTest::mouseClick(f.list.viewport(), Qt::LeftButton, {}, f.at(7));
    QTest::keyClick(&f.list, Qt::Key_Down);
    // The click repeats row 7 although it is already current, and Down leads from there to 8. Had
    // the program's change been missed, the click would still give 7, but checkAgreement() also
    // compares the selection.
    QCOMPARE(f.chosen, (QList<int>{7, 8}));
    f.checkAgreement(2);
}

// Supplies the QApplication that widgets need. The moc include after it brings in the code for the
// Q_OBJECT class, which is defined in this source and not in a header.
QTEST_MAIN(TestListBox)
#include "tst_listbox.moc"
