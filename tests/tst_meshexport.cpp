// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The exported model: one closed surface, wound outwards, with the true volume of the solid and
// its pyramids; the three model formats read back by readers of this file's own and by admesh;
// numbers under a German locale; and file writing that never leaves a partial file.
#include "catalogue/offeredsolids.h"
#include "export/formats.h"
#include "export/mesh.h"
#include "export/modelformats.h"
#include "export/savefile.h"
#include "isolation.h"
#include "modelfixture.h"
#include "render/depthorder.h"
#include "render/frame.h"
#include "render/palette.h"
#include "vecfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// --- geometry, written out here so that the checks share no code with the export ---

Vec3 plus(const Vec3 &a, const Vec3 &b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 times(const Vec3 &a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
// Exact comparison on purpose, with no tolerance: the text formats have to give back the very same
// doubles. A NaN coordinate never compares equal, so it fails too.
bool sameVec(const Vec3 &a, const Vec3 &b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

using Corners = std::array<int, 3>;
using Rgb = std::array<int, 3>;

// Palette entries are $BBGGRR.
Rgb paletteRgb(int color)
{
    // The lowest byte is red and the third is blue, so $0000FF becomes {255, 0, 0}. The colour
    // number indexes the palette directly, without a bounds check.
    const TColor c = Palette[std::size_t(color)];
    return {int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)};
}

// Adds up a · (b × c) over the triangles, six times the signed volume of the tetrahedron between
// the origin and each one. On a closed surface wound outwards the sum is the enclosed volume;
// wound inwards it comes out negative, so the callers' comparison with a positive value checks the
// winding too.
double enclosedVolume(const std::vector<Vec3> &vertices, const std::vector<Corners> &triangles)
{
    double six = 0.0;
    for (const Corners &t : triangles)
        six += dot(vertices[std::size_t(t[0])],
                   cross(vertices[std::size_t(t[1])], vertices[std::size_t(t[2])]));
    return six / 6.0;
}

// Drops the colours, because the checks take plain corner indices and so work on a mesh from the
// exporter and on a file read back alike.
std::vector<Corners> cornersOf(const Mesh &mesh)
{
    std::vector<Corners> out;
    for (const MeshTriangle &t : mesh.triangles)
        out.push_back(t.corners);
    return out;
}

// What is wrong with a surface that should be closed, wound one way, without degenerate or
// repeated triangles, and use every vertex.
QStringList surfaceFaults(const std::vector<Vec3> &vertices, const std::vector<Corners> &triangles)
{
    // Collects every fault instead of stopping at the first. An empty surface has no fault by
    // these rules, so the callers compare the number of triangles as well.
    QStringList faults;
    const int n = int(vertices.size());
    // The largest distance of a vertex from the origin. It gives the area limit below its scale,
    // so the same limit works for a model shrunk to 0.01 and for one enlarged 25 times.
    double extent = 0.0;
    for (const Vec3 &v : vertices)
        extent = std::max(extent, norm(v));
    std::map<std::pair<int, int>, int> directed;
    std::set<Corners> seen;
    std::vector<bool> used(std::size_t(n), false);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Corners &t = triangles[i];
        // Has to come before the corners are used as indices. A triangle skipped here adds no
        // edges, so its neighbours are reported as open in addition.
        if (std::any_of(t.begin(), t.end(), [n](int v) { return v < 0 || v >= n; })) {
            faults << QStringLiteral("triangle %1 names a vertex out of range").arg(i);
            continue;
        }
        const Vec3 &a = vertices[std::size_t(t[0])];
        const double area = norm(cross(minus(vertices[std::size_t(t[1])], a),
                                       minus(vertices[std::size_t(t[2])], a))) /
                            2.0;
        // Written as a negated "greater than" so that a NaN area counts as degenerate; "less or
        // equal" would be false for NaN and let it through.
        if (!(area > 1e-12 * extent * extent))
            faults << QStringLiteral("triangle %1 is degenerate (area %2)").arg(i).arg(area);
        // Sorted corners make 0,1,2 and 1,2,0 and 2,1,0 the same triangle, so a repeat is found
        // whatever corner it starts with and whichever way it is wound.
        Corners sorted = t;
        std::sort(sorted.begin(), sorted.end());
        if (!seen.insert(sorted).second)
            faults << QStringLiteral("triangle %1 repeats an earlier one").arg(i);
        for (int k = 0; k < 3; ++k) {
            // Triangle 0,1,2 enters the edges 0->1, 1->2 and 2->0. Its neighbour across the first
            // edge has to enter 1->0. If that neighbour is wound the wrong way, 0->1 is counted
            // twice and 1->0 is absent.
            ++directed[{t[std::size_t(k)], t[std::size_t((k + 1) % 3)]}];
            used[std::size_t(t[std::size_t(k)])] = true;
        }
    }
    // Each directed edge once and its reverse once: every edge in exactly two triangles, which
    // run through it in opposite directions.
    for (const auto &[edge, count] : directed) {
        if (count != 1)
            faults << QStringLiteral("edge %1->%2 runs %3 times")
                          .arg(edge.first)
                          .arg(edge.second)
                          .arg(count);
        if (directed.count({edge.second, edge.first}) == 0)
            faults << QStringLiteral("edge %1-%2 has one triangle only")
                          .arg(edge.first)
                          .arg(edge.second);
    }
    for (int v = 0; v < n; ++v) {
        if (!used[std::size_t(v)])
            faults << QStringLiteral("vertex %1 is in no triangle").arg(v);
    }
    return faults;
}

// The convex solid as the catalogue lists it (polygons, at zoom 1): its volume as the sum of the
// cones from the centre over its faces (area times plane distance over 3), its counts, and its
// shortest and longest edge.
struct CatalogueSolid
{
    // Valid for a solid with the origin inside, since each cone is counted as positive.
    double volume = 0.0;
    int vertices = 0;
    int faces = 0;
    // The triangles once every face carries a pyramid: a face with n corners gives n of them. A
    // cube has 6 * 4 = 24.
    int triangles = 0;
    double shortestEdge = 0.0;
    double longestEdge = 0.0;
};

const CatalogueSolid &catalogueSolid(int id)
{
    // Each solid is measured once per run. A reference handed out stays valid while others are
    // added, because a std::map does not move its elements.
    static std::map<int, CatalogueSolid> known;
    auto found = known.find(id);
    if (found != known.end())
        return found->second;
    auto state = std::make_unique<PolyState>();
    // At zoom 1 the vertices keep the catalogue's own units, so volume and edges can be compared
    // with a mesh, from which the viewer's zoom has been taken out.
    state->Zoom = 1.0;
    state->SelectedId = id;
    LoadSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"));
    CatalogueSolid solid;
    solid.vertices = state->VertexCount;
    solid.faces = state->FaceCount;
    // Starts above any real edge so that the first one replaces it; the longest edge starts at 0
    // for the same reason.
    solid.shortestEdge = 1e300;
    for (int f = 0; f < state->FaceCount; ++f) {
        const FaceText &face = state->Faces[f];
        const int n = face.size();
        Vec3 newell;
        Vec3 centre;
        for (int i = 0; i < n; ++i) {
            const Vec3 &p = state->Vertices[face.vertex(i)];
            const Vec3 &q = state->Vertices[face.vertex((i + 1) % n)];
            // The sum of p × q around a flat polygon is a vector along its normal, twice as long
            // as the polygon's area. On a cube face of edge 2 it has length 8, hence area 4.
            newell = plus(newell, cross(p, q));
            centre = plus(centre, p);
            solid.shortestEdge = std::min(solid.shortestEdge, norm(minus(q, p)));
            solid.longestEdge = std::max(solid.longestEdge, norm(minus(q, p)));
        }
        centre = times(centre, 1.0 / n);
        const double area = norm(newell) / 2.0;
        // Projects the mean of the corners on the normal. Any point of the plane would give the
        // same distance, and the absolute value makes the result independent of the face's
        // winding. For the cube of edge 2 the distance is 1, each cone 4 * 1 / 3, and six of them
        // make 8.
        const double distance = std::abs(dot(newell, centre)) / norm(newell);
        solid.volume += area * distance / 3.0;
        solid.triangles += n;
    }
    return known[id] = solid;
}

// --- readers for the three formats, independent of the writers ---

bool parseNumber(const QByteArray &token, double &out)
{
    const char *end = token.constData() + token.size();
    // std::from_chars pays no heed to the locale and expects a point. The token must be used up
    // completely: "0,5" stops at the comma after reading 0 and is refused, as is an empty token or
    // a value out of range.
    const auto result = std::from_chars(token.constData(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

bool parseInt(const QByteArray &token, int &out)
{
    const char *end = token.constData() + token.size();
    // Stops at the first character that is not a digit, so an index written as "3.0" is refused
    // and does not pass as 3.
    const auto result = std::from_chars(token.constData(), end, out);
    return result.ec == std::errc() && result.ptr == end;
}

QList<QByteArray> tokens(const QByteArray &line)
{
    QList<QByteArray> out;
    // simplified() reduces any run of white space to one blank. A blank line still splits into one
    // empty piece, which the test below drops, so callers see an empty list for it.
    for (const QByteArray &t : line.simplified().split(' ')) {
        if (!t.isEmpty())
            out << t;
    }
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened looks like an empty one. The OFF and STL readers refuse empty
    // input with a fault; for the other text files the tests notice the missing contents.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

struct ReadMesh;
ReadMesh failed(const QString &why);

// What a reader found in one file. The arrays marked with a format stay empty for the others;
// those that describe triangles run in parallel, one element for each triangle in file order. The
// rest may be used only if fault is empty.
struct ReadMesh
{
    std::vector<Vec3> vertices;
    std::vector<Corners> triangles;
    std::vector<Rgb> colours;                  // OFF
    std::vector<QByteArray> materials;         // OBJ: material of each triangle
    QByteArray materialFile;                   // OBJ: the mtllib name
    std::vector<QByteArray> materialSequence;  // OBJ: the usemtl lines in order
    std::vector<std::array<float, 3>> normals; // STL
    // The three corners of a triangle one after the other, nine floats. STL has no shared
    // vertices, so `vertices` and `triangles` stay empty for it.
    std::vector<std::array<float, 9>> corners; // STL
    std::vector<int> attributes;               // STL
    QByteArray header;                         // STL
    QString fault;
};

ReadMesh failed(const QString &why)
{
    // Begins with a new ReadMesh, so whatever was read before the fault is thrown away and no test
    // can go on with half a file.
    ReadMesh m;
    m.fault = why;
    return m;
}

QString latin(const QByteArray &bytes)
{
    // Latin-1 gives each byte a character, so a damaged line still shows up in the message instead
    // of failing to decode.
    return QString::fromLatin1(bytes);
}

ReadMesh readOff(const QByteArray &bytes)
{
    ReadMesh m;
    // A text that ends in a newline splits into one extra empty piece at the end. Its absence
    // means that the last line was not finished; it is removed before the lines are counted.
    QList<QByteArray> lines = bytes.split('\n');
    if (lines.isEmpty() || !lines.last().isEmpty())
        return failed("no newline at the end");
    lines.removeLast();
    if (lines.size() < 2 || lines[0] != "OFF")
        return failed("no OFF line");
    const QList<QByteArray> counts = tokens(lines[1]);
    int v = 0;
    int f = 0;
    int e = 0;
    // The third count, of edges, has to be 0 here, which is what this exporter is expected to
    // write.
    if (counts.size() != 3 || !parseInt(counts[0], v) || !parseInt(counts[1], f) ||
        !parseInt(counts[2], e) || e != 0)
        return failed("bad count line: " + latin(lines[1]));
    // The line count must match exactly, so blank or surplus lines are faults. A tetrahedron with
    // pyramids has 8 vertices and 12 triangles: 2 + 8 + 12 = 22 lines. This also keeps the loops
    // below within the list.
    if (lines.size() != 2 + v + f)
        return failed(QStringLiteral("%1 lines for %2 + %3").arg(lines.size()).arg(v).arg(f));
    for (int i = 0; i < v; ++i) {
        const QList<QByteArray> t = tokens(lines[2 + i]);
        Vec3 p;
        if (t.size() != 3 || !parseNumber(t[0], p.x) || !parseNumber(t[1], p.y) ||
            !parseNumber(t[2], p.z))
            return failed("bad vertex line: " + latin(lines[2 + i]));
        m.vertices.push_back(p);
    }
    for (int i = 0; i < f; ++i) {
        const QList<QByteArray> t = tokens(lines[2 + v + i]);
        int values[7] = {};
        // A face line is the corner count 3, three vertex numbers from 0 and three colour values,
        // all integers. The vertex numbers are not checked against v here; the tests compare them
        // with the mesh.
        bool ok = t.size() == 7;
        for (int k = 0; ok && k < 7; ++k)
            ok = parseInt(t[k], values[k]);
        if (!ok || values[0] != 3)
            return failed("bad face line: " + latin(lines[2 + v + i]));
        m.triangles.push_back({values[1], values[2], values[3]});
        m.colours.push_back({values[4], values[5], values[6]});
    }
    return m;
}

ReadMesh readObj(const QByteArray &bytes)
{
    ReadMesh m;
    // The material in force. A usemtl line applies to all faces after it until the next one, so
    // the value is kept from line to line.
    QByteArray material;
    for (const QByteArray &line : bytes.split('\n')) {
        const QList<QByteArray> t = tokens(line);
        if (t.isEmpty() || t[0].startsWith('#'))
            continue;
        if (t[0] == "mtllib" && t.size() == 2) {
            m.materialFile = t[1];
        } else if (t[0] == "v" && t.size() == 4) {
            Vec3 p;
            if (!parseNumber(t[1], p.x) || !parseNumber(t[2], p.y) || !parseNumber(t[3], p.z))
                return failed("bad vertex line: " + latin(line));
            m.vertices.push_back(p);
        } else if (t[0] == "usemtl" && t.size() == 2) {
            material = t[1];
            // Records repeats too, which is how roundTrip() can tell whether each material was
            // opened only once.
            m.materialSequence.push_back(material);
        } else if (t[0] == "f" && t.size() == 4) {
            Corners c;
            for (int k = 0; k < 3; ++k) {
                if (!parseInt(t[k + 1], c[std::size_t(k)]))
                    return failed("bad face line: " + latin(line));
                // OBJ counts vertices from 1, the mesh from 0: "f 1 2 3" becomes 0, 1, 2.
                c[std::size_t(k)] -= 1;
            }
            if (material.isEmpty())
                return failed("a face before any usemtl");
            m.triangles.push_back(c);
            m.materials.push_back(material);
        } else {
            // Anything the exporter is not expected to write is a fault, which keeps the reader
            // from passing over a statement it does not understand.
            return failed("unexpected line: " + latin(line));
        }
    }
    return m;
}

// The values of -1 mean "not given". No check accepts them: a missing Ks, d or illum differs from
// the value demanded in roundTrip(), and a missing Kd gives -255, which is no palette colour.
struct Material
{
    std::array<double, 3> ka{-1, -1, -1};
    std::array<double, 3> kd{-1, -1, -1};
    std::array<double, 3> ks{-1, -1, -1};
    double d = -1;
    int illum = -1;
};

std::map<QByteArray, Material> readMtl(const QByteArray &bytes, QString &fault)
{
    std::map<QByteArray, Material> out;
    // Points into the map. Adding further materials does not move the earlier ones, so the pointer
    // stays good until the next newmtl replaces it.
    Material *current = nullptr;
    for (const QByteArray &line : bytes.split('\n')) {
        const QList<QByteArray> t = tokens(line);
        if (t.isEmpty() || t[0].startsWith('#'))
            continue;
        if (t[0] == "newmtl" && t.size() == 2) {
            // A repeated name goes on with the existing entry, so the map alone would hide it.
            // Reading does not stop at a fault; the caller passes an empty string and looks at it
            // afterwards.
            if (out.count(t[1]) != 0)
                fault = "material named twice: " + latin(t[1]);
            current = &out[t[1]];
            continue;
        }
        // False before the first newmtl, so a property that belongs to no material ends in the
        // fault below and the null pointer is not followed.
        bool ok = current != nullptr;
        if (ok && (t[0] == "Ka" || t[0] == "Kd" || t[0] == "Ks") && t.size() == 4) {
            std::array<double, 3> &c =
                t[0] == "Ka" ? current->ka : (t[0] == "Kd" ? current->kd : current->ks);
            for (int k = 0; ok && k < 3; ++k)
                ok = parseNumber(t[k + 1], c[std::size_t(k)]);
        } else if (ok && t[0] == "d" && t.size() == 2) {
            ok = parseNumber(t[1], current->d);
        } else if (ok && t[0] == "illum" && t.size() == 2) {
            ok = parseInt(t[1], current->illum);
        } else {
            ok = false;
        }
        if (!ok)
            fault = "unexpected material line: " + latin(line);
    }
    return out;
}

quint32 le32(const uchar *p)
{
    // Puts the number together byte by byte, lowest first, so it does not depend on the machine's
    // byte order or on alignment. Each byte is widened before the shift; as a plain int the top
    // one could run into the sign bit.
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

float leFloat(const uchar *p)
{
    const quint32 bits = le32(p);
    float f;
    // Copies the bit pattern. Reading the integer through a float pointer would break the aliasing
    // rules, and a conversion would change the value.
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

ReadMesh readStl(const QByteArray &bytes)
{
    ReadMesh m;
    // 80 bytes of header and 4 for the count. Anything shorter has to be refused before the count
    // is read.
    if (bytes.size() < 84)
        return failed("shorter than a header");
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    m.header = bytes.left(80);
    const quint32 count = le32(p + 80);
    // Each triangle takes 50 bytes, so 12 of them make 84 + 600 = 684. Computed in 64 bits,
    // because a damaged count could overflow 32 bits and match by chance. After this test every
    // record lies inside the data.
    if (qsizetype(84 + 50 * qint64(count)) != bytes.size())
        return failed(QStringLiteral("%1 bytes for %2 triangles").arg(bytes.size()).arg(count));
    for (quint32 i = 0; i < count; ++i) {
        // A record holds the normal in bytes 0 to 11, the three corners in 12 to 47 and a two-byte
        // attribute in 48 and 49.
        const uchar *r = p + 84 + 50 * i;
        std::array<float, 3> normal;
        std::array<float, 9> corners;
        for (int k = 0; k < 3; ++k)
            normal[std::size_t(k)] = leFloat(r + 4 * k);
        for (int k = 0; k < 9; ++k)
            corners[std::size_t(k)] = leFloat(r + 12 + 4 * k);
        m.normals.push_back(normal);
        m.corners.push_back(corners);
        m.attributes.push_back(int(r[48]) | int(r[49]) << 8);
    }
    return m;
}

// --- failing on purpose: another user, a tiny disk (isolation.h) ---

QString listing(const QString &folder)
{
    // Hidden and system entries are included so that a leftover temporary file shows even if its
    // name starts with a dot. Sorting by name makes two listings comparable as strings.
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                   QDir::Name)
        .join(QLatin1Char(','));
}

QString contentOf(const QString &path)
{
    // The marker tells a missing file, or a folder of that name, from a file that exists but is
    // empty.
    if (!QFileInfo(path).isFile())
        return QStringLiteral("<keine Datei>");
    return QString::fromLatin1(readAll(path));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Must not contain a newline: writeFailures() sends it through a text that is split into lines
// again.
const QByteArray OldContent = "alter Inhalt";

} // namespace

class TestMeshExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void surface_data();
    void surface();
    void textbookVolumes_data();
    void textbookVolumes();
    void pictureAxes_data();
    void pictureAxes();
    void roundTrip_data();
    void roundTrip();
    void admesh_data();
    void admesh();
    void germanLocale();
    void suffixes_data();
    void suffixes();
    void pictureSuffixes_data();
    void pictureSuffixes();
    void formatTablesAgree();
    void germanLists_data();
    void germanLists();
    void writeFailures_data();
    void writeFailures();
    void replacesCompletely();
    void exportRefused_data();
    void exportRefused();
    void nothingLoaded();

private:
    // Selects a solid, builds it with pyramids of the given height in percent and turns it if an
    // angle is given. The result is the one state of m_viewer, so the next build() overwrites what
    // an earlier reference shows.
    PolyState &build(int id, int percent, double a = 0, double b = 0, double c = 0)
    {
        PolyState &s = m_viewer.state();
        s.SelectedId = id;
        // Set back each time, because the viewer is shared and an earlier test may have left it
        // zoomed.
        s.Zoom = StartZoom;
        FakeHost host(s, percent);
        m_viewer.rebuild(host);
        if (a != 0 || b != 0 || c != 0)
            m_viewer.rotate(a, b, c);
        return s;
    }

    // Shared by the tests so that the catalogue is loaded once. Each test brings it into a known
    // state through build().
    Viewer m_viewer;
};

void TestMeshExport::initTestCase()
{
    // Qt Test runs this slot before the others. Without the catalogue build() would have no solids
    // to choose from.
    m_viewer.loadCatalogue();
}

void TestMeshExport::surface_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    // The command line allows -99 .. 1000; the window swings between -50 and 200.
    for (const OfferedSolid &solid : OfferedSolids) {
        // The volume grows by the factor 1 + percent / 100, so the heights cover 0.01 at -99 %
        // through 1 at 0 % to 11 at 1000 %. Negative heights point the pyramids inwards.
        for (int percent : {50, 0, -50, -99, 200, 1000})
            QTest::addRow("%s %d %%", solid.name, percent) << solid.id << percent;
    }
}

void TestMeshExport::surface()
{
    QFETCH(int, id);
    QFETCH(int, percent);
    const CatalogueSolid &solid = catalogueSolid(id);
    // Turning and zooming must not change the shape of the exported mesh; scale is the only thing
    // here that may change its size. Each pose therefore meets the same expectations.
    const struct
    {
        const char *name;
        bool heightAfterwards; // built at 50 %, then moved by a height change
        double a, b, c;
        int turns;
        int zoomSteps;
        double scale;
    } poses[] = {
        {"start orientation", false, 0, 0, 0, 0, 0, 1.0},
        {"turned, enlarged, height changed afterwards", true, 37, -113, 71.5, 1, 3, 2.5},
        {"turned twice, shrunk", false, -200, 45, 10, 2, -5, 0.01},
    };
    for (const auto &pose : poses) {
        // For the second pose the height is not yet the one under test; it follows at the end,
        // after the turn and the zoom.
        PolyState &s = build(id, pose.heightAfterwards ? 50 : percent);
        for (int t = 0; t < pose.turns; ++t)
            m_viewer.rotate(pose.a, pose.b, pose.c);
        for (int z = 0; z < pose.zoomSteps; ++z)
            m_viewer.zoomIn();
        for (int z = 0; z > pose.zoomSteps; --z)
            m_viewer.zoomOut();
        // Puts the tips on faces that are already turned and enlarged. For the rows at 50 % the
        // height is the one already built, and the call must report success all the same.
        if (pose.heightAfterwards)
            QVERIFY(m_viewer.changePyramidHeight(percent));

        const Mesh mesh = SolidMesh(s, pose.scale);
        const QStringList faults = surfaceFaults(mesh.vertices, cornersOf(mesh));
        QVERIFY2(faults.isEmpty(), qPrintable(pose.name + (": " + faults.join("; "))));
        // After the rebuild FaceCount means the pyramid triangles, not the faces listed in the
        // catalogue.
        QCOMPARE(int(mesh.triangles.size()), s.FaceCount);
        QCOMPARE(int(mesh.triangles.size()), solid.triangles);
        // The catalogue's corners plus one tip for each face: a cube has 8 + 6 = 14. A vertex
        // written once for every triangle that uses it would give far more.
        QCOMPARE(int(mesh.vertices.size()), solid.vertices + solid.faces);
        for (const MeshTriangle &t : mesh.triangles)
            QVERIFY(t.color >= 1 && t.color <= 18);

        // Each cone over a face grows in proportion to its height, and lengths enter with the
        // third power. A cube of volume 8 at 50 % and scale 2.5 must enclose 1.5 * 8 * 15.625 =
        // 187.5. The viewer's zoom does not appear.
        const double expected = (1.0 + percent / 100.0) * solid.volume * std::pow(pose.scale, 3);
        const double volume = enclosedVolume(mesh.vertices, cornersOf(mesh));
        // Relative to the expected volume, so the limit is as strict at scale 0.01 as at 2.5. An
        // inside-out mesh has a negative volume and fails here.
        QVERIFY2(std::abs(volume - expected) <= 1e-12 * expected,
                 qPrintable(QStringLiteral("%1: volume %2, expected %3")
                                .arg(pose.name)
                                .arg(volume, 0, 'g', 17)
                                .arg(expected, 0, 'g', 17)));
    }
}

void TestMeshExport::textbookVolumes_data()
{
    // Volume of the uniform solid with edge 1; the catalogue's edge is measured.
    QTest::addColumn<int>("id");
    // Multiplied by the cube of the measured edge in the test. The octahedron with edge 2 gives
    // sqrt 2 / 3 * 8, about 3.771.
    QTest::addColumn<double>("unitVolume");
    const double r2 = std::sqrt(2.0);
    const double r3 = std::sqrt(3.0);
    const double r5 = std::sqrt(5.0);
    QTest::newRow("Tetraeder (edge 2 sqrt 2: 8/3)") << 1 << r2 / 12;
    QTest::newRow("Hexaeder (edge 2: 8)") << 2 << 1.0;
    QTest::newRow("Oktaeder (edge 2: 8 sqrt 2 / 3)") << 3 << r2 / 3;
    QTest::newRow("Ikosaeder") << 4 << 5 * (3 + r5) / 12;
    QTest::newRow("Pentagondodekaeder") << 5 << (15 + 7 * r5) / 4;
    QTest::newRow("Kuboktaeder") << 4001 << 5 * r2 / 3;
    QTest::newRow("Ikosidodekaeder") << 4002 << (45 + 17 * r5) / 6;
    QTest::newRow("Rhombenkuboktaeder") << 4004 << (12 + 10 * r2) / 3;
    QTest::newRow("Ikosidodekaederstumpf") << 4008 << 95 + 50 * r5;
    QTest::newRow("Kuboktaederstumpf") << 4009 << 22 + 14 * r2;
    QTest::newRow("Hexaederstumpf") << 4010 << (21 + 14 * r2) / 3;
    QTest::newRow("Oktaederstumpf") << 4011 << 8 * r2;
    QTest::newRow("Tetraederstumpf") << 4012 << 23 * r2 / 12;
    QTest::newRow("Rhombendodekaeder") << 4018 << 16 * r3 / 9;
}

// Anchors the cone volumes used above, and the mesh of the bare solid (pyramids at 0 %, and the
// catalogue's polygons before any pyramid, cut into fans), to values from outside the program.
void TestMeshExport::textbookVolumes()
{
    QFETCH(int, id);
    QFETCH(double, unitVolume);
    const CatalogueSolid &solid = catalogueSolid(id);
    // The catalogue's rounding moves edges and volumes by up to 3e-7 in the worst solid.
    const double rounding = 2e-6;
    // The formulas hold only if all edges are equal, so that is checked first; after it the
    // shortest edge can stand for all of them.
    QVERIFY(std::abs(solid.longestEdge - solid.shortestEdge) <= rounding * solid.shortestEdge);
    // Cubing the edge triples its relative error, so a deviation of 3e-7 becomes about 9e-7, still
    // inside the limit of 2e-6.
    const double textbook = unitVolume * std::pow(solid.shortestEdge, 3);
    QVERIFY2(std::abs(solid.volume - textbook) <= rounding * textbook,
             qPrintable(QStringLiteral("cones %1, textbook %2").arg(solid.volume).arg(textbook)));

    // At 0 % the tips lie in the face planes, so the pyramids add triangles but no volume. The
    // turn makes sure that the result does not depend on the start orientation.
    const Mesh flat = SolidMesh(build(id, 0, 10, 20, 30));
    QVERIFY(std::abs(enclosedVolume(flat.vertices, cornersOf(flat)) - textbook) <=
            rounding * textbook);

    // A state straight from LoadSolid(), without the step that raises pyramids, so its faces are
    // still polygons with three or more corners.
    auto bare = std::make_unique<PolyState>();
    bare->Zoom = 1.0;
    bare->SelectedId = id;
    LoadSolid(*bare, shippedLines("mpoly1"), shippedLines("mpoly2"));
    const Mesh fans = SolidMesh(*bare, 3.0);
    const QStringList faults = surfaceFaults(fans.vertices, cornersOf(fans));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    // A fan cuts a polygon of n corners into n - 2 triangles, two fewer than a pyramid has. For
    // the cube that is 24 - 2 * 6 = 12.
    QCOMPARE(int(fans.triangles.size()), solid.triangles - 2 * solid.faces);
    // Scale 3 makes the volume 3 * 3 * 3 = 27 times as large, and the allowed error with it.
    QVERIFY(std::abs(enclosedVolume(fans.vertices, cornersOf(fans)) - 27 * textbook) <=
            27 * rounding * textbook);
}

void TestMeshExport::pictureAxes_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("c");
    QTest::newRow("Hexaeder 0 %, start") << 2 << 0 << 0.0 << 0.0 << 0.0;
    QTest::newRow("Tetraeder 50 %, turned") << 1 << 50 << 30.0 << -20.0 << 65.0;
    QTest::newRow("Ikosidodekaederstumpf 50 %, turned") << 4008 << 50 << 10.0 << 20.0 << 30.0;
    QTest::newRow("Oktaeder -50 %, turned") << 3 << -50 << -75.0 << 12.0 << 140.0;
}

// The exported file seen from +z with y up is the picture: every vertex lands on its pixel, the
// triangle painted last (nearest the viewer) is the one nearest +z, the one painted first the
// farthest, and the picture shows the file's colour inside the nearest triangle.
void TestMeshExport::pictureAxes()
{
    QFETCH(int, id);
    QFETCH(int, percent);
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, c);
    PolyState &s = build(id, percent, a, b, c);
    m_viewer.zoomIn(); // pixels are no longer catalogue units times 150
    // Width and height differ, so an exchange of the two axes would not go unnoticed.
    const QSize area(694, 690);
    const QImage picture =
        m_viewer.compose({area, area, DrawingMode::ColouredFaces, s.FaceCount}).image();

    QTemporaryDir dir;
    const QString path = dir.filePath("bild.off");
    QCOMPARE(ExportModel(s, path, ModelFormat::Off), QString());
    const ReadMesh file = readOff(readAll(path));
    QVERIFY2(file.fault.isEmpty(), qPrintable(file.fault));
    QCOMPARE(int(file.vertices.size()), s.VertexCount);
    QCOMPARE(int(file.triangles.size()), s.FaceCount);

    // The file holds coordinates free of the zoom. Multiplying by it gives distances in pixels
    // from the centre of the picture.
    const double zoom = s.Zoom;
    for (int i = 0; i < s.VertexCount; ++i) {
        const QPoint pixel = VertexPixel(s.Vertices[i], s.CenterX, s.CenterY);
        const Vec3 &v = file.vertices[std::size_t(i)];
        // A pixel is the rounded position and may be off by half a pixel; the small addition
        // covers the floating-point error of the comparison.
        QVERIFY(std::abs(v.x * zoom - (pixel.x() - s.CenterX)) <= 0.5 + 1e-9);
        // Picture rows count downwards while y in the file points up, so the difference is taken
        // the other way round. A mirrored export would fail here.
        QVERIFY(std::abs(v.y * zoom - (s.CenterY - pixel.y())) <= 0.5 + 1e-9);
    }

    std::vector<double> depth(std::size_t(s.FaceCount));
    std::vector<int> order(std::size_t(s.FaceCount));
    for (int k = 0; k < s.FaceCount; ++k)
        depth[std::size_t(k)] = s.FaceInfo[k].Center.z;
    // Gives the painting order, farthest triangle first, from the same centres the viewer keeps.
    // The test below then measures the order against the file's own coordinates.
    DepthOrder(depth.data(), s.FaceCount, order.data());
    // Worked out from the file and not from FaceInfo, so it really is the exported geometry that
    // has to agree with the picture.
    auto centroid = [&](int j) {
        const Corners &t = file.triangles[std::size_t(j)];
        return times(plus(plus(file.vertices[std::size_t(t[0])], file.vertices[std::size_t(t[1])]),
                          file.vertices[std::size_t(t[2])]),
                     1.0 / 3.0);
    };
    double nearest = -1e300;
    double farthest = 1e300;
    for (int j = 0; j < s.FaceCount; ++j) {
        nearest = std::max(nearest, centroid(j).z);
        farthest = std::min(farthest, centroid(j).z);
    }
    const int last = order.back();
    // Compares depths, not triangle numbers, because several triangles may be equally near and any
    // one of them may be painted last.
    QVERIFY(std::abs(centroid(last).z - nearest) <= 1e-12);
    QVERIFY(std::abs(centroid(order.front()).z - farthest) <= 1e-12);

    // The triangle's inscribed circle in pixels keeps the sample off its outline.
    const Corners &t = file.triangles[std::size_t(last)];
    Vec3 corner[3];
    for (int k = 0; k < 3; ++k) {
        const Vec3 &v = file.vertices[std::size_t(t[std::size_t(k)])];
        // Drops z: what counts is the outline of the triangle as it appears in the picture.
        corner[k] = {v.x * zoom, v.y * zoom, 0.0};
    }
    const double twiceArea = norm(cross(minus(corner[1], corner[0]), minus(corner[2], corner[0])));
    const double perimeter = norm(minus(corner[1], corner[0])) + norm(minus(corner[2], corner[1])) +
                             norm(minus(corner[0], corner[2]));
    // Twice the area divided by the perimeter is the radius of the inscribed circle. With at least
    // 3 pixels the centroid lies more than 2 pixels from each side, since no side is longer than
    // half the perimeter. Rounding to a pixel cannot reach the outline.
    QVERIFY(twiceArea / perimeter >= 3.0);
    const Vec3 middle = centroid(last);
    // Nothing is painted after this triangle, so the pixel at its centroid has to show its colour
    // unchanged. This ties the colour written to the file to the one the viewer sees.
    const QRgb seen = picture.pixel(int(std::lround(s.CenterX + middle.x * zoom)),
                                    int(std::lround(s.CenterY - middle.y * zoom)));
    QCOMPARE((Rgb{qRed(seen), qGreen(seen), qBlue(seen)}), file.colours[std::size_t(last)]);
}

void TestMeshExport::roundTrip_data()
{
    QTest::addColumn<int>("format");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("scale");
    // The format goes through the table as a plain int, which needs no metatype of its own, and is
    // turned back into the enumeration in the test.
    const struct
    {
        const char *name;
        ModelFormat format;
    } formats[] = {{"OFF", ModelFormat::Off}, {"OBJ", ModelFormat::Obj}, {"STL", ModelFormat::Stl}};
    for (const auto &f : formats) {
        QTest::addRow("%s Tetraeder 50 %%", f.name) << int(f.format) << 1 << 50 << 1.0;
        QTest::addRow("%s Ikosidodekaederstumpf -99 %%, scale 0.5", f.name)
            << int(f.format) << 4008 << -99 << 0.5;
        QTest::addRow("%s Hexaeder 1000 %%, scale 3", f.name) << int(f.format) << 2 << 1000 << 3.0;
        QTest::addRow("%s Abgeschrägtes Dodekaeder 0 %%, scale 25.4", f.name)
            << int(f.format) << 4006 << 0 << 25.4;
    }
}

// What a reader gets back from each file is the mesh: the same numbers, triangles and colours,
// and for STL the floats, the right-hand normals and a header naming the program and the solid.
void TestMeshExport::roundTrip()
{
    QFETCH(int, format);
    QFETCH(int, id);
    QFETCH(int, percent);
    QFETCH(double, scale);
    PolyState &s = build(id, percent, 17, 29, -41);
    const Mesh mesh = SolidMesh(s, scale);
    QTemporaryDir dir;
    // Indexed by the numeric value of ModelFormat, so the order here has to stay that of the
    // enumerators Off, Obj, Stl.
    const char *suffix[] = {"off", "obj", "stl"};
    const QString path = dir.filePath(QStringLiteral("modell.") + suffix[format]);
    // An empty text means success; otherwise the comparison shows the message the user would have
    // got.
    QCOMPARE(ExportModel(s, path, ModelFormat(format), scale), QString());
    const QByteArray bytes = readAll(path);

    if (ModelFormat(format) == ModelFormat::Stl) {
        const ReadMesh file = readStl(bytes);
        QVERIFY2(file.fault.isEmpty(), qPrintable(file.fault));
        QVERIFY(file.header.startsWith("Kantora: "));
        const QString solidName = QString::fromUtf8(
            std::find_if(OfferedSolids.begin(), OfferedSolids.end(), [id](const OfferedSolid &o) {
                // Looks the name up by id. The result is used without comparing it with end(), so
                // an id in the table must belong to an offered solid.
                return o.id == id;
            })->name);
        QVERIFY(QString::fromUtf8(file.header).contains(solidName));
        QCOMPARE(file.corners.size(), mesh.triangles.size());
        double floatVolume = 0.0;
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
            Vec3 p[3];
            for (int k = 0; k < 3; ++k) {
                const Vec3 &v =
                    mesh.vertices[std::size_t(mesh.triangles[i].corners[std::size_t(k)])];
                const float *f = file.corners[i].data() + 3 * k;
                // STL stores single precision, so each coordinate has to equal the double rounded
                // to float, exactly and in the mesh's own order of triangles and corners.
                QVERIFY(f[0] == float(v.x) && f[1] == float(v.y) && f[2] == float(v.z));
                // The expected normal is worked out from the stored floats, since these are the
                // corners that another program reading the file will see.
                p[k] = {f[0], f[1], f[2]};
            }
            // For corners that run anticlockwise seen from outside, this product points outwards.
            // Its direction therefore tests the order of the corners as well as the stored normal.
            Vec3 n = cross(minus(p[1], p[0]), minus(p[2], p[0]));
            n = times(n, 1.0 / norm(n));
            const std::array<float, 3> &stored = file.normals[i];
            QVERIFY2(std::abs(stored[0] - n.x) <= 1e-6 && std::abs(stored[1] - n.y) <= 1e-6 &&
                         std::abs(stored[2] - n.z) <= 1e-6,
                     qPrintable(QStringLiteral("normal of triangle %1").arg(i)));
            // The sum of the corners points from the centre to the middle of the triangle. This
            // holds for inward pyramids as well, whose sides still face away from the centre.
            QVERIFY(dot(n, plus(plus(p[0], p[1]), p[2])) > 0.0); // away from the centre
            QCOMPARE(file.attributes[i], 0);
            floatVolume += dot(p[0], cross(p[1], p[2])) / 6.0;
        }
        // The floats keep the volume to their precision; every cone from the centre counts
        // positive, so nothing cancels.
        const double volume = enclosedVolume(mesh.vertices, cornersOf(mesh));
        QVERIFY(std::abs(floatVolume - volume) <= 1e-6 * volume);
        return;
    }

    const ReadMesh file = ModelFormat(format) == ModelFormat::Off ? readOff(bytes) : readObj(bytes);
    QVERIFY2(file.fault.isEmpty(), qPrintable(file.fault));
    QCOMPARE(file.vertices.size(), mesh.vertices.size());
    // Exact equality, also after the turn and an uneven scale: the text must carry enough digits
    // to give back each double bit for bit.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        QVERIFY2(sameVec(file.vertices[i], mesh.vertices[i]),
                 qPrintable(QStringLiteral("vertex %1").arg(i)));

    if (ModelFormat(format) == ModelFormat::Off) {
        QCOMPARE(file.triangles.size(), mesh.triangles.size());
        for (std::size_t i = 0; i < mesh.triangles.size(); ++i) {
            // OFF keeps the order of the mesh, so triangles and colours are compared one by one.
            // OBJ groups by colour and needs the comparison without order further down.
            QCOMPARE(file.triangles[i], mesh.triangles[i].corners);
            QCOMPARE(file.colours[i], paletteRgb(mesh.triangles[i].color));
        }
        return;
    }

    // The bare name, without the temporary folder, so that the two files can be moved together.
    QCOMPARE(file.materialFile, QByteArray("modell.mtl"));
    QString fault;
    const std::map<QByteArray, Material> materials =
        readMtl(readAll(dir.filePath("modell.mtl")), fault);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The whole palette is expected in the file, even the colours that this solid does not use.
    QCOMPARE(int(materials.size()), 18);
    std::set<Rgb> colours;
    for (const auto &[name, m] : materials) {
        QCOMPARE(m.ka, m.kd);
        QCOMPARE(m.ks, (std::array<double, 3>{0, 0, 0}));
        QCOMPARE(m.d, 1.0);
        QCOMPARE(m.illum, 1);
        // The file gives colours from 0 to 1. Multiplying by 255 and rounding leads back to the
        // byte: 128 is written as about 0.502 and comes back as 128.
        colours.insert({int(std::lround(m.kd[0] * 255)), int(std::lround(m.kd[1] * 255)),
                        int(std::lround(m.kd[2] * 255))});
    }
    std::set<Rgb> palette;
    for (int color = 1; color <= 18; ++color)
        palette.insert(paletteRgb(color));
    QCOMPARE(colours, palette);

    // Grouped by material: each usemtl once.
    QCOMPARE(
        std::set<QByteArray>(file.materialSequence.begin(), file.materialSequence.end()).size(),
        file.materialSequence.size());
    using Row = std::array<int, 6>;
    // Each row holds three corners and the colour. A multiset ignores the order of the triangles
    // but counts repeats. The corners are not sorted, so a triangle wound the wrong way, or
    // starting at another corner, counts as different.
    std::multiset<Row> expected;
    std::multiset<Row> read;
    for (const MeshTriangle &t : mesh.triangles) {
        const Rgb rgb = paletteRgb(t.color);
        expected.insert({t.corners[0], t.corners[1], t.corners[2], rgb[0], rgb[1], rgb[2]});
    }
    for (std::size_t i = 0; i < file.triangles.size(); ++i) {
        const auto m = materials.find(file.materials[i]);
        // A face may name a material that the .mtl does not define; this has to be caught before
        // the iterator is used.
        QVERIFY2(m != materials.end(), file.materials[i].constData());
        const Corners &t = file.triangles[i];
        read.insert({t[0], t[1], t[2], int(std::lround(m->second.kd[0] * 255)),
                     int(std::lround(m->second.kd[1] * 255)),
                     int(std::lround(m->second.kd[2] * 255))});
    }
    QVERIFY(read == expected);
}

void TestMeshExport::admesh_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    QTest::addColumn<double>("scale");
    QTest::newRow("Tetraeder 50 %") << 1 << 50 << 1.0;
    QTest::newRow("Hexaeder 0 %") << 2 << 0 << 1.0;
    QTest::newRow("Ikosidodekaederstumpf 50 %") << 4008 << 50 << 1.0;
    QTest::newRow("Ikosidodekaederstumpf -99 %, inwards") << 4008 << -99 << 10.0;
    QTest::newRow("Abgeschrägtes Dodekaeder -50 %, inwards") << 4006 << -50 << 1.0;
    QTest::newRow("Pentagondodekaeder 1000 %") << 5 << 1000 << 1.0;
    QTest::newRow("Pentagon-60-Flächner 200 %, scale 20") << 4024 << 200 << 20.0;
}

// The standard STL checker finds one part, nothing to repair, and the volume the solid has.
void TestMeshExport::admesh()
{
    QFETCH(int, id);
    QFETCH(int, percent);
    QFETCH(double, scale);
    // An outside judge that shares no code with the exporter or with the readers above. Where it
    // is not installed the test is skipped, not failed.
    const QString admesh = QStandardPaths::findExecutable("admesh");
    if (admesh.isEmpty())
        QSKIP("admesh is not installed (apt-get install admesh)");
    PolyState &s = build(id, percent, 17, 29, -41);
    QTemporaryDir dir;
    const QString path = dir.filePath("modell.stl");
    QCOMPARE(ExportModel(s, path, ModelFormat::Stl, scale), QString());

    QProcess process;
    process.start(admesh, {path});
    // False as well if the program could not be started; the limit of a minute keeps a hanging
    // process from blocking the run.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    const QString report = QString::fromUtf8(process.readAllStandardOutput());
    // Takes the first number after "label :" in the report. A label that is not found gives
    // "missing", which matches none of the expected numbers, so a changed report fails instead of
    // passing unnoticed.
    auto field = [&report](const char *label) {
        const QRegularExpression re(
            QStringLiteral("%1\\s*:\\s*([-+0-9.eE]+)").arg(QRegularExpression::escape(label)));
        const QRegularExpressionMatch match = re.match(report);
        return match.hasMatch() ? match.captured(1) : QStringLiteral("missing");
    };
    QCOMPARE(field("Number of facets"), QString::number(s.FaceCount));
    // A surface that falls apart into separate shells would be counted as several parts.
    QCOMPARE(field("Number of parts"), QStringLiteral("1"));
    // Each of these counts a defect that was found or repaired. All have to be 0, since a repair
    // would mean that the exported file was not clean; on a failure the full report is shown.
    for (const char *label :
         {"Total disconnected facets", "Degenerate facets", "Edges fixed", "Facets removed",
          "Facets added", "Facets reversed", "Backwards edges", "Normals fixed"})
        QVERIFY2(field(label) == QLatin1String("0"), qPrintable(report));
    // admesh sums in float the cones from a vertex on the surface, not from the centre; its
    // rounding grows with the unsigned sum of those cones, which inward pyramids make large.
    const Mesh mesh = SolidMesh(s, scale);
    // A corner of the surface itself, as in the sum whose rounding is estimated here. Seen from
    // there some cones count negative, and their absolute sum can be much larger than the volume.
    const Vec3 &reference = mesh.vertices[std::size_t(mesh.triangles[0].corners[0])];
    double unsignedSum = 0.0;
    for (const MeshTriangle &t : mesh.triangles) {
        const Vec3 a = minus(mesh.vertices[std::size_t(t.corners[0])], reference);
        const Vec3 b = minus(mesh.vertices[std::size_t(t.corners[1])], reference);
        const Vec3 c = minus(mesh.vertices[std::size_t(t.corners[2])], reference);
        unsignedSum += std::abs(dot(a, cross(b, c))) / 6.0;
    }
    const double expected =
        (1.0 + percent / 100.0) * catalogueSolid(id).volume * std::pow(scale, 3);
    // A missing field turns into 0 here, which lies far from the expected volume and fails the
    // comparison.
    const double volume = field("Volume").toDouble();
    // admesh prints six decimals.
    QVERIFY2(std::abs(volume - expected) <= 16 * FLT_EPSILON * unsignedSum + 1e-6,
             qPrintable(QStringLiteral("admesh %1, expected %2").arg(volume).arg(expected)));
}

// Under a German locale, where the C library and QLocale write "," as the decimal point, every
// number in the text formats still reads back exactly with ".".
void TestMeshExport::germanLocale()
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    // Copied at once, because the pointer from setlocale() may be overwritten by the next call,
    // which follows directly.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 is not installed (the README's set-up generates it)");
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Works through its destructor, since a failing macro returns from the middle of the test.
    // Otherwise the later tests would run with a decimal comma. It is created only after the
    // locale has really been changed.
    struct Restore
    {
        std::string locale;
        ~Restore()
        {
            std::setlocale(LC_ALL, locale.c_str());
            QLocale::setDefault(QLocale::c());
        }
    } restore{saved};
    char probe[16];
    // Makes sure that the comma is in force in the C library, and the next check does so for Qt.
    // Without this the test could pass under a locale that changes nothing.
    std::snprintf(probe, sizeof probe, "%.1f", 1.5);
    QCOMPARE(QByteArray(probe), QByteArray("1,5"));
    QCOMPARE(QLocale().toString(1.5), QStringLiteral("1,5"));

    PolyState &s = build(4008, 50, 17, 29, -41);
    const Mesh mesh = SolidMesh(s, 0.5);
    QTemporaryDir dir;
    QCOMPARE(ExportModel(s, dir.filePath("modell.off"), ModelFormat::Off, 0.5), QString());
    QCOMPARE(ExportModel(s, dir.filePath("modell.obj"), ModelFormat::Obj, 0.5), QString());

    // Accepts -12, 0.5 and 1.5e-07. A decimal comma, a thousands separator or a leading plus sign
    // does not match.
    const QRegularExpression number(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?(e[-+][0-9]+)?$"));
    for (const char *name : {"modell.off", "modell.obj", "modell.mtl"}) {
        const QByteArray text = readAll(dir.filePath(name));
        QVERIFY(!text.isEmpty());
        for (const QByteArray &line : text.split('\n')) {
            const QList<QByteArray> t = tokens(line);
            if (t.isEmpty() || t[0].startsWith('#') || t[0] == "OFF" || t[0] == "mtllib" ||
                t[0] == "usemtl" || t[0] == "newmtl")
                continue;
            // Lines such as "v", "f" or "Kd" begin with a keyword, which is left out; the lines of
            // an OFF file consist of numbers from the first token on.
            const bool keyword = std::isalpha(uchar(t[0].front())) != 0;
            for (qsizetype k = keyword ? 1 : 0; k < t.size(); ++k)
                QVERIFY2(number.match(QString::fromLatin1(t[k])).hasMatch(),
                         qPrintable(QString::fromLatin1(name) + ": " + QString::fromLatin1(line)));
        }
        // The scale stands in a comment line, which the loop above passes over, so its decimal
        // point is looked for separately.
        if (QByteArray(name) == "modell.obj")
            QVERIFY(text.contains("Maßstab 0.5"));
    }
    const ReadMesh off = readOff(readAll(dir.filePath("modell.off")));
    QVERIFY2(off.fault.isEmpty(), qPrintable(off.fault));
    QCOMPARE(off.vertices.size(), mesh.vertices.size());
    // The pattern only proves the form of the numbers. This proves their values: no digit is lost
    // under the German locale.
    for (std::size_t i = 0; i < mesh.vertices.size(); ++i)
        QVERIFY(sameVec(off.vertices[i], mesh.vertices[i]));
}

void TestMeshExport::suffixes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format"); // -1: none
    QTest::newRow("off") << "/tmp/a.off" << int(ModelFormat::Off);
    QTest::newRow("OBJ in capitals") << "Modell.OBJ" << int(ModelFormat::Obj);
    QTest::newRow("Stl mixed, dotted name") << "mein.modell.Stl" << int(ModelFormat::Stl);
    QTest::newRow("picture") << "bild.png" << -1;
    QTest::newRow("model suffix not last") << "modell.stl.bak" << -1;
    QTest::newRow("no dot") << "stl" << -1;
    // The suffix has to come from the file name, not from the last dot in the whole path.
    QTest::newRow("folder with the suffix") << "/tmp/x.obj/modell" << -1;
    QTest::newRow("material file") << "modell.mtl" << -1;
}

void TestMeshExport::suffixes()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    const std::optional<ModelFormat> found = ModelFormatFromSuffix(path);
    // An empty optional is mapped to -1, a value that none of the formats in the table has.
    QCOMPARE(found ? int(*found) : -1, format);
}

void TestMeshExport::pictureSuffixes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("format"); // -1: none
    QTest::newRow("png") << "/tmp/bild.png" << int(PictureFormat::Png);
    QTest::newRow("SVG in capitals") << "Bild.SVG" << int(PictureFormat::Svg);
    QTest::newRow("dotted name") << "mein.bild.Png" << int(PictureFormat::Png);
    QTest::newRow("model") << "modell.off" << -1;
    QTest::newRow("picture suffix not last") << "bild.svg.bak" << -1;
    QTest::newRow("folder with the suffix") << "/tmp/x.png/bild" << -1;
}

void TestMeshExport::pictureSuffixes()
{
    QFETCH(QString, path);
    QFETCH(int, format);
    // Returns a row of the table or null, so the pointer is tested before its format is read.
    const PictureFormatRow *found = PictureFormatFromSuffix(path);
    QCOMPARE(found ? int(found->format) : -1, format);
}

// Each dialog filter names its own row's suffix, the dialog adds that suffix to a bare name,
// and no suffix could mean two formats.
void TestMeshExport::formatTablesAgree()
{
    // Filled from both tables, so a suffix used by a picture format and a model format is found as
    // well as a repeat within one table.
    QStringList seen;
    const auto check = [&seen](const char *suffix, const char *filter) {
        const QString name = QLatin1String(suffix);
        QVERIFY2(!seen.contains(name), suffix);
        seen.append(name);
        QVERIFY2(QString::fromUtf8(filter).endsWith(QStringLiteral("(*.") + name + ')'), filter);
        // The lookup also accepts names in capitals, and the tables are expected to hold the
        // lower-case form alone.
        QCOMPARE(name, name.toLower());
    };
    for (const PictureFormatRow &row : PictureFormats) {
        check(row.suffix, row.filter);
        QVERIFY(row.write);
        // Compares addresses: the lookup has to return this very row, not one that looks the same.
        // The loop variable must therefore stay a reference.
        QCOMPARE(PictureFormatFromSuffix(QStringLiteral("a.") + row.suffix), &row);
    }
    for (const ModelFormatRow &row : ModelFormats) {
        check(row.suffix, row.filter);
        QVERIFY(row.write);
        QCOMPARE(&ModelFormatRowOf(row.format), &row);
        QCOMPARE(ModelFormatRowFromSuffix(QStringLiteral("a.") + row.suffix), &row);
    }
    // The lists of suffixes shown to the user must cover all the rows checked above, no more and
    // no fewer.
    QCOMPARE(PictureSuffixes().size() + ModelSuffixes().size(), seen.size());
}

void TestMeshExport::germanLists_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QStringList() << QString();
    QTest::newRow("one") << QStringList{".png"} << ".png";
    QTest::newRow("two") << QStringList{".png", ".svg"} << ".png oder .svg";
    // The items are joined by commas except the last, which follows the given word without a comma
    // before it.
    QTest::newRow("three") << QStringList{".off", ".obj", ".stl"} << ".off, .obj oder .stl";
}

void TestMeshExport::germanLists()
{
    QFETCH(QStringList, items);
    QFETCH(QString, text);
    QCOMPARE(GermanList(items, QStringLiteral("oder")), text);
}

// The ways to make a write fail. The first seven up to FullDiskSmallFile, and the two after the
// disk cases, are each turned into a folder state in writeFailures(); the enumerators travel
// through the table as int.
enum class Setup {
    MissingFolder,
    ThroughFile,
    TargetIsFolder,
    LockedFolder,
    LockedFolderWithFile,
    ReadOnlyFile,
    FullDisk,
    FullDiskSmallFile,
    ReadOnlyDisk,
    WriterFails,
};

void TestMeshExport::writeFailures_data()
{
    QTest::addColumn<int>("setup");
    QTest::addColumn<QString>("reason");
    // Whether modell.stl holds OldContent before the attempt. If so it has to hold the same
    // afterwards; if not, no such file may appear.
    QTest::addColumn<bool>("existing");
    const QString folder = QStringLiteral("der Ordner existiert nicht.");
    const QString rights = QStringLiteral("keine Berechtigung.");
    const QString full = QStringLiteral("kein Platz auf dem Datenträger.");
    QTest::newRow("missing folder") << int(Setup::MissingFolder) << folder << false;
    // %1: the file in the way
    QTest::newRow("path through a file")
        << int(Setup::ThroughFile) << QStringLiteral("„%1“ ist kein Ordner.") << false;
    QTest::newRow("name of a folder")
        << int(Setup::TargetIsFolder)
        << QStringLiteral("unter diesem Namen gibt es schon einen Ordner.") << false;
    QTest::newRow("folder not writable") << int(Setup::LockedFolder) << rights << false;
    QTest::newRow("folder not writable, file there")
        << int(Setup::LockedFolderWithFile) << rights << true;
    QTest::newRow("read-only file") << int(Setup::ReadOnlyFile) << rights << true;
    QTest::newRow("disk full") << int(Setup::FullDisk) << full << true;
    QTest::newRow("disk full, small file") << int(Setup::FullDiskSmallFile) << full << true;
    QTest::newRow("read-only disk")
        << int(Setup::ReadOnlyDisk) << QStringLiteral("der Datenträger ist schreibgeschützt.")
        << true;
    QTest::newRow("writer fails") << int(Setup::WriterFails)
                                  << QStringLiteral("die Daten konnten nicht erzeugt werden.")
                                  << true;
}

// A write that fails says why in German, leaves an existing file as it was and leaves nothing
// behind in the folder.
void TestMeshExport::writeFailures()
{
    QFETCH(int, setup);
    QFETCH(QString, reason);
    QFETCH(bool, existing);
    QTemporaryDir temp;
    // Another user must reach the folders below.
    QVERIFY(QFile::setPermissions(temp.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ExeOwner | QFile::ReadOther |
                                                   QFile::ExeOther));
    QString folder = temp.path();
    // Stays None when an ordinary process can bring the failure about. Otherwise it selects
    // another user or a small private disk for the attempt.
    Isolation isolation = Isolation::None;
    const QFileDevice::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    switch (Setup(setup)) {
    case Setup::MissingFolder:
        folder = temp.filePath("fehlt");
        break;
    case Setup::ThroughFile:
        QVERIFY(writeFile(temp.filePath("datei.txt"), "x"));
        // The "folder" is a regular file, so the target becomes datei.txt/modell.stl, a path that
        // no system call can follow.
        folder = temp.filePath("datei.txt");
        break;
    case Setup::TargetIsFolder:
        QVERIFY(QDir(folder).mkdir("modell.stl"));
        break;
    case Setup::LockedFolder:
    case Setup::LockedFolderWithFile:
        folder = temp.filePath("gesperrt");
        QVERIFY(QDir().mkdir(folder));
        // The file itself may be written by everyone, so only the locked folder stands in the way.
        // It has to be made before the folder loses its write permission.
        if (existing) {
            QVERIFY(writeFile(folder + "/modell.stl", OldContent));
            QVERIFY(
                QFile::setPermissions(folder + "/modell.stl", QFileDevice::Permissions(0x6666)));
        }
        QVERIFY(QFile::setPermissions(folder, readOnly));
        isolation = Isolation::Nobody;
        break;
    case Setup::ReadOnlyFile:
        // The reverse of the locked folder: anyone may create and rename here, but the file is
        // read-only. Replacing it by a rename would succeed, so the expected refusal shows that
        // SaveFile() respects the file's own permissions.
        folder = temp.filePath("offen");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        QVERIFY(writeFile(folder + "/modell.stl", OldContent));
        QVERIFY(QFile::setPermissions(folder + "/modell.stl", QFile::ReadOwner | QFile::ReadOther));
        isolation = Isolation::Nobody;
        break;
    case Setup::FullDisk:
    case Setup::FullDiskSmallFile:
    case Setup::ReadOnlyDisk:
        folder = temp.filePath("platte");
        QVERIFY(QDir().mkdir(folder));
        // Only the mount point is made here. What is written into it now would be hidden once the
        // private disk is mounted over it.
        isolation = Isolation::SmallDisk;
        break;
    case Setup::WriterFails:
        QVERIFY(writeFile(folder + "/modell.stl", OldContent));
        break;
    }
    const QString path = folder + "/modell.stl";
    // Permission bits do not stop root, which is why the attempt changes to another user. A
    // process that is not root is stopped by them anyway and can run the attempt directly.
    if (isolation == Isolation::Nobody && geteuid() != 0)
        isolation = Isolation::None; // the permission bits hold for this user already

    // Does the write and returns everything it saw as one text, because it may run under
    // runIsolated(). The QCOMPARE and QSKIP macros stay outside, where they can end the test.
    const auto attempt = [&]() -> QString {
        // On the private disk the files are made once it is mounted.
        if (isolation == Isolation::SmallDisk) {
            if (!writeFile(path, OldContent))
                return QStringLiteral("SKIP: cannot write on the private disk");
            // Fills the disk in pages until a write fails, after the old file is in place. Then
            // even the 100 bytes saved below find no room; unbuffered, so that each write reaches
            // the disk at once.
            if (Setup(setup) == Setup::FullDiskSmallFile) {
                QFile filler(folder + "/fueller");
                filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                const QByteArray page(4096, 'f');
                while (filler.write(page) > 0) {
                }
            }
            // The disk can be made read-only only now, once the old file is on it.
            if (Setup(setup) == Setup::ReadOnlyDisk &&
                mount(nullptr, QFile::encodeName(folder).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return QStringLiteral("SKIP: cannot make the private disk read-only");
        }
        // Taken after all preparations, so that the filler file counts as present before and only
        // the traces of SaveFile() can make a difference.
        const QString before = listing(folder);
        QString error;
        if (Setup(setup) == Setup::WriterFails) {
            // The writer delivers 5000 bytes and then reports failure. What it has already written
            // must not end up under the target name.
            error = SaveFile(path, [](QIODevice &device) {
                device.write(QByteArray(5000, 'n'));
                return false;
            });
        } else {
            const qsizetype size = Setup(setup) == Setup::FullDiskSmallFile ? 100 : 64 * 1024;
            error = SaveFile(path, QByteArray(size, 'n'));
        }
        // Four lines: message, content of the target, folder afterwards, folder before. None of
        // them may contain a newline, or the count checked below would be wrong.
        return QStringList{error, contentOf(path), listing(folder), before}.join('\n');
    };
    const QString outcome =
        isolation == Isolation::None ? attempt() : runIsolated(isolation, folder, attempt);
    // The prefix is the agreed sign that the surroundings could not be set up, which is no fault
    // of the code under test.
    if (outcome.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(outcome.mid(6)));
    const QStringList seen = outcome.split('\n');
    QCOMPARE(seen.size(), 4);
    // Only the row with a file in the way has a placeholder; there `folder` is the path of that
    // file.
    if (reason.contains(QLatin1String("%1")))
        reason = reason.arg(QDir::toNativeSeparators(folder));
    QCOMPARE(seen[0], QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
                          .arg(QDir::toNativeSeparators(path), reason));
    QCOMPARE(seen[1], existing ? QString::fromLatin1(OldContent) : QStringLiteral("<keine Datei>"));
    QCOMPARE(seen[2], seen[3]); // nothing left behind, nothing taken away

    QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)); // so the folder can go
}

// On success the old file is gone entirely: a shorter new content leaves no tail of the old one,
// and no temporary file stays beside it.
void TestMeshExport::replacesCompletely()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("modell.stl");
    // Far longer than the new three bytes, so a file that was overwritten in place without being
    // shortened would still end in "a".
    QVERIFY(writeFile(path, QByteArray(10000, 'a')));
    QCOMPARE(SaveFile(path, QByteArray("neu")), QString());
    QCOMPARE(readAll(path), QByteArray("neu"));
    QCOMPARE(listing(dir.path()), QStringLiteral("modell.stl"));

    // Through a writer, as a picture is saved.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    // One pixel in a different colour at the lower right, so that a flipped or mixed-up picture
    // would not compare equal. PNG loses nothing, so the comparison can be exact.
    image.setPixel(2, 1, qRgb(200, 100, 0));
    const QString png = dir.filePath("bild.png");
    QVERIFY(writeFile(png, QByteArray(100000, 'a')));
    QCOMPARE(SaveFile(png, [&image](QIODevice &device) { return image.save(&device, "PNG"); }),
             QString());
    QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(listing(dir.path()), QStringLiteral("bild.png,modell.stl"));
}

void TestMeshExport::exportRefused_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("format");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("blocked"); // a folder made under this name first
    QTest::addColumn<QString>("failing"); // the file the message names
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("written"); // what the folder holds afterwards besides `blocked`
    const QString folder = QStringLiteral("unter diesem Namen gibt es schon einen Ordner.");
    const QString badScale = QStringLiteral("der Maßstab muss eine positive Zahl sein.");
    const int off = int(ModelFormat::Off);
    const int obj = int(ModelFormat::Obj);
    const int stl = int(ModelFormat::Stl);
    // An OBJ export writes two files. If one cannot be written the other must not appear either;
    // this row and the next block one of them each with a folder of the same name.
    QTest::newRow("OBJ, material file blocked: no OBJ")
        << "modell.obj" << obj << 1.0 << "modell.mtl"
        << "modell.mtl" << folder << "";
    QTest::newRow("OBJ blocked: no material file either")
        << "modell.obj" << obj << 1.0 << "modell.obj"
        << "modell.obj" << folder << "";
    // The material file takes the model's name with .mtl as its suffix, so here both would be
    // modell.mtl and one would overwrite the other.
    QTest::newRow("OBJ named .mtl")
        << "modell.mtl" << obj << 1.0 << ""
        << "modell.mtl"
        << QStringLiteral("die Materialdatei bekäme denselben Namen wie das Modell.") << "";
    QTest::newRow("scale 0") << "modell.off" << off << 0.0 << ""
                             << "modell.off" << badScale << "";
    QTest::newRow("negative scale") << "modell.stl" << stl << -1.0 << ""
                                    << "modell.stl" << badScale << "";
    // NaN is neither above nor below 0, so a check for "scale <= 0" alone would let it pass.
    QTest::newRow("scale NaN") << "modell.obj" << obj << std::nan("") << ""
                               << "modell.obj" << badScale << "";
    QTest::newRow("scale infinite") << "modell.off" << off << HUGE_VAL << ""
                                    << "modell.off" << badScale << "";
    // The scale is a valid double, but coordinates multiplied by 1e300 go far beyond the largest
    // float, about 3.4e38, and STL could store only infinities.
    QTest::newRow("STL beyond float")
        << "modell.stl" << stl << 1e300 << ""
        << "modell.stl" << QStringLiteral("der Maßstab ist zu groß.") << "";
}

// Refused exports name the file and the reason and write nothing, neither the OBJ nor its
// material file.
void TestMeshExport::exportRefused()
{
    QFETCH(QString, target);
    QFETCH(int, format);
    QFETCH(double, scale);
    QFETCH(QString, blocked);
    QFETCH(QString, failing);
    QFETCH(QString, reason);
    QFETCH(QString, written);
    PolyState &s = build(2, 50);
    QTemporaryDir dir;
    if (!blocked.isEmpty())
        QVERIFY(QDir(dir.path()).mkdir(blocked));
    // The message names the file that stood in the way, which for an OBJ export can be the
    // material file and not the chosen target.
    QCOMPARE(ExportModel(s, dir.filePath(target), ModelFormat(format), scale),
             CannotWriteText(dir.filePath(failing), reason));
    QStringList expected;
    if (!blocked.isEmpty())
        expected << blocked;
    if (!written.isEmpty())
        expected << written;
    // listing() is sorted by name, so the expected names have to be as well.
    expected.sort();
    QCOMPARE(listing(dir.path()), expected.join(QLatin1Char(',')));
    if (!written.isEmpty()) {
        QString fault;
        QCOMPARE(int(readMtl(readAll(dir.filePath(written)), fault).size()), 18);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
}

void TestMeshExport::nothingLoaded()
{
    // A viewer of its own, without loadCatalogue() or a rebuild; the shared one already has the
    // catalogue.
    Viewer empty;
    QTemporaryDir dir;
    const QString path = dir.filePath("leer.stl");
    QCOMPARE(ExportModel(empty.state(), path, ModelFormat::Stl),
             CannotWriteText(path, QStringLiteral("es ist kein Körper geladen.")));
    // An empty listing shows that the refusal came before any file was created.
    QCOMPARE(listing(dir.path()), QString());
}

// Starts with a QCoreApplication, so the tests run without a window system. That is enough for
// QImage; a test with widgets would need a different main macro.
QTEST_GUILESS_MAIN(TestMeshExport)
#include "tst_meshexport.moc"
