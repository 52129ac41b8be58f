// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "export/animation.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

class QProgressDialog;
class QThread;
class QWidget;

// Saves one animation on a thread of its own while a progress dialog („Animation wird
// gespeichert …“) shows how far it is and offers to cancel. The window stays usable meanwhile:
// the dialog does not block it. Deletes itself when done; destroyed early, it cancels and
// waits, leaving no file.
class AnimationSaver : public QObject
{
    Q_OBJECT

public:
    // Starts at once; report is called with the failure, if any, once the work has ended
    // (not when cancelled).
    AnimationSaver(QWidget *window, const QString &path, std::unique_ptr<PolyState> state,
                   const AnimationRequest &request, std::function<void(const QString &)> report);
    ~AnimationSaver() override;

private:
    void finished();

    std::unique_ptr<PolyState> m_state;
    AnimationRequest m_request;
    std::function<void(const QString &)> m_report;
    std::atomic<bool> m_cancel{false};
    QString m_failure;
    bool m_cancelled = false; // the work stopped before the file was written
    QProgressDialog *m_progress;
    QThread *m_thread;
};
