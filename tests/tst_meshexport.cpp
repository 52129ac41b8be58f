// The exported model's surface: closed, wound outwards, with the true volume of the solid and
// its pyramids whatever the height, orientation, zoom and scale; and file writing that never
// leaves a partial file.
#include "catalogue/offeredsolids.h"
#include "export/mesh.h"
#include "export/savefile.h"
#include "modelfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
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

Vec3 minus(const Vec3 &a, const Vec3 &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec3 plus(const Vec3 &a, const Vec3 &b)
{
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec3 times(const Vec3 &a, double s)
{
    return {a.x * s, a.y * s, a.z * s};
}
Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec3 &a, const Vec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
double norm(const Vec3 &a)
{
    return std::sqrt(dot(a, a));
}

using Corners = std::array<int, 3>;

double enclosedVolume(const std::vector<Vec3> &vertices, const std::vector<Corners> &triangles)
{
    double six = 0.0;
    for (const Corners &t : triangles)
        six += dot(vertices[std::size_t(t[0])],
                   cross(vertices[std::size_t(t[1])], vertices[std::size_t(t[2])]));
    return six / 6.0;
}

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
    QStringList faults;
    const int n = int(vertices.size());
    double extent = 0.0;
    for (const Vec3 &v : vertices)
        extent = std::max(extent, norm(v));
    std::map<std::pair<int, int>, int> directed;
    std::set<Corners> seen;
    std::vector<bool> used(std::size_t(n), false);
    for (std::size_t i = 0; i < triangles.size(); ++i) {
        const Corners &t = triangles[i];
        if (std::any_of(t.begin(), t.end(), [n](int v) { return v < 0 || v >= n; })) {
            faults << QStringLiteral("triangle %1 names a vertex out of range").arg(i);
            continue;
        }
        const Vec3 &a = vertices[std::size_t(t[0])];
        const double area = norm(cross(minus(vertices[std::size_t(t[1])], a),
                                       minus(vertices[std::size_t(t[2])], a))) /
                            2.0;
        if (!(area > 1e-12 * extent * extent))
            faults << QStringLiteral("triangle %1 is degenerate (area %2)").arg(i).arg(area);
        Corners sorted = t;
        std::sort(sorted.begin(), sorted.end());
        if (!seen.insert(sorted).second)
            faults << QStringLiteral("triangle %1 repeats an earlier one").arg(i);
        for (int k = 0; k < 3; ++k) {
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
    double volume = 0.0;
    int vertices = 0;
    int faces = 0;
    int triangles = 0;
    double shortestEdge = 0.0;
    double longestEdge = 0.0;
};

const CatalogueSolid &catalogueSolid(int id)
{
    static std::map<int, CatalogueSolid> known;
    auto found = known.find(id);
    if (found != known.end())
        return found->second;
    auto state = std::make_unique<PolyState>();
    state->Zoom = 1.0;
    state->SelectedId = id;
    LoadSolid(*state, shippedLines("mpoly1"), shippedLines("mpoly2"));
    CatalogueSolid solid;
    solid.vertices = state->VertexCount;
    solid.faces = state->FaceCount;
    solid.shortestEdge = 1e300;
    for (int f = 0; f < state->FaceCount; ++f) {
        const FaceText &face = state->Faces[f];
        const int n = face.size();
        Vec3 newell;
        Vec3 centre;
        for (int i = 0; i < n; ++i) {
            const Vec3 &p = state->Vertices[face.vertex(i)];
            const Vec3 &q = state->Vertices[face.vertex((i + 1) % n)];
            newell = plus(newell, cross(p, q));
            centre = plus(centre, p);
            solid.shortestEdge = std::min(solid.shortestEdge, norm(minus(q, p)));
            solid.longestEdge = std::max(solid.longestEdge, norm(minus(q, p)));
        }
        centre = times(centre, 1.0 / n);
        const double area = norm(newell) / 2.0;
        const double distance = std::abs(dot(newell, centre)) / norm(newell);
        solid.volume += area * distance / 3.0;
        solid.triangles += n;
    }
    return known[id] = solid;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}
// --- failing on purpose: another user, a tiny disk ---

// Where a write attempt runs: here; in a child that dropped root's rights (root ignores
// permission bits); or in a child with a 16 KiB disk of its own, a tmpfs in a private user and
// mount namespace, which needs no root.
enum class Isolation { None, Nobody, SmallDisk };

bool writeText(const char *path, const std::string &text)
{
    const int fd = open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return ok;
}

// nullptr on success, otherwise what failed.
const char *isolate(Isolation isolation, const QByteArray &diskFolder)
{
    if (isolation == Isolation::Nobody) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            return "dropping root's rights";
        return nullptr;
    }
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "a private user and mount namespace";
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return "the namespace's id maps";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "private mounts";
    if (mount("kantora-test", diskFolder.constData(), "tmpfs", 0, "size=16k,mode=0777") != 0)
        return "a 16 KiB tmpfs";
    return nullptr;
}

// Runs work in a forked child and returns what it returned, or "SKIP: ..." when the child could
// not be isolated as asked.
QString runIsolated(Isolation isolation, const QString &diskFolder,
                    const std::function<QString()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("SKIP: no pipe");
    const QByteArray folder = QFile::encodeName(diskFolder);
    const pid_t pid = fork();
    if (pid < 0)
        return QStringLiteral("SKIP: no fork");
    if (pid == 0) {
        close(fds[0]);
        alarm(60);
        const char *failed = isolate(isolation, folder);
        const QString result =
            failed ? QStringLiteral("SKIP: %1 is not available here (%2)")
                         .arg(QString::fromLatin1(failed), QString::fromLocal8Bit(strerror(errno)))
                   : work();
        const QByteArray bytes = result.toUtf8();
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        _exit(0);
    }
    close(fds[1]);
    QByteArray bytes;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
        bytes.append(chunk, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended with status %1").arg(status);
    return QString::fromUtf8(bytes);
}

QString listing(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                   QDir::Name)
        .join(QLatin1Char(','));
}

QString contentOf(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return QStringLiteral("<keine Datei>");
    return QString::fromLatin1(readAll(path));
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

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
    void writeFailures_data();
    void writeFailures();
    void replacesCompletely();

private:
    PolyState &build(int id, int percent, double a = 0, double b = 0, double c = 0)
    {
        PolyState &s = m_viewer.state();
        s.SelectedId = id;
        s.Zoom = StartZoom;
        FakeHost host(s, percent);
        m_viewer.rebuild(host);
        if (a != 0 || b != 0 || c != 0)
            m_viewer.rotate(a, b, c);
        return s;
    }

    Viewer m_viewer;
};

void TestMeshExport::initTestCase()
{
    m_viewer.loadCatalogue();
}

void TestMeshExport::surface_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    // The command line allows -99 .. 1000; the window swings between -50 and 200.
    for (const OfferedSolid &solid : OfferedSolids) {
        for (int percent : {50, 0, -50, -99, 200, 1000})
            QTest::addRow("%s %d %%", solid.name, percent) << solid.id << percent;
    }
}

void TestMeshExport::surface()
{
    QFETCH(int, id);
    QFETCH(int, percent);
    const CatalogueSolid &solid = catalogueSolid(id);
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
        PolyState &s = build(id, pose.heightAfterwards ? 50 : percent);
        for (int t = 0; t < pose.turns; ++t)
            m_viewer.rotate(pose.a, pose.b, pose.c);
        for (int z = 0; z < pose.zoomSteps; ++z)
            m_viewer.zoomIn();
        for (int z = 0; z > pose.zoomSteps; --z)
            m_viewer.zoomOut();
        if (pose.heightAfterwards)
            QVERIFY(m_viewer.changePyramidHeight(percent));

        const Mesh mesh = SolidMesh(s, pose.scale);
        const QStringList faults = surfaceFaults(mesh.vertices, cornersOf(mesh));
        QVERIFY2(faults.isEmpty(), qPrintable(pose.name + (": " + faults.join("; "))));
        QCOMPARE(int(mesh.triangles.size()), s.FaceCount);
        QCOMPARE(int(mesh.triangles.size()), solid.triangles);
        QCOMPARE(int(mesh.vertices.size()), solid.vertices + solid.faces);
        for (const MeshTriangle &t : mesh.triangles)
            QVERIFY(t.color >= 1 && t.color <= 18);

        const double expected = (1.0 + percent / 100.0) * solid.volume * std::pow(pose.scale, 3);
        const double volume = enclosedVolume(mesh.vertices, cornersOf(mesh));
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
    QVERIFY(std::abs(solid.longestEdge - solid.shortestEdge) <= rounding * solid.shortestEdge);
    const double textbook = unitVolume * std::pow(solid.shortestEdge, 3);
    QVERIFY2(std::abs(solid.volume - textbook) <= rounding * textbook,
             qPrintable(QStringLiteral("cones %1, textbook %2").arg(solid.volume).arg(textbook)));

    const Mesh flat = SolidMesh(build(id, 0, 10, 20, 30));
    QVERIFY(std::abs(enclosedVolume(flat.vertices, cornersOf(flat)) - textbook) <=
            rounding * textbook);

    auto bare = std::make_unique<PolyState>();
    bare->Zoom = 1.0;
    bare->SelectedId = id;
    LoadSolid(*bare, shippedLines("mpoly1"), shippedLines("mpoly2"));
    const Mesh fans = SolidMesh(*bare, 3.0);
    const QStringList faults = surfaceFaults(fans.vertices, cornersOf(fans));
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join("; ")));
    QCOMPARE(int(fans.triangles.size()), solid.triangles - 2 * solid.faces);
    QVERIFY(std::abs(enclosedVolume(fans.vertices, cornersOf(fans)) - 27 * textbook) <=
            27 * rounding * textbook);
}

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
    QTest::addColumn<bool>("existing");
    const QString folder = QStringLiteral("der Ordner existiert nicht.");
    const QString rights = QStringLiteral("keine Berechtigung.");
    const QString full = QStringLiteral("kein Platz auf dem Datenträger.");
    QTest::newRow("missing folder") << int(Setup::MissingFolder) << folder << false;
    QTest::newRow("path through a file") << int(Setup::ThroughFile) << folder << false;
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
    Isolation isolation = Isolation::None;
    const QFileDevice::Permissions readOnly =
        QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
    switch (Setup(setup)) {
    case Setup::MissingFolder:
        folder = temp.filePath("fehlt");
        break;
    case Setup::ThroughFile:
        QVERIFY(writeFile(temp.filePath("datei.txt"), "x"));
        folder = temp.filePath("datei.txt");
        break;
    case Setup::TargetIsFolder:
        QVERIFY(QDir(folder).mkdir("modell.stl"));
        break;
    case Setup::LockedFolder:
    case Setup::LockedFolderWithFile:
        folder = temp.filePath("gesperrt");
        QVERIFY(QDir().mkdir(folder));
        if (existing) {
            QVERIFY(writeFile(folder + "/modell.stl", OldContent));
            QVERIFY(
                QFile::setPermissions(folder + "/modell.stl", QFileDevice::Permissions(0x6666)));
        }
        QVERIFY(QFile::setPermissions(folder, readOnly));
        isolation = Isolation::Nobody;
        break;
    case Setup::ReadOnlyFile:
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
        isolation = Isolation::SmallDisk;
        break;
    case Setup::WriterFails:
        QVERIFY(writeFile(folder + "/modell.stl", OldContent));
        break;
    }
    const QString path = folder + "/modell.stl";
    if (isolation == Isolation::Nobody && geteuid() != 0)
        isolation = Isolation::None; // the permission bits hold for this user already

    const auto attempt = [&]() -> QString {
        // On the private disk the files are made once it is mounted.
        if (isolation == Isolation::SmallDisk) {
            if (!writeFile(path, OldContent))
                return QStringLiteral("SKIP: cannot write on the private disk");
            if (Setup(setup) == Setup::FullDiskSmallFile) {
                QFile filler(folder + "/fueller");
                filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                const QByteArray page(4096, 'f');
                while (filler.write(page) > 0) {
                }
            }
            if (Setup(setup) == Setup::ReadOnlyDisk &&
                mount(nullptr, QFile::encodeName(folder).constData(), nullptr,
                      MS_REMOUNT | MS_RDONLY, nullptr) != 0)
                return QStringLiteral("SKIP: cannot make the private disk read-only");
        }
        const QString before = listing(folder);
        QString error;
        if (Setup(setup) == Setup::WriterFails) {
            error = SaveFile(path, [](QIODevice &device) {
                device.write(QByteArray(5000, 'n'));
                return false;
            });
        } else {
            const qsizetype size = Setup(setup) == Setup::FullDiskSmallFile ? 100 : 64 * 1024;
            error = SaveFile(path, QByteArray(size, 'n'));
        }
        return QStringList{error, contentOf(path), listing(folder), before}.join('\n');
    };
    const QString outcome =
        isolation == Isolation::None ? attempt() : runIsolated(isolation, folder, attempt);
    if (outcome.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(outcome.mid(6)));
    const QStringList seen = outcome.split('\n');
    QCOMPARE(seen.size(), 4);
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
    QVERIFY(writeFile(path, QByteArray(10000, 'a')));
    QCOMPARE(SaveFile(path, QByteArray("neu")), QString());
    QCOMPARE(readAll(path), QByteArray("neu"));
    QCOMPARE(listing(dir.path()), QStringLiteral("modell.stl"));

    // Through a writer, as a picture is saved.
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    image.setPixel(2, 1, qRgb(200, 100, 0));
    const QString png = dir.filePath("bild.png");
    QVERIFY(writeFile(png, QByteArray(100000, 'a')));
    QCOMPARE(SaveFile(png, [&image](QIODevice &device) { return image.save(&device, "PNG"); }),
             QString());
    QCOMPARE(QImage(png).convertToFormat(QImage::Format_RGB32), image);
    QCOMPARE(listing(dir.path()), QStringLiteral("bild.png,modell.stl"));
}

QTEST_GUILESS_MAIN(TestMeshExport)
#include "tst_meshexport.moc"
