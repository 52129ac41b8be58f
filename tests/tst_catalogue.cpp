// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Catalogue resources, inflating, line lists and the two text conversions.
#include "catalogue/catalogue.h"
#include "catalogue/conversions.h"
#include "common/error.h"
#include "zlibfixture.h"

#include <QBuffer>
#include <QFile>
#include <QTest>
#include <clocale>

namespace {

// Runs the action and turns a thrown KantoraError into its message, so a test can compare errors
// as text. A normal return gives a null string, which compares equal to an empty one; exceptions
// of other types pass through to the caller.
QString errorOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const KantoraError &e) {
        return e.message();
    }
    return QString();
}

// Reads a file below the directory named by KANTORA_SOURCE_DIR, looked up at run time. A file that
// cannot be opened yields an empty array, so callers have to check for that before comparing.
QByteArray sourceFile(const char *relative)
{
    QFile file(qEnvironmentVariable("KANTORA_SOURCE_DIR") + QLatin1Char('/') +
               QLatin1String(relative));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Copies the list out through count() and at(), so that one QCOMPARE checks both the number of
// lines and their contents.
QList<QByteArray> linesOf(const LineList &list)
{
    QList<QByteArray> lines;
    for (int i = 0; i < list.count(); ++i)
        lines.append(list.at(i));
    return lines;
}

} // namespace

// Qt Test runs each private slot as a test. Where a slot has a partner ending in _data, that one
// fills a table first and the test body then runs once per row, fetching the columns by name.
class TestCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void splitting_data();
    void splitting();
    void search();
    void indexOutOfRange();
    void countConversion_data();
    void countConversion();
    void longCountLineIsQuotedCut_data();
    void longCountLineIsQuotedCut();
    void vertexLine_data();
    void vertexLine();
    void vertexLineUnderGermanLocale();
    void inflateRoundTrip_data();
    void inflateRoundTrip();
    void inflateFailures_data();
    void inflateFailures();
    void resourceLookup();
    void embeddedTextsArriveByteForByte();
    void lookupOfMissingIdReadsFirstKey();
};

void TestCatalogue::splitting_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<QByteArray>>("lines");
    using L = QList<QByteArray>;
    QTest::newRow("crlf") << QByteArray("a\r\nb\r\n") << L{"a", "b"};
    QTest::newRow("no final end") << QByteArray("a\r\nb") << L{"a", "b"};
    QTest::newRow("lone cr") << QByteArray("a\rb\r") << L{"a", "b"};
    QTest::newRow("lone lf") << QByteArray("a\nb\n") << L{"a", "b"};
    // Only CR followed by LF counts as a single end. Here LF closes "a" and CR closes an empty
    // line before "b".
    QTest::newRow("lf cr is two ends") << QByteArray("a\n\rb") << L{"a", "", "b"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\nb\r\n") << L{"a", "", "b"};
    // The explicit size of 8 is needed: without it the constructor would stop at the NUL and the
    // "c" behind it would never reach setText().
    QTest::newRow("nul ends text") << QByteArray("a\r\nb\0c\r\n", 8) << L{"a", "b"};
    QTest::newRow("no trimming") << QByteArray(" a \r\n\tb") << L{" a ", "\tb"};
    QTest::newRow("high bytes") << QByteArray("\x7f\x80\xa7\r\n") << L{"\x7f\x80\xa7"};
    QTest::newRow("empty") << QByteArray() << L{};
    // One line end makes one empty line, whereas the empty text in the row above makes no line at
    // all.
    QTest::newRow("only an end") << QByteArray("\r\n") << L{""};
}

void TestCatalogue::splitting()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<QByteArray>, lines);
    LineList list;
    // Filling the list beforehand shows that setText() replaces the old lines instead of
    // appending, which matters most for the row that expects no lines.
    list.setText(QByteArray("stale"));
    list.setText(text);
    QCOMPARE(linesOf(list), lines);
}

void TestCatalogue::search()
{
    LineList list;
    // The near misses come first: a longer key at 0, a missing bracket pair at 1, a trailing blank
    // at 2 and a leading blank at 3. The exact key stands at both 5 and 6, and the search must
    // return the first.
    list.setText("[40061]\r\n 4006\r\n[4006] \r\n [4006]\r\n[AbC]\r\n[4006]\r\n[4006]\r\n[#]\r\n");
    QCOMPARE(list.indexOf("[4006]"), 5);
    // Letter case is ignored, so both spellings find "[AbC]" at 4.
    QCOMPARE(list.indexOf("[abc]"), 4);
    QCOMPARE(list.indexOf("[ABC]"), 4);
    QCOMPARE(list.indexOf("[400]"), -1);
    QCOMPARE(list.indexOf("4006"), -1);
    QCOMPARE(list.indexOf("[#]"), 7);
}

void TestCatalogue::indexOutOfRange()
{
    LineList list;
    list.setText("a\r\nb\r\n");
    QCOMPARE(list.at(1), QByteArray("b"));
    // With two lines the valid indexes are 0 and 1. The number in the message is the index asked
    // for, not the count.
    QCOMPARE(errorOf([&] { list.at(2); }),
             QString::fromUtf8("Listenindex überschreitet das Maximum (2)"));
    QCOMPARE(errorOf([&] { list.at(-1); }),
             QString::fromUtf8("Listenindex überschreitet das Maximum (-1)"));
}

void TestCatalogue::countConversion_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << QByteArray("92") << true << 92;
    QTest::newRow("leading blanks") << QByteArray("  7") << true << 7;
    QTest::newRow("signs") << QByteArray("-12") << true << -12;
    QTest::newRow("plus") << QByteArray("+12") << true << 12;
    QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
    QTest::newRow("max") << QByteArray("2147483647") << true << 2147483647;
    // 2147483648 does not fit an int, so the literal is written as long long, negated and only
    // then narrowed.
    QTest::newRow("min") << QByteArray("-2147483648") << true << int(-2147483648LL);
    QTest::newRow("beyond max") << QByteArray("2147483648") << false << 0;
    QTest::newRow("beyond min") << QByteArray("-2147483649") << false << 0;
    QTest::newRow("huge") << QByteArray("99999999999999999999") << false << 0;
    QTest::newRow("empty") << QByteArray() << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    // Blanks are accepted before a number but not after it, so "  7" converts and "7 " does not.
    QTest::newRow("trailing blank") << QByteArray("7 ") << false << 0;
    QTest::newRow("letter") << QByteArray("7a") << false << 0;
    QTest::newRow("key line") << QByteArray("[1]") << false << 0;
    QTest::newRow("decimal") << QByteArray("1.0") << false << 0;
    QTest::newRow("hex") << QByteArray("0x10") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 7") << false << 0;
}

void TestCatalogue::countConversion()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // For invalid text StrToInt throws before the comparison takes place, so the 0 in those rows
    // is only a filler.
    const QString error = errorOf([&] { QCOMPARE(StrToInt(text), value); });
    if (valid)
        QCOMPARE(error, QString());
    else
        QCOMPARE(
            error,
            QString::fromUtf8("'%1' ist kein gültiger Integerwert").arg(QString::fromLatin1(text)));
}

void TestCatalogue::longCountLineIsQuotedCut_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("cut");
    // Not a count, with bytes above 127 and the limit's neighbours told apart.
    QByteArray pattern;
    // The running number makes each stretch of the pattern different, so a cut at the wrong place
    // shows up. The loop goes on to at least 6,000,000 bytes because the longest row takes the
    // first 5,000,000.
    for (int i = 0; pattern.size() < 6'000'000; ++i)
        pattern += "x" + QByteArray::number(i) + "\xe4\xa7 ";
    QTest::newRow("199 bytes") << pattern.first(QuoteLimit - 1) << false;
    QTest::newRow("200 bytes") << pattern.first(QuoteLimit) << false;
    QTest::newRow("201 bytes") << pattern.first(QuoteLimit + 1) << true;
    QTest::newRow("5 MB") << pattern.first(5'000'000) << true;
    // Nothing but digits, so this text fails for its size and not for a bad character; the quote
    // must be shortened all the same.
    QTest::newRow("5 MB of digits") << QByteArray(5'000'000, '7') << true;
}

void TestCatalogue::longCountLineIsQuotedCut()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, cut);
    const QString error = errorOf([&] { StrToInt(text); });
    const QString tail = QString::fromUtf8("' ist kein gültiger Integerwert");
    QVERIFY(error.startsWith(u'\'') && error.endsWith(tail));
    // Removes the opening quote mark and the fixed tail, leaving just the quoted text.
    const QString quoted = error.sliced(1, error.size() - 1 - tail.size());
    if (!cut) {
        QCOMPARE(quoted, QString::fromLatin1(text));
        return;
    }
    // Latin-1 gives one character per byte, so a cut quote has QuoteLimit characters plus one
    // ellipsis (U+2026), however long the input was.
    QCOMPARE(quoted.size(), QuoteLimit + 1);
    QCOMPARE(quoted.back(), QChar(0x2026));
    QCOMPARE(quoted.chopped(1), QString::fromLatin1(text.first(QuoteLimit)));
}

// The rows fix how a line is divided: x ends at the first blank, y at the second, and z takes all
// the rest. A part that is not a number becomes 0 without an error.
void TestCatalogue::vertexLine_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<double>("z");
    QTest::newRow("tetra 0") << QByteArray("0 0 1.732051") << 0.0 << 0.0 << 1.732051;
    QTest::newRow("negatives") << QByteArray("-0.8164966 -1.414214 -0.5773503") << -0.8164966
                               << -1.414214 << -0.5773503;
    QTest::newRow("exponent") << QByteArray("1e2 0 0") << 100.0 << 0.0 << 0.0;
    QTest::newRow("signs and points") << QByteArray("+1.5 .5 5.") << 1.5 << 0.5 << 5.0;
    QTest::newRow("comma") << QByteArray("1,5 2 3") << 0.0 << 2.0 << 3.0;
    QTest::newRow("no blank") << QByteArray("7") << 0.0 << 0.0 << 7.0;
    // With a single blank there is no second part to end, so y is 0 and the remainder "2" goes to
    // z.
    QTest::newRow("one blank") << QByteArray("1 2") << 1.0 << 0.0 << 2.0;
    // z receives "3 " with its trailing blank, which is not accepted as a number.
    QTest::newRow("trailing blank") << QByteArray("1 2 3 ") << 1.0 << 2.0 << 0.0;
    // The second blank follows the first at once, so y is empty and z receives "2 3", which is no
    // number. In the next row the extra blank falls to z as a leading one and does no harm.
    QTest::newRow("two blanks first") << QByteArray("1  2 3") << 1.0 << 0.0 << 0.0;
    QTest::newRow("two blanks second") << QByteArray("1 2  3") << 1.0 << 2.0 << 3.0;
    QTest::newRow("leading blank") << QByteArray(" 1 2 3") << 0.0 << 1.0 << 0.0;
    QTest::newRow("point alone") << QByteArray(". -. 1E-1") << 0.0 << 0.0 << 0.1;
    QTest::newRow("bad exponent") << QByteArray("1e 1e+ 2E+2") << 0.0 << 0.0 << 200.0;
    QTest::newRow("inf and nan") << QByteArray("inf nan 1") << 0.0 << 0.0 << 1.0;
    // A value too large for a double gives 0, not infinity.
    QTest::newRow("overflow") << QByteArray("1e999 -1e999 4") << 0.0 << 0.0 << 4.0;
    QTest::newRow("sign only") << QByteArray("+ - 3") << 0.0 << 0.0 << 3.0;
    QTest::newRow("sixteen digits")
        << QByteArray("0.1234567890123456 -1 2") << 0.1234567890123456 << -1.0 << 2.0;
    QTest::newRow("empty") << QByteArray() << 0.0 << 0.0 << 0.0;
}

void TestCatalogue::vertexLine()
{
    QFETCH(QByteArray, line);
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(double, z);
    // Starting from -99 reveals an output that was never written; a start of 0 would look like the
    // result of a bad part.
    double px = -99, py = -99, pz = -99;
    ParseVertexLine(line, px, py, pz);
    QCOMPARE(px, x);
    QCOMPARE(py, y);
    QCOMPARE(pz, z);
}

void TestCatalogue::vertexLineUnderGermanLocale()
{
    const char *old = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale() call may overwrite the string that the
    // pointer refers to.
    const std::string saved = old ? old : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        QSKIP("de_DE.UTF-8 is not installed (the README's set-up generates it)");
    // The C library now reads "," as the decimal point; the catalogue must not.
    QCOMPARE(std::strtod("1,5", nullptr), 1.5);
    double x = 0, y = 0, z = 0;
    ParseVertexLine("1.632993 -0.5773503 1,5", x, y, z);
    // Restored ahead of the comparisons: a failing QCOMPARE returns from the function and would
    // leave the German locale set for later tests.
    std::setlocale(LC_ALL, saved.c_str());
    QCOMPARE(x, 1.632993);
    QCOMPARE(y, -0.5773503);
    QCOMPARE(z, 0.0);
}

void TestCatalogue::inflateRoundTrip_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("short") << QByteArray("[1]\r\n4\r\n");
    // Highly compressible: the output buffer has to grow many times.
    QTest::newRow("grows") << QByteArray(200000, 'x');
    QByteArray mixed;
    // Multiplying and taking the remainder scatters the numbers (0, 7919, 5831, ...), so this text
    // compresses less well than a single repeated byte.
    for (int i = 0; i < 5000; ++i)
        mixed += QByteArray::number(i * 7919 % 10007) + "\r\n";
    QTest::newRow("mixed") << mixed;
    QTest::newRow("exactly 256") << QByteArray(256, '\xa7');
}

void TestCatalogue::inflateRoundTrip()
{
    QFETCH(QByteArray, text);
    QByteArray packed = zlibCompress(text);
    QBuffer source(&packed);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    InflateResourceToStream(source, target);
    // The target must be rewound, so that a reader can start at the first byte without seeking.
    QCOMPARE(target.pos(), 0);
    QCOMPARE(target.buffer(), text);
}

void TestCatalogue::inflateFailures_data()
{
    QTest::addColumn<QByteArray>("packed");
    const QByteArray good = zlibCompress(QByteArray("[1]\r\n4\r\n012\r\n013\r\n123\r\n023\r\n"));
    QByteArray badAdler = good;
    // The last byte belongs to the checksum that closes a zlib stream. The compressed data stays
    // intact, so the error appears only after all the text has been inflated.
    badAdler[badAdler.size() - 1] = char(badAdler[badAdler.size() - 1] ^ 0x01);
    QByteArray badHeader = good;
    // The low four bits of the first byte give the compression method, which must be 8 for
    // deflate; 0x12 has 2 there.
    badHeader[0] = 0x12;
    QByteArray damaged = good;
    damaged[4] = char(0xff);
    QTest::newRow("wrong adler-32") << badAdler;
    // Takes off the four checksum bytes and the last two bytes of compressed data.
    QTest::newRow("truncated") << good.left(good.size() - 6);
    QTest::newRow("header only") << good.left(2);
    QTest::newRow("bad header") << badHeader;
    QTest::newRow("damaged data") << damaged;
    QTest::newRow("not zlib") << QByteArray("[1]\r\n4\r\n");
}

void TestCatalogue::inflateFailures()
{
    QFETCH(QByteArray, packed);
    QBuffer source(&packed);
    source.open(QIODevice::ReadOnly);
    QBuffer target;
    target.open(QIODevice::ReadWrite);
    QCOMPARE(errorOf([&] { InflateResourceToStream(source, target); }), QStringLiteral("Fehler"));
    // No partial output may remain, even where the failure comes at the very end, as with the
    // wrong checksum.
    QCOMPARE(target.size(), 0);

    // Through the loader, the line list keeps what it had.
    ResourceTable resources;
    resources.add("MPOLY1", packed);
    LineList list;
    list.setText("kept\r\n");
    QCOMPARE(errorOf([&] { LoadCatalogueResource(list, "mpoly1", resources); }),
             QStringLiteral("Fehler"));
    QCOMPARE(linesOf(list), QList<QByteArray>{"kept"});
}

void TestCatalogue::resourceLookup()
{
    const QByteArray packed = zlibCompress("[7]\r\n0\r\n[#]\r\n");
    ResourceTable resources;
    resources.add("MPOLY1", packed);
    LineList list;
    LoadCatalogueResource(list, "mpoly1", resources);
    QCOMPARE(linesOf(list), (QList<QByteArray>{"[7]", "0", "[#]"}));
    LoadCatalogueResource(list, "MPoly1", resources);
    QCOMPARE(list.count(), 3);

    list.setText("kept");
    // The message repeats the name as the caller spelled it, and the list must still hold its
    // earlier line.
    QCOMPARE(errorOf([&] { LoadCatalogueResource(list, "mpoly2", resources); }),
             QString::fromUtf8("Ressource mpoly2 wurde nicht gefunden"));
    QCOMPARE(linesOf(list), QList<QByteArray>{"kept"});

    // An empty resource inflates to nothing.
    ResourceTable empty;
    empty.add("MPOLY1", QByteArrayView());
    // Zero packed bytes are accepted, unlike a bare two-byte header, and the load then replaces
    // "kept" with no lines.
    LoadCatalogueResource(list, "mpoly1", empty);
    QCOMPARE(list.count(), 0);
}

void TestCatalogue::embeddedTextsArriveByteForByte()
{
    for (const char *name : {"mpoly1", "mpoly2"}) {
        const QByteArray file = sourceFile(QByteArray("resources/") + name + ".txt");
        // An unreadable source file arrives here as an empty array, so the test stops and names
        // the resource.
        QVERIFY2(!file.isEmpty(), name);
        LineList fromFile;
        fromFile.setText(file);
        LineList embedded;
        LoadCatalogueResource(embedded, name);
        QCOMPARE(linesOf(embedded), linesOf(fromFile));
        QCOMPARE(embedded.at(embedded.count() - 1), QByteArray("[#]"));
    }
    // Face characters above 127 reach the line list unchanged: id 4008 has 120 vertices, so its
    // faces name vertices up to 119, the byte 167.
    LineList faces;
    LoadCatalogueResource(faces, "mpoly2");
    // A block is a key line, a count line and then that many faces: key at k, "62" at k + 1, faces
    // from k + 2 to k + 63.
    const int k = faces.indexOf("[4008]");
    QVERIFY(k >= 0);
    QCOMPARE(faces.at(k + 1), QByteArray("62"));
    int highLines = 0;
    unsigned char highest = 0;
    for (int i = k + 2; i < k + 2 + 62; ++i) {
        bool high = false;
        for (char c : faces.at(i)) {
            // The cast matters where char is signed: byte 167 would otherwise count as -89 and
            // never become the highest.
            highest = std::max(highest, static_cast<unsigned char>(c));
            high = high || static_cast<unsigned char>(c) >= 127;
        }
        highLines += high;
    }
    // Vertex n is written as the byte 48 + n, starting from the character "0", so vertex 119 gives
    // 167.
    QCOMPARE(highest, static_cast<unsigned char>(167));
    QVERIFY(highLines > 0);
}

void TestCatalogue::lookupOfMissingIdReadsFirstKey()
{
    LineList vertices;
    LoadCatalogueResource(vertices, "mpoly1");
    const int k = vertices.indexOf(CatalogueKey(0));
    QCOMPARE(k, -1);
    // A missing id gives -1, so k + 1 is 0, a valid index. The line read as a count is therefore
    // the first key, "[1]", and the error comes from StrToInt and not from the index check.
    QCOMPARE(errorOf([&] { StrToInt(vertices.at(k + 1)); }),
             QString::fromUtf8("'[1]' ist kein gültiger Integerwert"));
    QVERIFY(vertices.indexOf(CatalogueKey(1)) == 0);
}

// Runs the tests without creating an application object. The moc output is included below because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_APPLESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
