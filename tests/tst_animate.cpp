// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// kantora --animate as a user meets it: the real program writes GIFs that ImageMagick and
// gifsicle read, whose frames are the pictures --export writes for the same options, with the
// frame count, delays and loop count asked for, in bounded memory; bad values write nothing.
#include "picturefixture.h"
#include "programfixture.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Takes two arguments where the fixture's version needs at least three, so calls without a time
// limit land here and the call inside goes to the fixture instead of recursing.
Run runProgram(const QString &program, const QStringList &arguments)
{
    // Ten minutes in milliseconds. A run that takes longer comes back with status -1 and empty
    // texts, so it fails the status checks of the tests.
    return runProgram(program, arguments, 600000);
}

// The program without anything of a graphical session.
Run runKantora(const QStringList &arguments)
{
    return runProgram(QStringLiteral(KANTORA_BINARY), arguments);
}

// Gives an empty string when the program is not on PATH; initTestCase and memoryRunsOut use that
// to decide whether to skip.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Frame k of the file as ImageMagick composes it: the frames up to k coalesced, all but the
// last deleted.
QImage coalescedFrame(const QString &gif, int k, const QString &png)
{
    // A GIF frame may hold only what changed since the one before, so frame k cannot be read
    // alone. For k = 3 the range is [0-3], and -coalesce turns each of the four into a full
    // picture.
    QStringList arguments{gif + QStringLiteral("[0-%1]").arg(k), QStringLiteral("-coalesce")};
    // Deletes from the first picture to the last but one: for k = 3 that is 0 to 2, which leaves
    // 3. With k = 0 there is only one picture and no last but one, so the step is left out.
    if (k > 0)
        arguments << QStringLiteral("-delete") << QStringLiteral("0--2");
    // A failed conversion gives a null image, which differs in size from a real picture and so
    // fails the comparisons in the tests.
    if (runProgram(tool("convert"), arguments << png).status != 0)
        return QImage();
    // Normalised like the exported picture it is compared with, so that hidden colours under
    // transparent pixels and a noted colour space do not count as differences.
    return visible(QImage(png));
}

QString describe(const QImage &a, const QImage &b)
{
    // Checked first because the loop reads both pictures at the same coordinates, which must exist
    // in each.
    if (a.size() != b.size())
        return QStringLiteral("sizes differ");
    // Counts only differing pixels, since the increment stands behind the comparison. The old
    // value is 0 just once, so the position kept is that of the first difference, row by row from
    // the top.
    int n = 0;
    QString first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && n++ == 0)
                first = QStringLiteral("%1,%2").arg(x).arg(y);
    return QStringLiteral("%1 pixels differ, the first at %2").arg(n).arg(first);
}

} // namespace

// Qt Test runs initTestCase first, then the other slots in the order declared. A slot ending in
// _data fills the table for the slot of the same name without that ending, which then runs once
// per row and takes its columns with QFETCH. Most tests run the program through runKantora, write
// into m_dir and read the result back with other tools.
class TestAnimate : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void helpNamesTheOptions();
    void frameZeroIsTheExport_data();
    void frameZeroIsTheExport();
    void framesDelaysAndLoops_data();
    void framesDelaysAndLoops();
    void framesTurnAndSwing_data();
    void framesTurnAndSwing();
    void badValues_data();
    void badValues();
    void optionsWithoutEffect_data();
    void optionsWithoutEffect();
    void rangesInHelpManualAndMessages();
    void standardOutput();
    void memoryStaysBounded();
    void memoryRunsOut();

private:
    // One directory for the whole run, deleted with the object. Tests that use a fixed file name
    // overwrite it from row to row, so a result has to be read before the next run.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestAnimate::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A skip in initTestCase skips the whole class. GNU time and prlimit are not asked for here
    // because only one test each needs them, and those skip on their own.
    for (const char *name : {"convert", "identify", "gifsicle"}) {
        if (tool(name).isEmpty())
            QSKIP("ImageMagick and gifsicle are needed; scripts/setup.sh test installs them");
    }
}

void TestAnimate::helpNamesTheOptions()
{
    const Run help = runKantora({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    // The option is also the failure message, so a failure says which one the help lacks.
    for (const char *option : {"--animate", "--turn", "--swing", "--frames", "--delay", "--loop"})
        QVERIFY2(help.out.contains(QLatin1String(option)), option);
}

void TestAnimate::frameZeroIsTheExport_data()
{
    // Each row mixes picture options, which both runs get, with at most one option for the
    // movement, which only the animation gets. The first row has none and so relies on the
    // movement the program makes by default.
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("markers") << QStringList{"--solid", "4008", "--markers"};
    QTest::newRow("hidden") << QStringList{"--solid", "Tetraeder", "--pyramids", "200",
                                           "--view",  "hidden",    "--rotate",   "10,-20,5",
                                           "--zoom",  "2",         "--turn",     "yz"};
    QTest::newRow("transparent") << QStringList{
        "--transparent", "--solid", "Rhombendodekaeder", "--markers", "--faces", "30", "--swing"};
    QTest::newRow("edges at ratio 2")
        << QStringList{"--view", "edge", "--ratio", "2", "--size", "300x200", "--turn", "xy"};
}

void TestAnimate::frameZeroIsTheExport()
{
    QFETCH(QStringList, arguments);
    // Row names contain blanks, so the files are named by a number made from the name. It only has
    // to stay the same within one run of a row.
    const QString tag = QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
    const QString png = path(tag + QStringLiteral(".png"));
    const QString gif = path(tag + QStringLiteral(".gif"));
    // The reference picture is exported without the movement options, because they have no effect
    // on a picture.
    QStringList pictureArguments = arguments;
    for (const QString &option : {QStringLiteral("--turn"), QStringLiteral("--swing")}) {
        // --turn goes together with its value, --swing stands alone. In the row "hidden", --turn
        // is at index 10 and its value yz at 11; both go and the ten picture arguments remain. An
        // absent option gives -1 and removes nothing.
        const qsizetype at = pictureArguments.indexOf(option);
        if (at >= 0)
            pictureArguments.remove(at, option == QLatin1String("--turn") ? 2 : 1);
    }
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), png} + pictureArguments).status, 0);
    const Run animate = runKantora(QStringList{QStringLiteral("--animate"), gif,
                                               QStringLiteral("--frames"), QStringLiteral("6")} +
                                   arguments);
    QVERIFY2(animate.status == 0, qPrintable(animate.err));
    // A second reader, independent of ImageMagick, so that a file only one of them tolerates does
    // not pass.
    QVERIFY2(runProgram(tool("gifsicle"), {QStringLiteral("--info"), gif}).status == 0,
             "gifsicle cannot read the file");
    const Run identify = runProgram(tool("identify"), {gif});
    QCOMPARE(identify.status, 0);
    // identify prints one line per frame with the format in capitals between blanks, so the .gif
    // in the file name is not counted.
    QCOMPARE(identify.out.count(QStringLiteral(" GIF ")), 6);

    const QImage expected = visible(QImage(png));
    const QImage first = coalescedFrame(gif, 0, path(tag + QStringLiteral("-0.png")));
    // Equality is exact, without any colour tolerance: a palette that shifted the colour of one
    // visible pixel would fail here.
    QVERIFY2(first == expected, qPrintable(describe(first, expected)));
    // The movement shows: the next frame is another picture of the same size.
    const QImage second = coalescedFrame(gif, 1, path(tag + QStringLiteral("-1.png")));
    // The size comes first because a null image from a failed conversion would also be unequal to
    // the expected picture and pass for movement.
    QCOMPARE(second.size(), expected.size());
    QVERIFY(second != expected);
}

void TestAnimate::framesDelaysAndLoops_data()
{
    // The delay is given to the program in milliseconds but expected in hundredths of a second,
    // the unit a GIF stores. The last column is the value of --loop, where 0 means without end.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("centiseconds");
    QTest::addColumn<int>("loops");
    QTest::newRow("defaults") << QStringList() << 120 << 3 << 0;
    // 45 ms is 4.5 hundredths and is expected as 5, while the 24 ms of the next row become 2:
    // delays are rounded to the nearest hundredth, halves up.
    QTest::newRow("asked for") << QStringList{"--frames", "7", "--delay", "45", "--loop", "3"} << 7
                               << 5 << 3;
    QTest::newRow("rounded down, one loop")
        << QStringList{"--frames", "2", "--delay", "24", "--loop", "1"} << 2 << 2 << 1;
    QTest::newRow("one frame") << QStringList{"--frames", "1", "--delay", "1000"} << 1 << 100 << 0;
    // A whole swing from 50 goes up 150 steps to 200, down 250 to -50 and up 100 to 50 again: 500
    // steps, one frame for each.
    QTest::newRow("swinging alone, one frame per step")
        << QStringList{"--swing", "--turn", "none"} << 500 << 3 << 0;
    // As soon as the solid also turns, the usual 120 frames apply again instead of one per step of
    // the swing.
    QTest::newRow("swinging and turning") << QStringList{"--swing"} << 120 << 3 << 0;
}

void TestAnimate::framesDelaysAndLoops()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, frames);
    QFETCH(int, centiseconds);
    QFETCH(int, loops);
    const QString gif = path(QStringLiteral("timing.gif"));
    const Run run = runKantora(QStringList{QStringLiteral("--animate"), gif,
                                           QStringLiteral("--size"), QStringLiteral("120x90")} +
                               arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));

    // %T is the delay in hundredths of a second. %W and %H give the size of the canvas rather than
    // of the frame's own rectangle, which may be smaller when only changes are stored.
    const Run identify = runProgram(tool("identify"),
                                    {QStringLiteral("-format"), QStringLiteral("%T %W %H\n"), gif});
    QCOMPARE(identify.status, 0);
    const QStringList lines = identify.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), frames);
    for (const QString &line : lines)
        QCOMPARE(line, QStringLiteral("%1 120 90").arg(centiseconds));
    // ImageMagick counts the plays, the file the repeats after the first.
    const Run verbose =
        runProgram(tool("identify"), {QStringLiteral("-verbose"), gif + QStringLiteral("[0]")});
    // For --loop 3 ImageMagick must say 4, while 0 stays 0 because it stands for endless in both
    // counts. The line break in the text keeps 4 from matching 40.
    QVERIFY2(
        verbose.out.contains(QStringLiteral("Iterations: %1\n").arg(loops == 0 ? 0 : loops + 1)),
        qPrintable(verbose.out.right(400)));

    const Run info = runProgram(tool("gifsicle"), {QStringLiteral("--info"), gif});
    QCOMPARE(info.status, 0);
    QVERIFY(info.out.contains(frames == 1 ? QStringLiteral("1 image")
                                          : QStringLiteral("%1 images").arg(frames)));
    // gifsicle shows the number as stored in the file, so --loop 3 is expected here as 3, without
    // the one added for ImageMagick.
    QVERIFY2(info.out.contains(loops == 0 ? QStringLiteral("loop forever")
                                          : QStringLiteral("loop count %1").arg(loops)),
             qPrintable(info.out.left(300)));
    // Two decimals as gifsicle prints them: 5 hundredths become "delay 0.05s", 100 become "delay
    // 1.00s". The text has to occur once for each frame.
    const QString delay = QStringLiteral("delay %1s").arg(centiseconds / 100.0, 0, 'f', 2);
    QCOMPARE(info.out.count(delay), frames);
    QVERIFY(info.out.contains(QStringLiteral("global color table")));
    // All frames share the one global palette; a local table would mean that some frame brought
    // its own.
    QVERIFY(!info.out.contains(QStringLiteral("local color table")));
}

void TestAnimate::framesTurnAndSwing_data()
{
    // The frame is counted from 0, and the last column holds the options with which --export must
    // draw the same picture.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("frame");
    QTest::addColumn<QStringList>("exported");
    const QStringList base{"--solid", "4008", "--markers", "--size", "300x280"};
    // Eight frames: each turns 45 degrees more, about the screen's vertical axis.
    QTest::newRow("turned 135 degrees")
        << base + QStringList{"--frames", "8"} << 3 << base + QStringList{"--rotate", "0,0,135"};
    // A full turn in 4 frames is 90 degrees a frame, so frame 1 stands at 90. A turn in the plane
    // xy shows in the first number of --rotate, the default turn of the row above in the third.
    QTest::newRow("picture plane 90 degrees") << base + QStringList{"--frames", "4", "--turn", "xy"}
                                              << 1 << base + QStringList{"--rotate", "90,0,0"};
    // Fifty frames through one swing: ten steps of the deformation each, from 50 up to 200,
    // down to -50 and up again.
    const QStringList swing = base + QStringList{"--swing", "--turn", "none", "--frames", "50"};
    // 6 frames of 10 steps lead from 50 to 110.
    QTest::newRow("swing up") << swing << 6 << base + QStringList{"--pyramids", "110"};
    // 15 frames are 150 steps, just the way from 50 to the upper end at 200.
    QTest::newRow("swing at the top") << swing << 15 << base + QStringList{"--pyramids", "200"};
    // 270 steps: 150 up to 200, then 120 down to 80.
    QTest::newRow("swing down") << swing << 27 << base + QStringList{"--pyramids", "80"};
    // 400 steps: 150 up and 250 down reach the lower end at -50.
    QTest::newRow("swing at the bottom") << swing << 40 << base + QStringList{"--pyramids", "-50"};
    // The last frame, after 490 steps: 400 to the bottom and 90 up to 40. One more would be 50
    // again, the height of frame 0, so the loop closes without showing a picture twice.
    QTest::newRow("swing up again") << swing << 49 << base + QStringList{"--pyramids", "40"};
    // The swing starts from the height given and has 500 frames of one step each. After 100 steps
    // it has gone 30 up to 200 and 70 down to 130.
    QTest::newRow("swing from 170, hidden")
        << QStringList{"--swing", "--turn", "none", "--pyramids", "170", "--view", "hidden"} << 100
        << QStringList{"--pyramids", "130", "--view", "hidden"};
}

// Frame k is the picture --export draws for the turn or pyramid height of that frame.
void TestAnimate::framesTurnAndSwing()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, frame);
    QFETCH(QStringList, exported);
    const QString tag = QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
    const QString gif = path(tag + QStringLiteral(".gif"));
    const QString png = path(tag + QStringLiteral(".png"));
    const Run run = runKantora(QStringList{QStringLiteral("--animate"), gif} + arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QCOMPARE(runKantora(QStringList{QStringLiteral("--export"), png} + exported).status, 0);
    const QImage expected = visible(QImage(png));
    // Reads all frames up to the one wanted, so an error in the changes stored for an earlier
    // frame can show here too.
    const QImage shown = coalescedFrame(gif, frame, path(tag + QStringLiteral("-k.png")));
    QVERIFY2(shown == expected, qPrintable(describe(shown, expected)));
}

void TestAnimate::badValues_data()
{
    // OUT stands for a path in the test's directory and is replaced before the run. The second
    // column is a text the error message must contain, so that a refusal for another reason does
    // not pass.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("named");
    const auto row = [](const char *name, std::initializer_list<const char *> arguments,
                        const char *named) {
        QStringList list;
        for (const char *a : arguments)
            list << QString::fromUtf8(a);
        QTest::newRow(name) << list << QString::fromUtf8(named);
    };
    row("no file", {"--animate"}, "animate");
    row("not a gif", {"--animate", "OUT.png"}, ".gif");
    row("turn", {"--animate", "OUT.gif", "--turn", "zx"}, "--turn");
    row("no frames", {"--animate", "OUT.gif", "--frames", "0"}, "--frames");
    row("too many frames", {"--animate", "OUT.gif", "--frames", "10001"}, "--frames");
    row("delay too short", {"--animate", "OUT.gif", "--delay", "19"}, "--delay");
    row("delay not a number", {"--animate", "OUT.gif", "--delay", "3s"}, "--delay");
    row("loop negative", {"--animate", "OUT.gif", "--loop", "-1"}, "--loop");
    row("loop too high", {"--animate", "OUT.gif", "--loop", "65536"}, "--loop");
    row("both files", {"--animate", "OUT.gif", "--export", "OUT.png"}, "--export");
    row("animate and list", {"--animate", "OUT.gif", "--list"}, "--list");
    row("repeated frames", {"--animate", "OUT.gif", "--frames", "3", "--frames", "4"}, "--frames");
    row("format of a picture", {"--animate", "OUT.gif", "--format", "png"}, "--format");
    // The format asked for is right, but the suffix contradicts it; the message has to name the
    // suffix.
    row("format against the suffix", {"--animate", "OUT.png", "--format", "gif"}, ".png");
    row("no suffix", {"--animate", "OUT"}, ".gif");
    row("huge", {"--animate", "OUT.gif", "--size", "16384x16384"}, "zu groß");
    // The ratio counts towards the size: 1000 x 800 at ratio 8 is 8000 x 6400, or 51.2 million
    // pixels.
    row("ratio 8 of a large area", {"--animate", "OUT.gif", "--size", "1000x800", "--ratio", "8"},
        "zu groß");
    row("a picture option still checked", {"--animate", "OUT.gif", "--pyramids", "1001"},
        "--pyramids");
}

void TestAnimate::badValues()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, named);
    // The prefix lets the check at the end find whatever a row leaves behind, under any suffix.
    const QString out = path(QStringLiteral("bad-%1").arg(QTest::currentDataTag()));
    arguments.replaceInStrings(QStringLiteral("OUT"), out);
    const Run run = runKantora(arguments);
    // 2 is the status for arguments that are refused; memoryRunsOut expects 1 for a failure during
    // the work.
    QCOMPARE(run.status, 2);
    // Exactly one line: the text ends with a line break and contains no other.
    QVERIFY2(run.err.endsWith(QLatin1Char('\n')) && run.err.count(QLatin1Char('\n')) == 1,
             qPrintable(run.err));
    QVERIFY2(run.err.contains(named), qPrintable(run.err));
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("bad-*")}, QDir::Files), QStringList());
}

// An option that changes nothing for the output is warned about in one line and passed over:
// the file is byte for byte the one written without it. The animation's options do nothing for
// pictures, models and the solid's numbers, the model's scale nothing for an animation.
void TestAnimate::optionsWithoutEffect_data()
{
    // The last column is the word the warning uses for the kind of output; for an animation it is
    // the option --animate itself.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("ignored");
    QTest::addColumn<QString>("output");
    const auto row = [](const char *name, const char *mode, const char *file,
                        std::initializer_list<const char *> ignored, const char *output) {
        QStringList list;
        for (const char *a : ignored)
            list << QString::fromUtf8(a);
        QTest::newRow(name) << QString::fromLatin1(mode) << QString::fromLatin1(file) << list
                            << QString::fromUtf8(output);
    };
    row("frames on export", "--export", "bild.png", {"--frames", "3"}, "Bilder");
    row("swing on export", "--export", "bild.png", {"--swing"}, "Bilder");
    // badValues has zx refused for an animation. Here the option is passed over, so its value must
    // not be checked either.
    row("a bad turn on export", "--export", "bild.svg", {"--turn", "zx"}, "Bilder");
    row("delay and loop on a model", "--export", "modell.off", {"--delay", "50", "--loop", "2"},
        "Modelle");
    row("scale on an animation", "--animate", "film.gif", {"--scale", "10"}, "--animate");
}

void TestAnimate::optionsWithoutEffect()
{
    QFETCH(QString, mode);
    QFETCH(QString, file);
    QFETCH(QStringList, ignored);
    QFETCH(QString, output);
    // Two directories let both runs use the same file name, so the lists of files and their
    // contents can be compared directly.
    QTemporaryDir plainDir, ignoringDir;
    // Each output with only options of its own, small and quick.
    QStringList base{QStringLiteral("--solid"), QStringLiteral("4008")};
    // An option foreign to the output would itself cause a warning, and the plain run has to be
    // silent.
    if (!file.endsWith(QLatin1String(".off")))
        base << QStringLiteral("--size") << QStringLiteral("80x60");
    if (mode == QLatin1String("--animate"))
        base << QStringLiteral("--frames") << QStringLiteral("4");
    const QString plain = plainDir.filePath(file);
    const QString ignoring = ignoringDir.filePath(file);
    const Run before = runKantora(QStringList{mode, plain} + base);
    QVERIFY2(before.status == 0 && before.err.isEmpty(), qPrintable(before.err));
    const Run run = runKantora(QStringList{mode, ignoring} + base + ignored);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // One warning for each option in the order given; values are left out because they do not
    // start with two hyphens. "--delay 50 --loop 2" gives two lines. Comparing the whole list also
    // rules out any further message.
    QStringList expected;
    for (const QString &argument : ignored) {
        if (argument.startsWith(QLatin1String("--")))
            expected << QStringLiteral("kantora: Warnung: %1 hat für %2 keine Wirkung und wird "
                                       "übergangen.")
                            .arg(argument, output);
    }
    QCOMPARE(run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expected);
    // Compares every file the runs wrote, not only the one named, so an output of several files is
    // covered too.
    const QStringList files = QDir(plainDir.path()).entryList(QDir::Files);
    QCOMPARE(QDir(ignoringDir.path()).entryList(QDir::Files), files);
    for (const QString &name : files) {
        QFile a(plainDir.filePath(name)), b(ignoringDir.filePath(name));
        QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        QVERIFY2(a.readAll() == b.readAll(), qPrintable(name));
    }
}

// The help, the manual page and the messages give the same range for each number of an
// animation, and the program keeps to it: the bounds pass, one step beyond is refused.
void TestAnimate::rangesInHelpManualAndMessages()
{
    const Run help = runKantora({QStringLiteral("--help")});
    QCOMPARE(help.status, 0);
    QFile manualFile(QStringLiteral(KANTORA_MANUAL));
    QVERIFY(manualFile.open(QIODevice::ReadOnly));
    // The manual's source writes hyphens as a backslash and a hyphen; without the backslashes the
    // options and negative numbers read as in the help.
    const QString manual = QString::fromUtf8(manualFile.readAll()).remove(QLatin1Char('\\'));
    const QRegularExpression rangePattern(QStringLiteral("(-?[0-9]+) bis (-?[0-9]+)"));
    for (const char *name : {"frames", "delay", "loop"}) {
        const QString option = QStringLiteral("--%1").arg(QLatin1String(name));
        // The leading blanks and the one after the name find the option's own entry rather than a
        // mention of it in another text.
        const qsizetype start = help.out.indexOf(QStringLiteral("  %1 ").arg(option));
        QVERIFY2(start >= 0, name);
        const qsizetype end = help.out.indexOf(QStringLiteral("\n  -"), start + 1);
        // Joins wrapped lines with single blanks, so the pattern also finds a range that is broken
        // across two lines.
        const QString text = help.out.mid(start, end - start).simplified();
        const QRegularExpressionMatch range = rangePattern.match(text);
        QVERIFY2(range.hasMatch(), qPrintable(text));
        const QString both = range.captured(0);
        const qsizetype entry = manual.indexOf(QStringLiteral(".BI %1 ").arg(option));
        QVERIFY2(entry >= 0, name);
        const qsizetype next = manual.indexOf(QStringLiteral("\n.TP"), entry);
        QVERIFY2(manual.mid(entry, next - entry).simplified().contains(both),
                 qPrintable(option + QStringLiteral(": manual lacks ") + both));
        const int low = range.captured(1).toInt(), high = range.captured(2).toInt();
        // A tiny picture: the highest frame count is drawn in full.
        const QStringList small{QStringLiteral("--size"), QStringLiteral("3x2")};
        const QString gif = path(QStringLiteral("range.gif"));
        // The bounds come from the help text, not from numbers in this test, so a changed limit
        // needs no change here as long as help, manual and program agree.
        for (int value : {low, high}) {
            const Run run = runKantora(
                QStringList{QStringLiteral("--animate"), gif, option, QString::number(value)} +
                small);
            QVERIFY2(run.status == 0, qPrintable(option + QLatin1Char(' ') + run.err));
        }
        // For --frames the lower value is 0, since one frame is accepted. The message must repeat
        // the range word for word as the help gives it.
        for (int value : {low - 1, high + 1}) {
            const Run run = runKantora(
                QStringList{QStringLiteral("--animate"), gif, option, QString::number(value)} +
                small);
            QCOMPARE(run.status, 2);
            QVERIFY2(run.err.contains(both), qPrintable(run.err));
        }
    }
}

// "-" sends the animation to standard output: the same bytes as the file, and nothing else.
void TestAnimate::standardOutput()
{
    const QStringList options{QStringLiteral("--solid"),  QStringLiteral("Tetraeder"),
                              QStringLiteral("--size"),   QStringLiteral("120x100"),
                              QStringLiteral("--frames"), QStringLiteral("6"),
                              QStringLiteral("--markers")};
    const QString gif = path(QStringLiteral("file.gif"));
    QCOMPARE(runKantora(QStringList{QStringLiteral("--animate"), gif} + options).status, 0);
    QFile file(gif);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray expected = file.readAll();
    // Also makes sure the reference is not empty, as two empty outputs would be equal.
    QVERIFY(expected.startsWith("GIF89a"));
    // "-" has no suffix to tell the format, so it must work both without --format and with gif
    // named outright.
    for (const QStringList &extra :
         {QStringList(), QStringList{QStringLiteral("--format"), QStringLiteral("gif")}}) {
        const Run run = runKantora(QStringList{QStringLiteral("--animate"), QStringLiteral("-")} +
                                   options + extra);
        QVERIFY2(run.status == 0 && run.err.isEmpty(), qPrintable(run.err));
        // Compares the raw bytes; the decoded text in run.out would not keep binary data intact.
        QVERIFY(run.bytes == expected);
    }
}

// Frames are encoded as they are drawn: ten times the frames at a large ratio take no more
// memory beyond the size of the file (which now streams into its temporary file; the allowance
// is kept).
void TestAnimate::memoryStaysBounded()
{
    const QString time = QStringLiteral("/usr/bin/time");
    if (!QFile::exists(time))
        QSKIP("GNU time is needed; scripts/setup.sh test installs it");
    // GNU time starts the program and adds a line such as "peak 51200" to the error output, in
    // units of 1024 bytes. The file size is read inside because the next call overwrites the file.
    // A failed run or a missing line gives -1.
    const auto peak = [&](int frames, qint64 *fileSize) {
        const QString gif = path(QStringLiteral("memory.gif"));
        const Run run = runProgram(
            time,
            {QStringLiteral("-f"), QStringLiteral("peak %M"), QStringLiteral(KANTORA_BINARY),
             QStringLiteral("--animate"), gif, QStringLiteral("--ratio"), QStringLiteral("3"),
             QStringLiteral("--markers"), QStringLiteral("--frames"), QString::number(frames)});
        *fileSize = QFileInfo(gif).size();
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("peak (\\d+)")).match(run.err);
        return run.status == 0 && m.hasMatch() ? m.captured(1).toLongLong() * 1024 : -1;
    };
    qint64 fewBytes = 0, manyBytes = 0;
    const qint64 few = peak(3, &fewBytes);
    const qint64 many = peak(30, &manyBytes);
    // With -1 from a failed run the difference below would mean nothing.
    QVERIFY(few > 0 && many > 0);
    // One 2082 x 2070 frame drawn is 17 MB; all thirty kept would be 500 MB.
    QVERIFY2(many - few < manyBytes + 8 * 1024 * 1024,
             qPrintable(QStringLiteral("3 frames: %1 bytes, 30 frames: %2 bytes, file %3")
                            .arg(few)
                            .arg(many)
                            .arg(manyBytes)));
}

// A frame whose pixels cannot be had is refused with the reason; nothing is written.
void TestAnimate::memoryRunsOut()
{
    const QString prlimit = tool("prlimit");
    if (prlimit.isEmpty())
        QSKIP("prlimit (util-linux) is needed");
#if defined(__SANITIZE_ADDRESS__)
    // The limit on address space would stop such a build before it reached the code under test.
    QSKIP("AddressSanitizer reserves terabytes of address space and cannot run under a limit");
#endif
    const QString gif = path(QStringLiteral("nomemory.gif"));
    // prlimit sets the limit and then becomes the program, so the status and messages are the
    // program's own. The large ratio makes the pixels of a frame too much for 300,000,000 bytes of
    // address space.
    const Run run =
        runProgram(prlimit, {QStringLiteral("--as=300000000"), QStringLiteral(KANTORA_BINARY),
                             QStringLiteral("--animate"), gif, QStringLiteral("--ratio"),
                             QStringLiteral("8"), QStringLiteral("--frames"), QStringLiteral("2")});
    // A crash for lack of memory would show as -1; 1 means the program noticed the failure and
    // ended in order.
    QCOMPARE(run.status, 1);
    QVERIFY2(run.err.count(QLatin1Char('\n')) == 1 &&
                 run.err.contains(QStringLiteral("reicht der Speicher nicht")),
             qPrintable(run.err));
    QVERIFY(!QFile::exists(gif));
}

// Needs no display: QImage reads and compares pictures without a GUI application. The moc output
// is included after it because the class with Q_OBJECT is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestAnimate)
#include "tst_animate.moc"
