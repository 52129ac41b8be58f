// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QAbstractSpinBox>

// Integer field with up/down buttons that behaves like the classic desktop spin edit:
//  1. value() converts the shown text; it is not clamped, and text that is no integer reads as
//     minValue().
//  2. setValue() clamps into minValue()..maxValue() (no clamping when both are equal) and shows
//     the number as decimal text.
//  3. changed() is emitted whenever the shown text changes (typing, stepping, setValue()), at once
//     and only then; setting the number already shown emits nothing.
//  4. setMinValue()/setMaxValue() are plain settings: the shown text stays as it is, nothing fires.
//  5. Typing accepts digits, '+', '-', the decimal separators and editing keys; any other
//     character, Enter included, is refused with a beep. Pasted text is taken as it is.
//  6. Losing the keyboard focus with a value outside the range sets the clamped value.
//  7. The mouse wheel steps only a field that has the keyboard focus, and never gives it the
//     focus; otherwise the wheel goes on to the parent.
//  8. Assistive technology is told the number (value()) at every change of the shown text.
class SpinEdit : public QAbstractSpinBox
{
    Q_OBJECT

public:
    explicit SpinEdit(QWidget *parent = nullptr);

    int value() const;
    void setValue(int value);
    int minValue() const { return m_min; }
    int maxValue() const { return m_max; }
    void setMinValue(int value) { m_min = value; }
    void setMaxValue(int value) { m_max = value; }
    // Sets range and value in one go without emitting changed(); for building the window.
    void initialise(int minValue, int maxValue, int value);

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &pos) const override;

signals:
    void changed();

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    // value clamped into the range, or unchanged when the bounds are equal
    int clamped(int value) const;
    // Picks the text layout for what the field shows.
    void followText();

    int m_min = 0;
    int m_max = 0;
    bool m_silent = false;
};
