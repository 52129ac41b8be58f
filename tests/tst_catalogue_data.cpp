// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The committed catalogue texts: their byte-level form, and every offered solid checked against
// its published geometry. The texts are read by a parser of this test's own, so a fault in the
// program's loader cannot hide one in the data.

#include "solidchecks.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

namespace {

// 180 / pi: std::acos returns radians, while parseDihedrals reads degrees.
constexpr double degreesPerRadian = 57.295779513082320877;

// One block as readBlocks finds it. The count line is not kept, since a block is stored only when
// entries holds exactly that many lines.
struct CatalogueBlock
{
    int id = 0;
    // An index into CatalogueText::lines counted from 0, not a byte offset; lookup returns the
    // same kind of number, so the two can be compared directly.
    qsizetype keyLine = 0;
    QByteArrayList entries;
};

// Just A to Z are folded, so signs such as '[' and bytes above 127, which face lines use for high
// vertex numbers, compare as they are. The length test has to come first because the loop indexes
// b with positions of a.
bool equalsIgnoringAsciiCase(const QByteArray &a, const QByteArray &b)
{
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (a.size() != b.size()) {
        return false;
    }
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

// keyLine(4006) is "[4006]", the form that the key pattern in readBlocks accepts.
QByteArray keyLine(int id)
{
    return '[' + QByteArray::number(id) + ']';
}

// Holds two separate readings of one text: lookup searches the lines from the top and knows
// nothing of blocks, while readBlocks steps over entries by their count. lookupsFindTheirOwnBlocks
// compares the two, so neither may be built on the other. After a layout error, blocks keeps those
// read before it.
struct CatalogueText
{
    QByteArray bytes;
    QByteArrayList lines; // split at CR LF only
    QList<CatalogueBlock> blocks;
    QString layoutError; // why reading block after block from the top failed, if it did

    // A file that cannot be opened comes back with empty bytes and a layoutError, and initTestCase
    // notices the empty bytes. A file that opens but is empty gives no lines, and readBlocks then
    // reports the missing [#].
    static CatalogueText read(const QString &path)
    {
        CatalogueText text;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            text.layoutError = "cannot open " + path;
            return text;
        }
        text.bytes = file.readAll();
        // A final CR LF adds no empty line: "[#]\r\n" gives the line [#], start becomes 5, which
        // is the size, and the loop ends. A lone CR or LF stays inside its line.
        for (qsizetype start = 0; start < text.bytes.size();) {
            const qsizetype end = text.bytes.indexOf("\r\n", start);
            // Text after the last CR LF still becomes a line, so that the layout can be judged;
            // textForm demands the closing CR LF by itself.
            if (end < 0) {
                text.lines.append(text.bytes.mid(start));
                break;
            }
            text.lines.append(text.bytes.mid(start, end - start));
            start = end + 2;
        }
        text.readBlocks();
        return text;
    }

    // Goes from key to key by the counts: a key line, a count line, then that many entries taken
    // unread. An entry that looks like a key is therefore not mistaken for one here. The first
    // fault sets layoutError and ends the reading; success leaves it empty.
    void readBlocks()
    {
        // Allows one spelling per number: "[0]" and "[4006]" match, "[007]" and "[-0]" do not.
        static const QRegularExpression key(QStringLiteral("^\\[(-?[1-9][0-9]*|0)\\]$"));
        static const QRegularExpression count(QStringLiteral("^(0|[1-9][0-9]*)$"));
        for (qsizetype i = 0; i < lines.size();) {
            if (lines[i] == "[#]") {
                if (i != lines.size() - 1) {
                    layoutError = QStringLiteral("lines follow [#]");
                }
                return;
            }
            // Latin-1 turns each byte into one character, so a line with bytes above 127 reaches
            // the pattern unchanged and is simply refused.
            const auto keyMatch = key.match(QString::fromLatin1(lines[i]));
            // The bound on i + 1 stands before lines[i + 1] and keeps a key on the last line from
            // reading past the list.
            if (!keyMatch.hasMatch() || i + 1 >= lines.size() ||
                !count.match(QString::fromLatin1(lines[i + 1])).hasMatch()) {
                layoutError = QStringLiteral("line %1 starts no block").arg(i);
                return;
            }
            const qsizetype n = lines[i + 1].toInt();
            // With 10 lines and a key at 4, a count of 4 just fits, as 4 + 2 + 4 = 10, and a count
            // of 5 is refused. An exact fit still lacks the [#] line, which is reported after the
            // loop.
            if (i + 2 + n > lines.size()) {
                layoutError = QStringLiteral("block at line %1 runs past the end").arg(i);
                return;
            }
            blocks.append({keyMatch.captured(1).toInt(), i, lines.mid(i + 2, n)});
            i += 2 + n;
        }
        layoutError = QStringLiteral("no closing [#] line");
    }

    // The viewer's rule: the first line equal to the key, letter case ignored.
    qsizetype lookup(int id) const
    {
        const QByteArray key = keyLine(id);
        // Entries are compared as well as keys, which is how a face text can be found in place of
        // a key. Without a match the result is -1, which no keyLine equals.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (equalsIgnoringAsciiCase(lines[i], key)) {
                return i;
            }
        }
        return -1;
    }

    // Gives the first block with this id, or null. The pointer leads into blocks, so it holds only
    // while that list stays unchanged.
    const CatalogueBlock *block(int id) const
    {
        // b must be a reference: the address of a copy would be dead once the function returns.
        for (const CatalogueBlock &b : blocks) {
            if (b.id == id) {
                return &b;
            }
        }
        return nullptr;
    }
};

// Has to stay in ascending order, because textForm sorts the ids it found and compares the lists
// element by element. The numbers have gaps, for example 4014 to 4017 and 4022.
const QList<int> &offeredIds()
{
    static const QList<int> ids{1,    2,    3,    4,    5,    4001, 4002, 4003,
                                4004, 4005, 4006, 4007, 4008, 4009, 4010, 4011,
                                4012, 4013, 4018, 4019, 4020, 4021, 4023, 4024};
    return ids;
}

// "80x3 12x5": 80 triangles and 12 pentagons.
std::map<int, int> parseMakeup(const QString &text)
{
    std::map<int, int> sizes;
    // The map is keyed by face size, so the example becomes {3: 80, 5: 12}. Each part needs a
    // number on both sides of the x, as both halves are indexed directly; a size given twice would
    // keep the last count.
    for (const QString &part : text.split(' ', Qt::SkipEmptyParts)) {
        const QStringList countAndSize = part.split('x');
        sizes[countAndSize[1].toInt()] = countAndSize[0].toInt();
    }
    return sizes;
}

// "3-5 142.622632, 5-6 138.189685": dihedral angle in degrees by the sizes of the two faces.
std::map<std::pair<int, int>, double> parseDihedrals(const QString &text)
{
    std::map<std::pair<int, int>, double> angles;
    for (const QString &part : text.split(',', Qt::SkipEmptyParts)) {
        // Parts after the first begin with the blank that follows the comma. Without trimmed,
        // fields[0] would be empty there.
        const QStringList fields = part.trimmed().split(' ');
        const QStringList sizes = fields[0].split('-');
        // std::minmax puts the smaller size first, so "10-3" and "3-10" give the same key (3, 10).
        // It returns references to two temporaries that live until the end of this statement; the
        // key is copied from them before that.
        angles[std::minmax(sizes[0].toInt(), sizes[1].toInt())] = fields[1].toDouble();
    }
    return angles;
}

// Puts the checker's complaints into one line, so that a failed row shows them together. An empty
// list gives an empty string.
QString joined(const std::vector<std::string> &messages)
{
    QStringList list;
    for (const std::string &m : messages) {
        list.append(QString::fromStdString(m));
    }
    return list.join(QStringLiteral("; "));
}

// What SolidChecks::checkSolid takes, in one value, so that a single test column can carry a whole
// solid.
struct Fixture
{
    std::vector<SolidChecks::Point> vertices;
    std::vector<std::string> faces;
    SolidChecks::Expected expected;
};

Fixture cube()
{
    return {{{-1, 1, -1},
             {1, 1, -1},
             {1, -1, -1},
             {-1, -1, -1},
             {-1, 1, 1},
             {1, 1, 1},
             {1, -1, 1},
             {-1, -1, 1}},
            {"0123", "0154", "1562", "0473", "3762", "6745"},
            {8, 6, {{4, 6}}, 1.7321, 1.7321, 0.0}};
}

} // namespace

// Lets Fixture pass through addColumn and QFETCH. The macro specialises a Qt template, so it has
// to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Fixture)

class TstCatalogueData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void textForm_data();
    void textForm();
    void lookupsFindTheirOwnBlocks_data();
    void lookupsFindTheirOwnBlocks();
    void vertexLines();
    void faceLines();
    void publishedBlocks_data();
    void publishedBlocks();

    void solidGeometry_data();
    void solidGeometry();
    void publishedInvariants_data();
    void publishedInvariants();
    void neighbouringTrianglesDifferInColour_data();
    void neighbouringTrianglesDifferInColour();

    void checkerCatchesFaults_data();
    void checkerCatchesFaults();

private:
    void addTextRows();
    void addSolidRows();
    const CatalogueText &text(const QString &which) const;
    // The solid of the current row as the catalogue holds it.
    bool readSolid(int id, std::vector<SolidChecks::Point> &vertices,
                   std::vector<std::string> &faces) const;

    // Both texts are filled by initTestCase and just read afterwards, so pointers from block()
    // stay valid through the tests.
    CatalogueText m_vertexText;
    CatalogueText m_faceText;
};

// Qt Test runs this before the tests and skips them if it fails, so they can rely on both texts
// being there. A broken layout does not stop the run here; textForm reports it for the file
// concerned.
void TstCatalogueData::initTestCase()
{
    const QString dir = qEnvironmentVariable("KANTORA_SOURCE_DIR");
    QVERIFY2(!dir.isEmpty(), "KANTORA_SOURCE_DIR is not set");
    m_vertexText = CatalogueText::read(dir + "/resources/mpoly1.txt");
    m_faceText = CatalogueText::read(dir + "/resources/mpoly2.txt");
    QVERIFY2(!m_vertexText.bytes.isEmpty(), "resources/mpoly1.txt missing or empty");
    QVERIFY2(!m_faceText.bytes.isEmpty(), "resources/mpoly2.txt missing or empty");
}

const CatalogueText &TstCatalogueData::text(const QString &which) const
{
    // Any name but "vertex" selects the face text, so rows must keep to the two names of
    // addTextRows.
    return which == QLatin1String("vertex") ? m_vertexText : m_faceText;
}

void TstCatalogueData::addTextRows()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("vertex catalogue") << QStringLiteral("vertex");
    QTest::newRow("face catalogue") << QStringLiteral("face");
}

void TstCatalogueData::textForm_data()
{
    addTextRows();
}

void TstCatalogueData::textForm()
{
    QFETCH(QString, which);
    const CatalogueText &t = text(which);

    QVERIFY2(!t.bytes.contains('\0'), "NUL byte ends the text early");
    for (qsizetype i = 0; i < t.bytes.size(); ++i) {
        // The end of the text is tested before the next byte is read. In "\r\r\n" the first CR is
        // reported, while the second belongs to its LF.
        const bool crWithoutLf =
            t.bytes[i] == '\r' && (i + 1 == t.bytes.size() || t.bytes[i + 1] != '\n');
        // The mirror case: an LF at byte 0 has nothing before it, so that is tested before
        // t.bytes[i - 1] is read.
        const bool lfWithoutCr = t.bytes[i] == '\n' && (i == 0 || t.bytes[i - 1] != '\r');
        QVERIFY2(!crWithoutLf && !lfWithoutCr,
                 qPrintable(QStringLiteral("lone line end at byte %1").arg(i)));
    }
    // The CR LF in front of [#] makes it a line of its own; an ending such as "x[#]\r\n" does not
    // pass.
    QVERIFY2(t.bytes.endsWith("\r\n[#]\r\n"), "the text must close with the line [#] and CR LF");
    QVERIFY2(t.layoutError.isEmpty(), qPrintable(t.layoutError));

    QList<int> ids;
    for (const CatalogueBlock &b : t.blocks) {
        ids.append(b.id);
    }
    // The order of the blocks in the file is free, but a missing, extra or doubled id changes the
    // sorted list.
    QList<int> sortedIds = ids;
    std::sort(sortedIds.begin(), sortedIds.end());
    QCOMPARE(sortedIds, offeredIds());
}

void TstCatalogueData::lookupsFindTheirOwnBlocks_data()
{
    addTextRows();
}

void TstCatalogueData::lookupsFindTheirOwnBlocks()
{
    QFETCH(QString, which);
    const CatalogueText &t = text(which);
    // Without this, an empty list would let the loop pass with nothing checked.
    QVERIFY(!t.blocks.isEmpty());
    // A face text such as "[1]" (vertices 43, 1, 45) standing before block 1 would hijack it.
    for (const CatalogueBlock &b : t.blocks) {
        // Such a face needs vertex 45 for its ']', so just a solid with 46 vertices or more can
        // hold one.
        QVERIFY2(t.lookup(b.id) == b.keyLine,
                 qPrintable(QStringLiteral("line %1 reads as the key of block %2 at line %3")
                                .arg(t.lookup(b.id))
                                .arg(b.id)
                                .arg(b.keyLine)));
    }
}

void TstCatalogueData::vertexLines()
{
    // Integral values without a point, at most 16 fractional digits, no trailing zero, no exponent.
    const QString number = QStringLiteral("(-?(?:0|[1-9][0-9]*)(?:\\.[0-9]{0,15}[1-9])?)");
    // Anchored at both ends, with one blank between the fields and each number in a group of its
    // own: "0 0.5 -1" matches, "0 0.50 -1" and "0 1.0 -1" do not.
    const QRegularExpression line('^' + number + ' ' + number + ' ' + number + '$');
    QVERIFY(!m_vertexText.blocks.isEmpty());
    for (const CatalogueBlock &b : m_vertexText.blocks) {
        for (const QByteArray &entry : b.entries) {
            const auto match = line.match(QString::fromLatin1(entry));
            QVERIFY2(match.hasMatch(),
                     qPrintable(QStringLiteral("block %1: malformed vertex line '%2'")
                                    .arg(b.id)
                                    .arg(QString::fromLatin1(entry))));
            for (int field = 1; field <= 3; ++field) {
                // The pattern must allow a minus before 0 for values such as "-0.5", so a bare
                // "-0" gets through it and has to be refused here.
                QVERIFY2(match.captured(field) != QLatin1String("-0"),
                         qPrintable(QStringLiteral("block %1: '-0' in '%2'")
                                        .arg(b.id)
                                        .arg(QString::fromLatin1(entry))));
            }
        }
    }
}

void TstCatalogueData::faceLines()
{
    QVERIFY(!m_faceText.blocks.isEmpty());
    for (const CatalogueBlock &b : m_faceText.blocks) {
        const CatalogueBlock *vertices = m_vertexText.block(b.id);
        QVERIFY2(vertices != nullptr, qPrintable(QStringLiteral("no vertex block %1").arg(b.id)));
        // Vertex 0 is byte 48, the character '0'. Eight vertices end at 48 + 8 - 1 = 55, the
        // character '7'; 120 vertices reach 167, beyond ASCII.
        const int lastByte = 48 + int(vertices->entries.size()) - 1;
        for (const QByteArray &entry : b.entries) {
            const QString where =
                QStringLiteral("block %1, face '%2'").arg(b.id).arg(QString::fromLatin1(entry));
            QVERIFY2(entry.size() >= 3 && entry.size() <= 10, qPrintable(where + ": length"));
            for (char c : entry) {
                // char may be signed; byte 167 would then read as -89 and fail the lower bound.
                const int byte = static_cast<unsigned char>(c);
                QVERIFY2(byte >= 48 && byte <= lastByte,
                         qPrintable(where + ": vertex out of range"));
            }
        }
    }
}

// The two blocks are given as text and compared as text, so a coordinate written with other digits
// fails even if its value is nearly the same.
void TstCatalogueData::publishedBlocks_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QByteArrayList>("vertexLines");
    QTest::addColumn<QByteArrayList>("faceLines");
    QTest::newRow("tetrahedron") << 1
                                 << QByteArrayList{"0 0 1.732051", "1.632993 0 -0.5773503",
                                                   "-0.8164966 1.414214 -0.5773503",
                                                   "-0.8164966 -1.414214 -0.5773503"}
                                 << QByteArrayList{"012", "013", "123", "023"};
    QTest::newRow("cube") << 2 << QByteArrayList{"-1 1 -1", "1 1 -1", "1 -1 -1", "-1 -1 -1",
                                                 "-1 1 1",  "1 1 1",  "1 -1 1",  "-1 -1 1"}
                          << QByteArrayList{"0123", "0154", "1562", "0473", "3762", "6745"};
}

void TstCatalogueData::publishedBlocks()
{
    QFETCH(int, id);
    QFETCH(QByteArrayList, vertexLines);
    QFETCH(QByteArrayList, faceLines);
    const CatalogueBlock *v = m_vertexText.block(id);
    const CatalogueBlock *f = m_faceText.block(id);
    QVERIFY(v != nullptr && f != nullptr);
    // Lists compare in order, so the numbering of the vertices and the starting corner of each
    // face are fixed as well.
    QCOMPARE(v->entries, vertexLines);
    QCOMPARE(f->entries, faceLines);
}

// Shared by three tests, each of which fetches by name just the columns it needs.
void TstCatalogueData::addSolidRows()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("vertexCount");
    QTest::addColumn<int>("faceCount");
    QTest::addColumn<QString>("makeup");
    QTest::addColumn<double>("largest");
    QTest::addColumn<double>("smallest");
    QTest::addColumn<double>("tolerance");
    // Circumradius over edge length for the solids with equal edges, else 0.
    QTest::addColumn<double>("radiusPerEdge");
    QTest::addColumn<QString>("dihedrals");

    // The values are streamed in the order of the addColumn calls, not of the parameters:
    // tolerance comes last in the parameter list so that it can have a default, but goes in before
    // radiusPerEdge.
    auto row = [](const char *name, int id, int v, int f, const char *makeup, double largest,
                  double smallest, double radiusPerEdge, const char *dihedrals,
                  double tolerance = 0.0) {
        QTest::newRow(name) << id << v << f << QString::fromLatin1(makeup) << largest << smallest
                            << tolerance << radiusPerEdge << QString::fromLatin1(dihedrals);
    };
    // Published values: circumradius per edge and dihedral angles of the regular and
    // Archimedean solids and of the Catalan duals. The snub and Catalan angles follow from the
    // published circumradius per edge of the snub or of the dual's partner.
    row("4006 snub dodecahedron", 4006, 60, 92, "80x3 12x5", 1.0280, 1.0280, 2.1558373751156,
        "3-3 164.175366, 3-5 152.929920");
    // The counts of a row must fit each other: 32 x 3 + 6 x 4 = 120 face sides make 60 edges, and
    // 24 - 60 + 38 = 2, as Euler's formula asks.
    row("4005 snub cube", 4005, 24, 38, "32x3 6x4", 1.0774, 1.0774, 1.3437133737446,
        "3-3 153.234588, 3-4 142.983430");
    // The 0.0 makes publishedInvariants skip the edge length and circumradius checks, since the
    // edges of this solid differ in length.
    row("4019 deltoidal icositetrahedron", 4019, 26, 24, "24x4", 1.0824, 1.0253, 0.0,
        "4-4 138.117959");
    row("4020 deltoidal hexecontahedron", 4020, 62, 60, "60x4", 1.0541, 1.0089, 0.0,
        "4-4 154.121363");
    row("4013 truncated dodecahedron", 4013, 60, 32, "20x3 12x10", 1.0145, 1.0145, 2.9694490158634,
        "3-10 142.622632, 10-10 116.565051");
    // Corners at 1 and -1 give edge 2 and circumradius sqrt(3), hence 1.7320508 / 2 = 0.8660254.
    row("2 cube", 2, 8, 6, "6x4", 1.7321, 1.7321, 0.8660254037844, "4-4 90");
    row("4010 truncated cube", 4010, 24, 14, "8x3 6x8", 1.0420, 1.0420, 1.7788236456639,
        "3-8 125.264390, 8-8 90");
    row("4 icosahedron", 4, 12, 20, "20x3", 0.9511, 0.9511, 0.9510565162952, "3-3 138.189685");
    // Cutting off the corners leaves the old face planes in place, so the 6-6 angle is the
    // icosahedron's 3-3 angle, 138.189685.
    row("4007 truncated icosahedron", 4007, 60, 32, "12x5 20x6", 1.0210, 1.0210, 2.4780186590676,
        "5-6 142.622632, 6-6 138.189685");
    row("4002 icosidodecahedron", 4002, 30, 32, "20x3 12x5", 1.0515, 1.0515, 1.6180339887499,
        "3-5 142.622632");
    row("4008 truncated icosidodecahedron", 4008, 120, 62, "30x4 20x6 12x10", 1.0088, 1.0088,
        3.8023944998513, "4-6 159.094843, 4-10 148.282526, 6-10 142.622632");
    row("4001 cuboctahedron", 4001, 12, 14, "8x3 6x4", 1.1547, 1.1547, 1.0, "3-4 125.264390");
    row("4009 truncated cuboctahedron", 4009, 48, 26, "12x4 8x6 6x8", 1.0241, 1.0241,
        2.3176109128928, "4-6 144.735610, 4-8 135, 6-8 125.264390");
    row("3 octahedron", 3, 6, 8, "8x3", 1.4142, 1.4142, 0.7071067811865, "3-3 109.471221");
    row("4011 truncated octahedron", 4011, 24, 14, "6x4 8x6", 1.0541, 1.0541, 1.5811388300842,
        "4-6 125.264390, 6-6 109.471221");
    row("4023 pentagonal icositetrahedron", 4023, 38, 24, "24x5", 1.0916, 1.0279, 0.0,
        "5-5 136.309233");
    row("4024 pentagonal hexecontahedron", 4024, 92, 60, "60x5", 1.0586, 1.0096, 0.0,
        "5-5 153.178733");
    row("5 dodecahedron", 5, 20, 12, "12x5", 1.4013, 1.4013, 1.4012585384441, "5-5 116.565051");
    row("4021 rhombic triacontahedron", 4021, 32, 30, "30x4", 1.1180, 1.0181, 0.0, "4-4 144");
    row("4018 rhombic dodecahedron", 4018, 14, 12, "12x4", 1.2247, 1.0607, 0.0, "4-4 120");
    // The published 1.0261/1.0260 cannot both hold on one sphere; the solid sits between them.
    row("4003 rhombicosidodecahedron", 4003, 60, 62, "20x3 30x4 12x5", 1.02605, 1.02605,
        2.2329505094157, "3-4 159.094843, 4-5 148.282526", 5e-5);
    row("4004 rhombicuboctahedron", 4004, 24, 26, "8x3 18x4", 1.0707, 1.0707, 1.3989663259659,
        "3-4 144.735610, 4-4 135");
    row("1 tetrahedron", 1, 4, 4, "4x3", 1.7321, 1.7321, 0.6123724356958, "3-3 70.528779");
    row("4012 truncated tetrahedron", 4012, 12, 8, "4x3 4x6", 1.1055, 1.1055, 1.1726039399559,
        "3-6 109.471221, 6-6 70.528779");
}

// Appends to vertices and replaces faces, so callers pass empty vectors. After false, vertices may
// hold the lines read so far and must not be used.
bool TstCatalogueData::readSolid(int id, std::vector<SolidChecks::Point> &vertices,
                                 std::vector<std::string> &faces) const
{
    const CatalogueBlock *v = m_vertexText.block(id);
    const CatalogueBlock *f = m_faceText.block(id);
    if (v == nullptr || f == nullptr) {
        return false;
    }
    for (const QByteArray &line : v->entries) {
        const QByteArrayList fields = line.split(' ');
        // split keeps empty fields, so a doubled blank yields four fields and the line is refused.
        if (fields.size() != 3) {
            return false;
        }
        SolidChecks::Point p{};
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            p[i] = fields[i].toDouble(&ok);
            if (!ok) {
                return false;
            }
        }
        vertices.push_back(p);
    }
    faces = SolidChecks::toStdStrings(f->entries);
    return true;
}

void TstCatalogueData::solidGeometry_data()
{
    addSolidRows();
}

void TstCatalogueData::solidGeometry()
{
    QFETCH(int, id);
    QFETCH(int, vertexCount);
    QFETCH(int, faceCount);
    QFETCH(QString, makeup);
    QFETCH(double, largest);
    QFETCH(double, smallest);
    QFETCH(double, tolerance);
    std::vector<SolidChecks::Point> vertices;
    std::vector<std::string> faces;
    QVERIFY2(readSolid(id, vertices, faces), "block missing or unreadable");
    const SolidChecks::Expected expected{vertexCount, faceCount, parseMakeup(makeup),
                                         largest,     smallest,  tolerance};
    const std::vector<std::string> errors = SolidChecks::checkSolid(vertices, faces, expected);
    QVERIFY2(errors.empty(), qPrintable(joined(errors)));
}

void TstCatalogueData::publishedInvariants_data()
{
    addSolidRows();
}

// Checks quantities that do not depend on the size or rotation of the solid: how evenly the edges
// lie around the centre, the circumradius per edge and the dihedral angles.
void TstCatalogueData::publishedInvariants()
{
    QFETCH(int, id);
    QFETCH(double, radiusPerEdge);
    QFETCH(QString, dihedrals);
    std::vector<SolidChecks::Point> vertices;
    std::vector<std::string> texts;
    QVERIFY2(readSolid(id, vertices, texts), "block missing or unreadable");
    const std::vector<SolidChecks::Face> faces = SolidChecks::faceIndices(texts);
    // Must come before the edges are used: they index vertices directly, and a number beyond the
    // block would read outside the vector.
    QVERIFY(SolidChecks::checkIndices(int(vertices.size()), faces).empty());
    const auto edges = SolidChecks::edgeFaces(faces);
    // Ids 1 and 2 carry seven digits, the rest sixteen.
    const double relative = 1e-6;

    // Regular, Archimedean and Catalan solids all have a midsphere touching every edge.
    double nearest = 1e9;
    double farthest = 0.0;
    double shortest = 1e9;
    double longest = 0.0;
    for (const auto &[edge, owners] : edges) {
        const SolidChecks::Point &a = vertices[edge.first];
        const SolidChecks::Point &b = vertices[edge.second];
        const double len = SolidChecks::norm(SolidChecks::difference(b, a));
        // The distance of the edge's line from the origin: the cross product is twice the area of
        // the triangle origin, a, b, and dividing by its base leaves the height. For the cube edge
        // (1,1,-1) to (1,1,1) that is 2.8284 / 2 = 1.4142.
        const double reach = SolidChecks::norm(SolidChecks::cross(a, b)) / len;
        nearest = std::min(nearest, reach);
        farthest = std::max(farthest, reach);
        shortest = std::min(shortest, len);
        longest = std::max(longest, len);
    }
    QVERIFY2(farthest / nearest - 1.0 < relative,
             qPrintable(
                 QStringLiteral("edges lie %1 to %2 from the centre").arg(nearest).arg(farthest)));

    if (radiusPerEdge > 0.0) {
        QVERIFY2(longest / shortest - 1.0 < relative, "edges differ in length");
        // longest can stand for any edge, as the edges have just been found equal within the
        // tolerance.
        const double ratio = SolidChecks::largestDistance(vertices) / longest;
        QVERIFY2(std::abs(ratio / radiusPerEdge - 1.0) < relative,
                 qPrintable(QStringLiteral("circumradius / edge %1, published %2")
                                .arg(ratio, 0, 'g', 13)
                                .arg(radiusPerEdge, 0, 'g', 13)));
    }

    const auto published = parseDihedrals(dihedrals);
    std::set<std::pair<int, int>> seen;
    for (const auto &[edge, owners] : edges) {
        // Also guards owners[0] and owners[1] below.
        QCOMPARE(owners.size(), std::size_t(2));
        const SolidChecks::Face &fa = faces[owners[0]];
        const SolidChecks::Face &fb = faces[owners[1]];
        // Smaller size first, the same order as the keys of parseDihedrals; otherwise find would
        // miss a triangle beside a square when the square is owners[0].
        const std::pair<int, int> kind = std::minmax(int(fa.size()), int(fb.size()));
        seen.insert(kind);
        const double cosine = SolidChecks::dot(SolidChecks::outwardNormal(vertices, fa),
                                               SolidChecks::outwardNormal(vertices, fb));
        // Outward normals turn away from each other by 180 degrees less the dihedral. For the
        // tetrahedron the cosine is -1/3, acos gives 109.471221 and the result is 70.528779. The
        // clamp keeps a rounding error just beyond 1 from turning acos into NaN.
        const double dihedral = 180.0 - std::acos(std::clamp(cosine, -1.0, 1.0)) * degreesPerRadian;
        const auto want = published.find(kind);
        const QString where = QStringLiteral("edge %1-%2 between a %3-gon and a %4-gon: %5 degrees")
                                  .arg(edge.first)
                                  .arg(edge.second)
                                  .arg(kind.first)
                                  .arg(kind.second)
                                  .arg(dihedral, 0, 'f', 6);
        QVERIFY2(want != published.end(), qPrintable(where + ", no such edge published"));
        // Literature gives some of these to the arc second only.
        QVERIFY2(std::abs(dihedral - want->second) < 2e-4,
                 qPrintable(where + QStringLiteral(", published %1").arg(want->second)));
    }
    // Each kind seen was found among the published ones, so equal sizes mean that no published
    // kind of edge is absent from the solid.
    QCOMPARE(seen.size(), published.size());
}

void TstCatalogueData::neighbouringTrianglesDifferInColour_data()
{
    addSolidRows();
}

void TstCatalogueData::neighbouringTrianglesDifferInColour()
{
    // The viewer fans face after face into one triangle per edge, in text order, and paints
    // triangle j with colour j mod 18 + 1; the two triangles beside an edge should differ.
    QFETCH(int, id);
    std::vector<SolidChecks::Point> vertices;
    std::vector<std::string> texts;
    QVERIFY2(readSolid(id, vertices, texts), "block missing or unreadable");
    std::map<std::pair<int, int>, QList<int>> colours;
    // Runs on across the faces and is not reset. In the cube, face 0 has triangles 0 to 3 and face
    // 1 begins at 4, so the edge 0-1 they share gets colours 1 and 5.
    int triangle = 0;
    for (const SolidChecks::Face &face : SolidChecks::faceIndices(texts)) {
        for (std::size_t i = 0; i < face.size(); ++i, ++triangle) {
            // Triangle i of a face stands on the edge from corner i to the next; the modulo leads
            // from the last corner back to the first. Ordering the pair brings both sides of an
            // edge together, whichever way each face runs along it.
            colours[std::minmax(face[i], face[(i + 1) % face.size()])].append(triangle % 18 + 1);
        }
    }
    for (const auto &[edge, list] : colours) {
        // The size test guards list[1]. An edge without exactly two triangles passes here, because
        // solidGeometry is where that is judged.
        QVERIFY2(list.size() != 2 || list[0] != list[1],
                 qPrintable(QStringLiteral("edge %1-%2: colour %3 on both sides")
                                .arg(edge.first)
                                .arg(edge.second)
                                .arg(list[0])));
    }
}

// Tests the checker itself: every fault row breaks a good solid in one way. f is set back to a
// fresh cube before each change, or the faults would add up.
void TstCatalogueData::checkerCatchesFaults_data()
{
    QTest::addColumn<Fixture>("solid");
    QTest::addColumn<QString>("complaint"); // part of a message the checker must give; empty: none

    QTest::newRow("intact cube") << cube() << QString();

    Fixture f = cube();
    f.faces.pop_back();
    QTest::newRow("face missing") << f << QStringLiteral("in 1 faces");

    f = cube();
    // The edges of face 0 now lie in three faces and those of the lost face 5 in one.
    f.faces[5] = f.faces[0];
    QTest::newRow("face twice") << f << QStringLiteral("in 3 faces");

    f = cube();
    // Swapping two corners makes the sides 0-2 and 1-3 cross, while the four corners still lie in
    // one plane.
    f.faces[0] = "0213";
    QTest::newRow("bow-tie face") << f << QStringLiteral("not a convex polygon");

    f = cube();
    // The corner moves along its edge from vertex 1, so it stays in the planes x = 1 and y = 1;
    // the face that loses its plane is "6745" at z = 1.
    f.vertices[5] = {1.0, 1.0, 1.2};
    QTest::newRow("vertex off its face planes") << f << QStringLiteral("off the face plane");

    f = cube();
    // The halves meet along the diagonal 0-2 in one plane, so vertex 3 lies on the plane of "012"
    // instead of behind it.
    f.faces[0] = "012";
    f.faces.push_back("023");
    QTest::newRow("face split in two") << f << QStringLiteral("not strictly inside the plane");

    const double r2 = std::sqrt(2.0);
    // An octahedron whose top corner is pushed down to z = -0.5, below the four corners at z = 0.
    // The surface is still closed with two faces at each edge, and the expected counts and
    // distances fit, so the dent is what remains to be noticed.
    QTest::newRow("dented solid")
        << Fixture{{{0, 0, -0.5}, {r2, 0, 0}, {0, r2, 0}, {-r2, 0, 0}, {0, -r2, 0}, {0, 0, -r2}},
                   {"012", "023", "034", "041", "512", "523", "534", "541"},
                   {6, 8, {{3, 8}}, 1.4142, 0.5, 0.0}}
        << QStringLiteral("not strictly inside the plane");

    f = cube();
    for (auto &p : f.vertices) {
        p[0] += 0.01;
    }
    QTest::newRow("off centre") << f << QStringLiteral("vertex mean");

    f = cube();
    // One unit in the fourth decimal: sqrt(3) = 1.73205 rounds to 1.7321, so the checker has to
    // tell 1.7320 from it.
    f.expected.largest = 1.7320;
    QTest::newRow("wrong size") << f << QStringLiteral("largest distance");

    f = cube();
    f.expected.faceSizes = {{3, 6}};
    QTest::newRow("wrong make-up") << f << QStringLiteral("face make-up");

    f = cube();
    // '8' stands for vertex 8, while eight vertices are numbered 0 to 7.
    f.faces[5] = "6748";
    QTest::newRow("vertex beyond the block") << f << QStringLiteral("out of range");

    f = cube();
    // Placed at the origin, the extra vertex leaves the vertex mean where it was, and the raised
    // count keeps the total right.
    f.vertices.push_back({0.0, 0.0, 0.0});
    f.expected.vertexCount = 9;
    QTest::newRow("vertex in no face") << f << QStringLiteral("in no face");
}

void TstCatalogueData::checkerCatchesFaults()
{
    QFETCH(Fixture, solid);
    QFETCH(QString, complaint);
    const std::vector<std::string> errors =
        SolidChecks::checkSolid(solid.vertices, solid.faces, solid.expected);
    const QString all = joined(errors);
    if (complaint.isEmpty()) {
        QVERIFY2(errors.empty(), qPrintable(all));
    } else {
        // Other complaints may come along, since one change can break several rules: splitting a
        // face also alters the face count.
        QVERIFY2(all.contains(complaint), qPrintable("got: " + all));
    }
}

// No GUI application object is needed, as the tests read files and calculate.
QTEST_GUILESS_MAIN(TstCatalogueData)
#include "tst_catalogue_data.moc"
