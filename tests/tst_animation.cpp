// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Animations as GIF: every frame that ImageMagick puts together from the file is the picture the
// core draws for it, gifsicle reads every file, the swing moves the pyramids as the deformation
// does, and a refused, failed or cancelled animation leaves no file.
#include "export/animation.h"
#include "export/gifwriter.h"
#include "model/state.h"
#include "picturefixture.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <random>

namespace {

// The first pixel where two pictures differ, for the failure message.
QString firstDifference(const QImage &a, const QImage &b)
{
    // Sizes are compared before the pixels because the loops below use the bounds of a for both
    // images; a smaller b would be read outside its area.
    if (a.size() != b.size())
        return QStringLiteral("size %1x%2 against %3x%4")
            .arg(a.width())
            .arg(a.height())
            .arg(b.width())
            .arg(b.height());
    // The scan goes row by row, so the pixel reported is the leftmost one in the topmost differing
    // row. Colours are printed in hexadecimal as alpha, red, green, blue.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return QStringLiteral("pixel %1,%2: %3 against %4")
                    .arg(x)
                    .arg(y)
                    .arg(a.pixel(x, y), 8, 16)
                    .arg(b.pixel(x, y), 8, 16);
    // An empty result means equal size and equal pixel colours. QImage's == also looks at the
    // format, so two images can be unequal there and still give an empty string here.
    return QString();
}

// Gives the full path found in PATH, or an empty string when the program is not installed;
// initTestCase() relies on the empty string to skip.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// The frames ImageMagick composes from the file, as a viewer shows them one after the other.
QList<QImage> coalesced(const QString &gif, const QString &folder)
{
    // ImageMagick does not create the target folder itself. The folder has to be fresh for each
    // file: leftover PNGs with higher numbers would be counted as frames below.
    QDir(folder).mkpath(QStringLiteral("."));
    const QString pattern = QDir(folder).filePath(QStringLiteral("f-%04d.png"));
    QProcess convert;
    convert.start(tool("convert"), {gif, QStringLiteral("-coalesce"), pattern});
    // Covers a program that did not start, ran longer than five minutes or reported an error. The
    // empty list then fails the callers' comparison of the frame count.
    if (!convert.waitForFinished(300000) || convert.exitCode() != 0)
        return {};
    QList<QImage> frames;
    // The number of frames is not known in advance, so files are taken in order until the first
    // missing one. The name has to match the pattern given to ImageMagick: k = 12 gives
    // f-0012.png.
    for (int k = 0;; ++k) {
        const QString file =
            QDir(folder).filePath(QStringLiteral("f-%1.png").arg(k, 4, 10, QLatin1Char('0')));
        if (!QFile::exists(file))
            break;
        frames.append(visible(QImage(file)));
    }
    return frames;
}

// Returns gifsicle's description of the file, or an empty string on failure, in which case the
// callers' searches for a text in it fail too.
QString gifsicleInfo(const QString &gif)
{
    QProcess info;
    info.start(tool("gifsicle"), {QStringLiteral("--info"), gif});
    if (!info.waitForFinished(60000) || info.exitCode() != 0)
        return QString();
    return QString::fromUtf8(info.readAllStandardOutput());
}

struct Scene
{
    SceneSettings settings;
    AnimationRequest request;
};

// A viewer set up for the settings, and the request drawing what --export would draw.
std::unique_ptr<Viewer> setUp(const SceneSettings &settings, AnimationRequest &request)
{
    auto viewer = std::make_unique<Viewer>();
    viewer->loadCatalogue();
    // The face count comes from what SetUpScene() returns, not from settings.faces, so the request
    // uses the value the scene was really set up with.
    const int faces = SetUpScene(*viewer, settings);
    // Area, mode, faces and pyramid height in the request are overwritten from the settings.
    // Frames, turn, swing, transparency and ratio stay as the caller chose them, so a test row
    // sets those in the request and the others in the settings.
    request.picture.area = settings.area;
    request.picture.mode = settings.mode;
    request.picture.faces = faces;
    request.pyramidPercent = settings.pyramidPercent;
    return viewer;
}

} // namespace

// Makes both types known to Qt's meta-type system, which the test data columns and QFETCH use. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(SceneSettings)
Q_DECLARE_METATYPE(AnimationRequest)

class TestAnimation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void framesAreThePictures_data();
    void framesAreThePictures();
    void encoderKeepsEveryPixel_data();
    void encoderKeepsEveryPixel();
    void encoderClearsForAllTransparentFrames();
    void swingFollowsTheDeformation_data();
    void swingFollowsTheDeformation();
    void swingFramesAreRebuiltPictures();
    void refusedLeavesNoFile_data();
    void refusedLeavesNoFile();
    void cancelledLeavesFileUntouched();
    void unwritableFolder();

private:
    // Shared by all tests and removed with its contents when the test object is destroyed. File
    // names must therefore differ between tests and rows, except where a test expects no file to
    // be left.
    QTemporaryDir m_dir;
};

void TestAnimation::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const char *name : {"convert", "gifsicle"}) {
        // A skip in initTestCase() skips the whole test class, including the tests that call
        // neither program.
        if (tool(name).isEmpty())
            QSKIP("ImageMagick and gifsicle are needed; scripts/setup.sh test installs them");
    }
}

void TestAnimation::framesAreThePictures_data()
{
    QTest::addColumn<SceneSettings>("settings");
    QTest::addColumn<AnimationRequest>("request");

    // s and r are carried from row to row, and a row starts from defaults only where it assigns a
    // fresh object. A value set for one row otherwise reaches the next.
    SceneSettings s;
    AnimationRequest r;
    r.frames = 12;
    s.solidId = 4008;
    s.markers = true;
    QTest::newRow("markers, turning") << s << r;

    // Only s is reset here. r keeps its 12 frames from the row above and changes just the plane of
    // the turn.
    s = SceneSettings();
    s.mode = DrawingMode::HiddenEdges;
    s.solidId = 4002;
    s.turnXY = 10;
    r.turn = TurnPlane::YZ;
    QTest::newRow("hidden, about the horizontal axis") << s << r;

    s = SceneSettings();
    s.area = QSize(300, 200);
    r = AnimationRequest();
    r.frames = 10;
    r.picture.transparent = true;
    r.turn = TurnPlane::XY;
    QTest::newRow("transparent, in the picture plane") << s << r;

    s = SceneSettings();
    s.solidId = 1;
    s.pyramidPercent = 150;
    s.area = QSize(200, 200);
    r = AnimationRequest();
    r.picture.transparent = true;
    r.swing = true;
    r.turn = TurnPlane::None;
    r.frames = 25;
    QTest::newRow("transparent, swinging") << s << r;

    s = SceneSettings();
    s.mode = DrawingMode::EdgeModel;
    s.markers = true;
    s.faces = 7;
    s.area = QSize(160, 120);
    r = AnimationRequest();
    r.picture.ratio = 2;
    r.swing = true;
    r.frames = 16;
    QTest::newRow("edges, seven faces, ratio 2, turning and swinging") << s << r;

    // With neither turn nor swing the three frames are identical. The file must still hold three
    // images, since the test compares the count with request.frames.
    s = SceneSettings();
    s.area = QSize(100, 90);
    r = AnimationRequest();
    r.turn = TurnPlane::None;
    r.frames = 3;
    QTest::newRow("standing still") << s << r;
}

void TestAnimation::framesAreThePictures()
{
    QFETCH(SceneSettings, settings);
    QFETCH(AnimationRequest, request);
    const auto viewer = setUp(settings, request);
    // The row name contains spaces and commas, so its hash serves as the name of both the GIF and
    // the folder for the frames.
    const QString tag = QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
    const QString gif = m_dir.filePath(tag + QStringLiteral(".gif"));
    // SaveAnimation() returns the failure message; an empty string means the file was written.
    QCOMPARE(SaveAnimation(gif, viewer->state(), request), QString());

    QFile file(gif);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(6) == "GIF89a");
    const QString info = gifsicleInfo(gif);
    // gifsicle writes the singular for a single frame, hence the second alternative.
    QVERIFY2(info.contains(QStringLiteral("%1 images").arg(request.frames)) ||
                 (request.frames == 1 && info.contains(QStringLiteral("1 image"))),
             qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("loop forever")), qPrintable(info));

    const QList<QImage> frames = coalesced(gif, m_dir.filePath(tag));
    // QCOMPARE leaves the function on a mismatch. That protects the indexing below when
    // coalesced() returned an empty or short list.
    QCOMPARE(frames.size(), request.frames);
    // Frame 0 is the picture of the start state as it stands.
    QCOMPARE(frames[0], visible(RenderPicture(viewer->state(), request.picture)));
    for (int k = 0; k < request.frames; ++k) {
        // Each expected frame is drawn anew from the start state and its index k. Both sides pass
        // through visible() so that they are compared in the same form.
        const QImage expected = visible(AnimationFrame(viewer->state(), request, k));
        QVERIFY2(frames[k] == expected, qPrintable(QStringLiteral("frame %1: ").arg(k) +
                                                   firstDifference(frames[k], expected)));
    }
}

void TestAnimation::encoderKeepsEveryPixel_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("colours");
    QTest::addColumn<bool>("holes");
    QTest::addColumn<int>("frames");

    QTest::newRow("one pixel") << QSize(1, 1) << 2 << true << 5;
    QTest::newRow("one colour, no holes") << QSize(9, 4) << 1 << false << 6;
    QTest::newRow("two colours and holes") << QSize(31, 17) << 2 << true << 20;
    QTest::newRow("255 colours") << QSize(64, 40) << 255 << false << 8;
    // A GIF colour table holds at most 256 entries. 255 colours and one entry for transparency
    // fill it completely, which makes this the upper limit for pictures with holes.
    QTest::newRow("255 colours and holes") << QSize(40, 64) << 255 << true << 8;
    QTest::newRow("a tall strip") << QSize(1, 300) << 5 << true << 12;
}

// Frames of blocks that come, go, repeat and let the background through, written straight
// through the encoder: whatever the rectangles, disposals and transparent pixels chosen, the
// file shows each frame exactly.
void TestAnimation::encoderKeepsEveryPixel()
{
    QFETCH(QSize, size);
    QFETCH(int, colours);
    QFETCH(bool, holes);
    QFETCH(int, frames);
    // The seed depends on the row alone, so a failing row draws the same frames when it is run
    // again. For the one-pixel row it is 7919 + 31 + 2 = 7952.
    std::mt19937 random(uint(size.width() * 7919 + size.height() * 31 + colours));
    GifWriter::Settings settings;
    settings.size = size;
    // Red equals i, so up to 256 colours are distinct; i = 7 gives (7, 3, 248), since 259 & 0xFF
    // is 3. qRgb() sets full alpha, so no colour can be mistaken for the hole value 0.
    for (int i = 0; i < colours; ++i)
        settings.colours.append(qRgb(i, (i * 37) & 0xFF, 255 - i));
    // Three loops and seven hundredths of a second are set here so that gifsicle's report can be
    // checked below for exactly these values.
    settings.loops = 3;
    settings.delayCentiseconds = 7;

    QList<QImage> drawn;
    QImage frame(size, QImage::Format_ARGB32);
    // A new QImage has undefined contents. Without holes the start has to be an opaque colour,
    // because areas that no block covers stay as filled here.
    frame.fill(holes ? 0u : settings.colours[0]);
    for (int k = 0; k < frames; ++k) {
        // Frames 3, 8, 13 and so on are left unchanged. The drawing is otherwise cumulative: each
        // frame starts from the one before.
        if (k % 5 != 3) { // now and then a frame repeats its predecessor
            const int blocks = int(random() % 4) + 1;
            for (int b = 0; b < blocks; ++b) {
                // Width and height are at least 1, and the position is limited so that the block
                // fits. For a width of 9 and w = 4, x lies in 0 to 5; for w = 9 it is 0.
                const int w = int(random() % uint(size.width())) + 1;
                const int h = int(random() % uint(size.height())) + 1;
                const int x = int(random() % uint(size.width() - w + 1));
                const int y = int(random() % uint(size.height() - h + 1));
                const bool hole = holes && random() % 3 == 0;
                const QRgb c = hole ? 0u : settings.colours[int(random() % uint(colours))];
                for (int yy = y; yy < y + h; ++yy)
                    for (int xx = x; xx < x + w; ++xx)
                        frame.setPixel(xx, yy, c);
            }
            // Single pixels, where the rectangles alone would not show a fault.
            for (int p = 0; p < 5; ++p)
                frame.setPixel(int(random() % uint(size.width())),
                               int(random() % uint(size.height())),
                               holes && p == 0 ? 0u : settings.colours[p % colours]);
        }
        // The list shares the pixel data with frame until the next setPixel(), which makes frame
        // take its own copy. Frames stored earlier therefore keep their contents.
        drawn.append(frame);
    }

    const QString tag = QString::number(qHash(QString::fromLatin1(QTest::currentDataTag())));
    const QString gif = m_dir.filePath(QStringLiteral("enc-") + tag + QStringLiteral(".gif"));
    {
        // The inner block closes the file, and so flushes it, before gifsicle and ImageMagick read
        // it. The file is declared before the writer and thus outlives it.
        QFile file(gif);
        QVERIFY(file.open(QIODevice::WriteOnly));
        GifWriter writer(file, settings);
        // The writer is used in a fixed order: begin(), then addFrame() for each picture, then
        // finish(). Each step reports failure by returning false and leaves the reason in
        // errorString().
        QVERIFY2(writer.begin(), qPrintable(writer.errorString()));
        for (const QImage &f : drawn)
            QVERIFY2(writer.addFrame(f), qPrintable(writer.errorString()));
        QVERIFY2(writer.finish(), qPrintable(writer.errorString()));
    }
    const QString info = gifsicleInfo(gif);
    QVERIFY2(info.contains(QStringLiteral("loop count 3")), qPrintable(info));
    // Seven hundredths appear as 0.07s. The count must equal the number of frames, so a repeated
    // frame keeps its own entry and is not merged into a longer delay of its predecessor.
    QCOMPARE(info.count(QStringLiteral("delay 0.07s")), frames);

    const QList<QImage> shown = coalesced(gif, m_dir.filePath(QStringLiteral("enc-") + tag));
    QCOMPARE(shown.size(), frames);
    for (int k = 0; k < frames; ++k) {
        const QImage expected = visible(drawn[k]);
        QVERIFY2(shown[k] == expected, qPrintable(QStringLiteral("frame %1: ").arg(k) +
                                                  firstDifference(shown[k], expected)));
    }
}

// Frames that let the background through where the one before drew, one of them wholly
// transparent after a frame that ended transparent (found by fuzzing: the encoder missed that
// such a frame has holes and left the last colour standing).
void TestAnimation::encoderClearsForAllTransparentFrames()
{
    GifWriter::Settings settings;
    settings.size = QSize(2, 1);
    settings.colours = {qRgb(200, 0, 0), qRgb(0, 0, 200)};
    const QRgb a = settings.colours[0], b = settings.colours[1], none = 0;
    // Frame 1 leaves blue on the left and frame 2 shows nothing there. In a GIF a transparent
    // pixel keeps what lies beneath it, so the blue disappears only if it is cleared before frame
    // 2 is shown. Frame 4 then draws on the right alone, frame 5 fills both pixels and frame 6
    // empties both again.
    const QList<QList<QRgb>> pixels = {{a, none}, {b, none}, {none, none}, {none, none},
                                       {none, b}, {a, b},    {none, none}};
    QList<QImage> drawn;
    for (const QList<QRgb> &row : pixels) {
        QImage frame(2, 1, QImage::Format_ARGB32);
        frame.setPixel(0, 0, row[0]);
        frame.setPixel(1, 0, row[1]);
        drawn.append(frame);
    }
    const QString gif = m_dir.filePath(QStringLiteral("holes.gif"));
    {
        QFile file(gif);
        QVERIFY(file.open(QIODevice::WriteOnly));
        GifWriter writer(file, settings);
        QVERIFY(writer.begin());
        for (const QImage &f : drawn)
            QVERIFY(writer.addFrame(f));
        QVERIFY(writer.finish());
    }
    const QList<QImage> shown = coalesced(gif, m_dir.filePath(QStringLiteral("holes")));
    QCOMPARE(shown.size(), drawn.size());
    for (qsizetype k = 0; k < drawn.size(); ++k)
        QVERIFY2(shown[k] == visible(drawn[k]),
                 qPrintable(QStringLiteral("frame %1: ").arg(k) +
                            firstDifference(shown[k], visible(drawn[k]))));
}

void TestAnimation::swingFollowsTheDeformation_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<bool>("shrinking");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("height");

    // The height moves by one per step between -50 and 200. From 50 it takes 150 steps to the top
    // and 250 more to the bottom, which gives the 400 below; 100 further steps lead back to 50.
    QTest::newRow("no step") << 50 << false << 0 << 50;
    QTest::newRow("up to the top") << 50 << false << 150 << 200;
    // The top is shown for one step only: step 150 gives 200 and step 151 already gives 199. The
    // bottom behaves alike at steps 400 and 401.
    QTest::newRow("turns at the top") << 50 << false << 151 << 199;
    QTest::newRow("down to the bottom") << 50 << false << 400 << -50;
    QTest::newRow("turns at the bottom") << 50 << false << 401 << -49;
    QTest::newRow("one period") << 50 << false << SwingPeriod << 50;
    QTest::newRow("down first") << 50 << true << 10 << 40;
    // A start above the range reaches 200 with its first step, and only the second step goes down.
    // The start is thus not treated as if it already stood at the top, where the first step would
    // give 199.
    QTest::newRow("above the range is clamped") << 1000 << false << 1 << 200;
    QTest::newRow("then goes down") << 1000 << false << 2 << 199;
    QTest::newRow("below the range is clamped") << -99 << true << 1 << -50;
}

void TestAnimation::swingFollowsTheDeformation()
{
    QFETCH(int, percent);
    QFETCH(bool, shrinking);
    QFETCH(int, steps);
    QFETCH(int, height);
    QCOMPARE(SwingHeight(percent, shrinking, steps), height);
}

// A swinging frame without a turn is the picture of the solid built at that frame's height,
// for every step of a whole period.
void TestAnimation::swingFramesAreRebuiltPictures()
{
    SceneSettings settings;
    settings.solidId = 4008;
    settings.markers = true;
    settings.area = QSize(347, 345);
    AnimationRequest request;
    request.swing = true;
    request.turn = TurnPlane::None;
    request.frames = SwingPeriod;
    const auto viewer = setUp(settings, request);
    // This second viewer is set up again for each height, while the first keeps its start state.
    // Equal pictures show that the frame needs nothing but that state and its index.
    Viewer rebuilt;
    rebuilt.loadCatalogue();
    // Differences are counted instead of ending at the first one, so the message tells how many
    // frames are affected and describes the first.
    int differing = 0;
    QString first;
    // The samples are seven steps apart and meet different heights on the way up and down: k = 147
    // gives 197 rising, k = 154 gives 196 falling.
    for (int k = 0; k < request.frames; k += 7) {
        SceneSettings at = settings;
        at.pyramidPercent = AnimationHeight(request, k);
        QCOMPARE(at.pyramidPercent, SwingHeight(settings.pyramidPercent, false, k));
        SetUpScene(rebuilt, at);
        const QImage expected = RenderPicture(rebuilt.state(), request.picture);
        const QImage frame = AnimationFrame(viewer->state(), request, k);
        // Both pictures come straight from the core, without passing through a file, so they are
        // compared without visible().
        if (frame != expected) {
            ++differing;
            if (first.isEmpty())
                first = QStringLiteral("frame %1 at %2 %: ").arg(k).arg(at.pyramidPercent) +
                        firstDifference(frame, expected);
        }
    }
    QVERIFY2(differing == 0,
             qPrintable(QString::number(differing) + QStringLiteral(" frames, ") + first));
}

void TestAnimation::refusedLeavesNoFile_data()
{
    QTest::addColumn<AnimationRequest>("request");
    QTest::addColumn<QString>("reason");

    // r is reset before each further row, so that a row departs from the defaults only in the
    // values it names.
    AnimationRequest r;
    r.frames = 0;
    QTest::newRow("no frames") << r << QStringLiteral("1 bis 10000 Bilder");
    r = AnimationRequest();
    r.delay = 10;
    QTest::newRow("too short a delay") << r << QStringLiteral("zwischen 20 und");
    r = AnimationRequest();
    r.picture.area = QSize(16384, 16384);
    QTest::newRow("huge") << r << QStringLiteral("zu groß");
    r = AnimationRequest();
    r.picture.area = QSize(2000, 1000);
    r.picture.ratio = 8;
    QTest::newRow("ratio 8 of a large area") << r << QStringLiteral("zu groß");
}

void TestAnimation::refusedLeavesNoFile()
{
    QFETCH(AnimationRequest, request);
    QFETCH(QString, reason);
    Viewer viewer;
    viewer.loadCatalogue();
    // The scene is set up directly because setUp() would overwrite picture.area with the area of
    // the settings, and with it the sizes that two of the rows test.
    SetUpScene(viewer, SceneSettings());
    const QString gif = m_dir.filePath(QStringLiteral("refused.gif"));
    int calls = 0;
    // The callback would let the work go on, so the missing file cannot be the result of a
    // cancellation.
    const QString failure = SaveAnimation(gif, viewer.state(), request, [&](int, int) {
        ++calls;
        return true;
    });
    QVERIFY2(failure.contains(reason), qPrintable(failure));
    QVERIFY(failure.contains(QStringLiteral("refused.gif")));
    QCOMPARE(calls, 0); // refused before any frame is drawn
    QVERIFY(!QFile::exists(gif));
}

void TestAnimation::cancelledLeavesFileUntouched()
{
    Viewer viewer;
    viewer.loadCatalogue();
    SceneSettings settings;
    AnimationRequest request;
    request.frames = 40;
    const auto v = setUp(settings, request);
    const QString gif = m_dir.filePath(QStringLiteral("kept.gif"));
    {
        QFile old(gif);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("what was there");
    }
    // There are two reports per frame, 80 for the 40 frames. The stops cover the first report, the
    // middle, the last but one and the last; even a stop at 80 has to keep the old file, so it may
    // be replaced only after the final report.
    for (const int stopAt : {1, 40, 79, 80}) {
        int last = 0, total = 0;
        bool cancelled = false, forwards = true;
        const QString failure = SaveAnimation(
            gif, v->state(), request,
            [&](int done, int of) {
                // Progress has to grow strictly, and since last starts at 0 the first report must
                // be at least 1.
                forwards = forwards && done > last;
                last = done;
                total = of;
                return done < stopAt;
            },
            &cancelled);
        // A cancellation is not a failure: the message stays empty and only the flag tells it from
        // a finished file.
        QCOMPARE(failure, QString());
        QVERIFY(cancelled);
        QVERIFY(forwards);
        // No report may follow the one that was answered with false, otherwise last would have
        // moved past stopAt.
        QCOMPARE(last, stopAt);
        QCOMPARE(total, 2 * request.frames);
        QFile kept(gif);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("what was there"));
    }
    // The pattern also catches a partial file left beside the target under a name that begins with
    // the same word.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("kept*")}, QDir::Files),
             QStringList{QStringLiteral("kept.gif")});
}

// A folder that is not there: the frames are drawn, the file is not, and the message says why.
void TestAnimation::unwritableFolder()
{
    SceneSettings settings;
    settings.area = QSize(120, 100);
    AnimationRequest request;
    request.frames = 5;
    const auto viewer = setUp(settings, request);
    const QString gif = m_dir.filePath(QStringLiteral("no/such/folder/a.gif"));
    const QString failure = SaveAnimation(gif, viewer->state(), request);
    QVERIFY2(failure.contains(QStringLiteral("der Ordner existiert nicht")), qPrintable(failure));
    QVERIFY(failure.contains(QStringLiteral("a.gif")));
    QVERIFY(!QFile::exists(gif));
}

// Runs with a QCoreApplication, so no display is needed; the pictures are QImages. The moc file is
// included below because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestAnimation)
#include "tst_animation.moc"
