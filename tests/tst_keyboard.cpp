// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The window without a mouse and through assistive technology: window shortcuts whichever
// control has the focus, the keys a text field keeps, keyboard zoom and turning compared with
// the pointer, the context menu from the keyboard, and the accessibility tree (names, roles,
// the number fields' values and actions, the descriptions that follow the state).
#include "model/transforms.h"
#include "ui/application.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolButton>
#include <vector>

namespace {

// The controls a test names, by the names the layout gives them.
QWidget *control(const ObservedWindow &w, const QString &name)
{
    const FpolyControls &c = w.c();
    // The table pairs each name with its widget by hand, so a data row can only use a name listed
    // here. The entry "Fpoly" stands for the window itself, which lets the accessibility tests
    // query it like a control; its const is cast away because the table holds plain widget
    // pointers.
    const std::pair<const char *, QWidget *> all[] = {{"S1", c.S1},
                                                      {"S2", c.S2},
                                                      {"S3", c.S3},
                                                      {"Button1", c.Button1},
                                                      {"Button2", c.Button2},
                                                      {"SpinEdit1", c.SpinEdit1},
                                                      {"SpinEdit2", c.SpinEdit2},
                                                      {"SpinEdit3", c.SpinEdit3},
                                                      {"Rx1", c.Rx1},
                                                      {"Rx2", c.Rx2},
                                                      {"CB2", c.CB2},
                                                      {"R5", c.R5},
                                                      {"R2", c.R2},
                                                      {"R4", c.R4},
                                                      {"LB1", c.LB1},
                                                      {"PB1", c.PB1},
                                                      {"Fpoly", const_cast<ObservedWindow *>(&w)}};
    for (const auto &[key, widget] : all) {
        // The comparison is exact and case-sensitive, so "Rx1" finds a control and "rx1" does not.
        if (name == QLatin1String(key))
            return widget;
    }
    // The tests use the result without checking it for null, so a control must be in the table
    // before a data row names it.
    return nullptr;
}

// The window's action that a key sequence triggers.
QAction *actionFor(const QWidget &window, const QKeySequence &keys)
{
    // Only actions added to the window itself are searched. An action may carry several sequences
    // and matches if any one of them equals the given one; a sequence that no action carries gives
    // null.
    for (QAction *action : window.actions()) {
        if (action->shortcuts().contains(keys))
            return action;
    }
    return nullptr;
}

// What a user can see or cause in the drawing, held as values so that one window's result can be
// kept and compared with that of another window after the first has gone.
struct Snapshot
{
    std::vector<Vec3> vertices;
    double zoom = 0;
    QImage frame;
    bool operator==(const Snapshot &o) const
    {
        // The sizes are compared first because the loop below indexes both vectors with one
        // counter.
        if (vertices.size() != o.vertices.size() || zoom != o.zoom || frame != o.frame)
            return false;
        // Coordinates are compared exactly, without a tolerance. Two ways of doing the same thing
        // are expected to run the same arithmetic in the same order, so even a rounding difference
        // counts as a difference.
        for (std::size_t i = 0; i < vertices.size(); ++i) {
            if (vertices[i].x != o.vertices[i].x || vertices[i].y != o.vertices[i].y ||
                vertices[i].z != o.vertices[i].z)
                return false;
        }
        return true;
    }
};

Snapshot snapshotOf(const ObservedWindow &w)
{
    Snapshot s;
    // Only the first VertexCount entries are taken; whatever lies behind them in the array is not
    // part of the comparison.
    s.vertices.assign(w.state().Vertices.begin(),
                      w.state().Vertices.begin() + w.state().VertexCount);
    s.zoom = w.state().Zoom;
    s.frame = shownFrame(w);
    return s;
}

// Sends the first combination of the sequence only, which is enough for the one-step shortcuts
// used here. It goes to the window's handle rather than to a widget, so that Qt itself decides
// between a shortcut and the control with the focus, as it does for a real key.
void press(ObservedWindow &w, const QKeySequence &keys)
{
    const QKeyCombination key = keys[0];
    QTest::keyClick(w.windowHandle(), key.key(), key.keyboardModifiers());
}

// Closes the dialogs a shortcut opens (the file dialogs) as a user who cancels them.
class DialogCanceller
{
public:
    // A modal dialog runs its own event loop, and the key press that opened it may not return
    // until it closes. The timer still fires inside that loop and rejects the dialog, so the
    // object has to exist before the key is sent. With no dialog open a tick does nothing.
    DialogCanceller()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                titles.append(dialog->windowTitle());
                dialog->reject();
            }
        });
        m_timer.start();
    }
    // The titles of the dialogs closed so far, in order. Declared before the timer, so the list
    // outlives the timer whose slot appends to it.
    QStringList titles;

private:
    QTimer m_timer;
};

// Looks through all menus below the window, at any depth, and gives the first one on screen, or
// null when none is open.
QMenu *shownMenu(const QWidget &window)
{
    for (QMenu *menu : window.findChildren<QMenu *>()) {
        if (menu->isVisible())
            return menu;
    }
    return nullptr;
}

// A widget without an accessible interface gives an empty string, so a comparison with an expected
// text fails instead of crashing.
QString accessibleText(QWidget *widget, QAccessible::Text which)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->text(which) : QString();
}

} // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name
// ending in _data supplies. Several tests do the same thing twice, first by pointer or arrow key
// and then by shortcut or accessible action in a second window, and compare the two snapshots, so
// they need no fixed expected coordinates.
class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    void windowShortcutsWorkWhateverHasTheFocus_data();
    void windowShortcutsWorkWhateverHasTheFocus();
    void textFieldKeepsItsKeys_data();
    void textFieldKeepsItsKeys();
    void keyZoomDoesWhatTheButtonsDo_data();
    void keyZoomDoesWhatTheButtonsDo();
    void keyTurnIsAFivePixelDrag_data();
    void keyTurnIsAFivePixelDrag();
    void keyTurnLeavesADragAlone();
    void menuKeysOpenTheContextMenu_data();
    void menuKeysOpenTheContextMenu();
    void controlsHaveNamesAndRoles_data();
    void controlsHaveNamesAndRoles();
    void noFocusableOrActionableControlIsUnnamed();
    void numberFieldsReportTheirValues_data();
    void numberFieldsReportTheirValues();
    void increaseActsAsTheArrowKey_data();
    void increaseActsAsTheArrowKey();
    void settingTheValueClampsAsTheProgramDoes();
    void descriptionsFollowTheState();
    void zoomButtonsStayOutOfTheTabOrder();
};

void TestKeyboard::windowShortcutsWorkWhateverHasTheFocus_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QKeySequence>("keys");
    // The keys sent and the sequence used to look up the action are separate columns, because they
    // differ for the keypad row.
    QTest::addColumn<QKeySequence>("shortcut");

    const QKeySequence zoomIn(Qt::CTRL | Qt::Key_Plus);
    QTest::newRow("Ctrl++ in a number field") << "SpinEdit1" << zoomIn << zoomIn;
    // Ctrl+= is looked up under its own sequence, so the row fails if the window registers Ctrl++
    // alone.
    QTest::newRow("Ctrl+= in the list") << "LB1" << QKeySequence(Qt::CTRL | Qt::Key_Equal)
                                        << QKeySequence(Qt::CTRL | Qt::Key_Equal);
    // The key is sent with the keypad modifier, while the action is looked up as plain Ctrl++.
    // This checks that the keypad's plus triggers the same action.
    QTest::newRow("Ctrl++ on the keypad at a button")
        << "Button1"
        << QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Plus))
        << zoomIn;
    QTest::newRow("Ctrl+- in a number field") << "Rx2" << QKeySequence(Qt::CTRL | Qt::Key_Minus)
                                              << QKeySequence(Qt::CTRL | Qt::Key_Minus);
    QTest::newRow("Ctrl+0 at the check box")
        << "CB2" << QKeySequence(Qt::CTRL | Qt::Key_0) << QKeySequence(Qt::CTRL | Qt::Key_0);
    QTest::newRow("Ctrl+Right in a number field") << "Rx1" << QKeySequence(Qt::CTRL | Qt::Key_Right)
                                                  << QKeySequence(Qt::CTRL | Qt::Key_Right);
    QTest::newRow("Ctrl+Left in a number field")
        << "SpinEdit3" << QKeySequence(Qt::CTRL | Qt::Key_Left)
        << QKeySequence(Qt::CTRL | Qt::Key_Left);
    QTest::newRow("Ctrl+Up in a number field") << "SpinEdit2" << QKeySequence(Qt::CTRL | Qt::Key_Up)
                                               << QKeySequence(Qt::CTRL | Qt::Key_Up);
    QTest::newRow("Ctrl+Down in the list")
        << "LB1" << QKeySequence(Qt::CTRL | Qt::Key_Down) << QKeySequence(Qt::CTRL | Qt::Key_Down);
    QTest::newRow("Ctrl+Up at a radio button")
        << "R4" << QKeySequence(Qt::CTRL | Qt::Key_Up) << QKeySequence(Qt::CTRL | Qt::Key_Up);
    // The field takes Ctrl+E as the end of its line unless the window's shortcut comes first.
    QTest::newRow("Ctrl+E in a number field")
        << "SpinEdit1" << QKeySequence(Qt::CTRL | Qt::Key_E) << QKeySequence(Qt::CTRL | Qt::Key_E);
    QTest::newRow("Ctrl+S in a number field")
        << "Rx2" << QKeySequence(Qt::CTRL | Qt::Key_S) << QKeySequence(Qt::CTRL | Qt::Key_S);
    QTest::newRow("Ctrl+E in the list")
        << "LB1" << QKeySequence(Qt::CTRL | Qt::Key_E) << QKeySequence(Qt::CTRL | Qt::Key_E);
    QTest::newRow("Ctrl+I in a number field")
        << "SpinEdit2" << QKeySequence(Qt::CTRL | Qt::Key_I) << QKeySequence(Qt::CTRL | Qt::Key_I);
    QTest::newRow("Ctrl+N in a number field")
        << "Rx2" << QKeySequence(Qt::CTRL | Qt::Key_N) << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Ctrl+G in the list")
        << "LB1" << QKeySequence(Qt::CTRL | Qt::Key_G) << QKeySequence(Qt::CTRL | Qt::Key_G);
    // At a button Ctrl+C belongs to the window. In a number field the same keys copy the field's
    // text, which textFieldKeepsItsKeys checks.
    QTest::newRow("Ctrl+C at a button")
        << "Button2" << QKeySequence(Qt::CTRL | Qt::Key_C) << QKeySequence(Qt::CTRL | Qt::Key_C);
    QTest::newRow("Menu key at a button")
        << "Button2" << QKeySequence(Qt::Key_Menu) << QKeySequence(Qt::Key_Menu);
    // Shift+F10 reaches the window's action even from a number field, whereas
    // textFieldKeepsItsKeys expects the Menu key to stay with the field.
    QTest::newRow("Shift+F10 in a number field")
        << "Rx1" << QKeySequence(Qt::SHIFT | Qt::Key_F10) << QKeySequence(Qt::SHIFT | Qt::Key_F10);
}

void TestKeyboard::windowShortcutsWorkWhateverHasTheFocus()
{
    QFETCH(QString, focus);
    QFETCH(QKeySequence, keys);
    QFETCH(QKeySequence, shortcut);
    auto w = activeWindow();
    QVERIFY(w);
    QAction *action = actionFor(*w, shortcut);
    QVERIFY2(action, qPrintable(shortcut.toString()));
    // The spy has to be attached before the key is sent, since it records only the signals emitted
    // after its creation.
    QSignalSpy triggered(action, &QAction::triggered);
    QWidget *target = control(*w, focus);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    // The row and the field's text are noted before the key, because keys such as Ctrl+Down in the
    // list or Ctrl+E in a field also mean something to the control itself. For a target that is no
    // SpinEdit the text stays empty and is not compared.
    const int row = w->c().LB1->currentRow();
    const QString fieldText =
        qobject_cast<SpinEdit *>(target) ? static_cast<SpinEdit *>(target)->text() : QString();
    // Some of these shortcuts open a dialog, and the press below would then wait for someone to
    // close it.
    const DialogCanceller canceller;

    press(*w, keys);

    QTRY_COMPARE(triggered.count(), 1);
    // The control itself did nothing with the key.
    if (auto *field = qobject_cast<SpinEdit *>(target))
        QCOMPARE(field->text(), fieldText);
    QCOMPARE(w->c().LB1->currentRow(), row);
    // A menu left open would take the input meant for whatever comes next.
    if (QMenu *menu = shownMenu(*w))
        menu->close();
}

void TestKeyboard::textFieldKeepsItsKeys_data()
{
    // The clipboard starts as "x" where the key should copy, cut or leave it alone, so that a
    // change to "12" and no change at all can be told apart.
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("clipboardBefore");
    QTest::addColumn<QString>("textAfter");
    QTest::addColumn<QString>("clipboardAfter");

    // The field holds "12" with everything selected.
    QTest::newRow("Ctrl+C copies the field's text") << QKeySequence(QKeySequence::Copy) << "x"
                                                    << "12"
                                                    << "12";
    QTest::newRow("Ctrl+X cuts it") << QKeySequence(QKeySequence::Cut) << "x"
                                    << ""
                                    << "12";
    // The paste replaces the selection, so "12" becomes "-7" and not "12-7".
    QTest::newRow("Ctrl+V pastes") << QKeySequence(QKeySequence::Paste) << "-7"
                                   << "-7"
                                   << "-7";
    QTest::newRow("the Menu key stays the field's") << QKeySequence(Qt::Key_Menu) << "x"
                                                    << "12"
                                                    << "x";
}

void TestKeyboard::textFieldKeepsItsKeys()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, clipboardBefore);
    QFETCH(QString, textAfter);
    QFETCH(QString, clipboardAfter);
    auto w = activeWindow();
    QVERIFY(w);
    SpinEdit *field = w->c().SpinEdit1;
    // 12 lies within this field's range of -15 to 15, so the text is exactly "12" when the key
    // arrives.
    field->setValue(12);
    field->setFocus();
    QTRY_VERIFY(field->hasFocus());
    // Selected after the focus has arrived, so that nothing done on gaining the focus can change
    // the selection that copy, cut and paste work on.
    field->selectAll();
    QGuiApplication::clipboard()->setText(clipboardBefore);
    // Every action of the window gets a spy, not just the one with the same keys, so a key that
    // ends up at the wrong action is noticed too. The spies are held by pointer because a
    // QSignalSpy cannot be copied into the list.
    QList<std::shared_ptr<QSignalSpy>> spies;
    for (QAction *action : w->actions())
        spies.append(std::make_shared<QSignalSpy>(action, &QAction::triggered));

    press(*w, keys);
    // The checks below expect that nothing happened, which cannot be waited for as a condition.
    // The short wait gives a late trigger or menu the time to show up.
    QTest::qWait(20);

    for (const auto &spy : spies)
        QCOMPARE(spy->count(), 0);
    QCOMPARE(field->text(), textAfter);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboardAfter);
    QVERIFY(!shownMenu(*w));
    // The field's own menu, which Shift+F10 opens, goes with Escape.
    if (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
}

void TestKeyboard::keyZoomDoesWhatTheButtonsDo_data()
{
    // The three lists run in parallel: the key at each position should do what the button there
    // does, and that button runs the handler at the same position.
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("handlers");

    const QKeySequence in(Qt::CTRL | Qt::Key_Plus), out(Qt::CTRL | Qt::Key_Minus),
        reset(Qt::CTRL | Qt::Key_0);
    QTest::newRow("enlarge") << QList<QKeySequence>{in} << QStringList{"S2"} << QStringList{"S8C"};
    QTest::newRow("shrink twice") << QList<QKeySequence>{out, out} << QStringList{"S3", "S3"}
                                  << QStringList{"S9C", "S9C"};
    QTest::newRow("enlarge, shrink, enlarge, reset")
        << QList<QKeySequence>{in, out, in, reset} << QStringList{"S2", "S3", "S2", "S1"}
        << QStringList{"S8C", "S9C", "S8C", "S1C"};
}

void TestKeyboard::keyZoomDoesWhatTheButtonsDo()
{
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QStringList, buttons);
    QFETCH(QStringList, handlers);
    // The pointer's result is declared outside the block and outlives it, while the window that
    // produced it is released before the second one is asked for.
    Snapshot byPointer;
    {
        auto w = activeWindow();
        QVERIFY(w);
        for (const QString &button : buttons)
            QTest::mouseClick(control(*w, button), Qt::LeftButton);
        byPointer = snapshotOf(*w);
    }
    auto w = activeWindow();
    QVERIFY(w);
    // The focus is put into a number field so that the zoom keys have to get past a control that
    // takes keys itself. The last check confirms that its text is still "50".
    w->c().Rx2->setFocus();
    QTRY_VERIFY(w->c().Rx2->hasFocus());
    const Snapshot start = snapshotOf(*w);
    for (const QKeySequence &key : keys)
        press(*w, key);
    const Snapshot byKeys = snapshotOf(*w);
    // A handler must have run as often as it appears in the list. For enlarge, shrink, enlarge,
    // reset that is S8C twice, S9C once and S1C once; checking S8C a second time does no harm.
    for (const QString &handler : handlers)
        QCOMPARE(calls(*w, qPrintable(handler)), int(handlers.count(handler)));
    QVERIFY(byKeys == byPointer);
    // The zoom must be back at its start exactly when the last step was the reset button S1. In
    // the other rows it must differ, which catches keys and buttons that both do nothing.
    QCOMPARE(byKeys.zoom == start.zoom, buttons.last() == QLatin1String("S1"));
    QCOMPARE(w->c().Rx2->text(), QStringLiteral("50"));
}

void TestKeyboard::keyTurnIsAFivePixelDrag_data()
{
    QTest::addColumn<int>("key");
    // The distance of one key press in pixels of the drawing area. The y axis points down, so the
    // Up key is a negative move.
    QTest::addColumn<QPoint>("move");
    QTest::addColumn<int>("presses");

    QTest::newRow("right") << int(Qt::Key_Right) << QPoint(KeyTurnPixels, 0) << 1;
    QTest::newRow("left") << int(Qt::Key_Left) << QPoint(-KeyTurnPixels, 0) << 1;
    QTest::newRow("up") << int(Qt::Key_Up) << QPoint(0, -KeyTurnPixels) << 1;
    QTest::newRow("down three times") << int(Qt::Key_Down) << QPoint(0, KeyTurnPixels) << 3;
}

void TestKeyboard::keyTurnIsAFivePixelDrag()
{
    QFETCH(int, key);
    QFETCH(QPoint, move);
    QFETCH(int, presses);
    Snapshot byPointer;
    {
        auto w = activeWindow();
        QVERIFY(w);
        for (int i = 0; i < presses; ++i) {
            // Every drag begins at the same point again, so the row with three presses makes three
            // separate short drags and not one of three times the length. The points are given in
            // the drawing area and mapped to the window, because the events go to the window's
            // handle.
            QPoint at(120, 200);
            QTest::mousePress(w->windowHandle(), Qt::LeftButton, {},
                              w->c().PB1->mapTo(w.get(), at));
            at += move;
            QTest::mouseMove(w->windowHandle(), w->c().PB1->mapTo(w.get(), at));
            QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {},
                                w->c().PB1->mapTo(w.get(), at));
        }
        byPointer = snapshotOf(*w);
    }
    auto w = activeWindow();
    QVERIFY(w);
    const Snapshot start = snapshotOf(*w);
    w->c().SpinEdit1->setFocus();
    QTRY_VERIFY(w->c().SpinEdit1->hasFocus());
    for (int i = 0; i < presses; ++i)
        QTest::keyClick(w->windowHandle(), Qt::Key(key), Qt::ControlModifier);
    const Snapshot byKeys = snapshotOf(*w);
    // Each key press must run the whole drag through the same three handlers, press, move and
    // release, once each. The counts come from the second window, where no mouse was used.
    QCOMPARE(calls(*w, "PB1MD"), presses);
    QCOMPARE(calls(*w, "PB1MM"), presses);
    QCOMPARE(calls(*w, "PB1MU"), presses);
    QVERIFY(!w->state().Dragging);
    // Without this check the test would also pass if neither the drag nor the keys turned
    // anything.
    QVERIFY(!(byKeys == start));
    QVERIFY(byKeys == byPointer);
    // Ctrl with an arrow must not step the focused number field as the plain arrow does.
    QCOMPARE(w->c().SpinEdit1->text(), QStringLiteral("1"));
}

void TestKeyboard::keyTurnLeavesADragAlone()
{
    auto w = activeWindow();
    QVERIFY(w);
    const QPoint at = w->c().PB1->mapTo(w.get(), QPoint(300, 300));
    QTest::mousePress(w->windowHandle(), Qt::LeftButton, {}, at);
    // Taken after the button went down, so that anything the press itself changes already belongs
    // to the state being compared.
    const Snapshot held = snapshotOf(*w);
    QTest::keyClick(w->windowHandle(), Qt::Key_Right, Qt::ControlModifier);
    QVERIFY(w->state().Dragging);
    // The drag's anchor must still be the point where the button went down. Had the key run its
    // own small drag, the anchor would have moved and the next real mouse move would start from
    // the wrong place.
    QCOMPARE(QPoint(w->state().DragX, w->state().DragY), QPoint(300, 300));
    QVERIFY(snapshotOf(*w) == held);
    QCOMPARE(calls(*w, "PB1MM"), 0);
    // The button is released so that no pressed state is carried into the tests that follow.
    QTest::mouseRelease(w->windowHandle(), Qt::LeftButton, {}, at);
}

void TestKeyboard::menuKeysOpenTheContextMenu_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("pointerOverArea");

    QTest::newRow("Menu key, pointer elsewhere")
        << QKeySequence(Qt::Key_Menu) << "Button1" << false;
    QTest::newRow("Shift+F10, pointer elsewhere")
        << QKeySequence(Qt::SHIFT | Qt::Key_F10) << "LB1" << false;
    QTest::newRow("Menu key, pointer over the drawing area")
        << QKeySequence(Qt::Key_Menu) << "CB2" << true;
}

void TestKeyboard::menuKeysOpenTheContextMenu()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, focus);
    QFETCH(bool, pointerOverArea);
    auto w = activeWindow();
    QVERIFY(w);
    // A small area, so that the menu fits the screen where it is asked for.
    w->move(0, 0);
    // At this size the drawing area is 200 by 400 pixels. The wait makes sure the layout has
    // settled before any position is worked out from it.
    w->resize(400, 400);
    QTRY_COMPARE(w->c().PB1->size(), QSize(200, 400));
    control(*w, focus)->setFocus();
    PaintBox *area = w->c().PB1;
    const QPoint pointer = pointerOverArea ? area->mapToGlobal(QPoint(20, 30))
                                           : w->c().Panel5->mapToGlobal(QPoint(5, 5));
    // The move event tells the window where the pointer is, and setPos moves the cursor that
    // QCursor::pos reports. Both are set to the same point so that the result does not depend on
    // which of them the program asks.
    QTest::mouseMove(w->windowHandle(), w->mapFromGlobal(pointer));
    QCursor::setPos(pointer);
    QTRY_COMPARE(QCursor::pos(), pointer);

    press(*w, keys);

    QMenu *menu = nullptr;
    // The assignment inside the condition is repeated on each try, so the pointer found last is
    // still there for the checks below.
    QTRY_VERIFY((menu = shownMenu(*w)) != nullptr);
    // With the pointer over the area the menu opens at the pointer, otherwise at the area's
    // centre. For a rectangle of 200 by 400 pixels QRect gives that centre as (99, 199), since its
    // right and bottom edges are 199 and 399.
    QCOMPARE(menu->pos(), pointerOverArea ? pointer : area->mapToGlobal(area->rect().center()));
    QVERIFY(menu->actions().size() >= 3);
    menu->close();
}

void TestKeyboard::controlsHaveNamesAndRoles_data()
{
    QTest::addColumn<QString>("which");
    // Roles are passed as int, so that they need no metatype and a failed comparison prints both
    // numbers.
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");

    QTest::newRow("window") << "Fpoly" << int(QAccessible::Window) << "Kantora";
    QTest::newRow("enlarge") << "S2" << int(QAccessible::Button) << "Vergrößern";
    QTest::newRow("shrink") << "S3" << int(QAccessible::Button) << "Verkleinern";
    QTest::newRow("reset size") << "S1" << int(QAccessible::Button) << "Originalgröße";
    QTest::newRow("x angle") << "SpinEdit1" << int(QAccessible::SpinBox) << "x-Drehwinkel";
    QTest::newRow("y angle") << "SpinEdit2" << int(QAccessible::SpinBox) << "y-Drehwinkel";
    QTest::newRow("z angle") << "SpinEdit3" << int(QAccessible::SpinBox) << "z-Drehwinkel";
    QTest::newRow("faces") << "Rx1" << int(QAccessible::SpinBox) << "Seitenflächen";
    QTest::newRow("pyramids") << "Rx2" << int(QAccessible::SpinBox) << "Pyramiden %";
    QTest::newRow("list") << "LB1" << int(QAccessible::List) << "Körper";
    QTest::newRow("drawing area") << "PB1" << int(QAccessible::Canvas) << "Zeichenfläche";
}

void TestKeyboard::controlsHaveNamesAndRoles()
{
    QFETCH(QString, which);
    QFETCH(int, role);
    QFETCH(QString, name);
    auto w = shownWindow();
    QVERIFY(w);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(control(*w, which));
    QVERIFY(iface);
    QCOMPARE(int(iface->role()), role);
    QCOMPARE(iface->text(QAccessible::Name), name);
}

void TestKeyboard::noFocusableOrActionableControlIsUnnamed()
{
    auto w = shownWindow();
    QVERIFY(w);
    QStringList unnamed;
    int seen = 0;
    // Visits the accessibility tree depth first. It is a std::function and not a plain lambda
    // because it has to call itself by name.
    const std::function<void(QAccessibleInterface *)> walk = [&](QAccessibleInterface *iface) {
        ++seen;
        QAccessibleActionInterface *actions = iface->actionInterface();
        const bool actionable = actions && !actions->actionNames().isEmpty();
        // An element counts if it can take the focus or offers at least one action; purely
        // decorative ones may stay without a name. Elements with no QObject behind them are
        // reported with "?" as their class.
        if ((iface->state().focusable || actionable) && iface->text(QAccessible::Name).isEmpty())
            unnamed << QStringLiteral("%1 (role %2)")
                           .arg(iface->object() ? iface->object()->metaObject()->className() : "?")
                           .arg(int(iface->role()));
        for (int i = 0; i < iface->childCount(); ++i) {
            if (QAccessibleInterface *child = iface->child(i))
                walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(w.get()));
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
    // The walk reached the controls: the list's 24 entries alone are more than that.
    QVERIFY(seen > 24 + 16);
}

void TestKeyboard::numberFieldsReportTheirValues_data()
{
    QTest::addColumn<QString>("which");
    // An empty text here means that nothing is typed and the field is read as it starts.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");

    QTest::newRow("x angle at start") << "SpinEdit1"
                                      << "" << 1 << -15 << 15;
    QTest::newRow("faces at start") << "Rx1"
                                    << "" << 300 << 1 << 300;
    QTest::newRow("pyramids at start") << "Rx2"
                                       << "" << 50 << -50 << 200;
    // As the field reads it: a typed number outside the range until the focus leaves, text
    // that is no number as the minimum.
    QTest::newRow("pyramids typed beyond the range") << "Rx2"
                                                     << "500" << 500 << -50 << 200;
    // A lone minus sign is the text that is no number, so the reported value is the minimum, -15.
    QTest::newRow("y angle emptied") << "SpinEdit2"
                                     << "-" << -15 << -15 << 15;
}

void TestKeyboard::numberFieldsReportTheirValues()
{
    QFETCH(QString, which);
    QFETCH(QString, typed);
    QFETCH(int, value);
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    auto w = activeWindow();
    QVERIFY(w);
    auto *field = static_cast<SpinEdit *>(control(*w, which));
    if (!typed.isEmpty())
        typeInto(field, typed);
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(iface);
    QAccessibleValueInterface *v = iface->valueInterface();
    QVERIFY(v);
    QCOMPARE(v->currentValue().toInt(), value);
    QCOMPARE(v->minimumValue().toInt(), minimum);
    QCOMPARE(v->maximumValue().toInt(), maximum);
    QCOMPARE(v->minimumStepSize().toInt(), 1);
    // The text form is what stands in the field, while the value is how the field reads it: after
    // "-" the text is still "-" though the value is -15.
    QCOMPARE(iface->text(QAccessible::Value), field->text());
}

void TestKeyboard::increaseActsAsTheArrowKey_data()
{
    QTest::addColumn<QString>("which");
    QTest::addColumn<bool>("increase");
    QTest::addColumn<QString>("handler");
    QTest::addColumn<int>("presses");

    QTest::newRow("pyramids up") << "Rx2" << true << "Rx2Change" << 2;
    QTest::newRow("pyramids down") << "Rx2" << false << "Rx2Change" << 1;
    // This field starts at its maximum of 300, so the step up cannot change it. The row checks
    // that the accessible action then behaves like the key, including how often the handler runs.
    QTest::newRow("faces up at the maximum") << "Rx1" << true << "Rx1Change" << 1;
    QTest::newRow("faces down") << "Rx1" << false << "Rx1Change" << 4;
    QTest::newRow("x angle up") << "SpinEdit1" << true << "T3C" << 3;
}

void TestKeyboard::increaseActsAsTheArrowKey()
{
    QFETCH(QString, which);
    QFETCH(bool, increase);
    QFETCH(QString, handler);
    QFETCH(int, presses);
    const Qt::Key key = increase ? Qt::Key_Up : Qt::Key_Down;
    const QString action = increase ? QAccessibleActionInterface::increaseAction()
                                    : QAccessibleActionInterface::decreaseAction();

    // The results of the arrow key run are kept here, outside the block, as the expectation for
    // the second window.
    QString textByKey;
    Snapshot byKey;
    int handlerByKey = 0;
    {
        auto w = activeWindow();
        QVERIFY(w);
        QWidget *field = control(*w, which);
        field->setFocus();
        QTRY_VERIFY(field->hasFocus());
        for (int i = 0; i < presses; ++i)
            QTest::keyClick(w->windowHandle(), key);
        textByKey = static_cast<SpinEdit *>(field)->text();
        handlerByKey = calls(*w, qPrintable(handler));
        byKey = snapshotOf(*w);
    }
    auto w = activeWindow();
    QVERIFY(w);
    auto *field = static_cast<SpinEdit *>(control(*w, which));
    const QString before = field->text();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    QVERIFY(iface && iface->actionInterface());
    QVERIFY(iface->actionInterface()->actionNames().contains(action));
    for (int i = 0; i < presses; ++i)
        iface->actionInterface()->doAction(action);
    QCOMPARE(field->text(), textByKey);
    // The handler's total is compared with that of the key run rather than with the number of
    // presses, so calls made while a window starts up cancel out.
    QCOMPARE(calls(*w, qPrintable(handler)), handlerByKey);
    QVERIFY(snapshotOf(*w) == byKey);
    QCOMPARE(iface->valueInterface()->currentValue().toInt(), field->value());
    // The key moved the number unless it stood at the bound it went to.
    QCOMPARE(field->text() == before, which == QLatin1String("Rx1") && increase);
}

void TestKeyboard::settingTheValueClampsAsTheProgramDoes()
{
    auto w = activeWindow();
    QVERIFY(w);
    SpinEdit *field = w->c().Rx2;
    QAccessibleValueInterface *v = QAccessible::queryAccessibleInterface(field)->valueInterface();
    QVERIFY(v);
    // The count before the first change, so that each of the two assignments can be shown to run
    // the handler exactly once.
    const int changes = calls(*w, "Rx2Change");
    // -80 lies below the range of -50 to 200 and is brought to -50 at once, unlike a typed number,
    // which may stay outside the range while the field has the focus.
    v->setCurrentValue(-80);
    QCOMPARE(field->text(), QStringLiteral("-50"));
    QCOMPARE(calls(*w, "Rx2Change"), changes + 1);
    v->setCurrentValue(120);
    QCOMPARE(field->value(), 120);
    QCOMPARE(v->currentValue().toInt(), 120);
    QCOMPARE(calls(*w, "Rx2Change"), changes + 2);
}

void TestKeyboard::descriptionsFollowTheState()
{
    auto w = activeWindow();
    QVERIFY(w);
    // Both helpers ask the interface anew at every call, so each check sees the description as it
    // stands after the last click.
    const auto area = [&] { return accessibleText(w->c().PB1, QAccessible::Description); };
    const auto button = [&](QPushButton *b) { return accessibleText(b, QAccessible::Description); };
    // The description joins the solid, the kind of view and the rotation, which is mentioned
    // whether it runs or not. The deformation is added only while it runs, so it is absent here.
    QCOMPARE(area(),
             QString::fromUtf8("Abgeschrägtes Dodekaeder, bunte Flächen, dreht sich nicht"));
    QCOMPARE(button(w->c().Button2), QStringLiteral("Rotation steht"));
    QCOMPARE(button(w->c().Button1), QStringLiteral("Verformung steht"));
    const QImage before = shownFrame(*w);

    clickEntry(*w, QStringLiteral("Tetraeder"));
    QTest::mouseClick(w->c().R5, Qt::LeftButton);
    QCOMPARE(area(), QStringLiteral("Tetraeder, Kantenmodell, dreht sich nicht"));
    QTest::mouseClick(w->c().Button2, Qt::LeftButton);
    QCOMPARE(area(), QStringLiteral("Tetraeder, Kantenmodell, dreht sich"));
    QCOMPARE(button(w->c().Button2), QString::fromUtf8("Rotation läuft"));
    QTest::mouseClick(w->c().Button1, Qt::LeftButton);
    QCOMPARE(area(), QStringLiteral("Tetraeder, Kantenmodell, dreht sich, verformt sich"));
    QCOMPARE(button(w->c().Button1), QString::fromUtf8("Verformung läuft"));
    QTest::mouseClick(w->c().R2, Qt::LeftButton);
    QCOMPARE(area(), QStringLiteral("Tetraeder, verdeckte Kanten, dreht sich, verformt sich"));

    // Choosing a solid stops both animations.
    clickEntry(*w, QStringLiteral("Oktaeder"));
    QCOMPARE(area(), QStringLiteral("Oktaeder, verdeckte Kanten, dreht sich nicht"));
    QCOMPARE(button(w->c().Button2), QStringLiteral("Rotation steht"));
    QCOMPARE(button(w->c().Button1), QStringLiteral("Verformung steht"));
    // The picture has to change along with the words; otherwise correct descriptions could hide a
    // drawing that never followed them.
    QVERIFY(shownFrame(*w) != before);
}

void TestKeyboard::zoomButtonsStayOutOfTheTabOrder()
{
    auto w = activeWindow();
    QVERIFY(w);
    const FpolyControls &c = w->c();
    // Tab from the first control goes round the controls in their order, enters the views at
    // the one checked, and never stops at a zoom button.
    const auto tabRound = [&](QRadioButton *view) {
        const std::vector<QWidget *> order = {c.Button1, c.SpinEdit1, c.SpinEdit2, c.SpinEdit3,
                                              c.Rx1,     c.Rx2,       c.CB2,       c.Button2,
                                              view,      c.LB1};
        c.Button1->setFocus();
        QTRY_VERIFY(c.Button1->hasFocus());
        // Ten controls take ten Tabs. The index wraps round, so the tenth Tab is compared with
        // entry 0 and must be back at Button1.
        for (std::size_t i = 1; i <= order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i % order.size()]);
        }
    };
    tabRound(c.R4);
    // The arrow keys move between the views and choose them, as before.
    c.R4->setFocus();
    QTest::keyClick(c.R4, Qt::Key_Up);
    QCOMPARE(QApplication::focusWidget(), c.R2);
    QVERIFY(c.R2->isChecked());
    QCOMPARE(w->drawingMode(), DrawingMode::HiddenEdges);
    // R2 is now the checked view, so the round has to pass through it instead of R4.
    tabRound(c.R2);
    QTest::mouseClick(c.R5, Qt::LeftButton);
    tabRound(c.R5);
    // NoFocus also keeps a click from moving the focus, so zooming with the mouse leaves it where
    // the user was working.
    for (QToolButton *zoom : {c.S1, c.S2, c.S3})
        QCOMPARE(zoom->focusPolicy(), Qt::NoFocus);
}

int main(int argc, char **argv)
{
    // The file dialogs keep their history in the user's settings; a test must not touch them.
    QTemporaryDir settings;
    // Set before the application exists, so that whatever reads the settings path during startup
    // already sees the temporary folder. That folder is declared first and therefore removed last,
    // after the application has gone.
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    Application app(argc, argv);
    TestKeyboard test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_keyboard.moc"
