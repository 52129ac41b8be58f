// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/framepacer.h"

#include <algorithm>
#include <cmath>

// Spaces draws about one refresh apart: a clock started at each frame measures the gap, and a
// single-shot timer holds the waiting request.
FramePacer::FramePacer(std::function<void()> draw, QObject *parent)
    : QObject(parent), m_draw(std::move(draw))
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FramePacer::drawNow);
}

void FramePacer::setRefreshRate(double hertz)
{
    // Beyond these a screen's report is not believable.
    if (std::isfinite(hertz) && hertz >= 20 && hertz <= 500)
        m_intervalNs = std::llround(1e9 / hertz);
}

void FramePacer::request()
{
    if (m_timer.isActive())
        return;
    // Without an earlier frame a full interval counts as elapsed.
    const qint64 since = m_sinceFrame.isValid() ? m_sinceFrame.nsecsElapsed() : m_intervalNs;
    if (since >= m_intervalNs) {
        drawNow();
        return;
    }
    // Rounded up, so as not to fire early: 6.67 ms becomes 7.
    const qint64 waitMs = (m_intervalNs - since + 999'999) / 1'000'000;
    m_timer.start(int(std::clamp<qint64>(waitMs, 1, 1000)));
}

void FramePacer::drawn()
{
    m_timer.stop();
    m_sinceFrame.start();
}

void FramePacer::drawNow()
{
    // Reset first, so a request() from inside the callback waits its turn.
    m_timer.stop();
    m_sinceFrame.start();
    m_draw();
}
