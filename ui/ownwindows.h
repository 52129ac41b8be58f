// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QObject>
#include <QPointer>
#include <QRegion>
#include <chrono>
#include <vector>

class QWindow;

// Where the program's own top-level windows other than the main one (menus, tooltips, dialogs,
// message boxes) have been since they were shown, so that what they uncover when they go can be
// told from what another program's window uncovers. The X server says only which part of a
// window was uncovered, not by whom.
class OwnWindows : public QObject
{
    Q_OBJECT

public:
    // Watches every window of the application but main.
    explicit OwnWindows(QWindow *main, QObject *parent = nullptr);
    ~OwnWindows() override;

    // What of a region of the main window (its own coordinates) that has just been uncovered
    // lies outside every place where one of the program's own windows was. A closed window's
    // place is given up by the first uncovering that meets it.
    QRegion uncoveredByOthers(const QRegion &exposed);

    // A closed window whose uncovering never came (it was over something else) is forgotten
    // after this time, so that it does not hide another program's uncovering for long.
    static constexpr std::chrono::milliseconds Remembered{5000};

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Footprint
    {
        QPointer<QWindow> window;
        QRegion place; // global coordinates, frames included
        bool shown = true;
        std::chrono::steady_clock::time_point hidden;
    };
    Footprint *footprintOf(QWindow *window);
    void forgetOld();

    QPointer<QWindow> m_main;
    std::vector<Footprint> m_footprints;
};
