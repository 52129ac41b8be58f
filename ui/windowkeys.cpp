// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/windowkeys.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

bool isTextField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) ||
           qobject_cast<const QAbstractSpinBox *>(widget) ||
           qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget);
}

// The keys with Ctrl, Alt or Meta a text field cannot do without. The line-editing extras (word
// and line moves on Ctrl+letters and Ctrl+arrows) have plain keys of their own and give way.
constexpr QKeySequence::StandardKey TextFieldKeys[] = {
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::SelectAll,
    QKeySequence::SelectNextWord,
    QKeySequence::SelectPreviousWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::DeleteStartOfWord,
};

} // namespace

WindowKeys::WindowKeys(QWidget *window) : QObject(window), m_window(window)
{
    // The application sees a key's offer to the focused control before the control does.
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowKeys::keptByControl(const QWidget *focus, const QKeyEvent &key)
{
    if (!focus || !isTextField(focus))
        return false;
    // Typing and moving in the text, and the Menu key, for which the platform opens the field's
    // own menu; the function keys are no text keys.
    const bool functionKey = key.key() >= Qt::Key_F1 && key.key() <= Qt::Key_F35;
    if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
        !functionKey)
        return true;
    for (const QKeySequence::StandardKey standard : TextFieldKeys) {
        if (key.matches(standard))
            return true;
    }
    return false;
}

bool WindowKeys::isWindowShortcut(const QKeyEvent &key) const
{
    // As the shortcut map does: a key typed with Shift (Ctrl++ is Ctrl+Shift+= on many layouts)
    // or on the keypad also stands for the key without.
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    const Qt::KeyboardModifiers candidates[] = {
        modifiers, modifiers & ~Qt::KeypadModifier, modifiers & ~Qt::ShiftModifier,
        modifiers & ~(Qt::ShiftModifier | Qt::KeypadModifier)};
    for (const QAction *action : m_window->actions()) {
        if (!action->isEnabled() || action->shortcutContext() == Qt::WidgetShortcut)
            continue;
        for (const QKeySequence &shortcut : action->shortcuts()) {
            if (shortcut.count() != 1)
                continue;
            for (const Qt::KeyboardModifiers candidate : candidates) {
                if (shortcut[0] == QKeyCombination(candidate, Qt::Key(key.key())))
                    return true;
            }
        }
    }
    return false;
}

bool WindowKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    const auto *widget = static_cast<QWidget *>(watched);
    if (widget->window() != m_window)
        return false;
    auto &key = *static_cast<QKeyEvent *>(event);
    if (!isWindowShortcut(key))
        return false;
    // Accepted, the key goes to the control as a key press; withheld and left unaccepted, it
    // goes on to the window's shortcut.
    if (keptByControl(QApplication::focusWidget(), key))
        key.accept();
    return true;
}
