// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The theme icons drawn at build time: every size is the same star as the 256-pixel picture, on a
// transparent background; the 64-pixel one is the icon the window shows; the SVG draws the same
// triangles in the same colours.
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <QTest>
#include <QXmlStreamReader>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Measures the installed-layout PNG icons and redraws the SVG, then compares both with reference
// pictures by numbers and tolerances rather than by stored checksums. PNG files come in through
// one loader that gives them all one pixel format; the size test reduces each to a few averages,
// while the SVG test parses the polygons, paints them and counts pixels. The folder and the
// program icon are macros that must expand to string literals when this is compiled.
const QString HicolorDir = QStringLiteral(KANTORA_HICOLOR_DIR);

// A missing or unreadable file gives a null image, which survives the conversion, so callers must
// check for it. Both %1 places take the size: 64 reads /64x64/apps/kantora.png.
QImage themeIcon(int size)
{
    const QImage image(HicolorDir + QStringLiteral("/%1x%1/apps/kantora.png").arg(size));
    return image.convertToFormat(QImage::Format_ARGB32);
}

struct Coverage
{
    double fraction = 0;                 // of the whole square
    QPointF centre;                      // of the covered part, as a fraction of the side
    double red = 0, green = 0, blue = 0; // mean colour of the opaque pixels
};

// Expects a square image, since the width serves as the side for both axes. In a 2x2 image whose
// only opaque pixel is (1, 0), the fraction is 0.25 and the centre (0.75, 0.25).
Coverage coverageOf(const QImage &image)
{
    Coverage c;
    double weight = 0, opaque = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            const double a = qAlpha(p) / 255.0;
            weight += a;
            // The half pixel moves the point to the middle of the pixel; without it the centre
            // would shift by an amount that depends on the icon size.
            c.centre += a * QPointF(x + 0.5, y + 0.5);
            // Edge pixels are left out of the colour mean, because small icons have proportionally
            // more of them.
            if (qAlpha(p) == 255) {
                ++opaque;
                c.red += qRed(p);
                c.green += qGreen(p);
                c.blue += qBlue(p);
            }
        }
    }
    const double side = image.width();
    c.fraction = weight / (side * side);
    if (weight > 0)
        c.centre /= weight * side;
    if (opaque > 0) {
        c.red /= opaque;
        c.green /= opaque;
        c.blue /= opaque;
    }
    return c;
}

struct SvgPolygon
{
    QPolygonF points;
    QColor fill;
};

struct Svg
{
    QString viewBox;
    QColor stroke;
    double strokeWidth = 0;
    std::vector<SvgPolygon> polygons;
};

// A flat reader, not a general SVG one: nesting and transforms are ignored, and a later g element
// overwrites the stroke of an earlier one.
std::optional<Svg> readSvg(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Svg svg;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            svg.viewBox = attributes.value(QLatin1String("viewBox")).toString();
        } else if (xml.name() == QLatin1String("g")) {
            svg.stroke = QColor(attributes.value(QLatin1String("stroke")));
            svg.strokeWidth = attributes.value(QLatin1String("stroke-width")).toDouble();
        } else if (xml.name() == QLatin1String("polygon")) {
            SvgPolygon polygon;
            polygon.fill = QColor(attributes.value(QLatin1String("fill")));
            const auto pairs = attributes.value(QLatin1String("points")).split(QLatin1Char(' '));
            for (const auto &pair : pairs) {
                const auto xy = pair.split(QLatin1Char(','));
                // A doubled space yields an empty piece, which is skipped here instead of becoming
                // a point at the origin.
                if (xy.size() == 2)
                    polygon.points << QPointF(xy[0].toDouble(), xy[1].toDouble());
            }
            svg.polygons.push_back(polygon);
        }
    }
    // A parse error also ends the loop, so polygons read before it must be discarded here.
    if (xml.hasError())
        return std::nullopt;
    return svg;
}

} // namespace

class TestIcons : public QObject
{
    Q_OBJECT

private slots:
    void everySizeIsTheSameStar_data();
    void everySizeIsTheSameStar();
    void menuIconIsTheWindowIcon();
    void scalableIconDrawsTheSameTriangles();
};

void TestIcons::everySizeIsTheSameStar_data()
{
    // Each row becomes a separate run of the test, so one bad size does not hide the others.
    QTest::addColumn<int>("size");
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256, 512})
        QTest::addRow("%dx%d", size, size) << size;
}

void TestIcons::everySizeIsTheSameStar()
{
    QFETCH(int, size);
    const QImage image = themeIcon(size);
    QVERIFY2(!image.isNull(), "icon missing or unreadable");
    QCOMPARE(image.size(), QSize(size, size));
    for (const QPoint corner :
         {QPoint(0, 0), QPoint(size - 1, 0), QPoint(0, size - 1), QPoint(size - 1, size - 1)})
        QCOMPARE(qAlpha(image.pixel(corner)), 0);

    // Compared with the 256-pixel icon: the silhouette covers the same share of the square
    // around the same centre, and the faces keep their orange and brown.
    const Coverage reference = coverageOf(themeIcon(256));
    const Coverage c = coverageOf(image);
    // Guards the comparisons below: an empty or completely filled reference would make them
    // meaningless. A null reference gives 0/0, and NaN fails this check too.
    QVERIFY2(reference.fraction > 0.2 && reference.fraction < 0.8,
             qPrintable(QString::number(reference.fraction)));
    QVERIFY2(std::abs(c.fraction - reference.fraction) < 0.03,
             qPrintable(QStringLiteral("covers %1, the 256-pixel icon %2")
                            .arg(c.fraction)
                            .arg(reference.fraction)));
    // The limit applies to the horizontal and vertical shifts added together, about half a pixel
    // at size 16.
    QVERIFY2((c.centre - reference.centre).manhattanLength() < 0.03,
             qPrintable(QStringLiteral("centre at %1, %2").arg(c.centre.x()).arg(c.centre.y())));
    QVERIFY2(
        c.red > c.green && c.green > c.blue && c.red - c.blue > 100,
        qPrintable(QStringLiteral("mean colour %1 %2 %3").arg(c.red).arg(c.green).arg(c.blue)));
}

void TestIcons::menuIconIsTheWindowIcon()
{
    const QImage program =
        QImage(QStringLiteral(KANTORA_PROGRAM_ICON)).convertToFormat(QImage::Format_ARGB32);
    // Needed before the comparison, as two null images would count as equal.
    QVERIFY(!program.isNull());
    QCOMPARE(themeIcon(64), program);
}

void TestIcons::scalableIconDrawsTheSameTriangles()
{
    const auto svg = readSvg(HicolorDir + QStringLiteral("/scalable/apps/kantora.svg"));
    QVERIFY2(svg, "SVG missing or not well-formed");
    // With this view box one SVG unit is one pixel of the 256-pixel canvas, so the points are
    // painted without scaling.
    QCOMPARE(svg->viewBox, QStringLiteral("0 0 256 256"));
    QVERIFY(!svg->polygons.empty());
    QCOMPARE(svg->stroke, QColor(Qt::black));

    QImage drawn(256, 256, QImage::Format_ARGB32);
    drawn.fill(Qt::transparent);
    {
        QPainter painter(&drawn);
        painter.setRenderHint(QPainter::Antialiasing);
        QPen pen(svg->stroke, svg->strokeWidth);
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // File order matters: later triangles paint over earlier ones, as in SVG.
        for (const SvgPolygon &polygon : svg->polygons) {
            QCOMPARE(polygon.points.size(), 3);
            QVERIFY(polygon.fill.isValid());
            painter.setBrush(polygon.fill);
            painter.drawPolygon(polygon.points);
        }
    }

    // Pixel by pixel against the 256-pixel PNG: the same silhouette, and where both are opaque
    // the same colours, apart from the antialiasing along the edges.
    const QImage png = themeIcon(256);
    int both = 0, either = 0, opaque = 0, far = 0;
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const QRgb a = drawn.pixel(x, y), b = png.pixel(x, y);
            // Half opacity decides whether an edge pixel belongs to the silhouette.
            const bool inA = qAlpha(a) >= 128, inB = qAlpha(b) >= 128;
            both += inA && inB;
            either += inA || inB;
            if (qAlpha(a) == 255 && qAlpha(b) == 255) {
                ++opaque;
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                // The largest channel difference counts: 200, 100, 50 against 200, 150, 50 gives
                // 50 and is far, while 48 is still accepted.
                far += d > 48;
            }
        }
    }
    // Shared area divided by combined area, so both missing and surplus pixels lower it. If both
    // pictures were blank, the NaN would fail the check.
    const double overlap = double(both) / either;
    QVERIFY2(overlap > 0.97, qPrintable(QStringLiteral("silhouettes overlap %1").arg(overlap)));
    const double differing = double(far) / opaque;
    QVERIFY2(differing < 0.03,
             qPrintable(QStringLiteral("%1 of the pixels differ in colour").arg(differing)));
}

// The moc output is included after this because the Q_OBJECT class is defined in a source file,
// not in a header.
QTEST_MAIN(TestIcons)
#include "tst_icons.moc"
