// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QListWidget>

// The list of solids. Exactly one entry is selected at all times, and it is the current one;
// entryChosen() tells the window to show it. It fires
//  - when a left press lands on an entry other than the selected one;
//  - while the left button is held, each time the pointer reaches another entry: the highlight
//    follows the pointer and every entry it reaches is chosen at once, so the picture never lags
//    behind the highlight and the release adds nothing;
//  - when a left click (press and release, with or without modifiers) hits the selected entry,
//    which chooses it again; a double click counts as one click;
//  - when a key moves the selection: arrows, Home/End, PageUp/PageDown, typing the start of a
//    name.
// Right and middle buttons change nothing, no modifier deselects, and empty space selects
// nothing. Selecting from the program fires nothing.
class ListBox : public QListWidget
{
    Q_OBJECT

public:
    explicit ListBox(QWidget *parent = nullptr);

    // The full entry text at row: the name, a tab and the catalogue id.
    QString entryText(int row) const;
    // The catalogue id of the entry at row, 0 for none.
    int entryId(int row) const;
    void addEntry(const QString &text, int itemHeight, int id = 0);

signals:
    void entryChosen();

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    template <typename Handler> bool reportChoice(Handler &&handler);

    bool m_inEvent = false;
    // The row of a left press on the selected entry, until the gesture moves the selection.
    int m_pressedOnSelected = -1;
    bool m_clickedSelected = false;
};
