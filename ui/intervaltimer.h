// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QObject>
#include <QTimer>

// A timer with the classic desktop semantics: it ticks only while enabled with a non-zero
// interval (0 means no ticks, not "as fast as possible"), ticks are ordinary events on the GUI
// thread and never pile up. Intervals below the platform period are served at that period.
class IntervalTimer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MinimumPeriod = 16; // milliseconds

    explicit IntervalTimer(QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int interval() const { return m_interval; }
    void setInterval(int milliseconds);
    // Whether ticks are being delivered.
    bool isTicking() const { return m_timer.isActive(); }

signals:
    void timeout();

private:
    void update();

    QTimer m_timer;
    bool m_enabled = true;
    int m_interval = 1000;
};
