// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/glyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QtMath>

#include <cmath>

namespace {

QImage transparentImage(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Repeats the top-left quarter of a square glyph into the other three corners.
QImage mirroredQuarters(const QImage &topLeft)
{
    QImage image = topLeft;
    QPainter painter(&image);
    painter.drawImage(0, 0, topLeft.mirrored(true, false));
    painter.drawImage(0, 0, topLeft.mirrored(false, true));
    painter.drawImage(0, 0, topLeft.mirrored(true, true));
    return image;
}

// One diagonal arrow in the top-left quarter of a 20 x 20 glyph; the L-shaped head sits at
// `head`, the open end at `tail`, and its arms run back along the axes towards the tail.
QImage quarterArrow(QPoint head, QPoint tail)
{
    QImage image = transparentImage(20);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black, 1));
    const int arm = tail.x() > head.x() ? 4 : -4;
    painter.drawLine(head, tail);
    painter.drawLine(head, head + QPoint(arm, 0));
    painter.drawLine(head, head + QPoint(0, arm));
    return image;
}

} // namespace

namespace Glyphs {

QImage enlarge()
{
    return mirroredQuarters(quarterArrow(QPoint(2, 2), QPoint(8, 8)));
}

QImage shrink()
{
    return mirroredQuarters(quarterArrow(QPoint(8, 8), QPoint(2, 2)));
}

QImage reset()
{
    // Drawn smooth, then reduced to the two inks of the classic 16-colour bitmap: solid dark
    // blue, mid grey where a pixel is only partly covered, transparent elsewhere.
    QImage coverage = transparentImage(16);
    {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing, true);
        const QPointF centre(9.0, 8.5);
        const qreal radius = 5;
        const qreal startAngle = -50; // degrees, counter-clockwise from three o'clock
        const qreal endAngle = 155;
        const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
        QPainterPath arc;
        arc.arcMoveTo(circle, startAngle);
        arc.arcTo(circle, startAngle, endAngle - startAngle);
        painter.strokePath(arc, QPen(Qt::black, 2, Qt::SolidLine, Qt::FlatCap));

        // The head carries on in the arc's direction of travel, down and to the left.
        const qreal a = qDegreesToRadians(endAngle);
        const QPointF end = centre + radius * QPointF(std::cos(a), -std::sin(a));
        const QPointF along(-std::sin(a), -std::cos(a));
        const QPointF across(-along.y(), along.x());
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        painter.drawPolygon(QPolygonF({end + 3.5 * across, end - 3.5 * across, end + 5 * along}));
    }

    QImage image = transparentImage(16);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(coverage.pixel(x, y));
            if (alpha >= 128)
                image.setPixel(x, y, qRgb(0x00, 0x00, 0x80));
            else if (alpha >= 64)
                image.setPixel(x, y, qRgb(0x80, 0x80, 0x80));
        }
    }
    return image;
}

} // namespace Glyphs
