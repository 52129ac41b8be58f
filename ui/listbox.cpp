// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/listbox.h"

#include <QMouseEvent>
#include <QScopedValueRollback>

#include <utility>

namespace {

constexpr int IdRole = Qt::UserRole + 1;

} // namespace

ListBox::ListBox(QWidget *parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
}

QString ListBox::entryText(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(Qt::UserRole).toString() : QString();
}

int ListBox::entryId(int row) const
{
    const QListWidgetItem *entry = item(row);
    return entry ? entry->data(IdRole).toInt() : 0;
}

void ListBox::addEntry(const QString &text, int itemHeight, int id)
{
    // Only the name shows; the id sits beyond a tab stop outside the list's width.
    auto *entry = new QListWidgetItem(text.section(QLatin1Char('\t'), 0, 0));
    entry->setData(Qt::UserRole, text);
    entry->setData(IdRole, id);
    entry->setSizeHint(QSize(0, itemHeight));
    addItem(entry);
}

// Every user action reaches the list as an event to it or to its viewport, so comparing the row
// around each one catches all the ways Qt moves it: clicks, drags, autoscroll, keys, keyboard
// search. Only the outermost event counts, since autoscroll sends moves from a timer event.
template <typename Handler> bool ListBox::reportChoice(Handler &&handler)
{
    if (m_inEvent)
        return handler();
    const int before = currentRow();
    bool handled = false;
    {
        const QScopedValueRollback<bool> inEvent(m_inEvent, true);
        handled = handler();
        // A guard for paths that move the current row without the selection.
        const QModelIndex current = currentIndex();
        if (current.isValid() && selectionModel()->selectedIndexes() != QModelIndexList{current})
            selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    }
    if (currentRow() != before)
        m_pressedOnSelected = -1;
    if (currentRow() != before || std::exchange(m_clickedSelected, false))
        emit entryChosen();
    return handled;
}

bool ListBox::event(QEvent *event)
{
    return reportChoice([&] { return QListWidget::event(event); });
}

bool ListBox::viewportEvent(QEvent *event)
{
    return reportChoice([&] { return QListWidget::viewportEvent(event); });
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex &index,
                                                              const QEvent *event) const
{
    // Modifiers neither toggle nor extend; empty space and releases select nothing, so the
    // selection only ever moves together with the current entry.
    if (!index.isValid() || (event && event->type() == QEvent::MouseButtonRelease))
        return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect;
}

void ListBox::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const int before = currentRow();
    QListWidget::mousePressEvent(event);
    const QListWidgetItem *pressed = itemAt(event->position().toPoint());
    m_pressedOnSelected =
        pressed && currentRow() == before && currentItem() == pressed ? before : -1;
}

void ListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QListWidget::mouseReleaseEvent(event);
    const QListWidgetItem *released = itemAt(event->position().toPoint());
    if (m_pressedOnSelected >= 0 && m_pressedOnSelected == currentRow() &&
        released == currentItem())
        m_clickedSelected = true;
    m_pressedOnSelected = -1;
}

void ListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    // The first click of the pair has chosen already.
    m_pressedOnSelected = -1;
    QListWidget::mouseDoubleClickEvent(event);
}
