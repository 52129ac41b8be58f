// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/netwriters.h"

#include "export/savefile.h"
#include "render/palette.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <cmath>

namespace {

constexpr double LineWidth = 0.3; // mm
const QColor TabColour(0xE6, 0xE6, 0xE6);

QColor faceColour(const NetFace &f, const NetRequest &request)
{
    if (!request.coloured || f.color < 1 || f.color >= int(Palette.size()))
        return Qt::white;
    const TColor c = Palette[std::size_t(f.color)];
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Dark faces carry white numbers.
QColor textColour(const QColor &face)
{
    return face.lightnessF() < 0.45 ? Qt::white : Qt::black;
}

const QColor *colourOfFace(int face, const std::vector<NetFace> &faces,
                           const std::vector<QColor> &colours)
{
    for (std::size_t i = 0; i < faces.size(); ++i) {
        if (faces[i].face == face)
            return &colours[i];
    }
    return nullptr;
}

// The cut lines to draw for an edge: all of it, or where a tab hangs on it, what its hinge
// leaves free at the ends.
std::vector<QLineF> cutLines(const NetEdge &e, const NetLayout &net)
{
    if (!e.tab)
        return {e.line};
    for (const NetTab &t : net.tabs) {
        if (t.face != e.face || t.side != e.side)
            continue;
        std::vector<QLineF> lines;
        for (const QLineF &l :
             {QLineF(e.line.p1(), t.outline[0]), QLineF(t.outline[1], e.line.p2())}) {
            if (l.length() > 1e-6)
                lines.push_back(l);
        }
        return lines;
    }
    return {e.line};
}

// Dash patterns in millimetres.
QVector<double> dashes(NetLineKind kind)
{
    switch (kind) {
    case NetLineKind::Mountain:
        return {3.0, 1.5};
    case NetLineKind::Valley:
        return {3.0, 1.0, 0.6, 1.0};
    case NetLineKind::Cut:
        break;
    }
    return {};
}

QString titleOf(const NetRequest &request)
{
    return QStringLiteral("Netz: %1, Pyramiden %2 %")
        .arg(request.solidName)
        .arg(request.pyramidPercent);
}

// --- PDF ---

QPen penFor(NetLineKind kind, double width = LineWidth)
{
    QPen pen(Qt::black, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    const QVector<double> d = dashes(kind);
    if (!d.isEmpty()) {
        QVector<qreal> pattern;
        for (double v : d)
            pattern.append(v / width);
        pen.setDashPattern(pattern);
    }
    return pen;
}

void drawText(QPainter &painter, const NetText &t, const QColor &colour)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(100);
    QPainterPath path;
    path.addText(0, 0, font, t.text);
    const double advance = QFontMetricsF(font).horizontalAdvance(t.text);
    const QPointF bl = t.box[0], br = t.box[1], tl = t.box[3];
    const double width = QLineF(bl, br).length();
    const QPointF along = (br - bl) / width;
    const QPointF up = (tl - bl) / QLineF(bl, tl).length();
    const QPointF origin = bl + up * t.descent;
    const double sx = width / advance;
    const double sy = t.em / 100.0;
    // Font y runs down; up is the box's upward direction.
    const QTransform m(along.x() * sx, along.y() * sx, -up.x() * sy, -up.y() * sy, origin.x(),
                       origin.y());
    painter.fillPath(m.map(path), colour);
}

void paintPage(QPainter &painter, const NetLayout &net, const NetRequest &request, int page)
{
    std::vector<QColor> colours;
    for (const NetFace &f : net.faces)
        colours.push_back(faceColour(f, request));
    painter.setPen(Qt::NoPen);
    for (const NetTab &t : net.tabs) {
        if (t.page == page) {
            painter.setBrush(TabColour);
            painter.drawPolygon(t.outline);
        }
    }
    for (std::size_t i = 0; i < net.faces.size(); ++i) {
        if (net.faces[i].page == page) {
            painter.setBrush(colours[i]);
            painter.drawPolygon(net.faces[i].outline);
        }
    }
    painter.setBrush(Qt::NoBrush);
    for (const NetTab &t : net.tabs) {
        if (t.page != page)
            continue;
        painter.setPen(penFor(NetLineKind::Cut));
        painter.drawPolyline(QPolygonF{t.outline[1], t.outline[2], t.outline[3], t.outline[0]});
        painter.setPen(penFor(NetLineKind::Mountain));
        painter.drawLine(QLineF(t.outline[0], t.outline[1]));
    }
    for (const NetEdge &e : net.edges) {
        if (e.page != page)
            continue;
        painter.setPen(penFor(e.kind));
        for (const QLineF &l : cutLines(e, net))
            painter.drawLine(l);
    }
    for (const NetText &t : net.labels) {
        if (t.page != page)
            continue;
        const QColor *c = colourOfFace(t.face, net.faces, colours);
        drawText(painter, t, textColour(c ? *c : QColor(Qt::white)));
    }
    for (const NetText &t : net.pageTexts) {
        if (t.page == page)
            drawText(painter, t, Qt::black);
    }
    if (page == 0) {
        for (const NetEdge &e : net.legend) {
            painter.setPen(penFor(e.kind));
            painter.drawLine(e.line);
        }
    }
}

// --- SVG ---

QByteArray num(double v)
{
    QByteArray b = QByteArray::number(v, 'f', 9);
    while (b.endsWith('0'))
        b.chop(1);
    if (b.endsWith('.'))
        b.chop(1);
    return b == "-0" ? QByteArray("0") : b;
}

QByteArray points(const QPolygonF &p, double dy)
{
    QByteArray out;
    for (const QPointF &v : p) {
        if (!out.isEmpty())
            out += ' ';
        out += num(v.x()) + ',' + num(v.y() + dy);
    }
    return out;
}

QByteArray escaped(const QString &text)
{
    return text.toHtmlEscaped().toUtf8();
}

QByteArray hex(const QColor &c)
{
    return c.name(QColor::HexRgb).toLatin1();
}

QByteArray svgLine(const QLineF &l, double dy, const QByteArray &extra = {})
{
    return "<line x1=\"" + num(l.x1()) + "\" y1=\"" + num(l.y1() + dy) + "\" x2=\"" + num(l.x2()) +
           "\" y2=\"" + num(l.y2() + dy) + "\"" + extra + "/>\n";
}

QByteArray svgText(const NetText &t, double dy, const QColor &colour)
{
    const QPointF bl = t.box[0], br = t.box[1], tl = t.box[3];
    const QPointF up = (tl - bl) / QLineF(bl, tl).length();
    const QPointF origin = bl + up * t.descent;
    const double angle = std::atan2(br.y() - bl.y(), br.x() - bl.x()) * 180.0 / M_PI;
    QByteArray out = "<text x=\"" + num(origin.x()) + "\" y=\"" + num(origin.y() + dy) +
                     "\" font-size=\"" + num(t.em) + "\" textLength=\"" +
                     num(QLineF(bl, br).length()) + "\" lengthAdjust=\"spacingAndGlyphs\"";
    if (std::abs(angle) > 1e-9)
        out += " transform=\"rotate(" + num(angle) + ' ' + num(origin.x()) + ' ' +
               num(origin.y() + dy) + ")\"";
    if (colour != QColor(Qt::black))
        out += " fill=\"" + hex(colour) + '"';
    out += " data-box=\"" + points(t.box, dy) + "\">" + escaped(t.text) + "</text>\n";
    return out;
}

QByteArray dashAttribute(NetLineKind kind)
{
    QByteArray out;
    for (double v : dashes(kind))
        out += (out.isEmpty() ? "" : " ") + num(v);
    return out.isEmpty() ? out : " stroke-dasharray=\"" + out + '"';
}

} // namespace

QByteArray NetPdf(const NetLayout &net, const NetRequest &request)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(1200);
        writer.setTitle(titleOf(request));
        writer.setCreator(QStringLiteral("Kantora"));
        writer.setPageLayout(
            QPageLayout(QPageSize(request.paper->pageSize),
                        request.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                        QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter(&writer);
        painter.setRenderHint(QPainter::Antialiasing);
        const double scale = writer.resolution() / 25.4;
        for (int page = 0; page < net.pageCount; ++page) {
            if (page > 0)
                writer.newPage();
            painter.resetTransform();
            painter.scale(scale, scale);
            paintPage(painter, net, request, page);
        }
    }
    return bytes;
}

QByteArray NetSvg(const NetLayout &net, const NetRequest &request)
{
    const double w = net.paper.width();
    const double h = net.paper.height() * net.pageCount;
    const auto dy = [&](int page) { return page * net.paper.height(); };
    std::vector<QColor> colours;
    for (const NetFace &f : net.faces)
        colours.push_back(faceColour(f, request));

    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                     "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" +
                     num(w) + "mm\" height=\"" + num(h) + "mm\" viewBox=\"0 0 " + num(w) + ' ' +
                     num(h) + "\">\n<title>" + escaped(titleOf(request)) + "</title>\n";
    out += "<g id=\"tabs\" stroke=\"#000\" stroke-width=\"" + num(LineWidth) + "\">\n";
    for (const NetTab &t : net.tabs) {
        out += "<polygon points=\"" + points(t.outline, dy(t.page)) + "\" fill=\"" +
               hex(TabColour) + "\" stroke=\"none\"/>\n";
        out +=
            "<polyline points=\"" +
            points(QPolygonF{t.outline[1], t.outline[2], t.outline[3], t.outline[0]}, dy(t.page)) +
            "\" fill=\"none\"/>\n";
        out += svgLine(QLineF(t.outline[0], t.outline[1]), dy(t.page),
                       dashAttribute(NetLineKind::Mountain));
    }
    out += "</g>\n<g id=\"faces\" stroke=\"none\">\n";
    for (std::size_t i = 0; i < net.faces.size(); ++i) {
        const NetFace &f = net.faces[i];
        out += "<polygon points=\"" + points(f.outline, dy(f.page)) + "\" fill=\"" +
               hex(colours[i]) + "\"/>\n";
    }
    out += "</g>\n";
    for (const NetLineKindRow &g : NetLineKinds) {
        out += QByteArray("<g id=\"") + g.svgGroup + "\" stroke=\"#000\" stroke-width=\"" +
               num(LineWidth) + "\" fill=\"none\"" + dashAttribute(g.kind) + ">\n";
        for (const NetEdge &e : net.edges) {
            if (e.kind != g.kind)
                continue;
            for (const QLineF &l : cutLines(e, net))
                out += svgLine(l, dy(e.page));
        }
        out += "</g>\n";
    }
    out += "<g id=\"labels\" font-family=\"DejaVu Sans\">\n";
    for (const NetText &t : net.labels) {
        const QColor *c = colourOfFace(t.face, net.faces, colours);
        out += svgText(t, dy(t.page), textColour(c ? *c : QColor(Qt::white)));
    }
    out += "</g>\n<g id=\"page\" font-family=\"DejaVu Sans\">\n";
    for (const NetText &t : net.pageTexts)
        out += svgText(t, dy(t.page), Qt::black);
    for (const NetEdge &e : net.legend) {
        out += svgLine(e.line, 0.0,
                       " stroke=\"#000\" stroke-width=\"" + num(LineWidth) + '"' +
                           dashAttribute(e.kind));
    }
    out += "</g>\n</svg>\n";
    return out;
}

QStringList NetFilters()
{
    return {QStringLiteral("PDF-Dokument (*.pdf)"), QStringLiteral("SVG-Zeichnung (*.svg)")};
}

bool IsNetFileName(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("pdf") || suffix == QLatin1String("svg");
}

QString SaveNet(const QString &path, const NetLayout &net, const NetRequest &request)
{
    const bool svg = QFileInfo(path).suffix().toLower() == QLatin1String("svg");
    return SaveFile(path, svg ? NetSvg(net, request) : NetPdf(net, request));
}
