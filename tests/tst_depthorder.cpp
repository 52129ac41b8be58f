// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The painting order: far to near, and among equal depths exactly the order the selection over
// the working arrays gives (which its moves make depend on what was painted before).
#include "render/depthorder.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The selection as the painter describes it, written out plainly.
std::vector<int> selection(std::vector<double> depth)
{
    const int n = int(depth.size());
    std::vector<int> face(depth.size());
    for (int k = 0; k < n; ++k)
        face[k] = k;
    std::vector<int> order;
    // Before step e, positions e and up hold the faces still to be painted, each beside its own
    // depth; positions below e are finished with.
    for (int e = 0; e < n; ++e) {
        int best = e;
        // The strict comparison keeps the first of equal depths. It is false whenever a NaN takes
        // part, so a NaN at e is taken at once and one further on is never picked early.
        for (int j = e + 1; j < n; ++j)
            if (depth[j] > depth[best])
                best = j;
        order.push_back(face[best]);
        // The face at e moves into the place the chosen one leaves, which is what reorders ties:
        // with depths 2, 2, 5, 1 face 2 goes first and face 0 lands behind face 1, giving 2, 1, 0,
        // 3.
        depth[best] = depth[e];
        face[best] = face[e];
    }
    return order;
}

std::vector<int> depthOrder(const std::vector<double> &depth)
{
    // No face has the number -1, so an entry that DepthOrder leaves unwritten shows in the
    // comparison.
    std::vector<int> order(depth.size(), -1);
    DepthOrder(depth.data(), int(depth.size()), order.data());
    return order;
}

} // namespace

class TestDepthOrder : public QObject
{
    Q_OBJECT

private slots:
    void fixedCases_data();
    void fixedCases();
    void randomCasesMatchTheSelection_data();
    void randomCasesMatchTheSelection();
};

void TestDepthOrder::fixedCases_data()
{
    QTest::addColumn<std::vector<double>>("depth");
    QTest::addColumn<std::vector<int>>("order");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("equal depths move")
        << std::vector<double>{2, 2, 5, 1} << std::vector<int>{2, 1, 0, 3};
    QTest::newRow("far to near") << std::vector<double>{-3, 7, 0.5} << std::vector<int>{1, 2, 0};
    QTest::newRow("all equal") << std::vector<double>{4, 4, 4} << std::vector<int>{0, 1, 2};
    QTest::newRow("signed zeros are equal")
        << std::vector<double>{-0.0, 0.0, -1} << std::vector<int>{0, 1, 2};
    QTest::newRow("nan stays where it is")
        << std::vector<double>{nan, 3, 9} << std::vector<int>{0, 2, 1};
    QTest::newRow("empty") << std::vector<double>{} << std::vector<int>{};
}

void TestDepthOrder::fixedCases()
{
    QFETCH(std::vector<double>, depth);
    QFETCH(std::vector<int>, order);
    QCOMPARE(depthOrder(depth), order);
    // The plain selection has to meet the same table, because the random cases take it as their
    // yardstick.
    QCOMPARE(selection(depth), order);
}

void TestDepthOrder::randomCasesMatchTheSelection_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("distinct"); // 0: continuous depths
    QTest::newRow("360 continuous") << 360 << 0;
    QTest::newRow("360 with many ties") << 360 << 7;
    QTest::newRow("401 with pairs") << 401 << 200;
    QTest::newRow("12 with ties") << 12 << 3;
}

void TestDepthOrder::randomCasesMatchTheSelection()
{
    QFETCH(int, n);
    QFETCH(int, distinct);
    // A fixed seed per row makes a failing round repeatable.
    QRandomGenerator random(20261220u + quint32(n * 31 + distinct));
    for (int round = 0; round < 200; ++round) {
        std::vector<double> depth(static_cast<std::size_t>(n));
        // The integer division centres whole depths near zero: 7 distinct values run from -3 to 3,
        // 200 from -100 to 99. Continuous depths lie between -300 and 300, where ties are
        // unlikely.
        for (double &d : depth)
            d = distinct ? double(random.bounded(distinct)) - distinct / 2
                         : random.generateDouble() * 600 - 300;
        QCOMPARE(depthOrder(depth), selection(depth));
    }
}

QTEST_APPLESS_MAIN(TestDepthOrder)
#include "tst_depthorder.moc"
