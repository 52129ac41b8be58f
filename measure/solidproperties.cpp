// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "measure/solidproperties.h"

#include "catalogue/catalogue.h"
#include "catalogue/conversions.h"
#include "catalogue/linelist.h"
#include "common/error.h"
#include "model/pyramids.h"
#include "model/rebuild.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

namespace {

Vec3 operator+(const Vec3 &a, const Vec3 &b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 operator-(const Vec3 &a, const Vec3 &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 operator*(double s, const Vec3 &a)
{
    return {s * a.x, s * a.y, s * a.z};
}
double dot(const Vec3 &a, const Vec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double norm(const Vec3 &a)
{
    return std::sqrt(dot(a, a));
}
// The vector must not have length zero, since the division would then give no finite direction.
// Callers pass edge vectors, face normals and vertex positions.
Vec3 unit(const Vec3 &a)
{
    return (1.0 / norm(a)) * a;
}
// Six times the signed volume of the tetrahedron from the origin to a, b and c, positive when the
// three form a right-handed set. The volume sum and the convexity limit both rely on that sign.
double det(const Vec3 &a, const Vec3 &b, const Vec3 &c)
{
    return dot(a, cross(b, c));
}

// Angles are compared in radians but stored in degrees; this factor stands between the two.
constexpr double Degrees = 180.0 / M_PI;

// Gives 0 to pi and needs no unit vectors. Using both sine and cosine parts keeps it accurate near
// 0 and pi, where an arc cosine would lose digits and split one kind into several.
double angleBetween(const Vec3 &u, const Vec3 &v)
{
    return std::atan2(norm(cross(u, v)), dot(u, v));
}

// The interior angle along the edge p-q between the triangles (p, q, r1), wound outwards, and the
// one through r2 on its other side; above pi where the surface folds inwards there.
double dihedral(const Vec3 &p, const Vec3 &q, const Vec3 &r1, const Vec3 &r2)
{
    const Vec3 e = unit(q - p);
    const Vec3 d1 = r1 - p;
    const Vec3 d2 = r2 - p;
    // Taking away the part along the edge leaves the directions in which the two faces leave it at
    // right angles, and the angle between these is the dihedral.
    const Vec3 u1 = d1 - dot(d1, e) * e;
    const Vec3 u2 = d2 - dot(d2, e) * e;
    const double inside = angleBetween(u1, u2);
    // Points out of the solid because (p, q, r1) is wound outwards. If r2 lies on that side, the
    // surface folds inwards and the angle is the rest of the full turn: 170 degrees between the
    // faces becomes 190. Swapping p and q alone would turn the test round.
    const Vec3 outwards = cross(q - p, r1 - p);
    return dot(outwards, u2) > 0.0 ? 2.0 * M_PI - inside : inside;
}

// Collects values into kinds: same face kinds and every key within the tolerance.
class KindCollector
{
public:
    explicit KindCollector(double tolerance) : m_tolerance(tolerance) {}
    // Compares with the key of the first member of each kind, which later members do not shift,
    // and keeps that member's value. With a tolerance of 0.00005, keys 1.00000 and 1.00004 form
    // one kind, while 1.00008 starts another. An empty key matches on the face kinds alone. Calls
    // for the same pair of face kinds must pass keys of equal length.
    void add(int kind, int other, double value, std::initializer_list<double> key)
    {
        for (std::size_t i = 0; i < m_kinds.size(); ++i) {
            MeasuredKind &k = m_kinds[i];
            if (k.kind != kind || k.otherKind != other)
                continue;
            const std::vector<double> &known = m_keys[i];
            bool same = true;
            auto it = key.begin();
            for (std::size_t j = 0; j < known.size(); ++j, ++it)
                same = same && std::abs(known[j] - *it) <= m_tolerance;
            if (same) {
                ++k.count;
                return;
            }
        }
        m_kinds.push_back({kind, other, 1, value});
        m_keys.emplace_back(key);
    }
    // Sorts a copy, because m_kinds and m_keys belong together by index and sorting the member
    // would pair kinds with the wrong keys.
    std::vector<MeasuredKind> sorted() const
    {
        std::vector<MeasuredKind> kinds = m_kinds;
        std::sort(kinds.begin(), kinds.end(), [](const MeasuredKind &a, const MeasuredKind &b) {
            if (a.kind != b.kind)
                return a.kind < b.kind;
            if (a.otherKind != b.otherKind)
                return a.otherKind < b.otherKind;
            return a.value < b.value;
        });
        return kinds;
    }

private:
    double m_tolerance;
    std::vector<MeasuredKind> m_kinds;
    std::vector<std::vector<double>> m_keys;
};

// A 3 x 3 matrix by its columns.
struct Frame
{
    Vec3 c0, c1, c2;
    Vec3 apply(const Vec3 &v) const { return v.x * c0 + v.y * c1 + v.z * c2; }
    // For the orthonormal columns that frameOf builds, the transpose is the inverse, so this gives
    // the coordinates of v in the frame.
    Vec3 applyTransposed(const Vec3 &v) const { return {dot(c0, v), dot(c1, v), dot(c2, v)}; }
};

// An orthonormal frame with its first axis through p and its second in the plane of p, q and the
// origin. p and q must not lie on one line through the origin, or the second axis has no
// direction. Mirroring turns only the third axis round, so p and q keep their places while the
// handedness changes.
Frame frameOf(const Vec3 &p, const Vec3 &q, bool mirrored)
{
    const Vec3 e1 = unit(p);
    const Vec3 e2 = unit(q - dot(q, e1) * e1);
    const Vec3 e3 = cross(e1, e2);
    return {e1, e2, mirrored ? -1.0 * e3 : e3};
}

// The rounding of the coordinates as the block prints them: half a unit in the last of the most
// significant digits any coordinate shows; none where all are whole numbers.
double printedRounding(const LineList &lines, int id)
{
    // The block holds its key, then the number of coordinate lines, then those lines: a key at
    // index 10 puts the count at 11 and the first coordinates at 12.
    const int first = lines.indexOf(CatalogueKey(id)) + 2;
    const int count = StrToInt(lines.at(first - 1));
    int digits = 0;
    for (int i = first; i < first + count; ++i) {
        for (const QByteArray &token : lines.at(i).simplified().split(' ')) {
            // A number without a decimal point counts as exact and says nothing about the
            // rounding.
            if (!token.contains('.'))
                continue;
            int significant = 0;
            for (char c : token) {
                // Digits of the exponent are not part of the precision.
                if (c == 'e' || c == 'E')
                    break;
                // Leading zeros do not count, but zeros after the first other digit do: 0.0250 has
                // three significant digits.
                if (c >= '0' && c <= '9' && (significant > 0 || c != '0'))
                    ++significant;
            }
            digits = std::max(digits, significant);
        }
    }
    // Seven digits give 0.5 * 10^-6 = 5e-7, which the constructor's factor of 100 turns into a
    // kind tolerance of 5e-5.
    return digits > 0 ? 0.5 * std::pow(10.0, 1 - digits) : 0.0;
}

} // namespace

// Loads the solid into a temporary state, copies out what is needed and then works out the
// height-independent part once. A failure throws, so no half-measured object is left behind.
SolidMeasure::SolidMeasure(const LineList &vertexLines, const LineList &faceLines, int id)
    : m_id(id)
{
    auto state = std::make_unique<PolyState>();
    state->SelectedId = id;
    state->Zoom = 1.0;
    LoadSolid(*state, vertexLines, faceLines);
    // Must be set before the analysis steps, which all but the convexity limit use. Whole-number
    // coordinates give a rounding of 0 and so fall back to the least tolerance.
    m_tolerance = std::max(LeastKindTolerance, 100.0 * printedRounding(vertexLines, id));
    m_base.kindTolerance = m_tolerance;
    // No closed solid with flat faces has fewer than four vertices or four faces.
    if (state->VertexCount < 4 || state->FaceCount < 4)
        throw KantoraError(QStringLiteral("Körper %1: kein Körper").arg(id));
    m_vertices.assign(state->Vertices.begin(), state->Vertices.begin() + state->VertexCount);
    for (int f = 0; f < state->FaceCount; ++f) {
        std::vector<int> face;
        for (int i = 0; i < state->Faces[f].size(); ++i)
            face.push_back(state->Faces[f].vertex(i));
        m_faces.push_back(std::move(face));
        m_centres.push_back(state->FaceInfo[f].Center);
    }
    // This order matters: analyse() turns the faces outwards and fills the normals, edges and
    // circumradius that the later steps read.
    analyse();
    findKinds();
    findSymmetry();
    findConvexityLimit();
}

// Turns every face outwards, builds the edge list and derives counts, radii, area and volume of
// the base solid. It appends to m_normals and m_edges, so it may run only once per object.
void SolidMeasure::analyse()
{
    SolidProperties &b = m_base;
    b.solidId = m_id;
    std::map<std::pair<int, int>, int> edgeIndex;
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        // A reference, so that turning the face round below changes m_faces itself; later code
        // relies on that winding.
        std::vector<int> &face = m_faces[f];
        // Newell's normal; the catalogue's faces run either way round.
        Vec3 n;
        for (std::size_t i = 0; i < face.size(); ++i) {
            const Vec3 &p = m_vertices[face[i]];
            const Vec3 &q = m_vertices[face[(i + 1) % face.size()]];
            // The sum over the closed outline is twice the area vector, wherever the origin lies,
            // and also holds for faces that are not convex.
            n = n + cross(p, q);
        }
        // An outward normal points away from the origin, which has to lie on the inner side of the
        // face's plane. The normal is turned together with the vertices so that both keep
        // agreeing.
        if (dot(n, m_centres[f]) < 0.0) {
            std::reverse(face.begin(), face.end());
            n = -1.0 * n;
        }
        m_normals.push_back(unit(n));
        for (std::size_t i = 0; i < face.size(); ++i) {
            const int a = face[i];
            const int c = face[(i + 1) % face.size()];
            // The smaller index comes first, so that both faces of an edge find the same entry
            // although they run along it in opposite directions.
            const auto key = std::minmax(a, c);
            const auto found = edgeIndex.find(key);
            if (found == edgeIndex.end()) {
                edgeIndex.emplace(key, int(m_edges.size()));
                // The first face to meet the edge becomes its left one and sets the direction a to
                // b; -1 marks the right side as still open.
                m_edges.push_back({a, c, int(f), -1});
            } else {
                m_edges[found->second].right = int(f);
            }
        }
    }
    // Has to come before the edges are used, since the later steps take right as an index into the
    // faces without checking it.
    for (const Edge &e : m_edges) {
        if (e.right < 0)
            throw KantoraError(QStringLiteral("Körper %1: Oberfläche nicht geschlossen").arg(m_id));
    }

    b.baseVertices = int(m_vertices.size());
    b.baseFaces = int(m_faces.size());
    b.baseEdges = int(m_edges.size());
    // Each face gains one apex, and each of its sides gives one triangle and one side edge. A cube
    // has 8 + 6 = 14 vertices, 24 triangles and 12 + 24 = 36 edges, and 14 - 36 + 24 = 2 as
    // Euler's formula asks.
    b.vertices = b.baseVertices + b.baseFaces;
    b.triangles = 0;
    for (const auto &face : m_faces)
        b.triangles += int(face.size());
    b.edges = b.baseEdges + b.triangles;

    double shortest = INFINITY;
    for (const Edge &e : m_edges)
        shortest = std::min(shortest, norm(m_vertices[e.b] - m_vertices[e.a]));
    b.edgeScale = 1.0 / shortest;

    for (const Vec3 &v : m_vertices)
        b.baseCircumradius = std::max(b.baseCircumradius, norm(v));
    // From here on lengths are compared relative to the circumradius, so the result does not
    // depend on the size of the catalogue's units.
    const double tolerance = m_tolerance * b.baseCircumradius;

    double nearest = INFINITY, farthest = 0.0;
    for (const Edge &e : m_edges) {
        const Vec3 &p = m_vertices[e.a];
        const Vec3 d = unit(m_vertices[e.b] - p);
        // The distance of the origin from the line through the edge. Only if all edges agree
        // within the tolerance is there a midsphere.
        const double r = norm(p - dot(p, d) * d);
        nearest = std::min(nearest, r);
        farthest = std::max(farthest, r);
    }
    b.baseMidradius = farthest - nearest <= tolerance ? farthest : 0.0;

    nearest = INFINITY;
    farthest = 0.0;
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        // The distance of the face plane from the origin, positive because the normals point
        // outwards.
        const double d = dot(m_normals[f], m_centres[f]);
        nearest = std::min(nearest, d);
        farthest = std::max(farthest, d);
        double area = 0.0;
        for (std::size_t i = 0; i < m_faces[f].size(); ++i) {
            const Vec3 &p = m_vertices[m_faces[f][i]];
            const Vec3 &q = m_vertices[m_faces[f][(i + 1) % m_faces[f].size()]];
            // Triangles around the centre, signed by the normal, so that parts outside a face that
            // is not convex cancel out.
            area += 0.5 * dot(cross(p - m_centres[f], q - m_centres[f]), m_normals[f]);
        }
        b.baseArea += area;
        // Adds the pyramid from the origin over this face, a third of base times height.
        b.baseVolume += area * d / 3.0;
    }
    b.baseInradius = farthest - nearest <= tolerance ? farthest : 0.0;
}

// Sorts the faces into kinds first, because the kinds of edge lengths, dihedrals and corners are
// kept apart by the face kinds they belong to.
void SolidMeasure::findKinds()
{
    SolidProperties &b = m_base;
    const double r = b.baseCircumradius;
    struct Shape
    {
        FaceKind kind;
        double size; // |centre|, which places the apex
    };
    std::vector<Shape> shapes;
    m_faceKindOf.assign(m_faces.size(), -1);
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        const std::vector<int> &face = m_faces[f];
        const int n = int(face.size());
        FaceKind k;
        k.sides = n;
        k.count = 1;
        k.distance = dot(m_normals[f], m_centres[f]);
        std::vector<double> sides, angles;
        for (int i = 0; i < n; ++i) {
            const Vec3 &p = m_vertices[face[(i + n - 1) % n]];
            const Vec3 &q = m_vertices[face[i]];
            const Vec3 &s = m_vertices[face[(i + 1) % n]];
            sides.push_back(norm(s - q));
            angles.push_back(angleBetween(p - q, s - q));
            k.area += 0.5 * dot(cross(q - m_centres[f], s - m_centres[f]), m_normals[f]);
        }
        const auto [shortSide, longSide] = std::minmax_element(sides.begin(), sides.end());
        const auto [smallAngle, largeAngle] = std::minmax_element(angles.begin(), angles.end());
        k.equalSides = *longSide - *shortSide <= m_tolerance * r;
        k.equalAngles = *largeAngle - *smallAngle <= m_tolerance;
        if (n == 4) {
            auto same = [&](int i, int j) {
                return std::abs(sides[i] - sides[j]) <= m_tolerance * r;
            };
            // Two pairs of equal neighbouring sides, starting at either corner: 1, 1, 2, 2 and 2,
            // 1, 1, 2 are kites, 1, 2, 1, 2 is not. A rhombus is left out through equalSides.
            k.kite = !k.equalSides && ((same(0, 1) && same(2, 3)) || (same(1, 2) && same(3, 0)));
        }
        const double size = norm(m_centres[f]);
        int found = -1;
        for (std::size_t j = 0; j < shapes.size() && found < 0; ++j) {
            // Areas are compared relative to the squared circumradius, distances to the
            // circumradius itself. The centre's own distance matters besides the plane's, since
            // the apex moves along the line through the centre.
            const Shape &s = shapes[j];
            if (s.kind.sides == n && std::abs(s.kind.area - k.area) <= m_tolerance * r * r &&
                std::abs(s.kind.distance - k.distance) <= m_tolerance * r &&
                std::abs(s.size - size) <= m_tolerance * r)
                found = int(j);
        }
        if (found < 0) {
            found = int(shapes.size());
            shapes.push_back({k, size});
        } else {
            ++shapes[found].kind.count;
        }
        m_faceKindOf[f] = found;
    }
    // Kinds in the order of their sides, then size, so that the counts read as one expects.
    std::vector<int> order(shapes.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::sort(order.begin(), order.end(), [&](int i, int j) {
        if (shapes[i].kind.sides != shapes[j].kind.sides)
            return shapes[i].kind.sides < shapes[j].kind.sides;
        return shapes[i].kind.area < shapes[j].kind.area;
    });
    std::vector<int> rank(shapes.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        // The inverse of order: with order 2, 0, 1 the shape found third gets index 0, the first 1
        // and the second 2. m_faceKindOf is then rewritten to match the sorted faceKinds.
        rank[order[i]] = int(i);
        b.faceKinds.push_back(shapes[order[i]].kind);
    }
    for (int &k : m_faceKindOf)
        k = rank[k];

    KindCollector lengths(m_tolerance), dihedrals(m_tolerance), corners(m_tolerance);
    for (const Edge &e : m_edges) {
        // The smaller kind first, so that an edge between kinds 0 and 1 counts the same whichever
        // face is on its left.
        const auto [k1, k2] = std::minmax(m_faceKindOf[e.left], m_faceKindOf[e.right]);
        const Vec3 &p = m_vertices[e.a];
        const Vec3 &q = m_vertices[e.b];
        const double length = norm(q - p);
        // The face centres serve as the third points, and the left one comes first because a to b
        // runs outwards-wound only in the left face.
        const double angle = dihedral(p, q, m_centres[e.left], m_centres[e.right]);
        // The key is relative to the circumradius, while the stored value stays in catalogue
        // units.
        lengths.add(k1, k2, length, {length / r});
        dihedrals.add(k1, k2, angle * Degrees, {angle});
    }
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        const std::vector<int> &face = m_faces[f];
        const std::size_t n = face.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 &q = m_vertices[face[i]];
            const double angle = angleBetween(m_vertices[face[(i + n - 1) % n]] - q,
                                              m_vertices[face[(i + 1) % n]] - q);
            corners.add(m_faceKindOf[f], -1, angle * Degrees, {angle});
        }
    }
    b.baseEdgeLengths = lengths.sorted();
    b.baseDihedrals = dihedrals.sorted();
    b.faceAngles = corners.sorted();
}

// Counts the rotations and reflections about the origin that carry the vertex set onto itself. For
// a cube, 8 images of a vertex times 3 of its neighbour give 24 rotations, and the mirrored frames
// give 24 reflections, 48 in all.
void SolidMeasure::findSymmetry()
{
    SolidProperties &b = m_base;
    const double tolerance = m_tolerance * b.baseCircumradius;
    std::vector<Vec3> sorted = m_vertices;
    std::sort(sorted.begin(), sorted.end(), [](const Vec3 &u, const Vec3 &v) { return u.x < v.x; });
    // Sorting by x limits the search to a narrow band of candidates; the full distance then
    // decides.
    auto present = [&](const Vec3 &v) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), v.x - tolerance,
                                   [](const Vec3 &u, double x) { return u.x < x; });
        for (; it != sorted.end() && it->x <= v.x + tolerance; ++it) {
            if (norm(*it - v) <= tolerance)
                return true;
        }
        return false;
    };

    // A symmetry is fixed by where it takes one vertex and a neighbour of it; every candidate
    // image pair is tried once, so each symmetry is counted once.
    const Edge &edge = m_edges.front();
    const Vec3 p = m_vertices[edge.a];
    const Vec3 q = m_vertices[edge.b];
    const Frame from = frameOf(p, q, false);
    int rotations = 0, reflections = 0;
    bool inversion = true;
    // The inversion is tested by itself, because the counts of rotations and reflections do not
    // tell whether it is among them.
    for (const Vec3 &v : m_vertices)
        inversion = inversion && present(-1.0 * v);
    for (const Vec3 &p2 : m_vertices) {
        // A symmetry keeps distances from the origin and between points, so other images are
        // dropped before the costly test. The second point need not be a true neighbour here, as
        // the test of all vertices decides.
        if (std::abs(norm(p2) - norm(p)) > tolerance)
            continue;
        for (const Vec3 &q2 : m_vertices) {
            if (std::abs(norm(q2) - norm(q)) > tolerance ||
                std::abs(norm(q2 - p2) - norm(q - p)) > tolerance)
                continue;
            for (bool mirrored : {false, true}) {
                const Frame to = frameOf(p2, q2, mirrored);
                bool maps = true;
                for (std::size_t i = 0; i < m_vertices.size() && maps; ++i)
                    maps = present(to.apply(from.applyTransposed(m_vertices[i])));
                if (maps)
                    ++(mirrored ? reflections : rotations);
            }
        }
    }
    b.chiral = reflections == 0;
    b.symmetryOrder = rotations + reflections;
    QString group;
    if (rotations == 12)
        group = QStringLiteral("T");
    else if (rotations == 24)
        group = QStringLiteral("O");
    else if (rotations == 60)
        group = QStringLiteral("I");
    // Telling h from d matters for T: a regular tetrahedron has reflections but no inversion and
    // gives Td, while a cube with its inversion gives Oh.
    if (!group.isEmpty() && !b.chiral)
        group += (inversion ? QStringLiteral("h") : QStringLiteral("d"));
    b.symmetryGroup = group;
}

void SolidMeasure::findConvexityLimit()
{
    // The neighbouring pyramid faces over edge a-b have their apexes at s times the face centres;
    // they are coplanar where det(b - a, s c1 - a, s c2 - a) = 0, which past the trivial s = 0 is
    // linear in s.
    double lowest = INFINITY;
    for (const Edge &e : m_edges) {
        const Vec3 &a = m_vertices[e.a];
        const Vec3 d = m_vertices[e.b] - a;
        const Vec3 &c1 = m_centres[e.left];
        const Vec3 &c2 = m_centres[e.right];
        const double quadratic = det(d, c1, c2);
        const double linear = det(d, c1, a) + det(d, a, c2);
        // The linear equation has no solution past 0 here, so this edge sets no limit.
        if (quadratic == 0.0)
            continue;
        // For a cube with corners at 1 and -1, quadratic is 2 and linear 2 + 2 = 4, so s = 2 and
        // the limit is 100 percent. Values up to 1 are skipped, as they belong to no height above
        // the face.
        const double s = linear / quadratic;
        if (s > 1.0)
            lowest = std::min(lowest, s);
    }
    m_base.convexityLimit = std::isfinite(lowest) ? (lowest - 1.0) * 100.0 : -1.0;
}

// Works on a copy of the base values, so one object can be asked for many heights. A percentage
// below the lowest allowed is raised to it, and the result reports the raised one.
SolidProperties SolidMeasure::properties(double percent) const
{
    SolidProperties p = m_base;
    p.percent = std::max(percent, double(LowestPyramidPercent));
    const double k = p.percent / 100.0;
    const double s = 1.0 + k;
    const double r = p.baseCircumradius;

    std::vector<Vec3> apexes;
    apexes.reserve(m_centres.size());
    double circumradius = p.baseCircumradius;
    for (const Vec3 &c : m_centres) {
        // Scaling the centre by 1 + k puts the apex k times the plane's distance above the face,
        // which is the height used below.
        apexes.push_back(s * c);
        // Low apexes stay inside the base's sphere: in a cube with corners at 1 and -1 the corners
        // lie at 1.732, the apexes at 2 for 100 percent.
        circumradius = std::max(circumradius, s * norm(c));
    }
    p.circumradius = circumradius;

    KindCollector heights(m_tolerance), sideLengths(m_tolerance), apexAngles(m_tolerance),
        baseAngles(m_tolerance), sideDihedrals(m_tolerance), edgeDihedrals(m_tolerance);
    for (std::size_t f = 0; f < m_faces.size(); ++f) {
        const int kind = m_faceKindOf[f];
        const Vec3 &apex = apexes[f];
        const double height = k * dot(m_normals[f], m_centres[f]);
        // No key is needed, since faces of one kind already agree in their distance and so in
        // their height.
        heights.add(kind, -1, height, {});
        const std::vector<int> &face = m_faces[f];
        const std::size_t n = face.size();
        for (std::size_t i = 0; i < n; ++i) {
            const Vec3 &a = m_vertices[face[i]];
            const Vec3 &b = m_vertices[face[(i + 1) % n]];
            const Vec3 &next = m_vertices[face[(i + 2) % n]];
            const double side = norm(b - apex);
            const double atApex = angleBetween(a - apex, b - apex);
            const double atA = angleBetween(b - a, apex - a);
            const double atB = angleBetween(a - b, apex - b);
            // Along the side edge b-apex, between (a, b, apex) and (b, next, apex).
            const double fold = dihedral(b, apex, a, next);
            sideLengths.add(kind, -1, side, {side / r});
            apexAngles.add(kind, -1, atApex * Degrees, {atApex});
            baseAngles.add(kind, -1, atA * Degrees, {atA});
            baseAngles.add(kind, -1, atB * Degrees, {atB});
            sideDihedrals.add(kind, -1, fold * Degrees, {fold});
            const double triangle = 0.5 * norm(cross(b - a, apex - a));
            p.area += triangle;
            // Signed tetrahedra from the origin, which add up to the enclosed volume since the
            // surface is closed and wound outwards. A cube of volume 8 gives 24 * 4 / 6 = 16 at
            // 100 percent.
            p.volume += det(a, b, apex) / 6.0;
        }
    }
    for (const Edge &e : m_edges) {
        const auto [k1, k2] = std::minmax(m_faceKindOf[e.left], m_faceKindOf[e.right]);
        const double angle =
            dihedral(m_vertices[e.a], m_vertices[e.b], apexes[e.left], apexes[e.right]);
        edgeDihedrals.add(k1, k2, angle * Degrees, {angle});
    }
    p.apexHeights = heights.sorted();
    p.sideEdgeLengths = sideLengths.sorted();
    p.triangleApexAngles = apexAngles.sorted();
    p.triangleBaseAngles = baseAngles.sorted();
    p.sideEdgeDihedrals = sideDihedrals.sorted();
    p.baseEdgeDihedrals = edgeDihedrals.sorted();
    // Convex where no edge folds inwards by more than the catalogue can tell.
    double widest = 0.0;
    for (const auto *kinds : {&p.baseEdgeDihedrals, &p.sideEdgeDihedrals}) {
        for (const MeasuredKind &kind : *kinds)
            widest = std::max(widest, kind.value);
    }
    // The kind tolerance, turned into degrees, lets coplanar neighbours at 180 degrees still count
    // as convex despite rounding.
    p.convex = widest <= 180.0 + m_tolerance * Degrees;
    return p;
}
