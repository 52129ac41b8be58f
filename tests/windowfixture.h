// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "ui/fpoly.h"
#include "ui/handlerobserver.h"
#include "ui/intervaltimer.h"
#include "ui/listbox.h"
#include "ui/paintbox.h"
#include "ui/spinedit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMap>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <functional>
#include <memory>

// Counts what the window's handlers do: every handler by name, and the frames drawn.
class HandlerLog : public HandlerObserver
{
public:
    void handlerRan(const char *name) override { ++m_calls[QByteArray(name)]; }
    void frameDrawn() override { ++m_frames; }
    void frameShown() override { ++m_shown; }

    // How often each handler has run, by name; start-up must run none but FormCreate, FormShow
    // and the rebuild's own.
    const QMap<QByteArray, int> &handlerCalls() const { return m_calls; }
    int framesDrawn() const { return m_frames; }
    int framesShown() const { return m_shown; }

private:
    QMap<QByteArray, int> m_calls;
    int m_frames = 0;
    int m_shown = 0;
};

// The real main window with its handlers counted from the first one on (the log is built before
// the window, whose constructor runs FormCreate).
class ObservedWindow : public HandlerLog, public TFpoly
{
public:
    explicit ObservedWindow(const ResourceTable &resources = programResources())
        : TFpoly(resources, this)
    {
    }
    // The controls, for the tests to click and read.
    const FpolyControls &c() const { return controls(); }
    // For setting up a state that would take many steps to reach through the controls.
    PolyState &testState() { return modelState(); }
};

// Closes every error box that comes up while it lives and keeps what they said.
class ErrorBoxCatcher
{
public:
    struct Box
    {
        QString title;
        QString text;
        QMessageBox::Icon icon;
    };

    ErrorBoxCatcher()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                boxes.append({box->windowTitle(), box->text(), box->icon()});
                box->done(QMessageBox::Ok);
            }
        });
        m_timer.start();
    }

    QList<Box> boxes;

private:
    QTimer m_timer;
};

inline bool finite(const Vec3 &v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Every vertex and face centre of the model is a finite number.
inline bool modelFinite(const PolyState &state)
{
    for (int i = 0; i < state.VertexCount; ++i) {
        if (!finite(state.Vertices[i]))
            return false;
    }
    for (int i = 0; i < state.FaceCount; ++i) {
        if (!finite(state.FaceInfo[i].Center))
            return false;
    }
    return true;
}

// The frame on screen, once the frame that waits for the next screen refresh (after changes
// that came faster than the screen shows them) is drawn: read back from the window's memory,
// where the frame is drawn.
inline QImage shownFrame(const TFpoly &window)
{
    QElapsedTimer waited;
    waited.start();
    while (window.framePending() && waited.elapsed() < 5000)
        QTest::qWait(1);
    const QRect frame = window.controls().PB1->frameRect();
    if (frame.isEmpty())
        return QImage();
    const QPoint at = window.controls().PB1->mapTo(&window, QPoint(0, 0)) + frame.topLeft();
    return window.screen()
        ->grabWindow(window.winId(), at.x(), at.y(), frame.width(), frame.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The real main window, shown and painted once.
inline std::unique_ptr<ObservedWindow> shownWindow()
{
    auto window = std::make_unique<ObservedWindow>();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        return nullptr;
    QTest::qWait(20);
    return window;
}

// Shown, painted and active, so that focus changes arrive as they do for a user.
inline std::unique_ptr<ObservedWindow> activeWindow()
{
    auto w = shownWindow();
    if (!w)
        return nullptr;
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    return w;
}

// How often the observed window ran a handler.
inline int calls(const ObservedWindow &w, const char *handler)
{
    return w.handlerCalls().value(QByteArray(handler));
}

inline int rowOf(ListBox *list, const QString &name)
{
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == name)
            return i;
    }
    return -1;
}

inline void clickEntry(TFpoly &window, const QString &name)
{
    ListBox *const list = window.controls().LB1;
    const int row = rowOf(list, name);
    QListWidgetItem *item = list->item(row);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

inline void typeInto(SpinEdit *edit, const QString &text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}
