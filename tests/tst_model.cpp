// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Loading a solid, raising its pyramids and the geometric transforms.
#include "common/error.h"
#include "model/pyramids.h"
#include "modelfixture.h"

#include <QRandomGenerator>
#include <QTest>
#include <cmath>
#include <cstring>
#include <memory>

// Checks solids from small in-memory catalogue texts and from the shipped lists "mpoly1" and
// "mpoly2", against hand-derived numbers or against a second way of computing the same model. Most
// tests take a fresh state, choose a solid through SelectedId, load or rebuild it, then turn, zoom
// or change the pyramid height and inspect the vertices and face centres. A FakeHost supplies the
// pyramid percentage and records when face counts are published and frames requested. The viewer
// tests drive the same state through a Viewer. Vec3 is registered as a metatype so that it can be
// a column in a test table.
Q_DECLARE_METATYPE(Vec3)

namespace {

// Zoom is set before anything is loaded because loading scales the catalogue coordinates by it.
// With Zoom at 150 a cube corner arrives at 150 on each axis.
std::unique_ptr<PolyState> freshState()
{
    auto state = std::make_unique<PolyState>();
    state->Zoom = StartZoom;
    return state;
}

// The tolerance is absolute and inclusive, so 0 asks for equal values. A NaN on either side makes
// the comparison false, so a broken coordinate fails the check.
bool near(double a, double b, double tolerance = 1e-4)
{
    return std::abs(a - b) <= tolerance;
}

// The tolerance applies to each axis separately, not to the distance between the points.
bool nearVec(const Vec3 &v, double x, double y, double z, double tolerance = 1e-4)
{
    return near(v.x, x, tolerance) && near(v.y, y, tolerance) && near(v.z, z, tolerance);
}

// A face is a string of characters, one per corner, where the character code minus 48 is the
// vertex index: '0' is vertex 0 and '9' is vertex 9.
QByteArray textOf(const FaceText &face)
{
    return QByteArray(reinterpret_cast<const char *>(face.data()), face.size());
}

// Equality by value: 0.0 and -0.0 count as the same here, while bitsOf tells them apart.
bool same(const Vec3 &a, const Vec3 &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// Comparing bits finds a difference in the last place and separates 0.0 from -0.0. The copy
// through memcpy is the well-defined way to read a double's representation; a pointer cast would
// break the aliasing rules.
quint64 bitsOf(double value)
{
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Where two models differ in any bit of a vertex or a face centre; empty when they agree.
QString firstBitDifference(const PolyState &a, const PolyState &b)
{
    const auto differ = [](const Vec3 &p, const Vec3 &q) {
        return bitsOf(p.x) != bitsOf(q.x) || bitsOf(p.y) != bitsOf(q.y) ||
               bitsOf(p.z) != bitsOf(q.z);
    };
    // Seventeen significant digits are enough to identify a double uniquely, so two values that
    // differ only in the last bit also print differently.
    const auto describe = [](const char *what, int i, const Vec3 &p, const Vec3 &q) {
        return QStringLiteral("%1 %2: (%3, %4, %5) against (%6, %7, %8)")
            .arg(QLatin1String(what))
            .arg(i)
            .arg(p.x, 0, 'g', 17)
            .arg(p.y, 0, 'g', 17)
            .arg(p.z, 0, 'g', 17)
            .arg(q.x, 0, 'g', 17)
            .arg(q.y, 0, 'g', 17)
            .arg(q.z, 0, 'g', 17);
    };
    // The loops run to the counts of a and do not compare the counts themselves. Callers pass a
    // state and a copy of it, whose counts agree.
    for (int i = 0; i < a.VertexCount; ++i) {
        if (differ(a.Vertices[i], b.Vertices[i]))
            return describe("vertex", i, a.Vertices[i], b.Vertices[i]);
    }
    for (int i = 0; i < a.FaceCount; ++i) {
        if (differ(a.FaceInfo[i].Center, b.FaceInfo[i].Center))
            return describe("centre", i, a.FaceInfo[i].Center, b.FaceInfo[i].Center);
    }
    return QString();
}

// Rejects infinities, NaN and subnormal numbers among the vertices; a coordinate of exactly zero
// passes. Subnormals matter because precision lost there cannot be regained by zooming back in.
// Face centres are not looked at.
bool allFiniteAndNormal(const PolyState &state)
{
    for (int i = 0; i < state.VertexCount; ++i) {
        for (const double c : {state.Vertices[i].x, state.Vertices[i].y, state.Vertices[i].z}) {
            if (!std::isfinite(c) || std::fpclassify(c) == FP_SUBNORMAL)
                return false;
        }
    }
    return true;
}

// Distance from the origin, which is the fixed point of both turning and zooming: a turn must keep
// it and a zoom step must multiply it by 1.1.
double length(const Vec3 &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

LineList linesFrom(const char *text)
{
    LineList list;
    list.setText(text);
    return list;
}

// Returns the error message, or an empty string when the rebuild succeeds. The state is the
// caller's and keeps whatever the failed rebuild left in it, so tests can look at the counts and
// at Loading afterwards. Exceptions of other types pass through.
QString rebuildError(const char *vertexText, const char *faceText, PolyState &state)
{
    const LineList vertexLines = linesFrom(vertexText);
    const LineList faceLines = linesFrom(faceText);
    FakeHost host(state);
    try {
        RebuildSolid(state, vertexLines, faceLines, host);
    } catch (const KantoraError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

// Qt Test runs each private slot as a test. A slot ending in _data is not a test itself: it fills
// the table for the slot of the same name, which then runs once per row. A new test needs its slot
// declared here.
class TestModel : public QObject
{
    Q_OBJECT

private slots:
    void loadCube();
    void loadTetrahedron();
    void leadingBlanksAreDropped();
    void rebuildCounts_data();
    void rebuildCounts();
    void rebuildOrder();
    void tetrahedronTriangles();
    void cubeSecondFace();
    void apexesAtPercentages_data();
    void apexesAtPercentages();
    void heightChangeReturns();
    void heightFloorRecovers_data();
    void heightFloorRecovers();
    void heightChangeWhileLoading();
    void startOrientation();
    void startOrientationIsDrehen_data();
    void startOrientationIsDrehen();
    void rotation_data();
    void rotation();
    void rotationKeepsDistances();
    void zoom();
    void zoomBounds_data();
    void zoomBounds();
    void rebuildKeepsZoom();
    void viewerSetZoom();
    void viewerPose();
    void viewerEmptyModel_data();
    void viewerEmptyModel();
    void refusedSolids_data();
    void refusedSolids();
    void catalogueErrors_data();
    void catalogueErrors();
};

// The expected coordinates are whole multiples of 150, so the tolerance is 0. A face centre is the
// mean of its corners: face "0123" lies in the plane z = -150 and its x and y values cancel,
// giving (0, 0, -150).
void TestModel::loadCube()
{
    auto state = freshState();
    state->SelectedId = 2;
    LoadSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"));
    QCOMPARE(state->VertexCount, 8);
    QVERIFY(nearVec(state->Vertices[0], -150, 150, -150, 0));
    QVERIFY(nearVec(state->Vertices[5], 150, 150, 150, 0));
    QCOMPARE(state->FaceCount, 6);
    QCOMPARE(textOf(state->Faces[0]), QByteArray("0123"));
    QVERIFY(nearVec(state->FaceInfo[0].Center, 0, 0, -150, 0));
    QCOMPARE(textOf(state->Faces[1]), QByteArray("0154"));
    QVERIFY(nearVec(state->FaceInfo[1].Center, 0, 150, 0, 0));
}

// The numbers can be checked against each other. Vertex 0 is 259.80765 from the origin and the
// centre of face 0 is about 86.6025 away, one third of that, as in a regular tetrahedron.
void TestModel::loadTetrahedron()
{
    auto state = freshState();
    state->SelectedId = 1;
    LoadSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"));
    QVERIFY(nearVec(state->Vertices[0], 0, 0, 259.80765));
    QCOMPARE(textOf(state->Faces[0]), QByteArray("012"));
    QVERIFY(nearVec(state->FaceInfo[0].Center, 40.82482, 70.7107, 28.86752));
}

void TestModel::leadingBlanksAreDropped()
{
    auto state = freshState();
    state->SelectedId = 9;
    // Zoom 150 turns these corners into (0, 0, 0), (450, 0, 0) and (0, 450, 0), so the mean of the
    // three is (150, 150, 0).
    const LineList vertexLines = linesFrom("[9]\r\n3\r\n0 0 0\r\n3 0 0\r\n0 3 0\r\n[#]\r\n");
    // The literal is split after \x01 because a hex escape takes in every hex digit that follows;
    // written in one piece it would swallow the digits 012. The row also shows that a control
    // character is dropped like a blank or a tab.
    const LineList faceLines = linesFrom("[9]\r\n2\r\n \t\x01"
                                         "012\r\n  210\r\n[#]\r\n");
    LoadSolid(*state, vertexLines, faceLines);
    QCOMPARE(textOf(state->Faces[0]), QByteArray("012"));
    QVERIFY(nearVec(state->FaceInfo[0].Center, 150, 150, 0, 1e-12));
    QCOMPARE(textOf(state->Faces[1]), QByteArray("210"));
    // Only leading characters go; a trailing blank stays and names vertex -16, which is refused
    // by the rebuild below.
    QCOMPARE(rebuildError("[9]\r\n3\r\n0 0 0\r\n3 0 0\r\n0 3 0\r\n[#]\r\n",
                          "[9]\r\n1\r\n210 \r\n[#]\r\n", *state),
             QString::fromUtf8("Körper 9: Fläche 0 nennt keine Ecke des Körpers"));
}

// Each face adds one apex, and each edge of a face becomes one triangle. The tetrahedron gives 4 +
// 4 = 8 vertices and 4 * 3 = 12 triangles, the cube 8 + 6 = 14 and 6 * 4 = 24. The largest row has
// 120 corners and 62 faces, hence 182 vertices, and 180 edges shared by two faces each, hence 360
// triangles.
void TestModel::rebuildCounts_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("vertices");
    QTest::addColumn<int>("faces");
    QTest::newRow("Tetraeder") << 1 << 8 << 12;
    QTest::newRow("Hexaeder") << 2 << 14 << 24;
    QTest::newRow("Ikosidodekaederstumpf") << 4008 << 182 << 360;
}

void TestModel::rebuildCounts()
{
    QFETCH(int, id);
    QFETCH(int, vertices);
    QFETCH(int, faces);
    auto state = freshState();
    state->SelectedId = id;
    FakeHost host(*state);
    RebuildSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"), host);
    QCOMPARE(state->VertexCount, vertices);
    QCOMPARE(state->FaceCount, faces);
    // Comparing the whole list also proves that the count is published exactly once per rebuild,
    // and that it is the number of triangles, not of catalogue faces.
    QCOMPARE(host.published, QList<int>{faces});
}

void TestModel::rebuildOrder()
{
    auto state = freshState();
    state->SelectedId = 1;
    FakeHost host(*state);
    RebuildSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"), host);
    // One frame is requested, and both that frame and the published count fall in the time when
    // Loading is set. Loading must be off again at the end, since ChangePyramidHeight refuses to
    // work while it is on.
    QCOMPARE(host.frames, 1);
    QVERIFY(host.framesWhileLoading);
    QVERIFY(host.publishedWhileLoading);
    QVERIFY(!state->Loading);
    // The centres are oriented along with the vertices.
    const Vec3 &c = state->FaceInfo[0].Center;
    const FaceText &t = state->Faces[0];
    // Turning is linear, so the mean of three turned corners equals the turned mean. If the
    // centres had been left out of the start orientation, this z would not match.
    const double meanZ = (state->Vertices[t.vertex(0)].z + state->Vertices[t.vertex(1)].z +
                          state->Vertices[t.vertex(2)].z) /
                         3;
    QVERIFY(near(c.z, meanZ, 1e-9));

    // The face count is published between making the triangles and making their centres: at that
    // moment FaceInfo still holds the catalogue faces' centres, and zeros after them.
    auto loaded = freshState();
    // Loading and raising are called separately here, which leaves out the start orientation and
    // makes the centres before and after directly comparable.
    loaded->SelectedId = 1;
    LoadSolid(*loaded, shippedLines("mpoly1"), shippedLines("mpoly2"));
    const int faces = loaded->FaceCount;
    // A copy, not a reference: RaisePyramids overwrites FaceInfo with the triangle centres.
    const auto catalogueCentres = loaded->FaceInfo;
    FakeHost raiseHost(*loaded);
    RaisePyramids(*loaded, 50, raiseHost);
    QCOMPARE(raiseHost.centresAtPublish.size(), qsizetype(loaded->FaceCount));
    for (int j = 0; j < loaded->FaceCount; ++j) {
        const Vec3 &then = raiseHost.centresAtPublish[j];
        // For the tetrahedron, entries 0 to 3 must still hold the catalogue centres and entries 4
        // to 11 zeros when the count is published.
        const Vec3 before = j < faces ? catalogueCentres[j].Center : Vec3{};
        QVERIFY2(same(then, before),
                 qPrintable(QStringLiteral("centre %1 already changed").arg(j)));
        QVERIFY2(!same(then, loaded->FaceInfo[j].Center),
                 qPrintable(QStringLiteral("centre %1 made before the count").arg(j)));
    }
    // The whole rebuild publishes at that same moment.
    QCOMPARE(host.centresAtPublish.size(), raiseHost.centresAtPublish.size());
    for (int j = 0; j < host.centresAtPublish.size(); ++j)
        QVERIFY(same(host.centresAtPublish[j], raiseHost.centresAtPublish[j]));
}

// Fixes the order of the triangles: face by face, one per edge in corner order, closing back to
// the first corner, with the apex last. Face 1 is "013" and its apex is vertex 4 + 1 = 5, which
// gives "015", "135" and "305".
void TestModel::tetrahedronTriangles()
{
    auto state = freshState();
    rebuildShipped(*state, 1);
    const QList<QByteArray> expected{"014", "124", "204", "015", "135", "305",
                                     "126", "236", "316", "027", "237", "307"};
    QCOMPARE(state->FaceCount, 12);
    for (int j = 0; j < 12; ++j) {
        QCOMPARE(textOf(state->Faces[j]), expected[j]);
        QCOMPARE(state->FaceInfo[j].Color, j + 1);
    }
    // The count of catalogue vertices is kept apart from VertexCount, which is 8 by now. Apexes
    // start at this index.
    QCOMPARE(state->BaseVertexCount, 4);
}

// Face 1 is "0154" and its apex is vertex 8 + 1 = 9. The four triangles of face 0 come first, so
// those of face 1 have the indices 4 to 7.
void TestModel::cubeSecondFace()
{
    auto state = freshState();
    rebuildShipped(*state, 2);
    QCOMPARE(textOf(state->Faces[4]), QByteArray("019"));
    QCOMPARE(textOf(state->Faces[5]), QByteArray("159"));
    QCOMPARE(textOf(state->Faces[6]), QByteArray("549"));
    QCOMPARE(textOf(state->Faces[7]), QByteArray("409"));
    // Colours count up from 1 and have started again at triangle 18: 18 mod 18 + 1 = 1 and 23 mod
    // 18 + 1 = 6.
    QCOMPARE(state->FaceInfo[18].Color, 1);
    QCOMPARE(state->FaceInfo[23].Color, 6);
}

// The factor is 1 + percent / 100, so 100 gives 2 and -50 gives 0.5. At -100 it would be 0 and the
// apex would fall on the origin, losing its direction; values below -99 are therefore held there,
// which leaves 0.01.
void TestModel::apexesAtPercentages_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("factor");
    QTest::newRow("0: on the face") << 0 << 1.0;
    QTest::newRow("-50: halfway in") << -50 << 0.5;
    QTest::newRow("100: twice out") << 100 << 2.0;
    QTest::newRow("200") << 200 << 3.0;
    QTest::newRow("-100 held at -99") << -100 << 0.01;
    QTest::newRow("-1000 held at -99") << -1000 << 0.01;
}

void TestModel::apexesAtPercentages()
{
    QFETCH(int, percent);
    QFETCH(double, factor);
    auto state = freshState();
    // Steps 1 to 5 and the pyramids only, so the centres are the catalogue's.
    state->SelectedId = 2;
    LoadSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"));
    // The catalogue centres have to be saved first, because raising the pyramids replaces them
    // with triangle centres.
    std::array<Vec3, 6> centres;
    for (int i = 0; i < 6; ++i)
        centres[i] = state->FaceInfo[i].Center;
    FakeHost host(*state, percent);
    RaisePyramids(*state, percent, host);
    for (int i = 0; i < 6; ++i) {
        // The cube's eight corners come first, so the apex of face i is vertex 8 + i. It lies on
        // the ray from the origin through the face centre.
        const Vec3 &apex = state->Vertices[8 + i];
        QVERIFY(nearVec(apex, centres[i].x * factor, centres[i].y * factor, centres[i].z * factor,
                        1e-9));
    }
}

// Goes from 50 to 100 percent and back on a turned model. The height change has to work on the
// vertices in their present pose, because going back to the catalogue would lose the turn.
void TestModel::heightChangeReturns()
{
    auto state = freshState();
    rebuildShipped(*state, 4008, 50);
    drehen(*state, 13, -7, 29);
    std::array<Vec3, VertexCapacity> before;
    std::copy(state->Vertices.begin(), state->Vertices.end(), before.begin());
    std::array<FaceRecord, FaceInfoCapacity> centres = state->FaceInfo;

    QVERIFY(ChangePyramidHeight(*state, 100));
    // Each apex now stands at 2/1.5 of its former place, on the same ray.
    for (int i = state->BaseVertexCount; i < state->VertexCount; ++i)
        QVERIFY(nearVec(state->Vertices[i], before[i].x * 2 / 1.5, before[i].y * 2 / 1.5,
                        before[i].z * 2 / 1.5, 1e-9));
    QVERIFY(ChangePyramidHeight(*state, 50));
    // Catalogue vertices and apexes are judged differently: an apex is multiplied once on the way
    // out and once on the way back, so it may carry a rounding error.
    for (int i = 0; i < state->VertexCount; ++i) {
        if (i < state->BaseVertexCount) {
            QCOMPARE(state->Vertices[i].x, before[i].x); // catalogue vertices do not move
            QCOMPARE(state->Vertices[i].z, before[i].z);
        } else {
            QVERIFY(nearVec(state->Vertices[i], before[i].x, before[i].y, before[i].z, 1e-9));
        }
    }
    for (int j = 0; j < state->FaceCount; ++j)
        QCOMPARE(state->FaceInfo[j].Center.z, centres[j].Center.z);
    // BuildFactor holds the percentage the apexes now stand at, as a fraction. The next change
    // scales from it, so it must always match the geometry.
    QCOMPARE(state->BuildFactor, 0.5);
}

// Each row lies below the floor of -99, from the first value that would put the apexes on the
// origin to the smallest int.
void TestModel::heightFloorRecovers_data()
{
    QTest::addColumn<int>("bad");
    QTest::newRow("-100") << -100;
    QTest::newRow("-101") << -101;
    QTest::newRow("-1000") << -1000;
    // The minus is applied to 2147483648, which does not fit an int; the LL suffix makes the
    // operand wide enough before the result is narrowed.
    QTest::newRow("int min") << int(-2147483648LL);
}

// Every bad value must leave the apexes a little away from the origin, since only then can a later
// factor bring them back along their old direction.
void TestModel::heightFloorRecovers()
{
    QFETCH(int, bad);
    auto state = freshState();
    rebuildShipped(*state, 4006, 50);
    std::array<Vec3, VertexCapacity> before;
    std::copy(state->Vertices.begin(), state->Vertices.end(), before.begin());

    QVERIFY(ChangePyramidHeight(*state, bad));
    QVERIFY(ChangePyramidHeight(*state, bad)); // twice: the second must not divide by zero
    for (int i = 0; i < state->VertexCount; ++i)
        QVERIFY(std::isfinite(state->Vertices[i].x) && std::isfinite(state->Vertices[i].y) &&
                std::isfinite(state->Vertices[i].z));
    // As soon as a valid value arrives the apexes are back where that value puts them.
    QVERIFY(ChangePyramidHeight(*state, 50));
    // The tolerance is wider than in heightChangeReturns because the way back from the floor
    // multiplies by 1.5 / 0.01 = 150, and the rounding error grows with it.
    for (int i = state->BaseVertexCount; i < state->VertexCount; ++i)
        QVERIFY(nearVec(state->Vertices[i], before[i].x, before[i].y, before[i].z, 1e-6));

    // A rebuild at such a percentage stays finite too.
    rebuildShipped(*state, 4006, bad);
    QVERIFY(ChangePyramidHeight(*state, 50));
    for (int i = 0; i < state->VertexCount; ++i)
        QVERIFY(nearVec(state->Vertices[i], before[i].x, before[i].y, before[i].z, 1e-6));
}

// Sets Loading by hand to imitate a change that arrives in the middle of a rebuild. The call must
// report false and leave both the first apex, vertex 4, and BuildFactor alone; moving just one of
// them would spoil the next change.
void TestModel::heightChangeWhileLoading()
{
    auto state = freshState();
    rebuildShipped(*state, 1, 50);
    const Vec3 apex = state->Vertices[4];
    state->Loading = true;
    QVERIFY(!ChangePyramidHeight(*state, 100));
    QCOMPARE(state->Vertices[4].x, apex.x);
    QCOMPARE(state->BuildFactor, 0.5);
}

// The start orientation turns by 20 degrees in x-y, then by -80 in y-z. (0, 0, 150) is unmoved by
// the first turn and becomes (0, 150 sin 80, 150 cos 80) = (0, 147.7212, 26.0472). (150, 0, 0)
// first becomes (140.9539, 51.3030, 0), then y splits into 8.9087 and -50.5236.
void TestModel::startOrientation()
{
    auto state = freshState();
    state->VertexCount = 2;
    state->FaceCount = 1;
    state->Vertices[0] = {0, 0, 150};
    state->Vertices[1] = {150, 0, 0};
    state->FaceInfo[0].Center = {0, 0, 150};
    InitialOrientation(*state);
    QVERIFY(nearVec(state->Vertices[0], 0, 147.7212, 26.0472));
    QVERIFY(nearVec(state->Vertices[1], 140.9539, 8.9087, -50.5236));
    QVERIFY(nearVec(state->FaceInfo[0].Center, 0, 147.7212, 26.0472));
}

void TestModel::startOrientationIsDrehen_data()
{
    QTest::addColumn<int>("id"); // 0: random points
    QTest::newRow("random points") << 0;
    for (const int id : {1, 2, 4006, 4008, 4024})
        QTest::addRow("solid %d", id) << id;
}

// Bit for bit, on many points: a last-bit difference in the angles shows on only a few.
void TestModel::startOrientationIsDrehen()
{
    QFETCH(int, id);
    auto start = freshState();
    if (id == 0) {
        // The fixed seed gives the same points on every run, so a failure can be repeated.
        QRandomGenerator random(20240613);
        start->VertexCount = VertexCapacity;
        start->FaceCount = FaceInfoCapacity;
        const auto point = [&random] {
            const auto coordinate = [&random] {
                // A value from -1 up to 1 is scaled by a power of ten from -3 to 3, since the
                // upper bound 4 is excluded. Mixing magnitudes brings out rounding differences
                // that points of one size could hide.
                return (random.generateDouble() * 2 - 1) * std::pow(10.0, random.bounded(-3, 4));
            };
            return Vec3{coordinate(), coordinate(), coordinate()};
        };
        start->Vertices[0] = {12.5, -40.25, 99};
        for (int i = 1; i < VertexCapacity; ++i)
            start->Vertices[i] = point();
        for (int i = 0; i < FaceInfoCapacity; ++i)
            start->FaceInfo[i].Center = point();
        // 261 + 501 points each round; four rounds make over 3000.
        for (int round = 0; round < 4; ++round) {
            // The copy must be made before InitialOrientation changes the start state, so that
            // both ways begin with the same bits.
            auto viaDrehen = std::make_unique<PolyState>(*start);
            InitialOrientation(*start);
            drehen(*viaDrehen, 20, -80, 0);
            QCOMPARE(firstBitDifference(*start, *viaDrehen), QString());
            for (int i = 0; i < VertexCapacity; ++i)
                start->Vertices[i] = point();
            for (int i = 0; i < FaceInfoCapacity; ++i)
                start->FaceInfo[i].Center = point();
        }
        // Id 0 stands for the random points and names no solid, so there is nothing to load below.
        return;
    }
    // Every vertex, apex and triangle centre of a built solid, just before it is oriented.
    start->SelectedId = id;
    LoadSolid(*start, shippedLines("mpoly1"), shippedLines("mpoly2"));
    FakeHost host(*start);
    RaisePyramids(*start, 50, host);
    auto viaDrehen = std::make_unique<PolyState>(*start);
    InitialOrientation(*start);
    drehen(*viaDrehen, 20, -80, 0);
    QCOMPARE(firstBitDifference(*start, *viaDrehen), QString());
}

// The angles are in degrees and act in the planes x-y, y-z and x-z, in that order. A positive
// angle turns the first axis of its plane towards the second.
void TestModel::rotation_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::addColumn<Vec3>("from");
    QTest::addColumn<Vec3>("to");
    QTest::newRow("x-y 90") << 90.0 << 0.0 << 0.0 << Vec3{100, 0, 0} << Vec3{0, 100, 0};
    QTest::newRow("y-z 90") << 0.0 << 90.0 << 0.0 << Vec3{0, 100, 0} << Vec3{0, 0, 100};
    QTest::newRow("x-z 90") << 0.0 << 0.0 << 90.0 << Vec3{100, 0, 0} << Vec3{0, 0, 100};
    // Shows the order of the turns: x goes to y and then y goes to z. With y-z first, the point on
    // the x axis would stay put and end at (0, 100, 0).
    QTest::newRow("x-y first") << 90.0 << 90.0 << 0.0 << Vec3{100, 0, 0} << Vec3{0, 0, 100};
    QTest::newRow("none") << 0.0 << 0.0 << 0.0 << Vec3{1.25, -3.5, 7} << Vec3{1.25, -3.5, 7};
    // 100 cos 10 = 98.4808 and -100 sin 10 = -17.3648.
    QTest::newRow("drag right") << -10.0 << 0.0 << 0.0 << Vec3{100, 0, 0}
                                << Vec3{98.4808, -17.3648, 0};
}

void TestModel::rotation()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    QFETCH(Vec3, from);
    QFETCH(Vec3, to);
    auto state = freshState();
    state->VertexCount = 1;
    state->FaceCount = 1;
    state->Vertices[0] = from;
    // The same point serves as vertex and as face centre, because drehen has to move both arrays
    // alike. The two counts are set by hand, as they decide how many entries are turned.
    state->FaceInfo[0].Center = from;
    drehen(*state, a, b, c);
    QVERIFY2(nearVec(state->Vertices[0], to.x, to.y, to.z, 1e-9 * 100 + 1e-4),
             qPrintable(QString("%1 %2 %3")
                            .arg(state->Vertices[0].x)
                            .arg(state->Vertices[0].y)
                            .arg(state->Vertices[0].z)));
    QVERIFY(nearVec(state->FaceInfo[0].Center, to.x, to.y, to.z, 1e-4));
    // With zero angles each sine is 0 and each cosine 1, so the point is held to a much tighter
    // comparison than the table's tolerance.
    if (a == 0 && b == 0 && c == 0) {
        QCOMPARE(state->Vertices[0].x, from.x);
        QCOMPARE(state->Vertices[0].y, from.y);
        QCOMPARE(state->Vertices[0].z, from.z);
    }
}

// Each turn works on the result of the one before, so rounding errors add up over 2000 steps. The
// relative error must stay below 1e-9. The division needs every vertex away from the origin; 0 / 0
// would give NaN and fail the check.
void TestModel::rotationKeepsDistances()
{
    auto state = freshState();
    rebuildShipped(*state, 4006);
    std::array<double, VertexCapacity> before{};
    for (int i = 0; i < state->VertexCount; ++i)
        before[i] = length(state->Vertices[i]);
    for (int step = 0; step < 2000; ++step)
        drehen(*state, 3.75, -2.5, 1.25);
    for (int i = 0; i < state->VertexCount; ++i)
        QVERIFY(std::abs(length(state->Vertices[i]) / before[i] - 1) < 1e-9);
}

void TestModel::zoom()
{
    auto state = freshState();
    rebuildShipped(*state, 4005);
    std::array<Vec3, VertexCapacity> before;
    std::copy(state->Vertices.begin(), state->Vertices.end(), before.begin());
    const auto centres = state->FaceInfo;

    // One step multiplies both Zoom and the vertices by 1.1, so 150 becomes 165; a step out
    // divides again.
    ZoomIn(*state);
    QVERIFY(near(state->Zoom, 165, 1e-9));
    QVERIFY(
        nearVec(state->Vertices[3], before[3].x * 1.1, before[3].y * 1.1, before[3].z * 1.1, 1e-9));
    ZoomOut(*state);
    QVERIFY(near(state->Zoom, 150, 1e-12));
    for (int i = 0; i < state->VertexCount; ++i)
        QVERIFY(nearVec(state->Vertices[i], before[i].x, before[i].y, before[i].z, 1e-9));

    // Leaves the model at most 32 steps above the start, so ZoomReset has to undo many steps at
    // once, for the vertices as well as the centres.
    for (int i = 0; i < 37; ++i)
        ZoomIn(*state);
    for (int i = 0; i < 5; ++i)
        ZoomOut(*state);
    ZoomReset(*state);
    QCOMPARE(state->Zoom, 150.0);
    for (int i = 0; i < state->VertexCount; ++i)
        QVERIFY(nearVec(state->Vertices[i], before[i].x, before[i].y, before[i].z, 1e-9));
    for (int j = 0; j < state->FaceCount; ++j)
        QCOMPARE(state->FaceInfo[j].Center.x, centres[j].Center.x);
}

void TestModel::zoomBounds_data()
{
    // Runs of clicks, repeated until there are 10000: n > 0 enlarges n times, n < 0 shrinks -n
    // times; no runs means seeded random clicks.
    QTest::addColumn<QList<int>>("runs");
    QTest::addColumn<int>("end"); // 1 at the top, -1 at the bottom, 0 back at the start, 2 any
    QTest::newRow("in") << QList<int>{1} << 1;
    QTest::newRow("out") << QList<int>{-1} << -1;
    QTest::newRow("one in, one out") << QList<int>{1, -1} << 0;
    // The cycle of 400 clicks fits 25 times into 10000, so the last run is 200 steps out. It ends
    // at the bottom as long as the whole range, twice ZoomStepLimit, is no more than 200 steps.
    QTest::newRow("over both limits") << QList<int>{200, -200} << -1;
    // 76 whole cycles of 130 clicks make 9880; the remaining 120 are 100 in and 20 out. The
    // sequence stops within a run, so no fixed end is expected.
    QTest::newRow("past the top, half back") << QList<int>{100, -30} << 2;
    QTest::newRow("random") << QList<int>{} << 2;
}

void TestModel::zoomBounds()
{
    QFETCH(QList<int>, runs);
    QFETCH(int, end);
    auto state = freshState();
    // The biggest picture there is: the largest solid with the highest pyramids.
    rebuildShipped(*state, 1, 200);
    std::array<Vec3, VertexCapacity> before;
    std::copy(state->Vertices.begin(), state->Vertices.end(), before.begin());
    // The range is symmetrical in steps, not in size: ZoomStepLimit factors of 1.1 up and as many
    // down from the start zoom.
    const double top = StartZoom * std::pow(1.1, ZoomStepLimit);
    const double bottom = StartZoom / std::pow(1.1, ZoomStepLimit);

    QList<bool> clicks; // true: enlarge
    QRandomGenerator random(1361);
    while (clicks.size() < 10000) {
        // Without runs the loop below does nothing, so each pass adds a single random click. With
        // runs, the inner loop also checks the size, so the list stops at 10000 even in the middle
        // of a run.
        if (runs.isEmpty())
            clicks.append(random.bounded(2) == 0);
        for (const int run : runs) {
            for (int i = 0; i < std::abs(run) && clicks.size() < 10000; ++i)
                clicks.append(run > 0);
        }
    }

    double highest = StartZoom, lowest = StartZoom;
    for (const bool enlarge : clicks) {
        const double zoom = state->Zoom;
        // Saved before every click, because only the return value tells afterwards whether the
        // click was refused and the vertices had to stay unchanged.
        const auto vertices = state->Vertices;
        if (!(enlarge ? ZoomIn(*state) : ZoomOut(*state))) {
            // Only at a limit, and then the click leaves every bit as it was.
            QVERIFY(enlarge ? near(zoom, top, top * 1e-12) : near(zoom, bottom, bottom * 1e-12));
            QCOMPARE(bitsOf(state->Zoom), bitsOf(zoom));
            QVERIFY(std::memcmp(vertices.data(), state->Vertices.data(), sizeof vertices) == 0);
        }
        highest = std::max(highest, state->Zoom);
        lowest = std::min(lowest, state->Zoom);
    }
    QVERIFY(std::isfinite(state->Zoom) && std::fpclassify(state->Zoom) == FP_NORMAL);
    // Checked over the whole sequence, not just at its end, so a brief excursion past a limit is
    // caught too. The tolerance is relative because top and bottom differ greatly in size.
    QVERIFY2(highest <= top * (1 + 1e-12) && lowest >= bottom * (1 - 1e-12),
             qPrintable(QStringLiteral("Zoom went from %1 to %2").arg(lowest).arg(highest)));
    // end is -1, 0 or 1, so end + 1 picks the bottom, the start or the top.
    const double expected[] = {bottom, StartZoom, top};
    if (end != 2)
        QVERIFY(near(state->Zoom, expected[end + 1], expected[end + 1] * 1e-12));
    QVERIFY(allFiniteAndNormal(*state));
    // Every vertex pixel lies far inside the frame's clamp of 2^24.
    for (int i = 0; i < state->VertexCount; ++i) {
        const Vec3 &v = state->Vertices[i];
        // 2^20 leaves a factor of 16 below the clamp.
        QVERIFY(std::max(std::abs(v.x), std::abs(v.y)) < double(1 << 20));
    }

    ZoomReset(*state);
    QCOMPARE(state->Zoom, 150.0);
    for (int i = 0; i < state->VertexCount; ++i) {
        // Rounding errors grow with the size of the coordinates, so the tolerance follows the
        // vertex's distance, but does not shrink below 1e-9 for vertices near the origin.
        const double scale = std::max(length(before[i]), 1.0);
        QVERIFY(nearVec(state->Vertices[i], before[i].x, before[i].y, before[i].z, 1e-9 * scale));
    }
    // From the start zoom the whole range is open again, and no more.
    for (int i = 0; i < ZoomStepLimit; ++i)
        QVERIFY(ZoomIn(*state));
    QVERIFY(near(state->Zoom, top, top * 1e-12));
    QVERIFY(!ZoomIn(*state));
}

// The rebuild starts again from the catalogue but takes over the current Zoom, here 165. Lengths
// are compared instead of coordinates, so the turn in between has no influence on the result.
void TestModel::rebuildKeepsZoom()
{
    auto state = freshState();
    rebuildShipped(*state, 2);
    const double r150 = length(state->Vertices[0]);
    ZoomIn(*state);
    drehen(*state, 30, 40, 50);
    rebuildShipped(*state, 2);
    QVERIFY(near(length(state->Vertices[0]), r150 * 1.1, 1e-9));
    // The expected value is multiplied as a long double and rounded to double once, at the end.
    QCOMPARE(state->Zoom, static_cast<double>(150 * 1.1L));
}

// A viewer with the shipped catalogue and solid id built at 50 %.
std::unique_ptr<Viewer> builtViewer(int id)
{
    auto viewer = std::make_unique<Viewer>();
    viewer->loadCatalogue();
    // The zoom has to be set before the rebuild, which is what applies it to the vertices.
    // SelectedId, too, is read during the rebuild.
    viewer->setZoom(StartZoom);
    viewer->state().SelectedId = id;
    FakeHost host(viewer->state());
    viewer->rebuild(host);
    return viewer;
}

void TestModel::viewerSetZoom()
{
    auto viewer = builtViewer(2);
    // A reference to the viewer's live state, so the later checks see each change without fetching
    // it again.
    const PolyState &state = viewer->state();
    const double r150 = length(state.Vertices[0]);
    // Uses up the whole way to the top first. If setZoom did not reset the step count, the second
    // run of zoomIn below could not move at all.
    for (int i = 0; i < ZoomStepLimit; ++i)
        viewer->zoomIn();
    const auto zoomed = state.Vertices;
    viewer->setZoom(2 * StartZoom);
    // The model as built stays; the steps count afresh from the new zoom.
    QVERIFY(std::memcmp(zoomed.data(), state.Vertices.data(), sizeof zoomed) == 0);
    QCOMPARE(state.ZoomSteps, 0);
    FakeHost host(viewer->state());
    viewer->rebuild(host);
    // The new zoom is 300 instead of 150, and only the rebuild brings the vertices to twice their
    // first length.
    QVERIFY(near(length(state.Vertices[0]), 2 * r150, 1e-9));
    for (int i = 0; i < ZoomStepLimit; ++i)
        viewer->zoomIn();
    QVERIFY(near(state.Zoom, 2 * StartZoom * std::pow(1.1, ZoomStepLimit), 1e-6));
}

void TestModel::viewerPose()
{
    auto viewer = builtViewer(4008);
    viewer->rotate(17, -23, 41);
    // A full copy of the state, since the viewer goes on changing its own. It serves as the
    // reference for the restored pose and later takes the same turn.
    const auto before = std::make_unique<PolyState>(viewer->state());
    const ModelPose pose = viewer->pose();
    for (int step = 0; step < 50; ++step)
        viewer->rotate(3.75, -2.5, 1.25);
    // Makes sure that the turns really moved the model; otherwise the comparison after setPose
    // would prove nothing.
    QVERIFY(!firstBitDifference(*before, viewer->state()).isEmpty());
    viewer->setPose(pose);
    QCOMPARE(firstBitDifference(*before, viewer->state()), QString());
    // Only the pose comes back; the turn after it starts from there.
    viewer->rotate(1, 2, 3);
    // The copy takes the same turn through drehen directly. Equal bits show that the viewer
    // continues from the restored coordinates and keeps no other trace of the 50 turns.
    drehen(*before, 1, 2, 3);
    QCOMPARE(firstBitDifference(*before, viewer->state()), QString());
}

void TestModel::viewerEmptyModel_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("tetrahedron") << 2;
    QTest::newRow("largest") << 4008;
}

void TestModel::viewerEmptyModel()
{
    QFETCH(int, id);
    auto viewer = builtViewer(id);
    // Kept to show that emptying the model only takes the counts to 0: the vertex array still
    // holds the old solid, and the calls below must not touch it.
    const auto built = viewer->state().Vertices;
    viewer->emptyModel();
    const PolyState &state = viewer->state();
    QCOMPARE(state.VertexCount, 0);
    QCOMPARE(state.FaceCount, 0);
    // Nothing left to turn, zoom, deform or draw.
    viewer->rotate(30, 40, 50);
    viewer->zoomIn();
    // With no vertices there is nothing to move, yet the change counts as accepted, unlike one
    // made while Loading is set.
    QVERIFY(viewer->changePyramidHeight(200));
    QVERIFY(std::memcmp(built.data(), state.Vertices.data(), sizeof built) == 0);
    FrameRequest request;
    request.frame = request.area = QSize(64, 48);
    // Asks for far more faces than a solid has, so an empty frame comes from the empty model and
    // not from the request.
    request.faces = 1000;
    QCOMPARE(viewer->frameBounds(request), QRect());
    const QImage frame = viewer->compose(request).image();
    // Each pixel must have the background colour, so leftover vertices or faces would show up
    // wherever they were drawn.
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x)
            QCOMPARE(frame.pixel(x, y), toRgb32(clWhite));
    }
    // A rebuild brings the solid back.
    FakeHost host(viewer->state());
    viewer->rebuild(host);
    QVERIFY(state.FaceCount > 0);
}

void TestModel::refusedSolids_data()
{
    QTest::addColumn<QByteArray>("vertexText");
    QTest::addColumn<QByteArray>("faceText");
    QTest::addColumn<QString>("message");
    const QByteArray triangle = "[9]\r\n3\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n[#]\r\n";
    // The character '/' has code 47, one below '0', and so names vertex -1.
    QTest::newRow("face character below 0")
        << triangle << QByteArray("[9]\r\n1\r\n01/\r\n[#]\r\n")
        << QString::fromUtf8("Körper 9: Fläche 0 nennt keine Ecke des Körpers");
    // The block has the vertices 0 to 2. Index 3 is where the first apex will go, so a face must
    // not name it.
    QTest::newRow("vertex outside block")
        << triangle << QByteArray("[9]\r\n1\r\n013\r\n[#]\r\n")
        << QString::fromUtf8("Körper 9: Fläche 0 nennt keine Ecke des Körpers");
    // Leading blanks are dropped, which leaves nothing of the second line. Faces are numbered from
    // 0 in the messages, so it is face 1.
    QTest::newRow("empty face") << triangle << QByteArray("[9]\r\n2\r\n012\r\n  \r\n[#]\r\n")
                                << QString::fromUtf8("Körper 9: Fläche 1 ist leer");
    QTest::newRow("negative vertex count")
        << QByteArray("[9]\r\n-3\r\n[#]\r\n") << QByteArray("[9]\r\n0\r\n[#]\r\n")
        << QString::fromUtf8("Körper 9: -3 Ecken passen nicht in die Tabellen");
    QTest::newRow("negative face count")
        << triangle << QByteArray("[9]\r\n-1\r\n[#]\r\n")
        << QString::fromUtf8("Körper 9: -1 Flächen passen nicht in die Tabellen");
    // Vertices plus faces would pass INT_MAX; the guard must not wrap round into a pass.
    QTest::newRow("face count INT_MAX")
        << triangle << QByteArray("[9]\r\n2147483647\r\n012\r\n[#]\r\n")
        << QString::fromUtf8("Körper 9: 2147483647 Flächen passen nicht in die Tabellen");
    // 209 is one more than the 208 vertices the tables accept, apexes included.
    QByteArray many = "[9]\r\n209\r\n";
    for (int i = 0; i < 209; ++i)
        many += "1 1 1\r\n";
    QTest::newRow("too many vertices")
        << many + "[#]\r\n"
        << QByteArray("[9]\r\n0\r\n[#]\r\n")
        << QString::fromUtf8("Körper 9: 209 Ecken passen nicht in die Tabellen");
    QByteArray big = "[9]\r\n150\r\n";
    for (int i = 0; i < 150; ++i)
        big += QByteArray::number(i) + " 0 0\r\n";
    // 150 vertices are allowed by themselves, but the 59 faces add an apex each: 150 + 59 = 209,
    // one too many. The message therefore names the faces.
    QByteArray bigFaces = "[9]\r\n59\r\n";
    for (int i = 0; i < 59; ++i)
        bigFaces += "012\r\n";
    QTest::newRow("vertices and apexes over 208")
        << big + "[#]\r\n"
        << bigFaces + "[#]\r\n"
        << QString::fromUtf8("Körper 9: 59 Flächen passen nicht in die Tabellen");
    // 41 faces of ten corners make 410 triangles, while 150 + 41 = 191 vertices still fit, so it
    // is the triangle limit that refuses this solid.
    QByteArray longFaces = "[9]\r\n41\r\n";
    for (int i = 0; i < 41; ++i)
        longFaces += "0123456789\r\n";
    QTest::newRow("more triangles than the painter takes")
        << big + "[#]\r\n"
        << longFaces + "[#]\r\n"
        << QString::fromUtf8("Körper 9: zu viele Dreiecke für die Tabellen");
    // One face with 102 corners. Vertex 1 exists, and both the single apex and the 102 triangles
    // would fit, so only the length of the face can be the reason.
    QTest::newRow("face longer than the point buffer")
        << big + "[#]\r\n"
        << "[9]\r\n1\r\n" + QByteArray(102, '1') + "\r\n[#]\r\n"
        << QString::fromUtf8("Körper 9: Fläche 0 hat zu viele Ecken");
}

void TestModel::refusedSolids()
{
    QFETCH(QByteArray, vertexText);
    QFETCH(QByteArray, faceText);
    QFETCH(QString, message);
    auto state = freshState();
    // Builds the largest solid of these tests first. If a refusal left the old counts of 182 and
    // 360 standing, the checks for 0 below would notice.
    rebuildShipped(*state, 4008);
    state->SelectedId = 9;
    QCOMPARE(rebuildError(vertexText.constData(), faceText.constData(), *state), message);
    // Nothing is left to draw, and the next rebuild works as usual.
    QCOMPARE(state->VertexCount, 0);
    QCOMPARE(state->FaceCount, 0);
    QVERIFY(!state->Loading);
    // The same state is used again, which shows that a refused solid does not block the next one.
    rebuildShipped(*state, 1);
    QCOMPARE(state->FaceCount, 12);
}

void TestModel::catalogueErrors_data()
{
    QTest::addColumn<QByteArray>("vertexText");
    QTest::addColumn<QByteArray>("faceText");
    QTest::addColumn<QString>("message");
    // No header [9] is found, and the count is then read from the first line. That line is "[1]",
    // which is why the message quotes a header instead of reporting a missing solid.
    QTest::newRow("no block") << QByteArray("[1]\r\n0\r\n[#]\r\n") << QByteArray("[1]\r\n0\r\n")
                              << QString::fromUtf8("'[1]' ist kein gültiger Integerwert");
    QTest::newRow("count line abc")
        << QByteArray("[9]\r\nabc\r\n[#]\r\n") << QByteArray("[9]\r\n0\r\n")
        << QString::fromUtf8("'abc' ist kein gültiger Integerwert");
    QTest::newRow("block runs past the end")
        << QByteArray("[9]\r\n3\r\n0 0 0\r\n1 0 0\r\n") << QByteArray("[9]\r\n0\r\n")
        << QString::fromUtf8("Listenindex überschreitet das Maximum (4)");
    // The vertex block is complete here even without a closing [#], so reading goes on to the
    // faces. Their second line would have index 3, after the header, the count and "012".
    QTest::newRow("face block runs past the end")
        << QByteArray("[9]\r\n3\r\n0 0 0\r\n1 0 0\r\n0 1 0\r\n") << QByteArray("[9]\r\n2\r\n012")
        << QString::fromUtf8("Listenindex überschreitet das Maximum (3)");
}

// These errors come from reading the lists, before there is a solid to check. They must end in the
// same condition as a refused solid: no faces, and Loading off again.
void TestModel::catalogueErrors()
{
    QFETCH(QByteArray, vertexText);
    QFETCH(QByteArray, faceText);
    QFETCH(QString, message);
    auto state = freshState();
    state->SelectedId = 9;
    QCOMPARE(rebuildError(vertexText.constData(), faceText.constData(), *state), message);
    QCOMPARE(state->FaceCount, 0);
    QVERIFY(!state->Loading);
}

// Runs the tests without creating an application object, so tests added here must not depend on
// one. The moc output is included below because the Q_OBJECT class is defined in this source file
// and not in a header.
QTEST_APPLESS_MAIN(TestModel)
#include "tst_model.moc"
