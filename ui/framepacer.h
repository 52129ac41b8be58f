// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

// Draws at most one frame per screen refresh. A request after a quiet refresh draws at once;
// requests that come faster are merged into one frame at the next refresh, so the screen shows
// every change within one refresh and no frame it could not show.
class FramePacer : public QObject
{
public:
    FramePacer(std::function<void()> draw, QObject *parent = nullptr);

    void setRefreshRate(double hertz);
    void request();
    // A frame was drawn another way: it covers whatever was waiting.
    void drawn();
    bool isPending() const { return m_timer.isActive(); }

private:
    void drawNow();

    std::function<void()> m_draw;
    QTimer m_timer;
    QElapsedTimer m_sinceFrame;
    qint64 m_intervalNs = 1'000'000'000 / 60;
};
