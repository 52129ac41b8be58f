// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/svgframe.h"

namespace {

QByteArray colour(TColor c)
{
    return '#' + QByteArray::number(toRgb32(c) & 0xFFFFFF, 16).rightJustified(6, '0');
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'g', 12);
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

} // namespace

void SvgFrame::begin(QSize size, TColor background, int penWidth)
{
    m_size = size;
    m_background = background;
    m_penWidth = penWidth;
    m_body.clear();
}

QByteArray SvgFrame::coordinate(int value) const
{
    // The middle of the pen's square at that pixel: the pixel's centre at width 1.
    return number(value - m_penWidth / 2 + m_penWidth / 2.0);
}

void SvgFrame::polygon(const QPoint *points, int count, TColor fill)
{
    m_body += "<polygon points=\"";
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            m_body += ' ';
        m_body += coordinate(points[i].x()) + ',' + coordinate(points[i].y());
    }
    m_body += "\" fill=\"" + colour(fill) + "\"/>\n";
}

void SvgFrame::line(QPoint from, QPoint to)
{
    m_body += "<line x1=\"" + coordinate(from.x()) + "\" y1=\"" + coordinate(from.y()) +
              "\" x2=\"" + coordinate(to.x()) + "\" y2=\"" + coordinate(to.y()) + "\"/>\n";
}

void SvgFrame::marker(const QRect &box)
{
    // The outline lies inside the box: the radius runs to the middle of the pen.
    const double r = (box.width() - m_penWidth) / 2.0;
    m_body += "<circle cx=\"" + number(box.x() + box.width() / 2.0) + "\" cy=\"" +
              number(box.y() + box.height() / 2.0) + "\" r=\"" + number(r) + "\" fill=\"" +
              colour(clYellow) + "\"/>\n";
}

QByteArray SvgFrame::document(const QString &title, bool background, QSize shownSize) const
{
    const QByteArray w = QByteArray::number(m_size.width());
    const QByteArray h = QByteArray::number(m_size.height());
    const QSize shown = shownSize.isValid() ? shownSize : m_size;
    QByteArray svg;
    svg.reserve(m_body.size() + 512);
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
           QByteArray::number(shown.width()) + "\" height=\"" + QByteArray::number(shown.height()) +
           "\" viewBox=\"0 0 " + w + ' ' + h + "\">\n";
    svg += "<title>" + escaped(title) + "</title>\n";
    if (background)
        svg += "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"" + colour(m_background) +
               "\"/>\n";
    // The canvas pen: black, as wide as the frame's lines, with round joins and line caps.
    svg += "<g stroke=\"#000000\" stroke-width=\"" + QByteArray::number(m_penWidth) +
           "\" stroke-linejoin=\"round\" stroke-linecap=\"round\">\n";
    svg += m_body;
    svg += "</g>\n</svg>\n";
    return svg;
}
