// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The solid's numbers: at 0 % against published closed forms for all 24 solids, with pyramids
// against the exported surface measured here, the convexity limit against a dihedral passing
// 180°, and the table's text, CSV and JSON forms.
#include "catalogue/offeredsolids.h"
#include "export/mesh.h"
#include "measure/propertiestable.h"
#include "vecfixture.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// Checks the figures of SolidMeasure against two independent sources. One is a table of closed
// forms for edge 1, from which dualOf derives the dual solids; the other is the triangle mesh of
// the surface, measured here from its corners alone. Figures from the catalogue are brought to
// edge 1 with edgeScale before they meet the table, while the mesh is compared in the catalogue's
// own size. Angles are in degrees and are sorted before comparing, because the two sides list them
// in different orders. The tests share one loaded viewer through catalogue(), and meshAt changes
// its scene on each call. The constants build on one another, so their order matters.
const double Sqrt2 = std::sqrt(2.0);
const double Sqrt3 = std::sqrt(3.0);
const double Sqrt5 = std::sqrt(5.0);
const double Phi = (1.0 + Sqrt5) / 2.0;
constexpr double Degrees = 180.0 / M_PI;

// The real root of x^3 + b x^2 + c x + d near start.
double cubicRoot(double b, double c, double d, double start)
{
    // Newton's method with the polynomial and its slope in nested form. The start has to lie near
    // the wanted root and away from points where the slope is zero, since the step divides by it.
    double x = start;
    for (int i = 0; i < 100; ++i)
        x -= (((x + b) * x + c) * x + d) / ((3.0 * x + 2.0 * b) * x + c);
    return x;
}

// The snub cube's tribonacci constant and the snub dodecahedron's xi.
const double Tribonacci = cubicRoot(-1.0, -1.0, -1.0, 1.8);
// Solves x^3 + 2 x^2 = Phi^2, about 0.943. The slope vanishes at x = 0, so the start stays well
// clear of it. Phi has to be initialised above.
const double SnubXi = cubicRoot(2.0, 0.0, -Phi *Phi, 0.9);

// A regular p-gon of edge 1: circumradius, inradius, area.
double polygonCircumradius(int p)
{
    // For a hexagon 0.5 / sin 30° = 1: its corners lie one edge from the centre.
    return 0.5 / std::sin(M_PI / p);
}
double polygonInradius(int p)
{
    return 0.5 / std::tan(M_PI / p);
}
double polygonArea(int p)
{
    // The polygon splits into p triangles of base 1 with the inradius as height; for a square 4 *
    // 0.5 / 2 = 1.
    return p * polygonInradius(p) / 2.0;
}

// A solid of regular faces and equal vertices, edge 1: its faces, which faces meet at its edges,
// and its published circumradius, volume and area.
struct Uniform
{
    std::map<int, int> faces;                     // sides -> count
    // The smaller number of sides comes first in the key. The lookups order their pairs the same
    // way, and a pair entered the other way round would not be found.
    std::map<std::pair<int, int>, int> edgeTypes; // sides of the two faces -> count
    double R, V, A;
};

// Distance from the centre to the plane of a p-sided face, by Pythagoras from the solid's and the
// face's circumradius. For the cube: sqrt(0.75 - 0.5) = 0.5. It needs only R, so it works before V
// is known.
double distanceOf(const Uniform &u, int p)
{
    return std::sqrt(u.R * u.R - std::pow(polygonCircumradius(p), 2));
}
double midradius(const Uniform &u)
{
    // Distance from the centre to the middle of an edge; 0.25 is half the edge squared. For the
    // cube: sqrt(0.75 - 0.25) = 0.7071.
    return std::sqrt(u.R * u.R - 0.25);
}

// Two faces meet at an angle made of the angles each makes with the edge's radius.
double uniformDihedral(const Uniform &u, int p, int q)
{
    // For the cube each face gives acos(0.5 / 0.7071) = 45°, so the two make 90°.
    const double rho = midradius(u);
    return (std::acos(polygonInradius(p) / rho) + std::acos(polygonInradius(q) / rho)) * Degrees;
}

// Keyed by the catalogue's solid id. Each entry lists faces, edge types, circumradius, volume and
// area, in the order of Uniform's fields. Every edge borders two faces, which checks an entry: for
// 4008, 30 * 4 + 20 * 6 + 12 * 10 = 360, twice its 180 edges.
std::map<int, Uniform> uniformSolids()
{
    const double t = Tribonacci;
    // The volume starts at zero and is summed below, once the circumradius it depends on is in
    // place.
    Uniform snubDodecahedron{{{3, 80}, {5, 12}},
                             {{{3, 3}, 90}, {{3, 5}, 60}},
                             0.5 * std::sqrt((2.0 - SnubXi) / (1.0 - SnubXi)),
                             0.0,
                             20.0 * Sqrt3 + 3.0 * std::sqrt(25.0 + 10.0 * Sqrt5)};
    // Its volume: the pyramids from the centre onto its faces.
    for (const auto &[p, n] : snubDodecahedron.faces)
        snubDodecahedron.V += n * polygonArea(p) * distanceOf(snubDodecahedron, p) / 3.0;
    return {
        {1, {{{3, 4}}, {{{3, 3}, 6}}, std::sqrt(6.0) / 4.0, Sqrt2 / 12.0, Sqrt3}},
        {2, {{{4, 6}}, {{{4, 4}, 12}}, Sqrt3 / 2.0, 1.0, 6.0}},
        {3, {{{3, 8}}, {{{3, 3}, 12}}, Sqrt2 / 2.0, Sqrt2 / 3.0, 2.0 * Sqrt3}},
        {4,
         {{{3, 20}},
          {{{3, 3}, 30}},
          std::sqrt(10.0 + 2.0 * Sqrt5) / 4.0,
          5.0 * (3.0 + Sqrt5) / 12.0,
          5.0 * Sqrt3}},
        {5,
         {{{5, 12}},
          {{{5, 5}, 30}},
          Sqrt3 * Phi / 2.0,
          (15.0 + 7.0 * Sqrt5) / 4.0,
          3.0 * std::sqrt(25.0 + 10.0 * Sqrt5)}},
        {4001, {{{3, 8}, {4, 6}}, {{{3, 4}, 24}}, 1.0, 5.0 * Sqrt2 / 3.0, 6.0 + 2.0 * Sqrt3}},
        {4002,
         {{{3, 20}, {5, 12}},
          {{{3, 5}, 60}},
          Phi,
          (45.0 + 17.0 * Sqrt5) / 6.0,
          5.0 * Sqrt3 + 3.0 * std::sqrt(25.0 + 10.0 * Sqrt5)}},
        {4003,
         {{{3, 20}, {4, 30}, {5, 12}},
          {{{3, 4}, 60}, {{4, 5}, 60}},
          std::sqrt(11.0 + 4.0 * Sqrt5) / 2.0,
          (60.0 + 29.0 * Sqrt5) / 3.0,
          30.0 + 5.0 * Sqrt3 + 3.0 * std::sqrt(25.0 + 10.0 * Sqrt5)}},
        {4004,
         {{{3, 8}, {4, 18}},
          {{{3, 4}, 24}, {{4, 4}, 24}},
          std::sqrt(5.0 + 2.0 * Sqrt2) / 2.0,
          (12.0 + 10.0 * Sqrt2) / 3.0,
          18.0 + 2.0 * Sqrt3}},
        {4005,
         {{{3, 32}, {4, 6}},
          {{{3, 3}, 36}, {{3, 4}, 24}},
          0.5 * std::sqrt((3.0 - t) / (2.0 - t)),
          (3.0 * std::sqrt(t - 1.0) + 4.0 * std::sqrt(t + 1.0)) / (3.0 * std::sqrt(2.0 - t)),
          6.0 + 8.0 * Sqrt3}},
        {4006, snubDodecahedron},
        {4007,
         {{{5, 12}, {6, 20}},
          {{{5, 6}, 60}, {{6, 6}, 30}},
          std::sqrt(58.0 + 18.0 * Sqrt5) / 4.0,
          (125.0 + 43.0 * Sqrt5) / 4.0,
          3.0 * (10.0 * Sqrt3 + std::sqrt(25.0 + 10.0 * Sqrt5))}},
        {4008,
         {{{4, 30}, {6, 20}, {10, 12}},
          {{{4, 6}, 60}, {{4, 10}, 60}, {{6, 10}, 60}},
          std::sqrt(31.0 + 12.0 * Sqrt5) / 2.0,
          95.0 + 50.0 * Sqrt5,
          30.0 * (1.0 + Sqrt3 + std::sqrt(5.0 + 2.0 * Sqrt5))}},
        {4009,
         {{{4, 12}, {6, 8}, {8, 6}},
          {{{4, 6}, 24}, {{4, 8}, 24}, {{6, 8}, 24}},
          std::sqrt(13.0 + 6.0 * Sqrt2) / 2.0,
          22.0 + 14.0 * Sqrt2,
          12.0 * (2.0 + Sqrt2 + Sqrt3)}},
        {4010,
         {{{3, 8}, {8, 6}},
          {{{3, 8}, 24}, {{8, 8}, 12}},
          std::sqrt(7.0 + 4.0 * Sqrt2) / 2.0,
          (21.0 + 14.0 * Sqrt2) / 3.0,
          2.0 * (6.0 + 6.0 * Sqrt2 + Sqrt3)}},
        {4011,
         {{{4, 6}, {6, 8}},
          {{{4, 6}, 24}, {{6, 6}, 12}},
          std::sqrt(10.0) / 2.0,
          8.0 * Sqrt2,
          6.0 + 12.0 * Sqrt3}},
        {4012,
         {{{3, 4}, {6, 4}},
          {{{3, 6}, 12}, {{6, 6}, 6}},
          std::sqrt(22.0) / 4.0,
          23.0 * Sqrt2 / 12.0,
          7.0 * Sqrt3}},
        {4013,
         {{{3, 20}, {10, 12}},
          {{{3, 10}, 60}, {{10, 10}, 30}},
          std::sqrt(74.0 + 30.0 * Sqrt5) / 4.0,
          5.0 * (99.0 + 47.0 * Sqrt5) / 12.0,
          5.0 * (Sqrt3 + 6.0 * std::sqrt(5.0 + 2.0 * Sqrt5))}},
    };
}

// The duals, each reciprocated in the midsphere of its partner: a face at distance d becomes a
// vertex at rho^2 / d, the faces touch the sphere of radius rho^2 / R, a dual edge crosses its
// partner's edge where that touches the midsphere, and the dual meets at pi minus the angle its
// partner's edge subtends at the centre.
const std::map<int, int> DualOf = {{4018, 4001}, {4019, 4004}, {4020, 4003},
                                   {4021, 4002}, {4023, 4005}, {4024, 4006}};

struct Expected
{
    double volume, area, circumradius;
    std::vector<double> dihedrals; // by face-kind pair, as found on the solid
    std::map<std::pair<int, int>, int> edgeTypes;
};

// A dual's figures. Only the scale refers to the size that reciprocation gives; R, V and A are
// already brought to a shortest edge of 1, and the dihedral is in degrees.
struct Dual
{
    double scale; // to a shortest edge of 1
    double R, V, A, dihedral;
};

// Works in the partner's size, where the partner has edge 1, and rescales only at the end. The
// cuboctahedron, 4001, serves as the example below: R = 1 and rho^2 = 0.75.
Dual dualOf(const Uniform &u)
{
    const double rho = midradius(u);
    // The distance of every dual face from the centre, 0.75 in the example.
    const double inradius = rho * rho / u.R;
    // Length from a dual vertex to the point where its edge touches the midsphere. The edge is
    // perpendicular to the radius there, so Pythagoras applies. In the example a triangle gives
    // 0.306 and a square 0.612.
    auto half = [&](int p) {
        const double r = rho * rho / distanceOf(u, p);
        return std::sqrt(r * r - rho * rho);
    };
    double shortest = INFINITY, lengths = 0.0, R = 0.0;
    // Each partner edge has one dual edge, made of the two halves for the faces that meet there:
    // 0.306 + 0.612 = 0.919 in the example, 24 times over.
    for (const auto &[pq, n] : u.edgeTypes) {
        const double length = half(pq.first) + half(pq.second);
        shortest = std::min(shortest, length);
        lengths += n * length;
    }
    // Dual vertices lie at different distances. The circumradius is the largest, which belongs to
    // the face nearest the centre.
    for (const auto &[p, n] : u.faces)
        R = std::max(R, rho * rho / distanceOf(u, p));
    // The root is the height from a face's touching point to each of its edges. An edge serves two
    // triangles of area length * height / 2, so the total is height times the summed lengths:
    // 0.433 * 22.05 = 9.55 in the example.
    const double area = std::sqrt(rho * rho - inradius * inradius) * lengths;
    const double s = 1.0 / shortest;
    // Lengths take s once, areas twice and volumes three times. The volume is that of pyramids
    // from the centre onto the faces, all of height inradius. The dihedral needs no scale: R = 1
    // gives 180° - 2 * 30° = 120°.
    return {s, R * s, inradius * area / 3.0 * s * s * s, area * s * s,
            (M_PI - 2.0 * std::asin(0.5 / u.R)) * Degrees};
}

// Keeps the loaded catalogue together with the viewer that meshAt renders from. measure() reads
// the vertex and face lines only and takes no scene settings, so it can be mixed freely with calls
// of meshAt.
struct Catalogue
{
    Viewer viewer;
    Catalogue() { viewer.loadCatalogue(); }
    SolidMeasure measure(int id) const
    {
        return SolidMeasure(viewer.vertexLines(), viewer.faceLines(), id);
    }
};

Catalogue &catalogue()
{
    // Loaded on first use, within a running test, and then kept for the rest of the program.
    // Loading it for each row would repeat the work well over a hundred times.
    static Catalogue c;
    return c;
}

// --- the exported surface, measured here ---

double angleOf(const Vec3 &u, const Vec3 &v)
{
    // Gives 0 to 180 degrees for vectors of any length. Near both ends it keeps digits that an arc
    // cosine of the dot product would lose, and nearly flat edges are what several tests look at.
    return std::atan2(norm(cross(u, v)), dot(u, v)) * Degrees;
}

// Both lists are sorted in ascending order on return, so the last dihedral is the widest.
struct SurfaceFigures
{
    double area = 0.0, volume = 0.0;
    std::vector<double> cornerAngles; // every triangle corner
    std::vector<double> dihedrals;    // every edge, above 180 where it folds inwards
};

// Needs a closed mesh whose triangles all wind the same way, counter-clockwise seen from outside.
// The volume's sign, the pairing of edges and the direction of the normals all depend on that.
SurfaceFigures measureMesh(const Mesh &mesh)
{
    SurfaceFigures f;
    // In such a mesh each directed edge occurs once, and the neighbour across it runs along it the
    // other way. The stored corner is the one opposite the edge.
    std::map<std::pair<int, int>, std::pair<int, int>> sides; // directed edge -> triangle, corner
    for (std::size_t t = 0; t < mesh.triangles.size(); ++t) {
        const auto &c = mesh.triangles[t].corners;
        const Vec3 &a = mesh.vertices[c[0]], &b = mesh.vertices[c[1]], &d = mesh.vertices[c[2]];
        // Half the cross product of two sides is the triangle's area.
        f.area += norm(cross(minus(b, a), minus(d, a))) / 2.0;
        // Signed volume of the tetrahedron from the origin onto the triangle. Over a closed
        // surface the parts outside cancel, so the origin may lie anywhere, and inward-pointing
        // pyramids are counted correctly.
        f.volume += dot(a, cross(b, d)) / 6.0;
        for (int i = 0; i < 3; ++i) {
            const Vec3 &p = mesh.vertices[c[i]];
            f.cornerAngles.push_back(angleOf(minus(mesh.vertices[c[(i + 1) % 3]], p),
                                             minus(mesh.vertices[c[(i + 2) % 3]], p)));
            sides[{c[i], c[(i + 1) % 3]}] = {int(t), c[(i + 2) % 3]};
        }
    }
    for (const auto &[edge, own] : sides) {
        // Both directions are in the map; taking only the one from the lower to the higher index
        // counts each edge once.
        if (edge.first > edge.second)
            continue;
        // Throws if no triangle lies on the other side, so a hole in the surface cannot pass
        // unnoticed.
        const auto other = sides.at({edge.second, edge.first});
        const Vec3 &p = mesh.vertices[edge.first], &q = mesh.vertices[edge.second];
        const Vec3 &r1 = mesh.vertices[own.second], &r2 = mesh.vertices[other.second];
        const Vec3 n1 = cross(minus(q, p), minus(r1, p));
        const Vec3 n2 = cross(minus(p, q), minus(r2, q));
        // Outward normals: the faces meet at 180° minus the angle between them, or plus it
        // where the far corner lies above the near face.
        const double between = angleOf(n1, n2);
        // Two faces of a cube have normals 90° apart and the far corner lies below, giving 180° -
        // 90° = 90°. A notch of the same shape has the corner above and gives 270°.
        f.dihedrals.push_back(dot(n1, minus(r2, p)) > 0.0 ? 180.0 + between : 180.0 - between);
    }
    std::sort(f.cornerAngles.begin(), f.cornerAngles.end());
    std::sort(f.dihedrals.begin(), f.dihedrals.end());
    return f;
}

// Turns kinds with counts into one sorted list of single values, to be laid beside the mesh's. A
// kind of 60° counted three times becomes 60, 60, 60. Several lists can be merged, since the mesh
// does not tell apex from base angles or base from side edges.
std::vector<double> expand(std::initializer_list<const std::vector<MeasuredKind> *> lists)
{
    std::vector<double> values;
    for (const auto *list : lists) {
        for (const MeasuredKind &k : *list)
            values.insert(values.end(), std::size_t(k.count), k.value);
    }
    std::sort(values.begin(), values.end());
    return values;
}

// Builds the exported surface with pyramids of the given height. The zoom and the turns are there
// to show that they leave the result alone: callers compare area and volume with unscaled figures,
// so the mesh must keep the catalogue's size. The scene stays set in the shared viewer, which is
// why the mesh is taken straight after SetUpScene.
Mesh meshAt(int id, int percent)
{
    Viewer &viewer = catalogue().viewer;
    SceneSettings settings;
    settings.solidId = id;
    settings.pyramidPercent = percent;
    settings.zoomSteps = 3;
    settings.turnXY = 17.0;
    settings.turnYZ = -31.0;
    SetUpScene(viewer, settings);
    return SolidMesh(viewer.state());
}

// The tolerance is a fraction of the expected value, so an expected zero would accept nothing but
// zero. QFAIL leaves only this helper: the row is marked as failed, but the calling test carries
// on with its next check.
void compareRelative(double actual, double expected, double tolerance, const char *what)
{
    if (std::abs(actual - expected) > tolerance * std::abs(expected))
        QFAIL(qPrintable(QStringLiteral("%1: %2, expected %3")
                             .arg(QLatin1String(what))
                             .arg(actual, 0, 'g', 17)
                             .arg(expected, 0, 'g', 17)));
}

// Both lists must be sorted already, and the tolerance is absolute, in degrees. A difference in
// length returns before the loop, which would otherwise read past the shorter list.
void compareSorted(const std::vector<double> &actual, const std::vector<double> &expected,
                   double tolerance, const char *what)
{
    QCOMPARE(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        if (std::abs(actual[i] - expected[i]) > tolerance)
            QFAIL(qPrintable(QStringLiteral("%1 %2: %3, expected %4")
                                 .arg(QLatin1String(what))
                                 .arg(i)
                                 .arg(actual[i], 0, 'g', 17)
                                 .arg(expected[i], 0, 'g', 17)));
    }
}

} // namespace

class PropertiesTest : public QObject
{
    Q_OBJECT

private slots:
    void closedFormsAtZero_data();
    void closedFormsAtZero();
    void symmetry_data();
    void symmetry();
    void pyramidsAgreeWithTheSurface_data();
    void pyramidsAgreeWithTheSurface();
    void convexityLimitIsWhereAnEdgeFolds_data();
    void convexityLimitIsWhereAnEdgeFolds();
    void faceKindsRead_data();
    void faceKindsRead();
    void formats();
};

void PropertiesTest::closedFormsAtZero_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("tolerance");
    // One row per offered solid. A solid added to the list also needs an entry in uniformSolids or
    // DualOf, or the lookup in the test throws.
    for (const OfferedSolid &solid : OfferedSolids) {
        // The tetrahedron's catalogue entry carries seven significant digits.
        QTest::newRow(solid.name) << solid.id << (solid.id == 1 ? 1e-6 : 1e-9);
    }
}

void PropertiesTest::closedFormsAtZero()
{
    QFETCH(int, id);
    QFETCH(double, tolerance);
    const SolidProperties p = catalogue().measure(id).properties(0.0);
    // Brings the shortest edge to 1. A cube of edge 2 has s = 0.5, and its volume 8 * s^3 becomes
    // 1.
    const double s = p.edgeScale;
    const auto uniform = uniformSolids();

    double V, A, R;
    std::map<std::pair<int, int>, double> dihedrals; // by face sides
    std::map<std::pair<int, int>, int> edgeTypes;
    if (DualOf.count(id)) {
        const Uniform &u = uniform.at(DualOf.at(id));
        const Dual d = dualOf(u);
        V = d.V;
        A = d.A;
        R = d.R;
        // The faces of a dual are all alike, so one dihedral holds at every edge, and both sides
        // of the key are the same number.
        for (const FaceKind &k : p.faceKinds)
            dihedrals[{k.sides, k.sides}] = d.dihedral;
        // The dual has as many edges as its partner, so the count is taken from there: 24 for
        // 4018.
        int edges = 0;
        for (const auto &[pq, n] : u.edgeTypes)
            edges += n;
        const int sides = p.faceKinds.front().sides;
        edgeTypes[{sides, sides}] = edges;
    } else {
        const Uniform &u = uniform.at(id);
        V = u.V;
        A = u.A;
        R = u.R;
        // The table holds no dihedrals; they follow from the circumradius and the face types.
        for (const auto &[pq, n] : u.edgeTypes)
            dihedrals[pq] = uniformDihedral(u, pq.first, pq.second);
        edgeTypes = u.edgeTypes;
        // Edge 1 already: the scale must be the one from the shortest edge.
        std::map<int, int> faces;
        // Added up, not assigned, because several kinds may have the same number of sides, while
        // the table counts by sides alone.
        for (const FaceKind &k : p.faceKinds)
            faces[k.sides] += k.count;
        QCOMPARE(faces, u.faces);
    }
    // With flat pyramids the base solid and the finished one coincide, so each figure is checked
    // twice against the same value.
    compareRelative(p.baseVolume * s * s * s, V, tolerance, "volume");
    compareRelative(p.volume * s * s * s, V, tolerance, "volume at 0 %");
    compareRelative(p.baseArea * s * s, A, tolerance, "area");
    compareRelative(p.area * s * s, A, tolerance, "area at 0 %");
    compareRelative(p.baseCircumradius * s, R, tolerance, "circumradius");
    compareRelative(p.circumradius * s, R, tolerance, "circumradius at 0 %");

    std::map<std::pair<int, int>, int> edgesFound;
    for (const MeasuredKind &k : p.baseDihedrals) {
        const std::pair<int, int> pq =
            std::minmax(p.faceKinds[k.kind].sides, p.faceKinds[k.otherKind].sides);
        // Has to come before the lookup below, which throws on a missing key.
        QVERIFY2(dihedrals.count(pq), "a dihedral between faces that do not meet");
        compareRelative(k.value, dihedrals.at(pq), tolerance, "dihedral");
        // Different kinds can fall under one pair of sides. Their counts are summed and compared
        // after the loop, which also reveals an edge type that never turned up.
        edgesFound[pq] += k.count;
    }
    QCOMPARE(edgesFound, edgeTypes);
    // At 0 % the pyramids lie flat: the edges between them are the base solid's, the ones inside
    // them straight.
    QCOMPARE(expand({&p.baseEdgeDihedrals}).size(), expand({&p.baseDihedrals}).size());
    compareSorted(expand({&p.baseEdgeDihedrals}), expand({&p.baseDihedrals}), 1e-9, "edge");
    for (const MeasuredKind &k : p.sideEdgeDihedrals)
        compareRelative(k.value, 180.0, 1e-9, "side edge at 0 %");
    // Side edges of exactly 180° still count as convex.
    QVERIFY(p.convex);
    // Euler's formula, for the surface with pyramids and for the base solid. A cube with pyramids
    // has 14 vertices, 36 edges and 24 triangles: 14 - 36 + 24 = 2.
    QCOMPARE(p.vertices - p.edges + p.triangles, 2);
    QCOMPARE(p.baseVertices - p.baseEdges + p.baseFaces, 2);
}

void PropertiesTest::symmetry_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("chiral");
    // The snub solids and their duals have rotations but no reflections, so their groups have half
    // the order of Oh and Ih: 24 and 60.
    const std::map<int, const char *> chiralGroup = {
        {4005, "O"}, {4023, "O"}, {4006, "I"}, {4024, "I"}};
    for (const OfferedSolid &solid : OfferedSolids) {
        const int id = solid.id;
        const bool tetrahedral = id == 1 || id == 4012;
        const bool octahedral = id == 2 || id == 3 || id == 4001 || id == 4004 ||
                                (id >= 4009 && id <= 4011) || id == 4018 || id == 4019;
        if (chiralGroup.count(id)) {
            const QString group = QString::fromLatin1(chiralGroup.at(id));
            QTest::newRow(solid.name) << id << group << (group == u"O" ? 24 : 60) << true;
        } else if (tetrahedral) {
            QTest::newRow(solid.name) << id << QStringLiteral("Td") << 24 << false;
        } else if (octahedral) {
            QTest::newRow(solid.name) << id << QStringLiteral("Oh") << 48 << false;
        } else {
            // Whatever the lists above do not name is expected to be icosahedral. A new solid with
            // another symmetry must be added to them.
            QTest::newRow(solid.name) << id << QStringLiteral("Ih") << 120 << false;
        }
    }
}

void PropertiesTest::symmetry()
{
    QFETCH(int, id);
    QFETCH(QString, group);
    QFETCH(int, order);
    QFETCH(bool, chiral);
    // Measured with pyramids in place; the expected group is the base solid's, as equal pyramids
    // on equal faces do not change it.
    const SolidProperties p = catalogue().measure(id).properties(50.0);
    QCOMPARE(p.symmetryGroup, group);
    QCOMPARE(p.symmetryOrder, order);
    QCOMPARE(p.chiral, chiral);
}

void PropertiesTest::pyramidsAgreeWithTheSurface_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("degrees"); // how far angles may differ
    // Six heights per solid, from pyramids pointing almost to the centre's volume of zero to very
    // tall ones. At -99 % one hundredth of the base volume is left, so relative comparisons still
    // have something to divide by.
    for (const OfferedSolid &solid : OfferedSolids) {
        // The tetrahedron's seven digits make its kinds equal only to about 1e-5 degrees.
        for (int percent : {-99, -50, 1, 50, 200, 1000})
            QTest::addRow("%s %d", solid.name, percent)
                << solid.id << percent << (solid.id == 1 ? 1e-3 : 1e-7);
    }
}

void PropertiesTest::pyramidsAgreeWithTheSurface()
{
    QFETCH(int, id);
    QFETCH(int, percent);
    QFETCH(double, degrees);
    const SolidProperties p = catalogue().measure(id).properties(percent);
    const SurfaceFigures mesh = measureMesh(meshAt(id, percent));

    // The percentage acts directly on the volume: 50 % gives 1.5 times the base solid's, -50 %
    // half of it. This compares two figures of the same measurement, hence the much tighter
    // tolerance than for the mesh.
    compareRelative(p.volume, (1.0 + percent / 100.0) * p.baseVolume, 1e-12, "volume");
    compareRelative(p.volume, mesh.volume, 1e-9, "volume of the surface");
    compareRelative(p.area, mesh.area, 1e-9, "area of the surface");
    // Apex and base angles together make up all three corners of every triangle, so the lists must
    // agree in length as well as in value.
    compareSorted(expand({&p.triangleApexAngles, &p.triangleBaseAngles}), mesh.cornerAngles,
                  degrees, "corner");
    compareSorted(expand({&p.baseEdgeDihedrals, &p.sideEdgeDihedrals}), mesh.dihedrals, degrees,
                  "dihedral");
    QCOMPARE(p.triangles, int(meshAt(id, percent).triangles.size()));
    QCOMPARE(p.vertices, int(meshAt(id, percent).vertices.size()));
    // The solid is convex exactly when its widest edge does not pass 180°. The allowance keeps
    // rounding from deciding about an edge that is nearly straight.
    QCOMPARE(p.convex, mesh.dihedrals.back() <= 180.0 + degrees);
}

void PropertiesTest::convexityLimitIsWhereAnEdgeFolds_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<double>("tolerance");
    for (const OfferedSolid &solid : OfferedSolids)
        QTest::newRow(solid.name) << solid.id << (solid.id == 1 ? 1e-6 : 1e-9);
}

void PropertiesTest::convexityLimitIsWhereAnEdgeFolds()
{
    QFETCH(int, id);
    QFETCH(double, tolerance);
    const SolidMeasure measure = catalogue().measure(id);
    // The limit belongs to the base solid, so it can be read at any height; 0 % serves here.
    const double limit = measure.properties(0.0).convexityLimit;
    QVERIFY(limit > 0.0);

    // At the limit the widest edge between two pyramids is straight.
    const SolidProperties at = measure.properties(limit);
    QVERIFY(at.convex);
    compareRelative(expand({&at.baseEdgeDihedrals}).back(), 180.0, tolerance, "at the limit");

    // On the surface: every edge folds outwards a whole percent below, one inwards above.
    const int below = int(std::floor(limit - 0.5));
    // meshAt takes whole percents, so both heights keep at least half a percent from the limit:
    // 12.3 gives 11 and 13, and 12.0 gives the same. A limit under 1.5 would put the lower one at
    // 0 %, where the flat pyramids' side edges are straight and the strict comparison below fails.
    const int above = int(std::ceil(limit + 0.5));
    const SurfaceFigures under = measureMesh(meshAt(id, below));
    const SurfaceFigures over = measureMesh(meshAt(id, above));
    QVERIFY2(under.dihedrals.back() < 180.0, qPrintable(QString::number(under.dihedrals.back())));
    QVERIFY2(over.dihedrals.back() > 180.0, qPrintable(QString::number(over.dihedrals.back())));
    // The property must change sides at the same heights as the measured surface.
    QVERIFY(measure.properties(below).convex);
    QVERIFY(!measure.properties(above).convex);
    // Below 0 % the pyramids point inwards and fold every side edge.
    QVERIFY(!measure.properties(-1.0).convex);
    QVERIFY(measureMesh(meshAt(id, -1)).dihedrals.back() > 180.0);
}

void PropertiesTest::faceKindsRead_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("summary");
    QTest::newRow("icosidodecahedron") << 4002 << QStringLiteral("20 Dreiecke, 12 Fünfecke");
    QTest::newRow("truncated icosidodecahedron")
        << 4008 << QStringLiteral("30 Quadrate, 20 Sechsecke, 12 Zehnecke");
    // By symmetry the squares fall into groups of 6 and 12, yet the summary has to give them as
    // one number.
    QTest::newRow("rhombicuboctahedron") << 4004 << QStringLiteral("8 Dreiecke, 18 Quadrate");
    // 4019 and 4021 both have four-sided faces; the shape and not the number of sides decides the
    // word.
    QTest::newRow("kites") << 4019 << QStringLiteral("24 Deltoide");
    QTest::newRow("rhombi") << 4021 << QStringLiteral("30 Rhomben");
    QTest::newRow("irregular pentagons") << 4024 << QStringLiteral("60 Fünfecke");
}

void PropertiesTest::faceKindsRead()
{
    QFETCH(int, id);
    QFETCH(QString, summary);
    QCOMPARE(FaceKindSummary(catalogue().measure(id).properties(50.0)), summary);
}

void PropertiesTest::formats()
{
    const SolidProperties p = catalogue().measure(4008).properties(50.0);
    // The reference for every format below: each must have these rows in this order.
    const QList<PropertyRow> rows = PropertyRows(p);

    // JSON: the same rows, numbers that read back exactly.
    QJsonParseError error;
    const QJsonDocument json =
        QJsonDocument::fromJson(PropertiesJson(p, OfferedSolidName(4008)), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(json[u"solid_id"].toInt(), 4008);
    QCOMPARE(json[u"solid_name"].toString(), OfferedSolidName(4008));
    const QJsonArray quantities = json[u"quantities"].toArray();
    QCOMPARE(quantities.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonObject entry = quantities[i].toObject();
        QCOMPARE(entry[u"quantity"].toString(), QString::fromLatin1(rows[i].quantity));
        // A row without a value must appear as an explicit null, not as zero.
        if (rows[i].hasValue)
            QCOMPARE(entry[u"value"].toDouble(), rows[i].value);
        else
            QVERIFY(entry[u"value"].isNull());
    }

    // CSV: a header and one line per row, C-locale numbers that read back exactly.
    const QList<QByteArray> lines = PropertiesCsv(p).trimmed().split('\n');
    // Trimming removes the last line break, which would otherwise add an empty line to the count.
    QCOMPARE(lines.size(), rows.size() + 1);
    QCOMPARE(lines.first(), QByteArray("quantity,kind,count,value,value_unit_edge,unit"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QList<QByteArray> cells = lines[i + 1].split(',');
        // Six cells also show that no number or name brings in a comma of its own, as a decimal
        // comma would.
        QCOMPARE(cells.size(), 6);
        QCOMPARE(cells[0], QByteArray(rows[i].quantity));
        if (rows[i].hasValue)
            QCOMPARE(cells[3].toDouble(), rows[i].value);
    }
    // Looked up by name, so the check does not depend on where the volume stands in the table.
    const auto volumeRow = std::find_if(rows.begin(), rows.end(), [](const PropertyRow &r) {
        return QByteArray(r.quantity) == "volume";
    });
    QVERIFY(volumeRow != rows.end());
    // One further than the row's index, to pass the header.
    const QByteArray volume = lines[std::distance(rows.begin(), volumeRow) + 1];
    const double edge = 1.0 / p.edgeScale;
    // The fifth cell is the volume for edge 1, the fourth the one in the catalogue's size, so the
    // cube of the edge leads from one to the other. QCOMPARE allows doubles a tiny relative
    // difference, which the multiplications need.
    QCOMPARE(volume.split(',')[4].toDouble() * edge * edge * edge, volume.split(',')[3].toDouble());

    // German text: decimal commas, the volume ratio, no C-locale points in numbers.
    const QString text = PropertiesText(p, OfferedSolidName(4008));
    // The ratio of the volumes at 50 %, with ten decimals.
    QVERIFY(text.contains(QStringLiteral("1,5000000000")));
    QVERIFY(text.contains(QStringLiteral("30 Quadrate, 20 Sechsecke, 12 Zehnecke")));
    QVERIFY(!text.contains(QRegularExpression(QStringLiteral("\\d\\.\\d"))));
    const QStringList copied = PropertiesTabSeparated(p, OfferedSolidName(4008)).split(u'\n');
    // The title is the first line, so the captions are the second.
    QCOMPARE(copied[1].split(u'\t'), PropertyColumnCaptions());
    // The final line end leaves an empty last piece after splitting, which is the third extra
    // entry.
    QCOMPARE(copied.size(), rows.size() + 3); // title, captions, rows, final line end
}

// Runs with a core application only: these tests build meshes and text and open no window.
QTEST_GUILESS_MAIN(PropertiesTest)
#include "tst_properties.moc"
