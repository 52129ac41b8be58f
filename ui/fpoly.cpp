// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/fpoly.h"

#include "catalogue/offeredsolids.h"
#include "model/pyramids.h"
#include "model/transforms.h"
#include "ui/application.h"
#include "ui/exportactions.h"
#include "ui/handlerobserver.h"
#include "ui/intervaltimer.h"
#include "ui/listbox.h"
#include "ui/ownwindows.h"
#include "ui/paintbox.h"
#include "ui/spinedit.h"
#include "ui/windowkeys.h"

#include <QAction>
#include <QCheckBox>
#include <QCursor>
#include <QExposeEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <utility>

TFpoly::TFpoly(const ResourceTable &resources, HandlerObserver *observer, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_viewer(resources), m_state(m_viewer.state()), ui(BuildFpolyControls(this)),
      m_observer(observer), m_exports(new ExportActions(this, m_viewer, [this] { return shown(); }))
{
    new WindowKeys(this);
    ui.PB1->setFrameSource(this);
    attachHandlers();
    addKeyActions();
    handle("FormCreate", [this] { FormCreate(); });
    describeState();
    viewTabStop();
}

TFpoly::~TFpoly()
{
    // The controls outlive this destructor (QWidget deletes them later) and may still signal
    // while they go; nothing of theirs may reach the handlers then.
    for (QObject *child : findChildren<QObject *>())
        disconnect(child, nullptr, this, nullptr);
    // No tick may arrive once the catalogue and the frame are gone.
    delete ui.Timer1;
    delete ui.Timer2;
    ui.Timer1 = ui.Timer2 = nullptr;
    handle("FormDestroy", [this] { FormDestroy(); });
}

void TFpoly::attachHandlers()
{
    connect(ui.S2, &QToolButton::clicked, this, [this] { handle("S8C", [this] { S8C(ui.S2); }); });
    connect(ui.S3, &QToolButton::clicked, this, [this] { handle("S9C", [this] { S9C(ui.S3); }); });
    connect(ui.S1, &QToolButton::clicked, this, [this] { handle("S1C", [this] { S1C(ui.S1); }); });
    connect(ui.Button1, &QPushButton::clicked, this,
            [this] { handle("D3C", [this] { D3C(ui.Button1); }); });
    connect(ui.Button2, &QPushButton::clicked, this,
            [this] { handle("B2C", [this] { B2C(ui.Button2); }); });
    for (SpinEdit *edit : {ui.SpinEdit1, ui.SpinEdit2, ui.SpinEdit3}) {
        connect(edit, &SpinEdit::changed, this,
                [this, edit] { handle("T3C", [this, edit] { T3C(edit); }); });
    }
    connect(ui.Rx1, &SpinEdit::changed, this,
            [this] { handle("Rx1Change", [this] { Rx1Change(ui.Rx1); }); });
    connect(ui.Rx2, &SpinEdit::changed, this,
            [this] { handle("Rx2Change", [this] { Rx2Change(ui.Rx2); }); });
    connect(ui.CB2, &QCheckBox::clicked, this,
            [this] { handle("CB2C", [this] { CB2C(ui.CB2); }); });
    for (QRadioButton *radio : ui.ViewButtons) {
        connect(radio, &QRadioButton::toggled, this, [this, radio](bool checked) {
            if (checked)
                handle("zeichnen", [this, radio] { zeichnen(radio); });
        });
    }
    connect(ui.LB1, &ListBox::entryChosen, this,
            [this] { handle("LB1C", [this] { LB1C(ui.LB1); }); });
    connect(ui.PB1, &PaintBox::paintRequested, this, [this] { paintRequested(); });
    connect(ui.PB1, &PaintBox::mouseDown, this, [this](Qt::MouseButton button, int x, int y) {
        // The context menu belongs to a right click that interrupts no drag.
        if (button == Qt::RightButton)
            m_menuClick = !m_state.Dragging;
        handle("PB1MD", [=] { PB1MD(ui.PB1, button, x, y); });
    });
    connect(ui.PB1, &PaintBox::mouseMove, this,
            [this](int x, int y) { handle("PB1MM", [=] { PB1MM(ui.PB1, x, y); }); });
    connect(ui.PB1, &PaintBox::mouseUp, this, [this](Qt::MouseButton button, int x, int y) {
        handle("PB1MU", [=] { PB1MU(ui.PB1, button, x, y); });
        if (button == Qt::RightButton && std::exchange(m_menuClick, false) &&
            ui.PB1->rect().contains(x, y))
            m_exports->popup(ui.PB1->mapToGlobal(QPoint(x, y)));
    });
    // After the handlers: what a screen reader hears follows what they changed.
    for (QPushButton *button : {ui.Button1, ui.Button2})
        connect(button, &QPushButton::clicked, this, &TFpoly::describeState);
    for (QRadioButton *radio : ui.ViewButtons) {
        connect(radio, &QRadioButton::toggled, this, &TFpoly::describeState);
        connect(radio, &QRadioButton::toggled, this, &TFpoly::viewTabStop);
    }
    connect(ui.LB1, &ListBox::entryChosen, this, &TFpoly::describeState);
    connect(ui.Timer1, &IntervalTimer::timeout, this,
            [this] { handle("Timer1Timer", [this] { Timer1Timer(ui.Timer1); }); });
    connect(ui.Timer2, &IntervalTimer::timeout, this,
            [this] { handle("Timer2Timer", [this] { Timer2Timer(ui.Timer2); }); });
}

QAction *TFpoly::addKeyAction(const char *text, const QList<QKeySequence> &keys,
                              const std::function<void()> &run)
{
    auto *action = new QAction(QString::fromUtf8(text), this);
    action->setShortcuts(keys);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, run);
    addAction(action);
    return action;
}

void TFpoly::addKeyActions()
{
    // The zoom keys run the zoom buttons' handlers, as a click does; the buttons themselves
    // stay out of the Tab order.
    const struct
    {
        const char *text;
        QList<QKeySequence> keys;
        QToolButton *button;
    } zooms[] = {
        {"Vergrößern",
         {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)},
         ui.S2},
        {"Verkleinern", {QKeySequence(Qt::CTRL | Qt::Key_Minus)}, ui.S3},
        {"Originalgröße", {QKeySequence(Qt::CTRL | Qt::Key_0)}, ui.S1},
    };
    for (const auto &zoom : zooms) {
        QAction *action =
            addKeyAction(zoom.text, zoom.keys, [button = zoom.button] { button->click(); });
        zoom.button->setAccessibleDescription(QStringLiteral("%1 (%2)").arg(
            action->text(), action->shortcut().toString(QKeySequence::NativeText)));
    }
    const struct
    {
        const char *text;
        Qt::Key key;
        int dx, dy;
    } turns[] = {
        {"Nach links drehen", Qt::Key_Left, -KeyTurnPixels, 0},
        {"Nach rechts drehen", Qt::Key_Right, KeyTurnPixels, 0},
        {"Nach oben drehen", Qt::Key_Up, 0, -KeyTurnPixels},
        {"Nach unten drehen", Qt::Key_Down, 0, KeyTurnPixels},
    };
    for (const auto &turn : turns) {
        addKeyAction(turn.text, {QKeySequence(Qt::CTRL | turn.key)},
                     [this, dx = turn.dx, dy = turn.dy] { turnByKeys(dx, dy); });
    }
    addKeyAction("Kontextmenü", {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)},
                 [this] { openMenuByKeys(); });
}

void TFpoly::turnByKeys(int dx, int dy)
{
    // A drag under way keeps its own start point.
    if (m_state.Dragging)
        return;
    const QPoint from = ui.PB1->rect().center();
    const QPoint to = from + QPoint(dx, dy);
    handle("PB1MD", [&] { PB1MD(ui.PB1, Qt::LeftButton, from.x(), from.y()); });
    handle("PB1MM", [&] { PB1MM(ui.PB1, to.x(), to.y()); });
    handle("PB1MU", [&] { PB1MU(ui.PB1, Qt::LeftButton, to.x(), to.y()); });
}

void TFpoly::openMenuByKeys()
{
    // As a right click, it interrupts no drag.
    if (m_state.Dragging)
        return;
    const QPoint pointer = ui.PB1->mapFromGlobal(QCursor::pos());
    const bool over =
        ui.PB1->rect().contains(pointer) && QApplication::widgetAt(QCursor::pos()) == ui.PB1;
    m_exports->popup(ui.PB1->mapToGlobal(over ? pointer : ui.PB1->rect().center()));
}

void TFpoly::viewTabStop()
{
    // Only the checked view is a Tab stop, so Tab enters the group at the view shown; the arrow
    // keys still move between all of them (Qt's exclusive buttons ignore the focus policy).
    for (QRadioButton *radio : ui.ViewButtons)
        radio->setFocusPolicy(radio->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}

void TFpoly::describeState()
{
    const bool turning = ui.Timer1 && IsRotating(ui);
    const bool deforming = ui.Timer2 && ui.Timer2->isEnabled();
    QString view;
    for (const QRadioButton *radio : ui.ViewButtons) {
        if (radio->isChecked())
            view = radio->text();
    }
    QString text =
        QStringLiteral("%1, %2, %3")
            .arg(OfferedSolidName(m_state.SelectedId), view,
                 turning ? QStringLiteral("dreht sich") : QStringLiteral("dreht sich nicht"));
    if (deforming)
        text += QStringLiteral(", verformt sich");
    ui.PB1->setAccessibleDescription(text);
    ui.Button2->setAccessibleDescription(turning ? QStringLiteral("Rotation läuft")
                                                 : QStringLiteral("Rotation steht"));
    ui.Button1->setAccessibleDescription(deforming ? QStringLiteral("Verformung läuft")
                                                   : QStringLiteral("Verformung steht"));
}

template <typename Handler> void TFpoly::handle(const char *name, Handler &&handler)
{
    if (m_observer)
        m_observer->handlerRan(name);
    runHandler(std::forward<Handler>(handler));
}

void TFpoly::FormCreate()
{
    m_viewer.loadCatalogue();
    {
        const QSignalBlocker blocker(ui.LB1);
        ui.LB1->setCurrentRow(0);
    }
    m_state.StepXY = StartStepXY * DegreesPerAngleStep;
    m_state.StepYZ = 0.0;
    m_state.StepXZ = 0.0;
    m_viewer.setZoom(StartZoom);
    m_state.Ready = true;
    SetRotation(ui, false);
    ui.Timer2->setEnabled(false);
    ui.Rx2->setValue(50);
    ui.Rx2->setMinValue(DeformationLowest);
    ui.Rx2->setMaxValue(DeformationHighest);
    ui.ViewButtons[ViewIndex(DefaultView)]->setChecked(true);
    FormShow();
}

void TFpoly::FormShow()
{
    m_state.SelectedId = ui.LB1->entryId(ui.LB1->currentRow());
}

void TFpoly::FormDestroy()
{
    ui.PB1->forgetFrame();
    m_viewer.release();
}

void TFpoly::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_exposeWatched && windowHandle()) {
        windowHandle()->installEventFilter(this);
        m_ownWindows = new OwnWindows(windowHandle(), this);
        m_exposeWatched = true;
    }
    if (screen())
        m_pacer.setRefreshRate(screen()->refreshRate());
    if (!event->spontaneous())
        handle("FormShow", [this] { FormShow(); });
}

bool TFpoly::event(QEvent *event)
{
    if (event->type() == QEvent::UpdateRequest) {
        // A control that changes while a frame waits (the pyramid field at a deformation tick)
        // is painted with that frame: one paint pass and one flush for both, and the field
        // shows the value the picture shows. Qt keeps what is dirty; the frame's repaint
        // paints all of it.
        if (m_pacer.isPending()) {
            m_updateHeld = true;
            return true;
        }
        m_updateHeld = false;
    }
    return QWidget::event(event);
}

bool TFpoly::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == windowHandle() && event->type() == QEvent::Expose &&
        windowHandle()->isExposed()) {
        // Only what the window system uncovers of the drawing area is painted again, and a
        // repaint rebuilds; uncovering the left column alone must not. The region is what the
        // window system reported, which only the expose event carries. What the program's own
        // menus, tooltips and dialogs uncover was the picture a moment ago and is shown again
        // from the window's store.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        const QRegion exposed =
            m_ownWindows->uncoveredByOthers(static_cast<QExposeEvent *>(event)->region());
        QT_WARNING_POP
        const QRect area(ui.PB1->mapTo(this, QPoint(0, 0)), ui.PB1->size());
        if (exposed.intersects(area))
            ui.PB1->requestRebuild();
    }
    return QWidget::eventFilter(watched, event);
}

void TFpoly::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A frame bounded to the screens must follow the window to what comes into view.
    if (frameBounded()) {
        const FrameRequest request = frameRequest();
        if (QRect(request.origin, request.frame) != ui.PB1->frameRect())
            m_pacer.request();
    }
}

ExportActions::Shown TFpoly::shown() const
{
    const FrameRequest frame = frameRequest();
    PictureRequest request;
    request.area = frame.area;
    request.mode = frame.mode;
    request.faces = frame.faces;
    request.ratio = frame.ratio;
    // Drawn again rather than read off the screen: the screen's memory is Qt's, and these are
    // the same pixels.
    return {&m_state, RenderFrame(m_state, frame), request};
}

void TFpoly::paintRequested()
{
    if (m_rebuildFailed && m_failedId == m_state.SelectedId) {
        handle("zeichnen", [this] { zeichnen(ui.PB1); });
        return;
    }
    handle("B1C", [this] { B1C(ui.PB1); });
}

void TFpoly::LB1C(QObject *sender)
{
    SetRotation(ui, false);
    ui.Timer2->setEnabled(false);
    FormShow();
    B1C(sender);
}

void TFpoly::B1C(QObject *)
{
    try {
        m_viewer.rebuild(*this);
    } catch (...) {
        m_rebuildFailed = true;
        m_failedId = m_state.SelectedId;
        throw;
    }
    m_rebuildFailed = false;
}

int TFpoly::pyramidPercent() const
{
    return ui.Rx2->value();
}

void TFpoly::publishFaceCount(int count)
{
    ui.Rx1->setMaxValue(count);
    ui.Rx1->setValue(count);
}

void TFpoly::drawFrame()
{
    // The rebuild's frame is shown at once: it usually comes from a paint the window system
    // asked for, which shows it as soon as the rebuild returns.
    if (m_observer)
        m_observer->frameDrawn();
    m_pacer.drawn();
    drawAndShow();
}

DrawingMode TFpoly::drawingMode() const
{
    for (std::size_t i = 0; i < Views.size(); ++i) {
        if (ui.ViewButtons[i]->isChecked())
            return Views[i].mode;
    }
    return DefaultView;
}

void TFpoly::zeichnen(QObject *)
{
    if (m_observer)
        m_observer->frameDrawn();
    m_pacer.request();
}

bool TFpoly::frameBounded() const
{
    return frameBounded(ui.PB1->devicePixelRatioF());
}

bool TFpoly::frameBounded(double ratio) const
{
    const double width = ui.Panel6->width() * ratio;
    const double height = ui.Panel6->height() * ratio;
    return screen() && (width * height > double(MaxFramePixels) || width > MaxFrameSide ||
                        height > MaxFrameSide);
}

FrameRequest TFpoly::frameRequest() const
{
    FrameRequest request;
    request.area = ui.PB1->size();
    request.mode = drawingMode();
    request.faces = ui.Rx1->value();
    // At the screen's resolution, so that a scaled window stays sharp.
    request.ratio = ui.PB1->devicePixelRatioF();
    QRect covered(QPoint(0, 0), ui.Panel6->size());
    if (frameBounded(request.ratio)) {
        // A drawing area far larger than any screen is drawn only where a screen can show it,
        // so the frame's memory stays bounded.
        const QRect desktop = screen()->virtualGeometry();
        covered &= QRect(ui.PB1->mapFromGlobal(desktop.topLeft()), desktop.size());
    }
    const QRectF device(QPointF(covered.topLeft()) * request.ratio,
                        QSizeF(covered.size()) * request.ratio);
    const QRect frame = device.toAlignedRect();
    request.frame = frame.size().boundedTo(QSize(MaxFrameSide, MaxFrameSide));
    request.origin = frame.topLeft();
    return request;
}

void TFpoly::drawAndShow()
{
    const FrameRequest request = frameRequest();
    ui.PB1->present(request, m_viewer.frameBounds(request));
    m_exports->modelShown(m_state);
    if (m_observer)
        m_observer->frameShown();
    // The frame painted nothing (the area hidden or empty): what was held is painted now.
    if (std::exchange(m_updateHeld, false))
        QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool TFpoly::composeFrame(const FrameRequest &request, QImage *screen, const QRect &where,
                          bool kept)
{
    if (screen && m_viewer.composeInto(*screen, where, kept, request))
        return true;
    m_viewer.compose(request);
    return false;
}

void TFpoly::B2C(QObject *)
{
    if (IsRotating(ui)) {
        SetRotation(ui, false);
        return;
    }
    SetRotation(ui, true);
    if (m_state.StepXY == 0.0 && m_state.StepYZ == 0.0 && m_state.StepXZ == 0.0)
        m_state.StepXZ = DegreesPerAngleStep;
}

void TFpoly::Timer1Timer(QObject *sender)
{
    m_viewer.rotate(m_state.StepXY, m_state.StepYZ, m_state.StepXZ);
    zeichnen(sender);
}

void TFpoly::T3C(QObject *sender)
{
    if (sender == ui.SpinEdit1)
        m_state.StepXY = ui.SpinEdit1->value() * DegreesPerAngleStep;
    if (sender == ui.SpinEdit2)
        m_state.StepYZ = ui.SpinEdit2->value() * DegreesPerAngleStep;
    if (sender == ui.SpinEdit3)
        m_state.StepXZ = ui.SpinEdit3->value() * DegreesPerAngleStep;
    if (m_state.Ready)
        zeichnen(sender);
}

void TFpoly::PB1MD(QObject *, Qt::MouseButton button, int x, int y)
{
    if (button != Qt::LeftButton)
        return;
    m_state.Dragging = true;
    m_state.DragX = x;
    m_state.DragY = y;
}

void TFpoly::PB1MM(QObject *sender, int x, int y)
{
    if (!m_state.Dragging)
        return;
    if (x == m_state.DragX && y == m_state.DragY)
        return;
    m_viewer.rotate(double(m_state.DragX) - x, double(m_state.DragY) - y, 0.0);
    zeichnen(sender);
    m_state.DragX = x;
    m_state.DragY = y;
}

void TFpoly::PB1MU(QObject *, Qt::MouseButton, int, int)
{
    m_state.Dragging = false;
    m_state.DragX = 0;
    m_state.DragY = 0;
}

void TFpoly::Rx1Change(QObject *sender)
{
    if (m_state.Ready && !m_state.Loading)
        zeichnen(sender);
}

void TFpoly::Rx2Change(QObject *sender)
{
    if (m_viewer.changePyramidHeight(ui.Rx2->value()))
        zeichnen(sender);
}

void TFpoly::CB2C(QObject *sender)
{
    m_state.ShowPoints = ui.CB2->isChecked();
    zeichnen(sender);
}

void TFpoly::S8C(QObject *sender)
{
    m_viewer.zoomIn();
    zeichnen(sender);
}

void TFpoly::S9C(QObject *sender)
{
    m_viewer.zoomOut();
    zeichnen(sender);
}

void TFpoly::S1C(QObject *sender)
{
    m_viewer.zoomReset();
    zeichnen(sender);
}

void TFpoly::D3C(QObject *)
{
    ui.Timer2->setEnabled(!ui.Timer2->isEnabled());
}

void TFpoly::Timer2Timer(QObject *)
{
    // 64-bit steps: a typed extreme value must not overflow before the setter clamps it.
    const auto step = [this](long long delta) {
        const long long next = std::clamp<long long>(ui.Rx2->value() + delta, INT_MIN, INT_MAX);
        ui.Rx2->setValue(static_cast<int>(next));
    };
    if (m_state.Shrinking) {
        step(-1);
        if (ui.Rx2->value() == ui.Rx2->minValue())
            m_state.Shrinking = false;
    } else {
        step(+1);
        if (ui.Rx2->value() == ui.Rx2->maxValue())
            m_state.Shrinking = true;
    }
}
