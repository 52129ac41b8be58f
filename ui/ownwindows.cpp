// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/ownwindows.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <algorithm>

OwnWindows::OwnWindows(QWindow *main, QObject *parent) : QObject(parent), m_main(main)
{
    QCoreApplication::instance()->installEventFilter(this);
}

OwnWindows::~OwnWindows()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

OwnWindows::Footprint *OwnWindows::footprintOf(QWindow *window)
{
    for (Footprint &footprint : m_footprints) {
        if (footprint.window == window && footprint.shown)
            return &footprint;
    }
    return nullptr;
}

bool OwnWindows::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide && type != QEvent::Move &&
        type != QEvent::Resize && type != QEvent::Expose)
        return false;
    // A widget hears of its new place when it asks for it, its window only once the window
    // system has made the change: a popup that grows and shrinks again may have uncovered
    // what it covered in between before its window heard of it.
    QWindow *window = qobject_cast<QWindow *>(watched);
    QRect place;
    if (window) {
        place = window->frameGeometry() | window->geometry();
    } else if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
        const auto *widget = static_cast<QWidget *>(watched);
        window = widget->windowHandle();
        place = widget->frameGeometry() | widget->geometry();
    }
    if (!window || window == m_main || window->parent())
        return false;
    Footprint *footprint = footprintOf(window);
    if (type == QEvent::Show) {
        if (!footprint) {
            m_footprints.push_back({window, QRegion(), true, {}});
            footprint = &m_footprints.back();
        }
    }
    if (!footprint)
        return false;
    // The frame as the window manager reports it; before it does, at least the window itself.
    // A window that moves or grows while shown covers all the places it was in.
    footprint->place += place;
    if (type == QEvent::Hide) {
        footprint->shown = false;
        footprint->hidden = std::chrono::steady_clock::now();
    }
    return false;
}

void OwnWindows::forgetOld()
{
    const auto now = std::chrono::steady_clock::now();
    for (Footprint &footprint : m_footprints) {
        // Deleted while shown: closed from now on.
        if (footprint.shown && !footprint.window) {
            footprint.shown = false;
            footprint.hidden = now;
        }
    }
    m_footprints.erase(std::remove_if(m_footprints.begin(), m_footprints.end(),
                                      [now](const Footprint &footprint) {
                                          return !footprint.shown &&
                                                 now - footprint.hidden > Remembered;
                                      }),
                       m_footprints.end());
}

QRegion OwnWindows::uncoveredByOthers(const QRegion &exposed)
{
    forgetOld();
    if (!m_main)
        return exposed;
    const QPoint origin = m_main->geometry().topLeft();
    QRegion rest = exposed.translated(origin);
    for (auto it = m_footprints.begin(); it != m_footprints.end();) {
        if (!rest.intersects(it->place)) {
            ++it;
            continue;
        }
        rest -= it->place;
        const bool open = it->shown && it->window && it->window->isVisible();
        it = open ? it + 1 : m_footprints.erase(it);
    }
    return rest.translated(-origin);
}
