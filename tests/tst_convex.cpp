// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Overlap tests of convex polygons: the shapes worked out once and the page filed by cells give
// the plain separating-axis test's answers, for what lies beyond the room too.
#include "net/convex.h"

#include <QTest>
#include <cmath>
#include <random>

namespace {

// Corners on an ellipse at sorted angles: convex, counter-clockwise; with a repeated corner
// (a side of no length) where asked.
QPolygonF randomConvex(std::mt19937 &rng, const QRectF &area, double size, bool repeated)
{
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const int corners = 3 + int(unit(rng) * 4);
    std::vector<double> angles;
    for (int i = 0; i < corners; ++i)
        angles.push_back(unit(rng) * 2 * M_PI);
    std::sort(angles.begin(), angles.end());
    const QPointF centre(area.left() + unit(rng) * area.width(),
                         area.top() + unit(rng) * area.height());
    const double rx = size * (0.2 + unit(rng)), ry = size * (0.2 + unit(rng));
    QPolygonF p;
    for (double a : angles)
        p << centre + QPointF(rx * std::cos(a), ry * std::sin(a));
    if (repeated)
        p.insert(1, p[1]);
    return p;
}

// Squares of side 10 on a raster of the given pitch, all corners exact in binary.
QPolygonF rasterSquare(std::mt19937 &rng, double pitch)
{
    std::uniform_int_distribution<int> column(-2, 20), row(-2, 28);
    const QPointF o(column(rng) * pitch, row(rng) * pitch);
    return QPolygonF{o, o + QPointF(10, 0), o + QPointF(10, 10), o + QPointF(0, 10)};
}

} // namespace

class TestConvex : public QObject
{
    Q_OBJECT

private slots:
    void sameAnswers_data()
    {
        QTest::addColumn<QRectF>("area"); // where the shapes' centres lie
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("gap");
        QTest::addColumn<bool>("repeated");
        QTest::addColumn<double>("pitch"); // of a raster of squares, or 0 for random shapes
        QTest::addColumn<int>("count");    // shapes lying on the page
        const QRectF room(0, 0, 190, 277);
        QTest::newRow("faces in the room") << room << 12.0 << 0.6 << false << 0.0 << 120;
        QTest::newRow("touching allowed") << room << 12.0 << -1e-9 << false << 0.0 << 120;
        QTest::newRow("beyond the room")
            << QRectF(-40, -30, 270, 340) << 12.0 << 0.6 << false << 0.0 << 120;
        QTest::newRow("large, over many cells") << room << 40.0 << 0.6 << false << 0.0 << 6;
        QTest::newRow("sides of no length") << room << 12.0 << 0.6 << true << 0.0 << 120;
        QTest::newRow("squares exactly the gap apart")
            << room << 10.0 << 0.5 << false << 10.5 << 120;
        QTest::newRow("squares closer than the gap") << room << 10.0 << 1.0 << false << 10.5 << 120;
    }

    void sameAnswers()
    {
        QFETCH(QRectF, area);
        QFETCH(double, size);
        QFETCH(double, gap);
        QFETCH(bool, repeated);
        QFETCH(double, pitch);
        QFETCH(int, count);
        std::mt19937 rng(7);
        const auto shape = [&] {
            return pitch > 0 ? rasterSquare(rng, pitch) : randomConvex(rng, area, size, repeated);
        };
        PageObstacles page(190, 277);
        std::vector<QPolygonF> lying;
        for (int i = 0; i < count; ++i) {
            lying.push_back(shape());
            page.add(lying.back());
        }
        QCOMPARE(page.shapes().size(), lying.size());
        int meeting = 0, clear = 0;
        for (int n = 0; n < 3000; ++n) {
            const QPolygonF q = shape();
            const ConvexShape qs(q);
            bool expected = false;
            for (const QPolygonF &p : lying) {
                const bool plain = ConvexOverlap(p, q, gap);
                QCOMPARE(ConvexOverlap(ConvexShape(p), qs, gap), plain);
                QCOMPARE(ConvexOverlap(qs, ConvexShape(p), gap), ConvexOverlap(q, p, gap));
                expected = expected || plain;
            }
            QCOMPARE(page.meets(q, q.boundingRect(), gap), expected);
            ++(expected ? meeting : clear);
        }
        // Both answers come up often, or the comparison would say little.
        QVERIFY2(meeting > 300 && clear > 300,
                 qPrintable(QStringLiteral("%1 meeting, %2 clear").arg(meeting).arg(clear)));
        page.clear();
        QVERIFY(page.shapes().empty());
        QVERIFY(!page.meets(lying.front(), lying.front().boundingRect(), gap));
    }
};

QTEST_GUILESS_MAIN(TestConvex)
#include "tst_convex.moc"
