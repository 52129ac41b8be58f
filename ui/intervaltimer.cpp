// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/intervaltimer.h"

#include <algorithm>

IntervalTimer::IntervalTimer(QObject *parent) : QObject(parent), m_timer(this)
{
    // A precise timer keeps the 16 ms period instead of drifting to coarse 5% slack; a tick
    // more than a period late is not made up for (QTimer then reschedules from the current
    // time), so none pile up.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &IntervalTimer::timeout);
    update();
}

void IntervalTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void IntervalTimer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    update();
}

void IntervalTimer::update()
{
    // A zero QTimer would fire on every pass of the event loop; here 0 (or less) means off.
    if (m_enabled && m_interval > 0)
        m_timer.start(std::max(m_interval, MinimumPeriod));
    else
        m_timer.stop();
}
