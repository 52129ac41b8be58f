// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/animationsaver.h"

#include "model/state.h"

#include <QProgressDialog>
#include <QThread>
#include <QWidget>

// Runs SaveAnimation on a worker thread and ties it to a progress dialog. The worker posts its
// progress to the dialog and reads m_cancel, the atomic flag the dialog sets; m_failure and
// m_cancelled are the worker's results, read once it has ended. finished then reports and deletes
// the saver, while the destructor stops a worker that is still going.
AnimationSaver::AnimationSaver(QWidget *window, const QString &path,
                               std::unique_ptr<PolyState> state, const AnimationRequest &request,
                               std::function<void(const QString &)> report)
    : QObject(window), m_state(std::move(state)), m_request(request), m_report(std::move(report)),
      m_progress(new QProgressDialog(QStringLiteral("Animation wird gespeichert …"),
                                     QStringLiteral("Abbrechen"), 0, 2 * request.frames, window))
{
    m_progress->setObjectName(QStringLiteral("KantoraAnimationProgress"));
    m_progress->setWindowTitle(QStringLiteral("Animation speichern"));
    m_progress->setWindowModality(Qt::NonModal);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setMinimumDuration(0);
    m_progress->setValue(0);
    m_progress->show();
    // The button, Escape and closing the dialog all cancel.
    connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });

    m_thread = QThread::create([this, path] {
        QProgressDialog *progress = m_progress;
        m_failure = SaveAnimation(
            path, *m_state, m_request,
            [this, progress](int done, int) {
                // Widgets may be touched only on the GUI thread, so the call is queued there
                // instead of made here.
                QMetaObject::invokeMethod(progress, "setValue", Qt::QueuedConnection,
                                          Q_ARG(int, done));
                return !m_cancel.load();
            },
            &m_cancelled);
    });
    connect(m_thread, &QThread::finished, this, &AnimationSaver::finished);
    m_thread->start(QThread::LowPriority);
}

AnimationSaver::~AnimationSaver()
{
    // The worker uses this object's members and the dialog, so it has to end before either goes.
    if (m_thread) {
        m_cancel = true;
        m_thread->wait();
        delete m_thread;
    }
    delete m_progress;
}

void AnimationSaver::finished()
{
    delete m_thread;
    // Null tells the destructor that there is no thread left to wait for.
    m_thread = nullptr;
    m_progress->hide();
    // m_cancelled, not m_cancel: a cancel that comes too late to stop the work still gets its
    // result reported.
    if (!m_cancelled && m_report)
        m_report(m_failure);
    deleteLater();
}
