// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/paintbox.h"

#include <QBackingStore>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QWindow>

#include <cmath>

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void PaintBox::setFrameSource(FrameSource *source)
{
    m_source = source;
    m_shown = false;
    m_onScreen = false;
}

void PaintBox::present(const FrameRequest &request, const QRect &bounds)
{
    if (!m_source)
        return;
    m_composePending = true;
    // Inside a paint event the frame is drawn when the handler returns; otherwise paint now.
    if (m_inPaint)
        return;
    if (request.frame.isEmpty()) {
        // No pixels to paint, but the model still takes what drawing works out.
        drawFrame(nullptr, QPoint());
        update();
        return;
    }
    if (!isVisible())
        return;
    m_presented = &request;
    const auto forget = qScopeGuard([this] { m_presented = nullptr; });
    const QRect changed = bounds.united(m_lastDrawn);
    if (!m_shown || !sameGeometry(request))
        repaint();
    else if (changed.isEmpty())
        // Nothing on screen changes, but the model keeps what drawing works out: one pixel's
        // paint still draws the frame.
        repaint(0, 0, 1, 1);
    else
        repaint(toLogical(changed));
}

void PaintBox::forgetFrame()
{
    m_source = nullptr;
    m_composePending = false;
    m_shown = false;
    m_onScreen = false;
}

bool PaintBox::sameGeometry(const FrameRequest &request) const
{
    return request.frame == m_shownSize && request.origin == m_origin && request.ratio == m_ratio;
}

QRect PaintBox::toLogical(const QRect &framePixels) const
{
    if (m_ratio == 1.0)
        return framePixels.translated(m_origin);
    const QRectF device(framePixels.translated(m_origin));
    return QRectF(device.topLeft() / m_ratio, device.size() / m_ratio).toAlignedRect();
}

void PaintBox::requestRebuild()
{
    m_rebuildPending = true;
    update();
}

QImage *PaintBox::screenPixels(QPainter &painter, QPoint *at) const
{
    // Only the window's backing store: grabbing or rendering the box elsewhere gets a copy and
    // Qt's clipping.
    QBackingStore *store = backingStore();
    const QPaintEngine *engine = painter.paintEngine();
    // A translucent window's store is cleared where it is painted, and its alpha counts.
    const QWindow *surface = window()->windowHandle();
    if (!surface || surface->format().hasAlpha() || !store || !engine || !engine->paintDevice() ||
        engine->paintDevice() != store->paintDevice() ||
        engine->paintDevice()->devType() != QInternal::Image)
        return nullptr;
    auto *image = static_cast<QImage *>(engine->paintDevice());
    // One frame pixel to one device pixel, the box's corner on a whole device pixel.
    const qreal ratio = devicePixelRatioF();
    const QTransform toDevice = painter.deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != ratio ||
        toDevice.m22() != ratio || image->devicePixelRatio() != ratio ||
        toDevice.dx() != std::floor(toDevice.dx()) || toDevice.dy() != std::floor(toDevice.dy()))
        return nullptr;
    *at = QPoint(int(toDevice.dx()), int(toDevice.dy()));
    return image;
}

PaintBox::ScreenPlace PaintBox::placeOn(const QImage *screen, const QRect &where,
                                        double ratio) const
{
    if (!screen)
        return ScreenPlace();
    return {screen->constBits(), screen->bytesPerLine(), where, window()->size(), ratio};
}

QRect PaintBox::drawFrame(QImage *screen, QPoint at)
{
    const FrameRequest request = m_presented ? *m_presented : m_source->frameRequest();
    const QRect where(at + request.origin, request.frame);
    const ScreenPlace place = placeOn(screen, where, request.ratio);
    const bool kept = screen && m_shown && m_onScreen && place == m_place;
    const bool onScreen = m_source->composeFrame(request, screen, where, kept);
    // Whether the screen showed the last frame in the same place, so that only what the two
    // frames drew can differ.
    const bool continued = m_shown && sameGeometry(request) && (onScreen ? kept : !m_onScreen);
    const QRect drawn = m_source->composedFrame().canvas().drawnSinceClearing();
    const QRect changed = drawn.united(m_lastDrawn);
    m_composePending = false;
    m_shown = true;
    m_onScreen = onScreen;
    m_place = onScreen ? place : ScreenPlace();
    m_shownSize = request.frame;
    m_origin = request.origin;
    m_ratio = request.ratio;
    m_lastDrawn = drawn;
    return continued ? toLogical(changed) : rect();
}

void PaintBox::paintEvent(QPaintEvent *event)
{
    if (m_rebuildPending && !m_inPaint) {
        m_rebuildPending = false;
        m_inPaint = true;
        // The rebuild changes what is drawn, and may change the request.
        m_presented = nullptr;
        ++m_rebuilds;
        emit paintRequested();
        m_inPaint = false;
    }
    QPainter painter(this);
    QPoint at;
    QImage *screen = screenPixels(painter, &at);
    if (m_source) {
        bool draw = m_composePending || !m_shown;
        // A paint of Qt's own finds the last frame where it was drawn, unless the window's
        // memory has changed since.
        if (!draw && m_onScreen)
            draw =
                !screen || placeOn(screen, QRect(at + m_origin, m_shownSize), m_ratio) != m_place;
        if (draw) {
            const QRegion missed = QRegion(drawFrame(screen, at)).subtracted(event->region());
            // Drawn beyond what this paint shows: the rest reaches the screen right after.
            if (!missed.isEmpty())
                update(missed);
        }
    }
    const QImage *frame = nullptr;
    if (m_source && m_shown && !m_onScreen && !m_source->composedFrame().image().isNull())
        frame = &m_source->composedFrame().image();
    const QRect area = event->rect();
    if (frame) {
        if (m_ratio == 1.0) {
            const QRect source = area.translated(-m_origin) & frame->rect();
            painter.drawImage(source.topLeft() + m_origin, *frame, source);
        } else {
            // Device pixels one to one: the frame was drawn at the screen's resolution.
            const QRectF wanted(QPointF(area.topLeft()) * m_ratio - QPointF(m_origin),
                                QSizeF(area.size()) * m_ratio);
            const QRectF source = wanted & QRectF(frame->rect());
            const QRectF target((source.topLeft() + QPointF(m_origin)) / m_ratio,
                                source.size() / m_ratio);
            painter.drawImage(target, *frame, source);
        }
    }
    // Whatever the frame does not cover stays the drawing area's white.
    const QRect covered =
        (m_source && m_shown) ? toLogical(QRect(QPoint(0, 0), m_shownSize)) : QRect();
    if (!covered.contains(rect())) {
        const QRegion rest = QRegion(rect()).subtracted(covered);
        for (const QRect &r : rest)
            painter.fillRect(r, Qt::white);
    }
}

void PaintBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    requestRebuild();
}

void PaintBox::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    requestRebuild();
}

void PaintBox::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseDown(event->button(), p.x(), p.y());
}

void PaintBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click is a press like any other.
    mousePressEvent(event);
}

void PaintBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseMove(p.x(), p.y());
}

void PaintBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    emit mouseUp(event->button(), p.x(), p.y());
}
