// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Every offered solid, loaded through the embedded resources and the real loader, is the convex
// solid the list promises.
#include "modelfixture.h"
#include "solidchecks.h"

#include <QTest>
#include <memory>

// Checks the shipped solids end to end against a table of expected figures. Each row gives a
// solid's id, its vertex and face counts, its faces grouped by number of edges, and a largest and
// smallest radius. The test loads that id from the shipped resource lines, copies the result into
// plain vectors and strings and hands them to the checker. The same state is then rebuilt and its
// new counts are compared, which is why the triangle total is summed from the loaded faces
// beforehand.
Q_DECLARE_METATYPE(SolidChecks::Expected)

class TestSolids : public QObject
{
    Q_OBJECT

private slots:
    void offeredSolid_data();
    void offeredSolid();
};

void TestSolids::offeredSolid_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<SolidChecks::Expected>("expected");
    // The map goes from edges per face to the number of such faces, so its counts add up to f: the
    // Kuboktaeder has 8 triangles and 6 squares, which makes 14.
    const auto row = [](const char *name, int id, int v, int f, std::map<int, int> sizes,
                        double largest, double smallest, double tolerance = 0.0) {
        QTest::newRow(name) << id << SolidChecks::Expected{v,       f,        std::move(sizes),
                                                           largest, smallest, tolerance};
    };
    row("Abgeschrägtes Dodekaeder", 4006, 60, 92, {{3, 80}, {5, 12}}, 1.0280, 1.0280);
    row("Abgeschrägtes Hexaeder", 4005, 24, 38, {{3, 32}, {4, 6}}, 1.0774, 1.0774);
    row("Deltoid-24-Flächner", 4019, 26, 24, {{4, 24}}, 1.0824, 1.0253);
    row("Deltoid-60-Flächner", 4020, 62, 60, {{4, 60}}, 1.0541, 1.0089);
    row("Dodekaederstumpf", 4013, 60, 32, {{3, 20}, {10, 12}}, 1.0145, 1.0145);
    row("Hexaeder, Würfel", 2, 8, 6, {{4, 6}}, 1.7321, 1.7321);
    row("Hexaederstumpf", 4010, 24, 14, {{3, 8}, {8, 6}}, 1.0420, 1.0420);
    row("Ikosaeder", 4, 12, 20, {{3, 20}}, 0.9511, 0.9511);
    row("Ikosaederstumpf", 4007, 60, 32, {{5, 12}, {6, 20}}, 1.0210, 1.0210);
    row("Ikosidodekaeder", 4002, 30, 32, {{3, 20}, {5, 12}}, 1.0515, 1.0515);
    row("Ikosidodekaederstumpf", 4008, 120, 62, {{4, 30}, {6, 20}, {10, 12}}, 1.0088, 1.0088);
    row("Kuboktaeder", 4001, 12, 14, {{3, 8}, {4, 6}}, 1.1547, 1.1547);
    row("Kuboktaederstumpf", 4009, 48, 26, {{4, 12}, {6, 8}, {8, 6}}, 1.0241, 1.0241);
    row("Oktaeder", 3, 6, 8, {{3, 8}}, 1.4142, 1.4142);
    row("Oktaederstumpf", 4011, 24, 14, {{4, 6}, {6, 8}}, 1.0541, 1.0541);
    row("Pentagon-24-Flächner", 4023, 38, 24, {{5, 24}}, 1.0916, 1.0279);
    row("Pentagon-60-Flächner", 4024, 92, 60, {{5, 60}}, 1.0586, 1.0096);
    row("Pentagondodekaeder", 5, 20, 12, {{5, 12}}, 1.4013, 1.4013);
    row("Rhomben-30-Flächner", 4021, 32, 30, {{4, 30}}, 1.1180, 1.0181);
    row("Rhombendodekaeder", 4018, 14, 12, {{4, 12}}, 1.2247, 1.0607);
    // All vertices of this uniform solid lie on one sphere; the table's 1.0261/1.0260 cannot both
    // hold, so it is built with circumradius 1.02605.
    row("Rhombenikosidodekaeder", 4003, 60, 62, {{3, 20}, {4, 30}, {5, 12}}, 1.02605, 1.02605,
        5e-5);
    row("Rhombenkuboktaeder", 4004, 24, 26, {{3, 8}, {4, 18}}, 1.0707, 1.0707);
    row("Tetraeder", 1, 4, 4, {{3, 4}}, 1.7321, 1.7321);
    row("Tetraederstumpf", 4012, 12, 8, {{3, 4}, {6, 4}}, 1.1055, 1.1055);
}

void TestSolids::offeredSolid()
{
    QFETCH(int, id);
    QFETCH(SolidChecks::Expected, expected);
    auto state = std::make_unique<PolyState>();
    state->Zoom = 1.0;
    state->SelectedId = id;
    LoadSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"));

    std::vector<SolidChecks::Point> vertices;
    for (int i = 0; i < state->VertexCount; ++i)
        vertices.push_back({state->Vertices[i].x, state->Vertices[i].y, state->Vertices[i].z});
    std::vector<std::string> faces;
    int triangles = 0;
    for (int i = 0; i < state->FaceCount; ++i) {
        // The length is passed explicitly because a zero byte in the face data would otherwise end
        // the string early.
        faces.emplace_back(reinterpret_cast<const char *>(state->Faces[i].data()),
                           std::size_t(state->Faces[i].size()));
        triangles += state->Faces[i].size();
    }
    const std::vector<std::string> errors = SolidChecks::checkSolid(vertices, faces, expected);
    // QVERIFY leaves the function when it fails, so the messages have to be printed before it.
    for (const std::string &error : errors)
        qWarning("%s", error.c_str());
    QVERIFY(errors.empty());

    // The whole rebuild: one apex per face, one triangle per edge of each face.
    state->Zoom = StartZoom;
    rebuildShipped(*state, id);
    // For the cube this means 8 + 6 = 14 vertices and, with six faces of four edges, 24 triangles.
    // The right-hand sides come from the table and from the state before the rebuild, since the
    // rebuild replaces both counts.
    QCOMPARE(state->VertexCount, expected.vertexCount + expected.faceCount);
    QCOMPARE(state->FaceCount, triangles);
}

// No application object is created, so this test must stay free of widgets and of anything that
// needs an event loop.
QTEST_APPLESS_MAIN(TestSolids)
#include "tst_solids.moc"
