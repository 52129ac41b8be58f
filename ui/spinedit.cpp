// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/spinedit.h"

#include <QAccessible>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWheelEvent>

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Optional leading blanks, an optional sign and decimal digits, nothing else, within 32 bits.
// QString::toInt() alone would also take trailing blanks, which the classic conversion refuses.
std::optional<int> parseInteger(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && (text[begin] == u' ' || text[begin] == u'\t'))
        ++begin;
    const QStringView number = text.mid(begin);
    const qsizetype firstDigit = number.startsWith(u'+') || number.startsWith(u'-') ? 1 : 0;
    if (number.size() == firstDigit)
        return std::nullopt;
    const bool digitsOnly = std::all_of(number.begin() + firstDigit, number.end(),
                                        [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digitsOnly)
        return std::nullopt;
    bool ok = false;
    const int value = number.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool isAcceptedCharacter(QChar c)
{
    return (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.' || c == u',';
}

} // namespace

SpinEdit::SpinEdit(QWidget *parent) : QAbstractSpinBox(parent)
{
    lineEdit()->setText(QStringLiteral("0"));
    // The text sits on the field's plain base colour: filled by the text field itself, a new
    // number repaints only that, not the frame and the panel beneath it.
    lineEdit()->setAutoFillBackground(true);
    followText();
    // Scrolling over the control column must not change a value, or focus a field, by accident.
    setFocusPolicy(Qt::StrongFocus);
    // Every text change counts, whoever makes it: typing, paste, undo, stepping, the program.
    connect(lineEdit(), &QLineEdit::textChanged, this, [this] {
        followText();
        if (QAccessible::isActive()) {
            QAccessibleValueChangeEvent event(this, value());
            QAccessible::updateAccessibility(&event);
        }
        if (!m_silent)
            emit changed();
    });
}

void SpinEdit::followText()
{
    // A number needs no text shaping, and Qt's plain path lays out the same glyphs in half the
    // time: the pyramid field takes 50 new values a second while the deformation runs. Letters
    // may kern, so other text is shaped as before.
    const QString text = lineEdit()->text();
    const QFont::StyleStrategy strategy = std::all_of(text.begin(), text.end(), isAcceptedCharacter)
                                              ? QFont::PreferNoShaping
                                              : QFont::PreferDefault;
    QFont font = lineEdit()->font();
    if (font.styleStrategy() == strategy)
        return;
    font.setStyleStrategy(strategy);
    lineEdit()->setFont(font);
}

int SpinEdit::value() const
{
    return parseInteger(lineEdit()->text()).value_or(m_min);
}

void SpinEdit::setValue(int value)
{
    const QString text = QString::number(clamped(value));
    if (text != lineEdit()->text())
        lineEdit()->setText(text);
}

void SpinEdit::initialise(int minValue, int maxValue, int value)
{
    m_min = minValue;
    m_max = maxValue;
    m_silent = true;
    setValue(value);
    m_silent = false;
}

int SpinEdit::clamped(int value) const
{
    if (m_min == m_max)
        return value;
    if (value < m_min)
        return m_min;
    if (value > m_max)
        return m_max;
    return value;
}

void SpinEdit::stepBy(int steps)
{
    const qint64 next = qint64(value()) + steps;
    setValue(int(std::clamp<qint64>(next, std::numeric_limits<int>::min(),
                                    std::numeric_limits<int>::max())));
}

QValidator::State SpinEdit::validate(QString &, int &) const
{
    // Pasted text stands as it is; typed characters are filtered in keyPressEvent().
    return QValidator::Acceptable;
}

QAbstractSpinBox::StepEnabled SpinEdit::stepEnabled() const
{
    // Both directions stay clickable even at a bound; setValue() clamps.
    return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void SpinEdit::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_PageUp:
    case Qt::Key_Down:
    case Qt::Key_PageDown:
        // One step per key press or auto-repeat, whatever the modifiers; the base class would
        // step PageUp/PageDown by ten.
        if (!isReadOnly())
            stepBy(event->key() == Qt::Key_Up || event->key() == Qt::Key_PageUp ? 1 : -1);
        event->accept();
        return;
    case Qt::Key_Enter:
    case Qt::Key_Return:
        QApplication::beep();
        event->accept();
        return;
    default:
        break;
    }

    const bool shortcut =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString text = event->text();
    const bool printable = !text.isEmpty() && std::all_of(text.begin(), text.end(),
                                                          [](QChar c) { return c.isPrint(); });
    if (!shortcut && printable && !std::all_of(text.begin(), text.end(), isAcceptedCharacter)) {
        QApplication::beep();
        event->accept();
        return;
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void SpinEdit::focusOutEvent(QFocusEvent *event)
{
    const int current = value();
    if (clamped(current) != current)
        setValue(current);
    QAbstractSpinBox::focusOutEvent(event);
}

void SpinEdit::wheelEvent(QWheelEvent *event)
{
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    QAbstractSpinBox::wheelEvent(event);
}
