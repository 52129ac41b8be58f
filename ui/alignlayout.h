// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QLayout>
#include <QList>

// Docks child widgets the classic desktop way: in the order they were added, each takes a strip
// of its own extent from the top or the left of what is left, or all of the rest.
class AlignLayout : public QLayout
{
public:
    enum Align { Top, Left, Client };

    explicit AlignLayout(QWidget *parent);
    ~AlignLayout() override;

    // extent: height for Top, width for Left; ignored for Client. A non-zero step cuts a client's
    // height to a whole multiple of it (a list's integral height).
    void addAligned(QWidget *widget, Align side, int extent = 0, int step = 0);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override { return QSize(0, 0); }
    void setGeometry(const QRect &rect) override;

private:
    struct Entry
    {
        QLayoutItem *item;
        Align align;
        int extent;
        int step;
    };
    QList<Entry> m_items;
};
