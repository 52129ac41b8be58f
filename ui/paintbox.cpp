#include "ui/paintbox.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

PaintBox::PaintBox(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::PointingHandCursor);
}

void PaintBox::present(const QImage &frame, const QRect &drawn, QPoint origin, double ratio)
{
    // A frame of another size or place, or a first one, replaces everything shown.
    const bool whole = !m_frame || m_frame != &frame || m_shownSize != frame.size() ||
                       m_origin != origin || m_ratio != ratio;
    const QRect changed = drawn.united(m_lastDrawn);
    m_frame = &frame;
    m_shownSize = frame.size();
    m_lastDrawn = drawn;
    m_origin = origin;
    m_ratio = ratio;
    // Inside a paint event the frame is drawn when the handler returns; otherwise paint now.
    if (m_inPaint || !isVisible())
        return;
    if (whole)
        repaint();
    else if (!changed.isEmpty())
        repaint(toLogical(changed));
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

void PaintBox::paintEvent(QPaintEvent *event)
{
    if (m_rebuildPending && !m_inPaint) {
        m_rebuildPending = false;
        m_inPaint = true;
        ++m_rebuilds;
        emit paintRequested();
        m_inPaint = false;
    }
    QPainter painter(this);
    const QRect area = event->rect();
    QRect covered;
    if (m_frame && !m_frame->isNull()) {
        covered = toLogical(m_frame->rect());
        if (m_ratio == 1.0) {
            const QRect source = area.translated(-m_origin) & m_frame->rect();
            painter.drawImage(source.topLeft() + m_origin, *m_frame, source);
        } else {
            // Device pixels one to one: the frame was drawn at the screen's resolution.
            const QRectF wanted(QPointF(area.topLeft()) * m_ratio - QPointF(m_origin),
                                QSizeF(area.size()) * m_ratio);
            const QRectF source = wanted & QRectF(m_frame->rect());
            const QRectF target((source.topLeft() + QPointF(m_origin)) / m_ratio,
                                source.size() / m_ratio);
            painter.drawImage(target, *m_frame, source);
        }
    }
    // Whatever the frame does not cover stays the drawing area's white.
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
