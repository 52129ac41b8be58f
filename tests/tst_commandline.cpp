// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The command line as a user meets it: the real program, started without any display, writing
// files that standard tools and the window agree with.
#include "programfixture.h"
#include "windowfixture.h"

#include "catalogue/offeredsolids.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <cmath>

namespace {

// The program with nothing of a graphical session in its environment, started in
// workingDirectory where one is given.
Run runKantora(const QStringList &arguments, const QString &workingDirectory = QString(),
               const QString &program = QStringLiteral(KANTORA_BINARY))
{
    // The program can be replaced because calls() starts the catalogue generator the same way.
    return runProgram(program, arguments, 60000, workingDirectory);
}

// The window driven to a picture: pyramids typed, zoom clicked, view and markers chosen, the
// solid chosen in the list (which rebuilds at that zoom and height), then dragged once.
QImage windowPicture(const QString &solid, const QString &pyramids, int zoomClicks,
                     QAbstractButton *(*view)(const FpolyControls &), bool markers, QSize area,
                     QPoint drag)
{
    // A null image means that no window came up; pngIsTheWindowsFrame checks for it before
    // comparing.
    auto w = shownWindow();
    if (!w)
        return QImage();
    // A default QSize is invalid and leaves the window at its start-up size. The window is made
    // 200 pixels wider than the drawing area wanted, and the wait lets the event loop handle the
    // resize before anything is typed.
    if (area.isValid()) {
        w->resize(area.width() + 200, area.height());
        QTest::qWait(50);
    }
    typeInto(w->c().Rx2, pyramids);
    w->c().Button2->setFocus();
    // The sign picks the button and the amount the number of clicks: 3 clicks S2 three times, -2
    // clicks S3 twice.
    for (int i = 0; i < std::abs(zoomClicks); ++i)
        QTest::mouseClick(zoomClicks > 0 ? w->c().S2 : w->c().S3, Qt::LeftButton);
    // view is a function rather than a button because the rows name it before this window exists.
    QTest::mouseClick(view(w->c()), Qt::LeftButton);
    if (markers)
        QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    clickEntry(*w, solid);
    if (!drag.isNull()) {
        // The mouse handlers are called directly, as press, move and release, and the distance
        // between press and release is the drag.
        w->PB1MD(w->c().PB1, Qt::LeftButton, 100, 100);
        w->PB1MM(w->c().PB1, 100 + drag.x(), 100 + drag.y());
        w->PB1MU(w->c().PB1, Qt::LeftButton, 100 + drag.x(), 100 + drag.y());
    }
    // copy() gives the picture its own pixels, so that it can outlive the window, which ends with
    // this function.
    return shownFrame(*w).copy();
}

// One of three selectors for windowPicture. The start-up row pairs it with a command line that has
// no --view, so this is also the program's default view.
QAbstractButton *coloured(const FpolyControls &c)
{
    return c.R4;
}
QAbstractButton *edges(const FpolyControls &c)
{
    return c.R5;
}
QAbstractButton *hidden(const FpolyControls &c)
{
    return c.R2;
}

// Compares channel by channel, alpha included: with a tolerance of 8, red 250 and 243 agree, 250
// and 241 do not.
bool sameColour(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance &&
           std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance &&
           std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

// Pixels whose 3 x 3 neighbourhood holds one colour: away from every edge and outline, where
// anti-aliasing cannot differ.
bool inside(const QImage &image, int x, int y)
{
    // Neighbours outside the image are skipped, so a corner pixel is judged by itself and three
    // others.
    const QRgb c = image.pixel(x, y);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= image.width() || ny >= image.height())
                continue;
            if (image.pixel(nx, ny) != c)
                return false;
        }
    return true;
}

} // namespace

// Most tests start the program and examine its exit status, its output and the files it leaves.
// Those that list a whole folder make one of their own; the files put into the shared m_dir need
// names that do not collide.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpAndVersion();
    void badUsage_data();
    void badUsage();
    void pngIsTheWindowsFrame_data();
    void pngIsTheWindowsFrame();
    void pngIsThirtyTwoBit();
    void transparentBackground();
    void ratioDrawsFiner();
    void svgRendersLikePng_data();
    void svgRendersLikePng();
    void modelFiles_data();
    void modelFiles();
    void unwritableFile_data();
    void unwritableFile();
    void netFile_data();
    void netFile();
    void calls_data();
    void calls();
    void listIsTheWindowsList();
    void namesChooseTheSolid_data();
    void namesChooseTheSolid();
    void ignoredOptionsChangeNothing_data();
    void ignoredOptionsChangeNothing();
    void rangesInHelpManualAndMessages();
    void picturesKeepTheirPhysicalSize();
    void properties_data();
    void properties();
    void propertiesToAFullDevice();

private:
    // The folder is removed with its contents when the test object goes.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// A folder that could not be made stops the run here rather than letting the later tests fail over
// paths that lead nowhere.
void TestCommandLine::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

void TestCommandLine::helpAndVersion()
{
    const Run help = runKantora({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    for (const char *option : {"--export", "--solid", "--pyramids", "--view", "--markers",
                               "--faces", "--zoom", "--rotate", "--size", "--ratio",
                               "--transparent", "--scale", "--version", "--properties", "--format"})
        QVERIFY2(help.out.contains(QLatin1String(option)), option);
    // The ö also shows that text beyond ASCII comes out of the program readable.
    QVERIFY(help.out.contains(QStringLiteral("Pyramidenhöhe")));
    const Run version = runKantora({QStringLiteral("-v")});
    QCOMPARE(version.status, 0);
    // Two adjacent literals join into one, so the version expected is the one the build defines.
    QCOMPARE(version.out.trimmed(), QStringLiteral("kantora " KANTORA_VERSION));
}

// OUT in the arguments stands for a file path that badUsage fills in, and named is a text the
// error message has to contain.
void TestCommandLine::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    // fromUtf8 rather than fromLatin1, as one row passes "dreißig".
    const auto row = [](const char *name, std::initializer_list<const char *> arguments,
                        const char *named) {
        QStringList list;
        for (const char *a : arguments)
            list << QString::fromUtf8(a);
        QTest::newRow(name) << list << QString::fromUtf8(named);
    };
    row("unknown option", {"--export", "OUT.png", "--frobnicate"}, "frobnicate");
    row("missing value", {"--export"}, "export");
    row("no export", {"--solid", "4008"}, "--export");
    row("stray argument", {"--export", "OUT.png", "bild.png"}, "bild.png");
    row("unknown suffix", {"--export", "OUT.jpg"}, ".jpg");
    row("no suffix", {"--export", "OUT"}, "--export");
    row("unknown solid", {"--export", "OUT.png", "--solid", "Kugel"}, "--solid");
    row("unknown id", {"--export", "OUT.png", "--solid", "4017"}, "--solid");
    // This row and the next lie one step outside the range on either side, -99 to 1000.
    row("pyramids too high", {"--export", "OUT.png", "--pyramids", "1001"}, "--pyramids");
    row("pyramids too low", {"--export", "OUT.png", "--pyramids", "-100"}, "--pyramids");
    row("pyramids no number", {"--export", "OUT.png", "--pyramids", "50%"}, "--pyramids");
    row("view", {"--export", "OUT.png", "--view", "colored"}, "--view");
    row("faces zero", {"--export", "OUT.png", "--faces", "0"}, "--faces");
    // 1e3 is a whole number by value, but the way it is written is not accepted for --zoom.
    row("zoom no integer", {"--export", "OUT.png", "--zoom", "1e3"}, "--zoom");
    row("zoom beyond the range", {"--export", "OUT.png", "--zoom", "61"}, "--zoom");
    row("rotate two", {"--export", "OUT.png", "--rotate", "10,20"}, "--rotate");
    row("rotate words", {"--export", "OUT.png", "--rotate", "a,b,c"}, "--rotate");
    row("size zero", {"--export", "OUT.png", "--size", "0x100"}, "--size");
    row("size one number", {"--export", "OUT.png", "--size", "694"}, "--size");
    row("size too wide", {"--export", "OUT.png", "--size", "16385x10"}, "--size");
    row("ratio high", {"--export", "OUT.png", "--ratio", "9"}, "--ratio");
    row("ratio low", {"--export", "OUT.png", "--ratio", "0.5"}, "--ratio");
    // 4000 and 5 are each allowed alone; their product, 20000 pixels, exceeds 16384. The message
    // is searched for that limit instead of an option's name.
    row("ratio times size", {"--export", "OUT.png", "--size", "4000x100", "--ratio", "5"}, "16384");
    row("scale zero", {"--export", "OUT.stl", "--scale", "0"}, "--scale");
    row("scale no number", {"--export", "OUT.stl", "--scale", "x"}, "--scale");
    // OUT is replaced inside the second name too, so whichever file were written would begin with
    // bad- and be noticed.
    row("repeated export", {"--export", "OUT.png", "--export", "OUT-2.png"}, "--export");
    row("repeated switch", {"--export", "OUT.png", "--markers", "--markers"}, "--markers");
    // The short and the long form are one option, so using both counts as a repetition.
    row("repeated short and long", {"-v", "--version"}, "--version");
    row("list and export", {"--list", "--export", "OUT.png"}, "--list");
    row("list format", {"--list", "--format", "xml"}, "--format");
    row("help-all", {"--help-all"}, "help-all");
    // A solid can be named by its whole name or one part of it, as namesChooseTheSolid shows, but
    // not by a mere beginning.
    row("start of a name", {"--export", "OUT.png", "--solid", "Deltoid"}, "--solid");
    row("properties format", {"--properties", "--format", "xml"}, "--format");
    row("format alone", {"--format", "json"}, "--properties");
    row("properties and export", {"--properties", "--export", "OUT.png"}, "--export");
    row("properties pyramids", {"--properties", "--pyramids", "1001"}, "--pyramids");
    row("properties solid", {"--properties", "--solid", "4017"}, "--solid");
    row("net suffix", {"--net", "OUT.png"}, "--net");
    row("net paper", {"--net", "OUT.pdf", "--paper", "a5"}, "--paper");
    row("net edge zero", {"--net", "OUT.svg", "--edge", "0"}, "--edge");
    row("net edge word", {"--net", "OUT.svg", "--edge", "dreißig"}, "--edge");
    // 500 is readable as a length, unlike the two values before it; it is refused because the
    // tetrahedron's face does not fit on the paper.
    row("net face too large for the paper", {"--net", "OUT.pdf", "--solid", "1", "--edge", "500"},
        "--edge");
    row("net and export", {"--net", "OUT.pdf", "--export", "OUT.png"}, "--export");
    row("properties and net", {"--properties", "--net", "OUT.pdf"}, "--net");
}

void TestCommandLine::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    // Naming the file after the row tells a leftover of one call from those of the others. Blanks
    // in the tag do no harm, since arguments are passed as a list and not through a shell.
    const QString out = path(QStringLiteral("bad-%1").arg(QTest::currentDataTag()));
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    const Run run = runKantora(arguments);
    // Status 2 stands for a command line that is refused; unwritableFile expects 1 when the call
    // is in order but the writing fails.
    QCOMPARE(run.status, 2);
    // One newline, at the very end: exactly one complete line, with no usage text behind it.
    QVERIFY2(run.err.endsWith(QLatin1Char('\n')) && run.err.count(QLatin1Char('\n')) == 1,
             qPrintable(run.err));
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
    // A refused call must leave nothing behind. The pattern has no suffix, so it also covers the
    // row that asks for a file without one.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("bad-*")}, QDir::Files), QStringList());
}

// The pictures of the window are made while the rows are built, each with the clicks that should
// match the row's arguments.
void TestCommandLine::pngIsTheWindowsFrame_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QImage>("window");
    QTest::newRow("start-up") << QStringList()
                              << windowPicture(QStringLiteral("Abgeschrägtes Dodekaeder"),
                                               QStringLiteral("50"), 0, coloured, false, QSize(),
                                               QPoint());
    QTest::newRow("edges markers")
        << QStringList{"--solid",    "Tetraeder", "--view", "edge", "--markers",
                       "--pyramids", "-50",       "--zoom", "3"}
        << windowPicture(QStringLiteral("Tetraeder"), QStringLiteral("-50"), 3, edges, true,
                         QSize(), QPoint());
    // A drag turns the solid against the sign of the option: moving by (15, -25) corresponds to
    // --rotate -15,25,0. The area of 501 x 377 is given to both sides.
    QTest::newRow("hidden turned small area")
        << QStringList{"--solid", "4008", "--view",   "hidden",   "--pyramids", "120",
                       "--zoom",  "-2",   "--rotate", "-15,25,0", "--size",     "501x377"}
        << windowPicture(QStringLiteral("Ikosidodekaederstumpf"), QStringLiteral("120"), -2, hidden,
                         false, QSize(501, 377), QPoint(15, -25));
}

void TestCommandLine::pngIsTheWindowsFrame()
{
    QFETCH(QStringList, arguments);
    QFETCH(QImage, window);
    QVERIFY(!window.isNull());
    const QString file = path(QStringLiteral("frame-%1.png").arg(QTest::currentDataTag()));
    const Run run = runKantora(QStringList{QStringLiteral("--export"), file} + arguments);
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QImage png(file);
    // Comparing the sizes first gives a clear message where the pictures differ in size.
    QCOMPARE(png.size(), window.size());
    // QImage compares the format along with the pixels. The PNG carries an alpha channel, as
    // pngIsThirtyTwoBit checks, so it is brought to the window's format first.
    QCOMPARE(png.convertToFormat(QImage::Format_RGB32), window);
}

void TestCommandLine::pngIsThirtyTwoBit()
{
    const QString file = path(QStringLiteral("depth.png"));
    QCOMPARE(runKantora({QStringLiteral("--export"), file}).status, 0);
    QFile png(file);
    QVERIFY(png.open(QIODevice::ReadOnly));
    // A PNG opens with 8 signature bytes, then the length, the type, the width and the height at 4
    // bytes each. That makes 24, so the bit depth is byte 24 and the colour type byte 25.
    const QByteArray header = png.read(26);
    // IHDR: 8 bits per channel, colour type 6 (RGBA).
    QCOMPARE(int(header[24]), 8);
    QCOMPARE(int(header[25]), 6);
}

void TestCommandLine::transparentBackground()
{
    const QString plain = path(QStringLiteral("plain.png"));
    const QString clear = path(QStringLiteral("clear.png"));
    // In the hidden view the faces are as white as the background, so a program that cleared white
    // pixels instead of the background would be found out.
    const QStringList common{QStringLiteral("--view"), QStringLiteral("hidden")};
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), plain} + common).status, 0);
    QCOMPARE(
        runKantora(QStringList{QStringLiteral("--export"), clear, QStringLiteral("--transparent")} +
                   common)
            .status,
        0);
    const QImage a = QImage(plain).convertToFormat(QImage::Format_ARGB32);
    const QImage b = QImage(clear).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(a.size(), b.size());
    int transparent = 0, whiteFaces = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (qAlpha(q) == 0) {
                ++transparent;
                // A pixel that is clear in one picture must be plain white background in the
                // other.
                QCOMPARE(p, qRgb(255, 255, 255));
            } else {
                // Whatever is not fully clear has to be the same in both pictures, outlines
                // included.
                QCOMPARE(q, p);
                // The comparison adds 0 or 1, so this counts opaque white pixels, which are faces
                // here.
                whiteFaces += p == qRgb(255, 255, 255);
            }
        }
    // The corners are background; the white faces of the hidden view stay opaque.
    QCOMPARE(qAlpha(b.pixel(0, 0)), 0);
    // With a drawing area of 694 x 690 this asks for more than 119715 clear pixels, so a lone
    // transparent corner is not enough.
    QVERIFY(transparent > a.width() * a.height() / 4);
    QVERIFY(whiteFaces > 10000);
}

void TestCommandLine::ratioDrawsFiner()
{
    const QString one = path(QStringLiteral("ratio1.png"));
    const QString two = path(QStringLiteral("ratio2.png"));
    const QStringList common{QStringLiteral("--solid"), QStringLiteral("4008"),
                             QStringLiteral("--markers")};
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), one} + common).status, 0);
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), two, QStringLiteral("--ratio"),
                                    QStringLiteral("2")} +
                        common)
                 .status,
             0);
    const QImage a = QImage(one).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(two).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(b.size(), a.size() * 2);
    // Not the 1x picture blown up: somewhere a 2 x 2 block is not one colour.
    int mixedBlocks = 0, agreeing = 0;
    // Pixel (x, y) of the first picture covers the block from (2x, 2y) to (2x + 1, 2y + 1) in the
    // second.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb c = b.pixel(2 * x, 2 * y);
            const bool uniform = b.pixel(2 * x + 1, 2 * y) == c && b.pixel(2 * x, 2 * y + 1) == c &&
                                 b.pixel(2 * x + 1, 2 * y + 1) == c;
            // A picture that was merely enlarged would have no mixed block at all.
            mixedBlocks += !uniform;
            // && binds more loosely than ==, so this adds 1 for a block of one colour that is also
            // the colour of the 1x pixel.
            agreeing += uniform && c == a.pixel(x, y);
        }
    QVERIFY2(mixedBlocks > 1000, qPrintable(QString::number(mixedBlocks)));
    // And the same picture: nearly every block away from the edges has the 1x pixel's colour.
    QVERIFY2(agreeing > a.width() * a.height() * 9 / 10, qPrintable(QString::number(agreeing)));
    // Markers keep their size: four times the yellow pixels.
    int yellowA = 0, yellowB = 0;
    // Only pure yellow is counted; pixels blended at the rim of a marker are left out, one reason
    // why the later comparison needs some room.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            yellowA += a.pixel(x, y) == qRgb(255, 255, 0);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            yellowB += b.pixel(x, y) == qRgb(255, 255, 0);
    // Twice the size in both directions means four times the area, with 15 percent allowed either
    // way: 1000 yellow pixels may become 3401 to 4599. Without any yellow the test reads 0 < 0 and
    // fails, so the markers have to be there.
    QVERIFY2(std::abs(yellowB - 4.0 * yellowA) < 0.15 * 4 * yellowA,
             qPrintable(QStringLiteral("%1 %2").arg(yellowA).arg(yellowB)));
}

// The arguments go unchanged to both a PNG and an SVG export, so each row must use options that
// apply to both.
void TestCommandLine::svgRendersLikePng_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("coloured") << QStringList();
    QTest::newRow("coloured markers") << QStringList{"--markers", "--solid", "Ikosaeder"};
    QTest::newRow("hidden") << QStringList{"--view", "hidden", "--solid", "4009"};
    QTest::newRow("edge markers") << QStringList{"--view", "edge", "--markers", "--solid", "3"};
    QTest::newRow("transparent") << QStringList{"--transparent", "--solid", "Rhombendodekaeder"};
    QTest::newRow("ratio 2") << QStringList{"--ratio", "2", "--markers", "--solid", "1"};
}

void TestCommandLine::svgRendersLikePng()
{
    QFETCH(QStringList, arguments);
    // An empty result means that the tool is not on the search path; the row is then skipped, not
    // failed.
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (converter.isEmpty())
        QSKIP("rsvg-convert (librsvg2-bin) is not installed; the set-up installs it");
    // The tag becomes part of three file names, with hyphens in place of its blanks.
    const QString tag =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char(' '), QLatin1Char('-'));
    const QString png = path(tag + QStringLiteral(".png"));
    const QString svg = path(tag + QStringLiteral(".svg"));
    const QString rendered = path(tag + QStringLiteral("-rsvg.png"));
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), png} + arguments).status, 0);
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), svg} + arguments).status, 0);
    QFile text(svg);
    QVERIFY(text.open(QIODevice::ReadOnly));
    const QByteArray document = text.readAll();
    QVERIFY(document.startsWith("<?xml"));
    QVERIFY(document.contains("viewBox=\"0 0 "));
    // The document is as large as the drawing area; a finer picture is drawn zoomed.
    const qsizetype ratio = arguments.indexOf(QStringLiteral("--ratio"));
    // For the row with --ratio 2 the option stands at index 0 and its value at 1, so zoom is "2".
    // Without the option indexOf gives -1 and the SVG is drawn at its own size.
    const QString zoom = ratio >= 0 ? arguments.value(ratio + 1) : QStringLiteral("1");
    // execute waits for the converter and returns its exit code; a converter that cannot be
    // started gives a negative number and fails here too.
    QCOMPARE(QProcess::execute(converter,
                               {QStringLiteral("-z"), zoom, QStringLiteral("-o"), rendered, svg}),
             0);

    const QImage expected = QImage(png).convertToFormat(QImage::Format_ARGB32);
    const QImage actual = QImage(rendered).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(actual.size(), expected.size());
    qint64 compared = 0, differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            // Two renderers blend edges differently, so pixels near an edge in the PNG are not
            // compared.
            if (!inside(expected, x, y))
                continue;
            ++compared;
            differing += !sameColour(expected.pixel(x, y), actual.pixel(x, y), 8);
        }
    // Guards the next check: if few pixels were compared, it would say little about the picture.
    QVERIFY(compared > expected.width() * expected.height() / 2);
    // At most one pixel in a thousand may differ, for example 400 out of 400000. Multiplying keeps
    // this in whole numbers, and qint64 leaves room for the product.
    QVERIFY2(differing * 1000 <= compared,
             qPrintable(QStringLiteral("%1 of %2 pixels differ").arg(differing).arg(compared)));
}

void TestCommandLine::modelFiles_data()
{
    QTest::addColumn<QString>("suffix");
    // The names are in alphabetical order, because the folder is listed by name and compared as a
    // list; hence model.mtl before model.obj.
    QTest::addColumn<QStringList>("files");
    QTest::newRow("off") << "off" << QStringList{"model.off"};
    QTest::newRow("obj") << "obj" << QStringList{"model.mtl", "model.obj"};
    QTest::newRow("stl") << "stl" << QStringList{"model.stl"};
}

void TestCommandLine::modelFiles()
{
    QFETCH(QString, suffix);
    QFETCH(QStringList, files);
    // A folder of its own for each row, so that the listing shows exactly what this export wrote.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("model.") + suffix);
    const Run run =
        runKantora({QStringLiteral("--export"), file, QStringLiteral("--solid"),
                    QStringLiteral("4008"), QStringLiteral("--pyramids"), QStringLiteral("-50"),
                    QStringLiteral("--scale"), QStringLiteral("10")});
    QCOMPARE(run.status, 0);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files, QDir::Name), files);
    // The STL alone is examined further. A binary STL has 80 header bytes, 4 for the triangle
    // count and 50 for each triangle. The 30 squares, 20 hexagons and 12 decagons of solid 4008
    // have 120 + 120 + 120 = 360 sides, each carrying one pyramid triangle, so 84 + 18000 = 18084
    // bytes are expected.
    if (suffix != QLatin1String("stl"))
        return;
    // 120 vertices and 62 faces make 360 triangles; the standard checker finds one closed,
    // consistently wound part.
    QCOMPARE(QFileInfo(file).size(), 84 + 50 * 360);
    const QString admesh = QStandardPaths::findExecutable(QStringLiteral("admesh"));
    if (admesh.isEmpty())
        QSKIP("admesh is not installed; the set-up installs it");
    QProcess check;
    check.start(admesh, {file});
    // False if the tool did not start or took longer than 30 seconds, so the report read below is
    // complete.
    QVERIFY(check.waitForFinished(30000));
    const QString report = QString::fromUtf8(check.readAllStandardOutput());
    // Matched literally, blanks included, so the column layout of the admesh report matters. Zero
    // fixed and backwards edges mean that it had nothing to repair.
    for (const char *clean : {"Number of parts       :     1", "Degenerate facets     :     0",
                              "Edges fixed           :     0", "Backwards edges       :     0",
                              "Normals fixed         :     0"})
        QVERIFY2(report.contains(QLatin1String(clean)), qPrintable(report));
}

// Two ways for writing to fail: the parent folder does not exist, or the name already belongs to a
// folder.
void TestCommandLine::unwritableFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("missing folder") << "no/such/folder/bild.png";
    QTest::newRow("folder as file") << "folder.stl";
}

void TestCommandLine::unwritableFile()
{
    QFETCH(QString, target);
    QTemporaryDir dir;
    // Made for both rows, though just one aims at it; the listing at the end counts files and
    // therefore passes over it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.stl")));
    const QString file = dir.filePath(target);
    const Run run = runKantora({QStringLiteral("--export"), file});
    // The arguments are in order, so this is status 1 and not the 2 of a refused call.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.count(QLatin1Char('\n')) == 1 && run.err.contains(file), qPrintable(run.err));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// start holds the first bytes of a good file, enough to tell a PDF from an SVG; it is empty for
// the row where nothing is written.
void TestCommandLine::netFile_data()
{
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("start");
    QTest::newRow("PDF") << "netz.pdf" << 0 << QByteArray("%PDF-");
    QTest::newRow("SVG") << "netz.svg" << 0 << QByteArray("<?xml");
    QTest::newRow("missing folder") << "no/such/folder/netz.pdf" << 1 << QByteArray();
}

// A net is written whole, or not at all with status 1.
void TestCommandLine::netFile()
{
    QFETCH(QString, target);
    QFETCH(int, status);
    QFETCH(QByteArray, start);
    QTemporaryDir dir;
    const QString file = dir.filePath(target);
    // A cube with pyramids of height 0, the plain solid.
    const Run run =
        runKantora({QStringLiteral("--net"), file, QStringLiteral("--solid"), QStringLiteral("2"),
                    QStringLiteral("--pyramids"), QStringLiteral("0")});
    QCOMPARE(run.status, status);
    // The failing row ends here: one line naming the file, and no file left in the folder.
    if (status != 0) {
        QVERIFY2(run.err.count(QLatin1Char('\n')) == 1 && run.err.contains(file),
                 qPrintable(run.err));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        return;
    }
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QFile written(file);
    // Opening the file also proves that it was written under the very name asked for.
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(written.readAll().startsWith(start));
}

// What a user meets, call by call: exit status, standard output, each line of standard error and
// the files in the working folder afterwards.
void TestCommandLine::calls_data()
{
    // Two programs are started, kantora and the generator of its catalogue, so the program is a
    // column as well.
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out");     // a pattern for all of standard output
    QTest::addColumn<QStringList>("err"); // a pattern for each line of standard error
    QTest::addColumn<QStringList>("written");
    const QString kantora = QStringLiteral(KANTORA_BINARY);
    const QString gencat = QStringLiteral(KANTORA_GENCAT);
    const QString nothing = QStringLiteral("^$");
    // Exactly 24 lines, each with an id, a blank and a name. Which names they are is compared in
    // listIsTheWindowsList.
    const QString listLines = QStringLiteral("^(\\d+ \\S[^\\n]*\\n){24}$");
    const QString warning = QStringLiteral("^kantora: Warnung: --%1 hat für %2 keine Wirkung und "
                                           "wird übergangen\\.$");

    QTest::newRow("list") << kantora << QStringList{"--list"} << 0 << listLines << QStringList()
                          << QStringList();
    QTest::newRow("list text") << kantora << QStringList{"--list", "--format", "text"} << 0
                               << listLines << QStringList() << QStringList();
    // A name with a comma in it, such as the one made of Hexaeder and Würfel, has to be quoted;
    // other names may stand bare.
    QTest::newRow("list csv") << kantora << QStringList{"--list", "--format", "csv"} << 0
                              << "^id,name\\n(\\d+,(\"[^\"]+\"|[^,\"\\n]+)\\n){24}$"
                              << QStringList() << QStringList();
    // Uses the form with an equals sign, while the CSV row passes the value as a separate
    // argument. The pattern checks just the brackets around the list.
    QTest::newRow("list json") << kantora << QStringList{"--list", "--format=json"} << 0
                               << "^\\[\\n(.*\\n)+\\]\\n$" << QStringList() << QStringList();
    // Ignored options give a warning and keep status 0, with the normal output unchanged.
    QTest::newRow("list with a picture option")
        << kantora << QStringList{"--list", "--markers"} << 0 << listLines
        << QStringList{warning.arg("markers", "--list")} << QStringList();
    // The pattern has no end mark, so it covers the heading alone. It also fixes the defaults:
    // solid 4006 and pyramids of 50 percent.
    QTest::newRow("properties with a picture option")
        << kantora << QStringList{"--properties", "--view", "edge"} << 0
        << "^Abgeschrägtes Dodekaeder \\(Körper 4006\\), Pyramiden 50 %\\n"
        << QStringList{warning.arg("view", "--properties")} << QStringList();
    // Unlike --scale with a picture, --format with --export is refused and not just warned about,
    // so no file appears.
    QTest::newRow("list format with a picture")
        << kantora << QStringList{"--export", "a.png", "--format", "csv"} << 2 << nothing
        << QStringList{"^kantora: --format erwartet bei --export .*„csv“\\.$"} << QStringList();
    QTest::newRow("either part of a name")
        << kantora << QStringList{"--export", "w.png", "--solid", "würfel"} << 0 << nothing
        << QStringList() << QStringList{"w.png"};
    QTest::newRow("unknown solid")
        << kantora << QStringList{"--export", "k.png", "--solid", "Kugel"} << 2 << nothing
        << QStringList{"^kantora: --solid: .*„Kugel“.*„kantora --list“.*$"} << QStringList();
    // (?s) lets the dot run across line ends. The lookahead refuses help-all anywhere in the text,
    // and --list has to come before --format.
    QTest::newRow("help") << kantora << QStringList{"--help"} << 0
                          << "^(?s)(?!.*help-all).*--list.*--format.*$" << QStringList()
                          << QStringList();
    QTest::newRow("help-all") << kantora << QStringList{"--help-all"} << 2 << nothing
                              << QStringList{"^kantora: .*'help-all'.*$"} << QStringList();
    QTest::newRow("scale with a picture")
        << kantora << QStringList{"--export", "a.png", "--scale", "3"} << 0 << nothing
        << QStringList{warning.arg("scale", "Bilder")} << QStringList{"a.png"};
    // One warning per option, in the order given here, since calls compares standard error line by
    // line.
    QTest::newRow("picture options with a model")
        << kantora << QStringList{"--export", "m.stl",   "--markers", "--faces",
                                  "3",        "--ratio", "2",         "--transparent"}
        << 0 << nothing
        << QStringList{warning.arg("markers", "Modelle"), warning.arg("faces", "Modelle"),
                       warning.arg("ratio", "Modelle"), warning.arg("transparent", "Modelle")}
        << QStringList{"m.stl"};
    // 99 is far beyond the range of --ratio, and with a PNG even 9 is refused. For a model the
    // value is not judged, so a warning is the whole effect.
    QTest::newRow("an ignored option is not read")
        << kantora << QStringList{"--export", "m.obj", "--ratio", "99"} << 0 << nothing
        << QStringList{warning.arg("ratio", "Modelle")} << QStringList{"m.mtl", "m.obj"};
    QTest::newRow("repeated export")
        << kantora << QStringList{"--export", "a.png", "--export", "b.png"} << 2 << nothing
        << QStringList{"^kantora: --export ist mehrfach angegeben; .*$"} << QStringList();
    // Giving the same value twice is no excuse, and the two ways of writing a value count as the
    // same option.
    QTest::newRow("repeated value, same twice")
        << kantora << QStringList{"--export", "a.png", "--ratio", "2", "--ratio=2"} << 2 << nothing
        << QStringList{"^kantora: --ratio ist mehrfach angegeben; .*$"} << QStringList();
    QTest::newRow("ratio 4") << kantora << QStringList{"--export", "fein.png", "--ratio", "4"} << 0
                             << nothing << QStringList() << QStringList{"fein.png"};
    // The message quotes the value as it was typed, 1e10, and names both bounds.
    QTest::newRow("scale out of range")
        << kantora << QStringList{"--export", "m.stl", "--scale", "1e10"} << 2 << nothing
        << QStringList{"^kantora: --scale erwartet einen Maßstab von 1e-9 bis 1e9, nicht "
                       "„1e10“\\.$"}
        << QStringList();
    QTest::newRow("version") << kantora << QStringList{"--version"} << 0
                             << "^kantora " KANTORA_VERSION "\\n$" << QStringList()
                             << QStringList();
    // Help that was asked for goes to standard output with status 0; the two rows after this
    // expect the same usage line on standard error with status 2.
    QTest::newRow("generator help")
        << gencat << QStringList{"--help"} << 0 << "^usage: kantora_gencat <out-dir>.*\\n$"
        << QStringList() << QStringList();
    QTest::newRow("generator bad option")
        << gencat << QStringList{"--out"} << 2 << nothing
        << QStringList{"^usage: kantora_gencat <out-dir>.*$"} << QStringList();
    QTest::newRow("generator two folders")
        << gencat << QStringList{"a", "b"} << 2 << nothing
        << QStringList{"^usage: kantora_gencat <out-dir>.*$"} << QStringList();
}

void TestCommandLine::calls()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QStringList, err);
    QFETCH(QStringList, written);
    QTemporaryDir dir;
    // Started inside the temporary folder, so that relative names such as a.png land there and the
    // listing below sees them.
    const Run run = runKantora(arguments, dir.path(), program);
    QCOMPARE(run.status, status);
    QVERIFY2(QRegularExpression(out).match(run.out).hasMatch(), qPrintable(run.out));
    QStringList lines = run.err.split(QLatin1Char('\n'));
    // Splitting text that ends in a newline leaves an empty last piece. takeLast checks for it and
    // removes it at once; with no errors at all, that piece is the only one.
    QCOMPARE(lines.takeLast(), QString()); // every line ends
    // Has to come before the loop, which uses one index for both lists.
    QCOMPARE(lines.size(), err.size());
    for (int i = 0; i < err.size(); ++i)
        QVERIFY2(QRegularExpression(err[i]).match(lines[i]).hasMatch(), qPrintable(lines[i]));
    // Folders are listed as well as files, so a folder left behind also fails the row.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
             written);
}

// --list is the window's list: the same names with the same ids in the same order, in every
// format; the CSV read back by Python's csv module, the JSON by Qt's parser.
void TestCommandLine::listIsTheWindowsList()
{
    // Built from the window in the same form as the text output, an id, a blank and a name, and
    // then used for all three formats.
    QStringList expected;
    {
        // The inner braces close the window before the program is started.
        auto w = shownWindow();
        QVERIFY(w);
        ListBox *const list = w->c().LB1;
        for (int row = 0; row < list->count(); ++row)
            expected.append(
                QStringLiteral("%1 %2").arg(list->entryId(row)).arg(list->item(row)->text()));
    }
    QCOMPARE(expected.size(), 24);

    const Run text = runKantora({QStringLiteral("--list")});
    QCOMPARE(text.status, 0);
    // The final newline is part of the comparison, so the last line must be ended too.
    QCOMPARE(text.out, expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    const Run json =
        runKantora({QStringLiteral("--list"), QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(json.status, 0);
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8(), &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
    QStringList fromJson;
    for (const QJsonValue &entry : document.array()) {
        // The id has to be a JSON number. toInt would turn a string into 0 and hide the real cause
        // in a list that differs.
        QVERIFY(entry[QLatin1String("id")].isDouble());
        fromJson.append(QStringLiteral("%1 %2")
                            .arg(entry[QLatin1String("id")].toInt())
                            .arg(entry[QLatin1String("name")].toString()));
    }
    QCOMPARE(fromJson, expected);

    // The CSV comes last because a skip ends the test; the text and JSON checks have run by then.
    if (!QFile::exists(QStringLiteral("/usr/bin/python3")))
        QSKIP("/usr/bin/python3 is not installed; the set-up installs it");
    const Run csv =
        runKantora({QStringLiteral("--list"), QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(csv.status, 0);
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import csv, sys\n"
                                                       "for row in csv.DictReader(sys.stdin):\n"
                                                       "    print(row['id'], row['name'])\n")});
    QVERIFY(python.waitForStarted());
    python.write(csv.out.toUtf8());
    // Python reads standard input to its end; without closing the channel it would wait until the
    // time runs out.
    python.closeWriteChannel();
    QVERIFY(python.waitForFinished(30000));
    QCOMPARE(python.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(python.readAllStandardOutput()),
             expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// A name in any case, with spaces around it or one part of a name with a comma draws the same
// picture as the catalogue id.
void TestCommandLine::namesChooseTheSolid_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("id");
    QTest::newRow("first part") << "Hexaeder"
                                << "2";
    QTest::newRow("second part") << "Würfel"
                                 << "2";
    // The capital Ü has to be folded as well as the ASCII letters, and the blank in front has to
    // be dropped.
    QTest::newRow("one part in other case") << " WÜRFEL"
                                            << "2";
    QTest::newRow("whole name in capitals") << "HEXAEDER, WÜRFEL"
                                            << "2";
    QTest::newRow("lower case, spaces around") << "  tetraeder "
                                               << "1";
    QTest::newRow("umlaut in lower case") << "abgeschrägtes hexaeder"
                                          << "4005";
    // Blanks are dropped around a number just as around a name.
    QTest::newRow("id with spaces") << " 4008 "
                                    << "4008";
}

void TestCommandLine::namesChooseTheSolid()
{
    QFETCH(QString, name);
    QFETCH(QString, id);
    QTemporaryDir dir;
    const QString byName = dir.filePath(QStringLiteral("name.png"));
    const QString byId = dir.filePath(QStringLiteral("id.png"));
    const Run run =
        runKantora({QStringLiteral("--export"), byName, QStringLiteral("--solid"), name});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    QCOMPARE(runKantora({QStringLiteral("--export"), byId, QStringLiteral("--solid"), id}).status,
             0);
    QFile a(byName), b(byId);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    // The files are compared as bytes, not as pictures, so the name used to choose the solid must
    // leave no trace in the PNG.
    QVERIFY(a.readAll() == b.readAll());
}

// An option that does nothing for the output is only warned about: the file is the one written
// without it, byte for byte.
void TestCommandLine::ignoredOptionsChangeNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("ignored");
    QTest::newRow("scale, png") << "bild.png" << QStringList{"--scale", "10"};
    QTest::newRow("scale, svg") << "bild.svg" << QStringList{"--scale", "10"};
    // Six options at once, among them --view and --size, which need a value the program could have
    // read.
    QTest::newRow("picture options, stl")
        << "modell.stl"
        << QStringList{"--markers", "--faces", "5",      "--ratio", "4",      "--transparent",
                       "--view",    "edge",    "--zoom", "10",      "--size", "100x100"};
    QTest::newRow("zoom, off") << "modell.off" << QStringList{"--zoom", "-7"};
    QTest::newRow("faces, obj") << "modell.obj" << QStringList{"--faces", "1"};
}

void TestCommandLine::ignoredOptionsChangeNothing()
{
    QFETCH(QString, file);
    QFETCH(QStringList, ignored);
    // Two folders let both runs use the same file name, which an OBJ needs because it names its
    // material file.
    QTemporaryDir plainDir, ignoringDir;
    // Options that do shape a model as well as a picture, so the files compared are not just the
    // default solid.
    const QStringList common{QStringLiteral("--solid"),    QStringLiteral("4008"),
                             QStringLiteral("--pyramids"), QStringLiteral("120"),
                             QStringLiteral("--rotate"),   QStringLiteral("10,20,30")};
    const QString plain = plainDir.filePath(file);
    const QString ignoring = ignoringDir.filePath(file);
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), plain} + common).status, 0);
    const Run run =
        runKantora(QStringList{QStringLiteral("--export"), ignoring} + common + ignored);
    QCOMPARE(run.status, 0);
    int options = 0;
    for (const QString &argument : ignored) {
        // Two hyphens mark an option; a value such as "-7" has one and is not counted.
        if (argument.startsWith(QLatin1String("--"))) {
            ++options;
            // The blank after the option's name keeps it from matching a longer name that begins
            // the same way.
            QVERIFY2(run.err.contains(QStringLiteral("Warnung: %1 ").arg(argument)),
                     qPrintable(run.err));
        }
    }
    // As many lines as ignored options: one warning for each and nothing else.
    QCOMPARE(run.err.count(QLatin1Char('\n')), options);
    const QStringList files = QDir(plainDir.path()).entryList(QDir::Files);
    // The model may consist of two files, so the lists are compared before the contents.
    QCOMPARE(QDir(ignoringDir.path()).entryList(QDir::Files), files);
    for (const QString &name : files) {
        QFile a(plainDir.filePath(name)), b(ignoringDir.filePath(name));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        // An OBJ names its material file, which has the same name in both folders.
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
    }
}

// Every range the help gives is the one the program keeps to, and the manual page gives it too:
// the bounds pass, one step beyond them is refused with a message naming the range.
void TestCommandLine::rangesInHelpManualAndMessages()
{
    const Run help = runKantora({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QFile manualFile(QStringLiteral(KANTORA_MANUAL));
    QVERIFY(manualFile.open(QIODevice::ReadOnly));
    // The page as roff has it: "\-99" for "-99".
    const QString manual = QString::fromUtf8(manualFile.readAll()).remove(QLatin1Char('\\'));

    // One option with a range: the name without its hyphens, a file it has an effect on, and two
    // values just outside the range. The bounds themselves are not written here but read from the
    // help.
    struct Case
    {
        const char *option;
        const char *file;
        QString (*value)(const QString &bound); // the option's value with one number set
        const char *beyondLow;
        const char *beyondHigh;
    };
    const auto plain = [](const QString &bound) { return bound; };
    // The lambdas capture nothing, so they convert to the plain function pointer in Case. For
    // --rotate the bound becomes the first of three angles, for --size the height beside a width
    // of 1.
    const Case cases[] = {
        {"pyramids", "a.png", plain, "-100", "1001"},
        {"faces", "a.png", plain, "0", "1000001"},
        {"zoom", "a.png", plain, "-61", "61"},
        {"rotate", "a.png", [](const QString &b) { return b + QStringLiteral(",0,0"); }, "-1000001",
         "1000001"},
        {"size", "a.png", [](const QString &b) { return QStringLiteral("1x") + b; }, "0", "16385"},
        {"ratio", "a.png", plain, "0.99", "8.01"},
        {"scale", "a.stl", plain, "1e-10", "2e9"},
    };
    // Accepts bounds such as -99, 0.5 or 1e-9; the first match in an option's text is taken as its
    // range.
    const QRegularExpression rangePattern(
        QStringLiteral("(-?[0-9][0-9e.-]*) bis (-?[0-9][0-9e.-]*)"));
    for (const Case &c : cases) {
        const QString option = QStringLiteral("--%1").arg(QLatin1String(c.option));
        // The help's text of the option, up to the next option.
        const qsizetype start = help.out.indexOf(QStringLiteral("  %1 ").arg(option));
        QVERIFY2(start >= 0, c.option);
        const qsizetype end = help.out.indexOf(QStringLiteral("\n  -"), start + 1);
        // simplified turns line breaks and indentation into single blanks, so a range that was
        // wrapped across two lines still matches.
        const QString text = help.out.mid(start, end - start).simplified();
        const QRegularExpressionMatch range = rangePattern.match(text);
        QVERIFY2(range.hasMatch(), qPrintable(text));
        const QString low = range.captured(1), high = range.captured(2);
        const QString both = QStringLiteral("%1 bis %2").arg(low, high);

        // An entry of the manual begins with a .BI line and runs to the next .TP, so a range given
        // for another option does not count.
        const qsizetype entry = manual.indexOf(QStringLiteral(".BI %1 ").arg(option));
        QVERIFY2(entry >= 0, c.option);
        const qsizetype next = manual.indexOf(QStringLiteral("\n.TP"), entry);
        QVERIFY2(manual.mid(entry, next - entry).simplified().contains(both),
                 qPrintable(option + QStringLiteral(": manual lacks ") + both));

        QTemporaryDir dir;
        const QString file = dir.filePath(QLatin1String(c.file));
        // Both bounds belong to the range, so each must be accepted. The runs write the same file,
        // one over the other.
        for (const QString &bound : {low, high}) {
            const Run run = runKantora({QStringLiteral("--export"), file, option, c.value(bound)});
            QVERIFY2(run.status == 0, qPrintable(option + QLatin1Char(' ') + bound + run.err));
        }
        // For --zoom, for example, 61 has to be refused with the very range the help gives, so a
        // limit changed in one place alone is noticed.
        for (const char *beyond : {c.beyondLow, c.beyondHigh}) {
            const Run run = runKantora(
                {QStringLiteral("--export"), file, option, c.value(QLatin1String(beyond))});
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains(both), qPrintable(run.err));
        }
    }
}

// A finer picture is placed at the same size: its resolution grows with the ratio. ImageMagick
// reads the PNG's pHYs, which is what office programs size an inserted picture by; the SVG is
// as large as the drawing area and rsvg-convert draws it at that size unless asked to zoom.
void TestCommandLine::picturesKeepTheirPhysicalSize()
{
    const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
    const QString converter = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (identify.isEmpty() || converter.isEmpty())
        QSKIP("identify (imagemagick) or rsvg-convert (librsvg2-bin) is missing; the set-up "
              "installs them");
    QTemporaryDir dir;
    // Divides pixels by pixels per inch. At ratio 4 the width of 694 becomes 2776 pixels at 384
    // per inch, which is 7.229 inches, the same as 694 / 96.
    const auto inches = [&](const QString &file) {
        QProcess process;
        process.start(identify, {QStringLiteral("-units"), QStringLiteral("PixelsPerInch"),
                                 QStringLiteral("-format"), QStringLiteral("%w %h %x %y"), file});
        process.waitForFinished(30000);
        const QStringList values =
            QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char(' '));
        // Anything but four values gives an invalid size, which the caller checks for right after
        // the call.
        return values.size() == 4 ? QSizeF(values[0].toDouble() / values[2].toDouble(),
                                           values[1].toDouble() / values[3].toDouble())
                                  : QSizeF();
    };
    QSizeF one;
    // "1" has to come first, since its size becomes the measure for the others. 2.5 shows that the
    // ratio need not be a whole number.
    for (const char *ratio : {"1", "4", "2.5"}) {
        const QString png = dir.filePath(QStringLiteral("ratio-%1.png").arg(QLatin1String(ratio)));
        QCOMPARE(runKantora({QStringLiteral("--export"), png, QStringLiteral("--ratio"),
                             QLatin1String(ratio)})
                     .status,
                 0);
        const QSizeF size = inches(png);
        QVERIFY2(size.isValid(), ratio);
        // one is empty in the first pass and is set there.
        if (one.isEmpty()) {
            // The drawing area at 96 dpi.
            QVERIFY(std::abs(size.width() - 694 / 96.0) < 0.01);
            QVERIFY(std::abs(size.height() - 690 / 96.0) < 0.01);
            one = size;
        }
        QVERIFY2(std::abs(size.width() - one.width()) < 0.01 &&
                     std::abs(size.height() - one.height()) < 0.01,
                 qPrintable(QStringLiteral("ratio %1: %2 x %3 in")
                                .arg(QLatin1String(ratio))
                                .arg(size.width())
                                .arg(size.height())));

        const QString svg = dir.filePath(QStringLiteral("ratio-%1.svg").arg(QLatin1String(ratio)));
        const QString drawn =
            dir.filePath(QStringLiteral("ratio-%1-svg.png").arg(QLatin1String(ratio)));
        QCOMPARE(runKantora({QStringLiteral("--export"), svg, QStringLiteral("--ratio"),
                             QLatin1String(ratio)})
                     .status,
                 0);
        QCOMPARE(QProcess::execute(converter, {QStringLiteral("-o"), drawn, svg}), 0);
        // Without zoom the SVG keeps the size of the drawing area, whatever ratio was given.
        QCOMPARE(QImage(drawn).size(), QSize(694, 690));
        QCOMPARE(QProcess::execute(converter, {QStringLiteral("-z"), QLatin1String(ratio),
                                               QStringLiteral("-o"), drawn, svg}),
                 0);
        // Zoomed by the ratio it must match the PNG pixel for pixel in size: 2.5 gives 1735 x
        // 1725.
        QCOMPARE(QImage(drawn).size(), QImage(png).size());
    }
}

// Covers a solid named by number and by name, and pyramids pointing outwards and inwards.
void TestCommandLine::properties_data()
{
    QTest::addColumn<QString>("solid");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("percent");
    QTest::newRow("by number") << "4008" << 4008 << 30;
    QTest::newRow("by name, inwards") << "Tetraeder" << 1 << -60;
    QTest::newRow("snub") << "Abgeschrägtes Hexaeder" << 4005 << 200;
}

// Each form carries the solid and height asked for: the volume grows with the pyramids by
// exactly their share, and JSON is what python's reader accepts.
void TestCommandLine::properties()
{
    QFETCH(QString, solid);
    QFETCH(int, id);
    QFETCH(int, percent);
    const QStringList common{QStringLiteral("--properties"), QStringLiteral("--solid"), solid,
                             QStringLiteral("--pyramids"), QString::number(percent)};
    // The volume grows in step with the pyramids' height: 30 percent gives 1.3, -60 gives 0.4 and
    // 200 gives 3.
    const double ratio = 1.0 + percent / 100.0;

    const Run json =
        runKantora(common + QStringList{QStringLiteral("--format"), QStringLiteral("json")});
    QCOMPARE(json.status, 0);
    QVERIFY2(json.err.isEmpty(), qPrintable(json.err));
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    // Without python3 this test fails, where others skip when their tool is missing.
    QVERIFY2(!python.isEmpty(), "python3 is missing");
    QProcess tool;
    tool.start(python, {QStringLiteral("-m"), QStringLiteral("json.tool")});
    tool.write(json.out.toUtf8());
    // Ends the tool's input; it would otherwise go on waiting for more JSON.
    tool.closeWriteChannel();
    QVERIFY(tool.waitForFinished(60000));
    QVERIFY2(tool.exitCode() == 0, tool.readAllStandardError().constData());
    const QJsonDocument document = QJsonDocument::fromJson(json.out.toUtf8());
    QCOMPARE(document[u"solid_id"].toInt(), id);
    QCOMPARE(document[u"pyramid_percent"].toDouble(), double(percent));
    // The full name is expected even where the solid was chosen by its number.
    QCOMPARE(document[u"solid_name"].toString(), OfferedSolidName(id));
    // Gathers the list by name, so the order of the quantities does not matter. A missing name
    // reads as 0, which the ratios of these rows never are.
    QMap<QString, double> values;
    for (const QJsonValue &entry : document[u"quantities"].toArray())
        values.insert(entry[u"quantity"].toString(), entry[u"value"].toDouble());
    QVERIFY(std::abs(values.value(QStringLiteral("volume_ratio")) - ratio) < 1e-12);
    QVERIFY(std::abs(values.value(QStringLiteral("volume")) -
                     ratio * values.value(QStringLiteral("base_volume"))) < 1e-12);

    const Run csv =
        runKantora(common + QStringList{QStringLiteral("--format"), QStringLiteral("csv")});
    QCOMPARE(csv.status, 0);
    const QStringList lines = csv.out.trimmed().split(QLatin1Char('\n'));
    // One line for each quantity of the JSON, plus the heading.
    QCOMPARE(lines.size(), document[u"quantities"].toArray().size() + 1);
    // The anchor and the comma make sure that just the quantity of exactly this name is taken.
    const QStringList ratioLine =
        lines.filter(QRegularExpression(QStringLiteral("^volume_ratio,")));
    QCOMPARE(ratioLine.size(), 1);
    // The value is the fourth field of a line.
    QVERIFY(std::abs(ratioLine.first().split(QLatin1Char(','))[3].toDouble() - ratio) < 1e-12);

    // Without --format the output is text.
    const Run text = runKantora(common);
    QCOMPARE(text.status, 0);
    QVERIFY2(text.out.contains(QStringLiteral("(Körper %1), Pyramiden %2 %").arg(id).arg(percent)),
             qPrintable(text.out));
    // Text is written the German way, with a decimal comma and ten places: a ratio of 1.3 appears
    // as 1,3000000000.
    QVERIFY2(text.out.contains(QLocale(QLocale::German).toString(ratio, 'f', 10)),
             qPrintable(text.out));
}

void TestCommandLine::propertiesToAFullDevice()
{
    QProcess process;
    // /dev/full is a Linux device that refuses each write as if the disk were full. It has to be
    // set before the start, as the output goes straight there and not through this test.
    process.setStandardOutputFile(QStringLiteral("/dev/full"));
    process.start(QStringLiteral(KANTORA_BINARY), {QStringLiteral("--properties")});
    QVERIFY(process.waitForFinished(60000));
    // Output that could not be written must not pass as success: status 1, as for a file, and one
    // line that says so.
    QCOMPARE(process.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()).count(QLatin1Char('\n')), 1);
}

// A full application object is needed here, because the window is opened inside this process.
QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
