// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "catalogue/resources.h"
#include "model/rebuildhost.h"
#include "render/frame.h"
#include "ui/exportactions.h"
#include "ui/fpolycontrols.h"
#include "ui/framepacer.h"
#include "ui/paintbox.h"
#include "viewer/viewer.h"

#include <QKeySequence>
#include <QList>
#include <QWidget>
#include <functional>

class HandlerObserver;
class OwnWindows;
class QAction;

// One press of Ctrl with an arrow key turns the solid as a drag of this many pixels would, one
// degree per pixel.
constexpr int KeyTurnPixels = 5;

// The main window: the controls and the handlers that tie them to the viewer core, which owns
// the catalogue, the model and the frame.
//
// Handlers are named after their control and event: LB1C a click on the list LB1, PB1MD, PB1MM
// and PB1MU mouse down, move and up on the paint box PB1, Rx1Change a change of the spin edit Rx1
// (faces drawn), Rx2Change one of Rx2 (pyramid height), CB2C a click on the check box CB2
// (markers), Timer1Timer a tick of the rotation timer Timer1, Timer2Timer one of the deformation
// timer Timer2, S8C/S9C/S1C the zoom speed buttons S2/S3/S1, B2C and D3C the rotation and
// deformation buttons, T3C the three angle fields. B1C is the rebuild (the paint box's paint
// handler); zeichnen draws ("zeichnen" is German for draw, "drehen" for rotate).
class TFpoly : public QWidget, private RebuildHost, private FrameSource
{
    Q_OBJECT

public:
    explicit TFpoly(const ResourceTable &resources = programResources(),
                    HandlerObserver *observer = nullptr, QWidget *parent = nullptr);
    ~TFpoly() override;

    const FpolyControls &controls() const { return ui; }
    const Viewer &viewer() const { return m_viewer; }
    const PolyState &state() const { return m_viewer.state(); }

    // Handlers; the sender is passed on as the toolkit would, and only T3C looks at it.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void LB1C(QObject *sender);
    void B1C(QObject *sender);
    void zeichnen(QObject *sender);
    void B2C(QObject *sender);
    void Timer1Timer(QObject *sender);
    void T3C(QObject *sender);
    void PB1MD(QObject *sender, Qt::MouseButton button, int x, int y);
    void PB1MM(QObject *sender, int x, int y);
    void PB1MU(QObject *sender, Qt::MouseButton button, int x, int y);
    void Rx1Change(QObject *sender);
    void Rx2Change(QObject *sender);
    void CB2C(QObject *sender);
    void S8C(QObject *sender);
    void S9C(QObject *sender);
    void S1C(QObject *sender);
    void D3C(QObject *sender);
    void Timer2Timer(QObject *sender);

    // Keyboard ways to what the pointer does: a drag of dx, dy pixels from the centre of the
    // drawing area (Ctrl+arrow keys), and the context menu at the pointer when it is over the
    // drawing area, else at the area's centre (Menu key, Shift+F10).
    void turnByKeys(int dx, int dy);
    void openMenuByKeys();

    DrawingMode drawingMode() const;
    // A frame was asked for and is not on screen yet: it waits for the next screen refresh, or
    // for the window to be shown.
    bool framePending() const { return m_pacer.isPending() || ui.PB1->framePending(); }
    // The next frame waits for the screen refresh (changes came faster than the screen shows).
    bool frameWaitsForRefresh() const { return m_pacer.isPending(); }

protected:
    PolyState &modelState() { return m_state; }
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // RebuildHost
    int pyramidPercent() const override;
    void publishFaceCount(int count) override;
    void drawFrame() override;
    // FrameSource
    FrameRequest frameRequest() const override;
    bool composeFrame(const FrameRequest &request, QImage *screen, const QRect &where,
                      bool kept) override;
    const FrameBitmap &composedFrame() const override { return m_viewer.frame(); }

    void attachHandlers();
    void addKeyActions();
    QAction *addKeyAction(const char *text, const QList<QKeySequence> &keys,
                          const std::function<void()> &run);
    // What a screen reader says of the drawing area and of the animation buttons.
    void describeState();
    void viewTabStop();
    bool frameBounded() const;
    bool frameBounded(double ratio) const;
    void drawAndShow();
    ExportActions::Shown shown() const;
    void paintRequested();
    template <typename Handler> void handle(const char *name, Handler &&handler);

    Viewer m_viewer;
    PolyState &m_state; // the viewer's; the handlers set its interaction fields
    FpolyControls ui;
    HandlerObserver *const m_observer;
    FramePacer m_pacer{[this] { drawAndShow(); }};
    ExportActions *const m_exports;
    bool m_menuClick = false;
    // A rebuild that failed for this id is not retried by paints alone, or every paint would
    // raise the same error again (the error box itself uncovers the drawing area).
    int m_failedId = 0;
    bool m_rebuildFailed = false;
    bool m_exposeWatched = false;
    // Qt's request to paint the changed controls, held back while a frame waits for the next
    // refresh.
    bool m_updateHeld = false;
    OwnWindows *m_ownWindows = nullptr;
};
