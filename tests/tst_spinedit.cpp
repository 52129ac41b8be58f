// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The spin edit's reading, setting, typing, stepping, wheel and focus rules, its German context
// menu, and the button glyphs.
#include "ui/application.h"
#include "ui/glyphs.h"
#include "ui/spinedit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <limits>

namespace {

// Exposes the style option so the tests can find the up and down buttons of any style.
class ProbeSpinEdit : public SpinEdit
{
public:
    using SpinEdit::initStyleOption;

    // Fills a style option from the field's present state and asks the current style where it
    // draws the button. The point is in the field's own coordinates, as QTest::mouseClick()
    // expects, so no pixel position depends on one particular style.
    QPoint buttonCentre(QStyle::SubControl button)
    {
        QStyleOptionSpinBox option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_SpinBox, &option, button, this).center();
    }
};

// A shown window with the field under test and a second field to take the focus away. Every
// changed() is recorded with the text the handler saw, so a late or doubled signal shows.
class Fixture
{
public:
    // The fields become children before the window is shown, because show() also shows the
    // children it has at that time; a field added later would stay hidden. The recording slot runs
    // directly inside the signal, so it reads the text exactly as it stands at that moment.
    Fixture()
    {
        first.setParent(&window);
        second.setParent(&window);
        first.setGeometry(10, 10, 64, 23);
        second.setGeometry(10, 40, 64, 23);
        QObject::connect(&first, &SpinEdit::changed,
                         [this] { seen << first.findChild<QLineEdit *>()->text(); });
        window.resize(100, 80);
        window.show();
    }

    // Puts text in the field the way a paste would, then forgets that change.
    void setText(const QString &text)
    {
        // This goes to the line edit and so passes by the field's key filter, which lets rows
        // start from texts such as "abc". QLineEdit::setText() also clears the undo history and
        // puts the cursor at the end.
        edit()->setText(text);
        seen.clear();
    }
    QString text() const { return edit()->text(); }
    QLineEdit *edit() const { return first.findChild<QLineEdit *>(); }

    // The window must stay declared before the fields. Members are destroyed in reverse order, so
    // the fields detach themselves first; the other way round, the window would delete its
    // children, which are members and not heap objects.
    QWidget window;
    ProbeSpinEdit first;
    SpinEdit second;
    QStringList seen;
};

// Counts the events of one type that reach a widget.
class EventRecorder : public QObject
{
public:
    // The counter belongs to the caller and must live as long as events can still arrive.
    // Destroying the recorder removes the filter.
    EventRecorder(QWidget *widget, QEvent::Type type, int *count) : m_type(type), m_count(count)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == m_type)
            ++*m_count;
        // Returning false lets the event continue to the widget, so counting doesn't change the
        // behaviour under test.
        return false;
    }

private:
    QEvent::Type m_type;
    int *m_count;
};

// Types text one character at a time, as a keyboard would; QTest::keyClicks() handles ASCII only.
void typeText(QWidget *widget, const QString &text)
{
    // For letters in Latin-1 the Qt key code equals the code of the capital, so "a" is sent as
    // Qt::Key_A while the text of the event remains "a". Whether a character is accepted is thus
    // tested on the text that a real key press would carry.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key(c.toUpper().unicode()), QString(c),
                            Qt::NoModifier);
}

enum class Step { KeyUp, KeyDown, PageUp, PageDown, ButtonUp, ButtonDown, WheelUp, WheelDown };

} // namespace

// QFETCH needs the type known to the meta-type system. The macro specialises a Qt template, so it
// has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Step)

class TestSpinEdit : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs these slots in the order of declaration. A slot with the suffix _data is not a
    // test itself: it fills the table for the slot of the same name, which then runs once per row.
    // The names must therefore change in pairs.
    void value_data();
    void value();
    void setValue_data();
    void setValue();
    void initialiseIsSilent();
    void typing_data();
    void typing();
    void editingKeys_data();
    void editingKeys();
    void clipboardAndUndo();
    void stepping_data();
    void stepping();
    void wheel_data();
    void wheel();
    void focusOut_data();
    void focusOut();
    void contextMenuIsGerman();
    void dialogButtonsAreGerman_data();
    void dialogButtonsAreGerman();
    void fitsTheWindowGeometry();
    void newNumberRepaintsOnlyTheText();
    void textLooksAsShaped_data();
    void textLooksAsShaped();
    void glyphs_data();
    void glyphs();
};

// The expected -15 is the minimum that value() sets up, and it stands for "not a number". Readable
// numbers come back unclamped, so 99 stays 99 although the range ends at 15.
void TestSpinEdit::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain") << "7" << 7;
    QTest::newRow("leading zero") << "07" << 7;
    QTest::newRow("negative") << "-3" << -3;
    QTest::newRow("plus sign") << "+4" << 4;
    QTest::newRow("leading blanks") << "  5" << 5;
    QTest::newRow("above the range, not clamped") << "99" << 99;
    QTest::newRow("below the range, not clamped") << "-99" << -99;
    QTest::newRow("largest int") << "2147483647" << std::numeric_limits<int>::max();
    QTest::newRow("smallest int") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("empty") << "" << -15;
    QTest::newRow("lone minus") << "-" << -15;
    QTest::newRow("lone plus") << "+" << -15;
    QTest::newRow("lone separator") << "," << -15;
    QTest::newRow("decimal comma") << "1,5" << -15;
    QTest::newRow("decimal point") << "1.5" << -15;
    QTest::newRow("letters") << "abc" << -15;
    // Blanks are accepted before the number but not after it.
    QTest::newRow("trailing blank") << "5 " << -15;
    QTest::newRow("blank after sign") << "- 5" << -15;
    QTest::newRow("two signs") << "--5" << -15;
    QTest::newRow("hexadecimal") << "0x10" << -15;
    QTest::newRow("exponent") << "1e3" << -15;
    // One more than the largest int must count as unreadable; wrapped to 32 bits it would come out
    // as -2147483648.
    QTest::newRow("beyond 32 bits") << "2147483648" << -15;
    QTest::newRow("other script digits") << QString::fromUtf8("\u0663") << -15;
}

// The field starts at 0, so a reading that fell back to the previous value instead of the minimum
// would show up as 0. The second comparison makes sure that reading has no side effect: "07"
// yields 7 but is still shown as "07".
void TestSpinEdit::value()
{
    QFETCH(QString, text);
    QFETCH(int, expected);

    Fixture f;
    f.first.initialise(-15, 15, 0);
    f.setText(text);
    QCOMPARE(f.first.value(), expected);
    QCOMPARE(f.text(), text);
}

void TestSpinEdit::setValue_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("after");

    QTest::newRow("inside the range") << -15 << 15 << "1" << 4 << "4";
    QTest::newRow("clamped to the maximum") << -50 << 200 << "199" << 201 << "200";
    QTest::newRow("clamped to the minimum") << -50 << 200 << "-49" << -51 << "-50";
    // With minimum and maximum equal, the range counts as no limit, so 99 passes through a range
    // of 5 to 5.
    QTest::newRow("equal bounds do not clamp") << 5 << 5 << "5" << 99 << "99";
    QTest::newRow("same number shown") << -15 << 15 << "3" << 3 << "3";
    QTest::newRow("clamp lands on the shown number") << -50 << 200 << "200" << 201 << "200";
    QTest::newRow("same number, other text") << -15 << 15 << "07" << 7 << "7";
    // "abc" already reads as -15, yet setting -15 has to rewrite the field and report it. The
    // decision to change must therefore compare texts and not numbers, as "07" against 7 shows
    // too.
    QTest::newRow("replaces text that is no number") << -15 << 15 << "abc" << -15 << "-15";
}

void TestSpinEdit::setValue()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, before);
    QFETCH(int, value);
    QFETCH(QString, after);

    Fixture f;
    f.first.initialise(min, max, min);
    f.setText(before);
    f.first.setValue(value);
    QCOMPARE(f.text(), after);
    // The handler has run inside the setter, once, and saw the new text; no text change, no call.
    const QStringList expected = before == after ? QStringList() : QStringList{after};
    QCOMPARE(f.seen, expected);
}

void TestSpinEdit::initialiseIsSilent()
{
    // The start-up sequence of the pyramid field: built as 1..50 showing 50, then set to 50 and
    // widened to -50..200. None of it may reach the change handler or alter the text.
    Fixture f;
    f.first.initialise(1, 50, 50);
    f.first.setValue(50);
    f.first.setMinValue(-50);
    f.first.setMaxValue(200);
    QCOMPARE(f.text(), QStringLiteral("50"));
    QCOMPARE(f.first.minValue(), -50);
    QCOMPARE(f.first.maxValue(), 200);
    QVERIFY(f.seen.isEmpty());

    // Narrowing the range leaves the shown text alone as well.
    f.first.setMaxValue(10);
    QCOMPARE(f.text(), QStringLiteral("50"));
    QVERIFY(f.seen.isEmpty());

    // Here the text does change, since 40 is clamped to 15 and replaces the 50, and still no
    // signal may be sent. This separates initialise() from setValue(), which reports such a
    // change.
    f.first.initialise(-15, 15, 40);
    QCOMPARE(f.text(), QStringLiteral("15"));
    QVERIFY(f.seen.isEmpty());
}

void TestSpinEdit::typing_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("digits") << ""
                            << "123"
                            << "123";
    QTest::newRow("signs and separators") << ""
                                          << "-+.,"
                                          << "-+.,";
    QTest::newRow("out of range number") << ""
                                         << "99"
                                         << "99";
    QTest::newRow("letter") << "5"
                            << "a"
                            << "5";
    QTest::newRow("blank") << "5"
                           << " "
                           << "5";
    // Refused letters are dropped one by one without ending the input, so both digits arrive and
    // give two changes, "1" and "12".
    QTest::newRow("letters between digits") << ""
                                            << "1x2y"
                                            << "12";
    QTest::newRow("accented letter") << "5" << QString::fromUtf8("\u00e9") << "5";
}

void TestSpinEdit::typing()
{
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    Fixture f;
    f.first.initialise(-15, 15, 0);
    f.setText(before);
    typeText(&f.first, typed);
    QCOMPARE(f.text(), after);

    // One change per accepted keystroke, each seen with the text as it stands after it.
    QStringList expected;
    // Builds the successive prefixes of the final text that are longer than the starting text.
    // From "" to "123" these are "1", "12" and "123"; for a refused key the two texts have equal
    // length, the loop doesn't run and no change is expected.
    for (qsizetype i = before.size() + 1; i <= after.size(); ++i)
        expected << after.left(i);
    QCOMPARE(f.seen, expected);
}

void TestSpinEdit::editingKeys_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("after");

    // Enter is refused, and neither it nor the base class's commit handling may touch the text.
    QTest::newRow("return, out of range") << "99" << int(Qt::Key_Return) << "99";
    QTest::newRow("enter, no number") << "abc" << int(Qt::Key_Enter) << "abc";
    QTest::newRow("return, empty") << "" << int(Qt::Key_Return) << "";
    QTest::newRow("backspace") << "12" << int(Qt::Key_Backspace) << "1";
    QTest::newRow("backspace to empty") << "7" << int(Qt::Key_Backspace) << "";
    QTest::newRow("escape") << "99" << int(Qt::Key_Escape) << "99";
}

void TestSpinEdit::editingKeys()
{
    QFETCH(QString, before);
    QFETCH(int, key);
    QFETCH(QString, after);

    Fixture f;
    f.first.initialise(-15, 15, 0);
    f.setText(before);
    QTest::keyClick(&f.first, Qt::Key(key));
    QCOMPARE(f.text(), after);
    // Backspace on "7" expects a list with one empty string, which is not the same as an empty
    // list: the first means one change to an empty text, the second no change.
    QCOMPARE(f.seen, before == after ? QStringList() : QStringList{after});
}

void TestSpinEdit::clipboardAndUndo()
{
    Fixture f;
    f.first.initialise(-15, 15, 0);
    f.first.setFocus();
    // The text is typed and not put in with setText(), which would leave nothing to undo. The
    // typing follows the 0 already shown, hence "012" further down.
    typeText(&f.first, QStringLiteral("12"));
    f.seen.clear();

    // Cut everything: one change to the empty text, which reads as the minimum.
    QTest::keyClick(&f.first, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&f.first, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(f.seen, QStringList{QString()});
    QCOMPARE(f.first.value(), -15);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("012"));

    // Undo brings the text back in one change.
    f.seen.clear();
    QTest::keyClick(&f.first, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.text(), QStringLiteral("012"));
    QCOMPARE(f.seen, QStringList{QStringLiteral("012")});

    // Pasted text stands as it is, letters and blanks included.
    f.seen.clear();
    // A paste is not filtered like typing: the same "x" and blank would be refused as keystrokes.
    // The field then holds a text that is no number and reads as the minimum.
    QApplication::clipboard()->setText(QStringLiteral("x 1"));
    QTest::keyClick(&f.first, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&f.first, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(f.text(), QStringLiteral("x 1"));
    QCOMPARE(f.seen, QStringList{QStringLiteral("x 1")});
    QCOMPARE(f.first.value(), -15);
}

void TestSpinEdit::stepping_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("after");

    QTest::newRow("key up") << -15 << 15 << "3" << Step::KeyUp << "4";
    QTest::newRow("key down") << -15 << 15 << "3" << Step::KeyDown << "2";
    QTest::newRow("page up steps by one") << -15 << 15 << "3" << Step::PageUp << "4";
    QTest::newRow("page down steps by one") << -15 << 15 << "3" << Step::PageDown << "2";
    QTest::newRow("button up") << -15 << 15 << "3" << Step::ButtonUp << "4";
    QTest::newRow("button down") << -15 << 15 << "3" << Step::ButtonDown << "2";
    QTest::newRow("wheel up") << -15 << 15 << "3" << Step::WheelUp << "4";
    QTest::newRow("wheel down") << -15 << 15 << "3" << Step::WheelDown << "2";
    // The unreadable text counts as -15, and one step up from there gives -14.
    QTest::newRow("up from no number starts at the minimum")
        << -15 << 15 << "abc" << Step::KeyUp << "-14";
    QTest::newRow("up at the maximum") << -15 << 15 << "15" << Step::KeyUp << "15";
    QTest::newRow("button up at the maximum") << -15 << 15 << "15" << Step::ButtonUp << "15";
    // The step is taken first and the result clamped afterwards: 99 - 1 = 98, which becomes 15. In
    // the next row, -40 - 1 = -41 becomes -15.
    QTest::newRow("down from above the range") << -15 << 15 << "99" << Step::KeyDown << "15";
    QTest::newRow("button down from below the range")
        << -15 << 15 << "-40" << Step::ButtonDown << "-15";
    // The up button has to work even at the maximum. 15 + 1 = 16 is clamped back to 15, but the
    // shown text changes from "015" to "15", and that counts as one change.
    QTest::newRow("button up at the maximum, leading zero")
        << -15 << 15 << "015" << Step::ButtonUp << "15";
    QTest::newRow("leading zero") << -15 << 15 << "07" << Step::KeyUp << "8";
    QTest::newRow("equal bounds do not clamp") << 5 << 5 << "9" << Step::KeyUp << "10";
    // Equal bounds switch the clamping off, so nothing but the step itself can stop at the largest
    // int. Adding one there would be a signed overflow, which is undefined in C++.
    QTest::newRow("no overflow at the top of int")
        << 1 << 1 << "2147483647" << Step::KeyUp << "2147483647";
}

// Each row performs one step by one kind of input, and the rows share the same two checks at the
// end. The field starts at its minimum, is given the row's text silently, and must afterwards have
// reported the new text exactly once, or not at all if the text is the same.
void TestSpinEdit::stepping()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, before);
    QFETCH(Step, step);
    QFETCH(QString, after);

    Fixture f;
    f.first.initialise(min, max, min);
    f.setText(before);
    SpinEdit &spin = f.first;
    switch (step) {
    case Step::KeyUp:
        QTest::keyClick(&spin, Qt::Key_Up);
        break;
    case Step::KeyDown:
        QTest::keyClick(&spin, Qt::Key_Down);
        break;
    case Step::PageUp:
        QTest::keyClick(&spin, Qt::Key_PageUp);
        break;
    case Step::PageDown:
        QTest::keyClick(&spin, Qt::Key_PageDown);
        break;
    case Step::ButtonUp:
        QTest::mouseClick(&spin, Qt::LeftButton, {}, f.first.buttonCentre(QStyle::SC_SpinBoxUp));
        break;
    case Step::ButtonDown:
        QTest::mouseClick(&spin, Qt::LeftButton, {}, f.first.buttonCentre(QStyle::SC_SpinBoxDown));
        break;
    case Step::WheelUp:
    case Step::WheelDown: {
        // The wheel steps a focused field only.
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        spin.setFocus();
        QVERIFY(spin.hasFocus());
        const QPoint at = spin.rect().center();
        // An angle delta of 120 is one notch of a common wheel; a positive value means turning
        // away from the user.
        const QPoint delta(0, step == Step::WheelUp ? 120 : -120);
        QWheelEvent wheel(at, spin.mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(&spin, &wheel);
        break;
    }
    }
    QCOMPARE(f.text(), after);
    QCOMPARE(f.seen, before == after ? QStringList() : QStringList{after});
}

void TestSpinEdit::wheel_data()
{
    QTest::addColumn<bool>("focused");
    QTest::addColumn<QList<int>>("deltas");
    QTest::addColumn<QStringList>("seen");

    QTest::newRow("without focus, up") << false << QList<int>{120} << QStringList{};
    QTest::newRow("without focus, down") << false << QList<int>{-120} << QStringList{};
    QTest::newRow("without focus, several notches")
        << false << QList<int>{120, 120, 120} << QStringList{};
    QTest::newRow("with focus, up") << true << QList<int>{120} << QStringList{"4"};
    QTest::newRow("with focus, down") << true << QList<int>{-120} << QStringList{"2"};
    QTest::newRow("with focus, two notches")
        << true << QList<int>{120, 120} << QStringList{"4", "5"};
    // Fine-grained wheels send parts of a notch. The parts have to add up, 60 + 60 = 120, to a
    // single step from 3 to 4, not to two steps and not to none.
    QTest::newRow("with focus, two half notches") << true << QList<int>{60, 60} << QStringList{"4"};
}

void TestSpinEdit::wheel()
{
    QFETCH(bool, focused);
    QFETCH(QList<int>, deltas);
    QFETCH(QStringList, seen);

    Fixture f;
    f.first.initialise(-15, 15, 3);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    (focused ? static_cast<QWidget &>(f.first) : f.second).setFocus();
    int reachedParent = 0;
    // The recorder sits on the window, so it counts the wheel events that neither the editor nor
    // the field has accepted and that Qt therefore passed up to the parents.
    EventRecorder recorder(&f.window, QEvent::Wheel, &reachedParent);

    // Delivered like a real wheel: to the editor under the pointer, spontaneous, so that Qt's
    // focus-on-wheel and the passing on to the parents take part.
    QLineEdit *editor = f.edit();
    const QPoint at = editor->rect().center();
    for (const int delta : deltas) {
        QWheelEvent wheel(at, editor->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        // notify() is called directly because QCoreApplication::sendEvent() resets the spontaneous
        // flag that was just set.
        QApplication::instance()->notify(editor, &wheel);
    }
    QCOMPARE(f.seen, seen);
    QCOMPARE(f.text(), seen.isEmpty() ? QStringLiteral("3") : seen.last());
    // Turning the wheel over a field without focus must not give it the focus either.
    QCOMPARE(f.first.hasFocus(), focused);
    // An unused wheel goes on to the window, where a scrolling parent would take it.
    QCOMPARE(reachedParent, focused ? 0 : int(deltas.size()));
}

void TestSpinEdit::focusOut_data()
{
    QTest::addColumn<int>("min");
    QTest::addColumn<int>("max");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");

    QTest::newRow("above the range") << -15 << 15 << "99"
                                     << "15";
    QTest::newRow("below the range") << -15 << 15 << "-99"
                                     << "-15";
    QTest::newRow("face count bound") << 1 << 4 << "9"
                                      << "4";
    QTest::newRow("inside the range, leading zero kept") << -15 << 15 << "07"
                                                         << "07";
    // "-" reads as -15, which lies within the range, so there is nothing to clamp and the text
    // stays. The same holds for "1,5" in the next row.
    QTest::newRow("no number reads as the minimum and stays") << -15 << 15 << "-"
                                                              << "-";
    QTest::newRow("separator stays") << -15 << 15 << "1,5"
                                     << "1,5";
    QTest::newRow("equal bounds do not clamp") << 5 << 5 << "99"
                                               << "99";
}

void TestSpinEdit::focusOut()
{
    QFETCH(int, min);
    QFETCH(int, max);
    QFETCH(QString, typed);
    QFETCH(QString, after);

    Fixture f;
    f.first.initialise(min, max, min);
    // A widget has the keyboard focus only while its window is active, so the test waits for
    // activation before it relies on hasFocus().
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.first.setFocus();
    QVERIFY(f.first.hasFocus());
    // Selecting everything makes the first typed character replace the minimum that initialise()
    // has shown; otherwise the typed text would be appended to it.
    QTest::keyClick(&f.first, Qt::Key_A, Qt::ControlModifier);
    typeText(&f.first, typed);
    QCOMPARE(f.text(), typed);
    // Drops the changes caused by the keystrokes, so that what is recorded from here on comes from
    // the loss of focus alone.
    f.seen.clear();

    f.second.setFocus();
    QVERIFY(!f.first.hasFocus());
    QCOMPARE(f.text(), after);
    QCOMPARE(f.seen, typed == after ? QStringList() : QStringList{after});

    // Emptied by cut: the text is no number, reads as the minimum, and survives the focus loss.
    f.first.setFocus();
    f.setText(QString());
    f.second.setFocus();
    QCOMPARE(f.text(), QString());
    QVERIFY(f.seen.isEmpty());
}

void TestSpinEdit::fitsTheWindowGeometry()
{
    // The window places the fields at 64 x 23 with a 12 pixel font; three characters and a sign
    // must be readable in the editor, and nothing may insist on a larger size.
    Fixture f;
    QFont font = f.window.font();
    font.setPixelSize(12);
    f.window.setFont(font);
    f.first.initialise(-50, 200, -50);
    // Lets the events caused by showing the window and changing its font be handled before
    // anything is measured.
    QCoreApplication::processEvents();
    QCOMPARE(f.first.size(), QSize(64, 23));
    const QSize minimum = f.first.minimumSizeHint();
    // The size check above doesn't cover this: setGeometry() respects a widget's minimum size but
    // ignores its minimum size hint, so a hint that is too large would otherwise go unnoticed.
    QVERIFY2(minimum.width() <= 64 && minimum.height() <= 23,
             qPrintable(QStringLiteral("%1 x %2").arg(minimum.width()).arg(minimum.height())));
    const QRect editor = f.edit()->geometry();
    const QFontMetrics metrics(f.edit()->font());
    QVERIFY(f.first.rect().contains(editor));
    QVERIFY(editor.height() >= metrics.height());
    // The range itself ends at -50 and 200; "-200" combines the sign with three digits and so is
    // wider than either end. The strict comparison demands at least one more pixel than the text
    // takes.
    QVERIFY(editor.width() > metrics.horizontalAdvance(QStringLiteral("-200")));
}

void TestSpinEdit::glyphs_data()
{
    QTest::addColumn<QImage>("glyph");
    QTest::addColumn<int>("size");
    QTest::addColumn<QRgb>("ink");
    QTest::addColumn<bool>("mirrorSymmetric");

    QTest::newRow("enlarge") << Glyphs::enlarge() << 20 << qRgb(0, 0, 0) << true;
    QTest::newRow("shrink") << Glyphs::shrink() << 20 << qRgb(0, 0, 0) << true;
    QTest::newRow("reset") << Glyphs::reset() << 16 << qRgb(0, 0, 0x80) << false;
}

void TestSpinEdit::glyphs()
{
    QFETCH(QImage, glyph);
    QFETCH(int, size);
    QFETCH(QRgb, ink);
    QFETCH(bool, mirrorSymmetric);

    QCOMPARE(glyph.format(), QImage::Format_ARGB32);
    QCOMPARE(glyph.size(), QSize(size, size));
    // A flat button shows only the lines: the corner pixel that keyed the classic bitmap's
    // transparency is clear, and no pixel is half transparent.
    QCOMPARE(qAlpha(glyph.pixel(0, size - 1)), 0);
    int inked = 0;
    int opaque = 0;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = glyph.pixel(x, y);
            QVERIFY(qAlpha(pixel) == 0 || qAlpha(pixel) == 255);
            opaque += qAlpha(pixel) == 255;
            // qRgb() sets full alpha, and the comparison includes it, so a transparent pixel with
            // black colour values isn't counted as ink.
            inked += pixel == ink;
        }
    }
    // Without this lower bound an entirely transparent image would satisfy the two checks that
    // follow, as both hold for zero pixels.
    QVERIFY(inked >= 20);
    QVERIFY(opaque < size * size / 2);
    // At least three quarters of the opaque pixels must have the ink colour, written without
    // division: with 40 opaque pixels, 30 must be inked, since 30 * 4 = 40 * 3.
    QVERIFY(inked * 4 >= opaque * 3);
    if (mirrorSymmetric) {
        // The first comparison flips the image left to right, the second top to bottom.
        QCOMPARE(glyph.mirrored(true, false), glyph);
        QCOMPARE(glyph.mirrored(false, true), glyph);
    }
}

void TestSpinEdit::contextMenuIsGerman()
{
    Fixture f;
    f.first.initialise(-15, 15, 3);
    f.window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.first.setFocus();

    // QMenu::exec() runs its own loop; the timer reads the menu from inside it and closes it.
    QStringList texts;
    bool shown = false;
    // The timer has to be started before the event is delivered, because notify() doesn't return
    // until the menu is closed. If no popup is open when it fires, shown stays false and the test
    // fails on that and not on an empty list of labels.
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        shown = true;
        for (const QAction *action : menu->actions()) {
            if (!action->isSeparator())
                texts << action->text();
        }
        // Closing the menu ends its loop and lets the delivery of the event return.
        menu->close();
    });
    // A right click as the window system reports it: to the editor under the pointer.
    QLineEdit *editor = f.edit();
    const QPoint at = editor->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor->mapToGlobal(at));
    QSpontaneKeyEvent::setSpontaneous(&event);
    QApplication::instance()->notify(editor, &event);
    QVERIFY(shown);

    QStringList labels;
    QStringList shortcuts;
    for (const QString &text : texts) {
        // An entry's text holds the label and the shortcut separated by a tab: "&Kopieren", a tab
        // and "Strg+C" are split into the two parts. The ampersand stays in the label, so the
        // access keys are compared as well.
        labels << text.section(QLatin1Char('\t'), 0, 0);
        const QString shortcut = text.section(QLatin1Char('\t'), 1);
        if (!shortcut.isEmpty())
            shortcuts << shortcut;
    }
    const QStringList german = {
        QStringLiteral("&Rückgängig"),      QStringLiteral("Wieder&herstellen"),
        QStringLiteral("&Ausschneiden"),    QStringLiteral("&Kopieren"),
        QStringLiteral("Einf&ügen"),        QStringLiteral("Löschen"),
        QStringLiteral("&Alles auswählen"), QStringLiteral("&Inkrementieren"),
        QStringLiteral("&Dekrementieren")};
    // Compares the order and number of the entries too, so an added or moved entry makes this
    // fail.
    QCOMPARE(labels, german);
    // The key names beside the entries are German too.
    QVERIFY(!shortcuts.isEmpty());
    for (const QString &shortcut : shortcuts) {
        QVERIFY2(shortcut.startsWith(QStringLiteral("Strg+")) &&
                     !shortcut.contains(QStringLiteral("Shift")),
                 qPrintable(shortcut));
    }
}

void TestSpinEdit::dialogButtonsAreGerman_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("button");
    QTest::addColumn<QString>("text");

    QTest::newRow("cancel") << QMessageBox::Cancel << QStringLiteral("Abbrechen");
    QTest::newRow("yes") << QMessageBox::Yes << QStringLiteral("&Ja");
    QTest::newRow("no") << QMessageBox::No << QStringLiteral("&Nein");
    QTest::newRow("close") << QMessageBox::Close << QStringLiteral("Schließen");
    QTest::newRow("save") << QMessageBox::Save << QStringLiteral("Speichern");
    QTest::newRow("ok, the same in German") << QMessageBox::Ok << QStringLiteral("OK");
}

void TestSpinEdit::dialogButtonsAreGerman()
{
    QFETCH(QMessageBox::StandardButton, button);
    QFETCH(QString, text);

    // The box is never shown. Passing the standard button to the constructor creates it, and its
    // text can be read at once.
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kantora"), QStringLiteral("x"), button);
    QCOMPARE(box.button(button)->text(), text);
}

void TestSpinEdit::newNumberRepaintsOnlyTheText()
{
    Fixture f;
    // The window should have appeared before the recorders are installed, so that the painting of
    // its first display isn't taken for a repaint caused by the new number.
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    int framePaints = 0;
    int textPaints = 0;
    const EventRecorder frame(&f.first, QEvent::Paint, &framePaints);
    const EventRecorder text(f.edit(), QEvent::Paint, &textPaints);
    f.first.setValue(f.first.value() + 1);
    // Painting happens later, from the event loop, so the test has to keep that loop running until
    // the text is painted. Only then does a frame count of zero mean anything; checked right after
    // setValue() it would be zero in any case.
    QTRY_VERIFY(textPaints > 0);
    QCOMPARE(framePaints, 0);
}

void TestSpinEdit::textLooksAsShaped_data()
{
    QTest::addColumn<QStringList>("texts");
    QStringList numbers;
    // What the deformation steps through, and the other fields' ranges.
    for (int v = -100; v <= 1000; ++v)
        numbers << QString::number(v);
    QTest::newRow("numbers") << numbers;
    QTest::newRow("typed") << QStringList{"1,5", "-2.75", "+7", "--", ",.,", "2147483647"};
    // Ligatures such as "fi" and close pairs such as "AV" are where shaped text is most likely to
    // differ from text set letter by letter.
    QTest::newRow("pasted") << QStringList{"Höhe", "Würfel ß", "abc xyz", "fi fl ffi", "AV To"};
}

void TestSpinEdit::textLooksAsShaped()
{
    // The field skips text shaping for speed: its pixels must be those of the shaped text.
    QFETCH(QStringList, texts);
    Fixture f;
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QLineEdit *edit = f.edit();
    // Neither field shows a cursor.
    f.second.setFocus();
    // The focus may arrive only once the window is active, hence the repeated check. The images
    // must not be taken before that, as a cursor in the field would appear in them.
    QTRY_VERIFY(f.second.hasFocus());
    QList<QImage> asShown;
    for (const QString &text : texts) {
        f.setText(text);
        asShown << edit->grab().toImage();
    }
    // The same field and text, laid out by Qt's shaping: the field now follows the font set.
    SpinEdit shaped(&f.window);
    // Both fields need the same size, since images of different sizes never compare equal. This
    // field is a local object declared after the fixture, so it is gone before its parent window.
    // It needn't be shown, because grab() renders hidden widgets as well.
    shaped.setGeometry(f.first.geometry());
    QLineEdit *shapedEdit = shaped.findChild<QLineEdit *>();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        shapedEdit->setText(texts[i]);
        QFont font = shapedEdit->font();
        // Replaces whatever style strategy the field has put into its font, including one that
        // turns shaping off, and leaves the other font properties as they are.
        font.setStyleStrategy(QFont::PreferDefault);
        shapedEdit->setFont(font);
        QVERIFY2(shapedEdit->grab().toImage() == asShown[i], qPrintable(texts[i]));
    }
}

// The program's application object, so that its German Qt texts are in place.
int main(int argc, char *argv[])
{
    // The application object must exist before the first widget; the widgets are created inside
    // the test functions, by their fixtures.
    Application app(argc, argv);
    TestSpinEdit test;
    // The result is the number of failed tests, so the exit code is zero if none has failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_spinedit.moc"
