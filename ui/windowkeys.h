// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QObject>

class QKeyEvent;
class QWidget;

// Lets the shortcuts of a window's actions (its own and any added later) work whichever of its
// controls has the keyboard focus. Qt first offers a key to the focused control, and a text field
// claims many Ctrl keys for line editing (Ctrl+E moves to the end of the line, Ctrl+← by a
// word), so a window shortcut would work in one place and not in another. Here a control keeps
// only the keys it needs; every other key that is a window shortcut goes to the window's action.
class WindowKeys : public QObject
{
    Q_OBJECT

public:
    explicit WindowKeys(QWidget *window);

    // Whether the control focus keeps key even where it is a window shortcut: a text field its
    // typing and plain cursor keys, the Menu key, the clipboard, undo and select-all keys.
    static bool keptByControl(const QWidget *focus, const QKeyEvent &key);
    // Whether key is the shortcut of one of the window's enabled actions.
    bool isWindowShortcut(const QKeyEvent &key) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_window;
};
