// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/alignlayout.h"

#include <QWidget>
#include <algorithm>

// Shares out a rectangle among docked widgets. setGeometry walks the entries in the order they
// were added and gives each a piece of a shrinking remainder, while sizeHint sums the same
// extents. The layout owns its items but not their widgets; takeAt hands an item over to the
// caller, which must delete it.
AlignLayout::AlignLayout(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
    setSizeConstraint(QLayout::SetNoConstraint);
}

AlignLayout::~AlignLayout()
{
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void AlignLayout::addAligned(QWidget *widget, Align side, int extent, int step)
{
    addChildWidget(widget);
    m_items.append({new QWidgetItem(widget), side, extent, step});
    invalidate();
}

void AlignLayout::addItem(QLayoutItem *item)
{
    m_items.append({item, Client, 0, 0});
}

QLayoutItem *AlignLayout::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem *AlignLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    return m_items.takeAt(index).item;
}

QSize AlignLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    // Clients add nothing, so a Top of 20 and a Left of 150 hint at 150 x 20.
    for (const Entry &entry : m_items) {
        if (entry.align == Top)
            height += entry.extent;
        else if (entry.align == Left)
            width += entry.extent;
    }
    return QSize(width, height);
}

namespace {

// Straight to the widget: QWidgetItem would hold it at its minimum size hint, and the docked
// widgets must shrink with the window.
void place(QLayoutItem *item, const QRect &rect)
{
    if (QWidget *widget = item->widget())
        widget->setGeometry(rect);
    else
        item->setGeometry(rect);
}

} // namespace

void AlignLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    QRect rest = rect;
    for (const Entry &entry : m_items) {
        switch (entry.align) {
        case Top: {
            // An extent larger than what is left is cut to it: 30 wanted with 12 left gives 12,
            // and entries after it get height 0.
            const int h = std::min(entry.extent, std::max(rest.height(), 0));
            place(entry.item, QRect(rest.left(), rest.top(), rest.width(), h));
            rest.setTop(rest.top() + h);
            break;
        }
        case Left: {
            const int w = std::min(entry.extent, std::max(rest.width(), 0));
            place(entry.item, QRect(rest.left(), rest.top(), w, rest.height()));
            rest.setLeft(rest.left() + w);
            break;
        }
        case Client: {
            // A client leaves the remainder as it is, so an entry added after it would be laid
            // over the same area.
            QRect area = rest;
            // A height of 100 with step 16 loses 100 % 16 = 4 and becomes 96; the gap is at the
            // bottom.
            if (entry.step > 0)
                area.setHeight(area.height() - area.height() % entry.step);
            place(entry.item, area);
            break;
        }
        }
    }
}
