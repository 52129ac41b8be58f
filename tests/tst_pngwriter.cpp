// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The PNG writer: what it writes decodes (with Qt's own PNG reader) to exactly the pixels given,
// as 8-bit RGBA with the picture's resolution, and stays near the size of Qt's writer.
#include "export/pngwriter.h"
#include "viewer/picture.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QTest>

// Feeds rendered scenes and seeded random images to EncodePng and WritePng and judges the bytes by
// reading them back. The _data functions build the images as rows, and the test of the same name
// fetches one row per run. The rendered images come from picture(), which sets up a scene in the
// shared m_viewer and so needs the catalogue that initTestCase loads before any row is built. The
// random ones come from noise(), which needs no viewer.
class TestPngWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void decodesToThePixels_data();
    void decodesToThePixels();
    void sizeNearQtsWriter_data();
    void sizeNearQtsWriter();
    void failuresWriteNothing();

private:
    QImage picture(int solid, double ratio, bool transparent, bool markers = true);
    Viewer m_viewer;
};

namespace {

// Every pixel, alpha included, random: nothing for the filters and the compression to lean on.
QImage noise(int width, int height, QImage::Format format, quint32 seed)
{
    // Each pixel is written as one quint32 below, so the format must be a 32-bit one.
    QImage image(width, height, format);
    // A fixed seed gives the same pixels on every run, so a failing row can be repeated.
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = random.generate();
    }
    if (format == QImage::Format_ARGB32_Premultiplied) {
        // Keep it a valid premultiplied image: no channel above alpha.
        for (int y = 0; y < height; ++y) {
            auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
            for (int x = 0; x < width; ++x) {
                const int a = qAlpha(line[x]);
                // The division rounds down and no channel exceeds 255, so the result stays at or
                // below alpha: 200 at alpha 100 becomes 78, and 255 becomes 100.
                line[x] = qRgba(qRed(line[x]) * a / 255, qGreen(line[x]) * a / 255,
                                qBlue(line[x]) * a / 255, a);
            }
        }
    }
    return image;
}

} // namespace

void TestPngWriter::initTestCase()
{
    m_viewer.loadCatalogue();
}

// Changes the scene of the shared viewer and renders at once, so a picture depends on its
// arguments and not on the calls before it.
QImage TestPngWriter::picture(int solid, double ratio, bool transparent, bool markers)
{
    SceneSettings scene;
    scene.solidId = solid;
    scene.markers = markers;
    PictureRequest request;
    request.faces = SetUpScene(m_viewer, scene);
    request.ratio = ratio;
    request.transparent = transparent;
    return RenderPicture(m_viewer.state(), request);
}

void TestPngWriter::decodesToThePixels_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("dotsPerMeter"); // set on the image first, unless 0
    QTest::newRow("start-up picture") << picture(4006, 1.0, false, false) << 0;
    QTest::newRow("4008 with markers, ratio 3") << picture(4008, 3.0, false) << 0;
    QTest::newRow("transparent, ratio 1.5") << picture(4008, 1.5, true) << 0;
    QTest::newRow("one pixel") << noise(1, 1, QImage::Format_ARGB32, 1) << 0;
    QTest::newRow("noise, odd size") << noise(257, 93, QImage::Format_ARGB32, 2) << 0;
    // Without alpha the picture comes out opaque whatever the unused byte holds.
    QTest::newRow("RGB32") << noise(64, 31, QImage::Format_RGB32, 3) << 0;
    QTest::newRow("premultiplied") << noise(40, 40, QImage::Format_ARGB32_Premultiplied, 4) << 0;
    // 96 dots per inch over 0.0254 m are 3779.5 dots per metre, rounded to 3780.
    QTest::newRow("96 dpi") << picture(1, 1.0, false) << 3780;
    // 300 / 0.0254 gives 11811.
    QTest::newRow("300 dpi") << noise(9, 5, QImage::Format_ARGB32, 5) << 11811;
}

void TestPngWriter::decodesToThePixels()
{
    QFETCH(QImage, image);
    QFETCH(int, dotsPerMeter);
    if (dotsPerMeter > 0) {
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
    }
    const QByteArray png = EncodePng(image);
    // The 8-byte signature and the 25-byte IHDR chunk make 33 bytes. Anything longer has data
    // after the header, and the fixed offsets read below lie inside it.
    QVERIFY(png.size() > 33);
    // IHDR: 8 bits per channel, colour type 6 (RGBA).
    QCOMPARE(png.mid(12, 4), QByteArray("IHDR"));
    // Signature 8, chunk length 4, type 4, width 4 and height 4 put the bit depth at offset 24 and
    // the colour type right behind it.
    QCOMPARE(int(png[24]), 8);
    QCOMPARE(int(png[25]), 6);
    QImage decoded;
    QVERIFY(decoded.loadFromData(png, "PNG"));
    QCOMPARE(decoded.size(), image.size());
    QCOMPARE(decoded.dotsPerMeterX(), image.dotsPerMeterX());
    QCOMPARE(decoded.dotsPerMeterY(), image.dotsPerMeterY());
    // Both sides go to plain ARGB32 before comparing. For a premultiplied source the writer
    // therefore has to undo the alpha with the same rounding as Qt's conversion.
    QImage expected = image.convertToFormat(QImage::Format_ARGB32);
    decoded = decoded.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (decoded.pixel(x, y) != expected.pixel(x, y)) {
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2) is %3, expected %4")
                                     .arg(x)
                                     .arg(y)
                                     .arg(decoded.pixel(x, y), 8, 16, QLatin1Char('0'))
                                     .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'))));
            }
        }
    }
}

void TestPngWriter::sizeNearQtsWriter_data()
{
    QTest::addColumn<QImage>("image");
    QTest::newRow("4008 with markers") << picture(4008, 1.0, false);
    QTest::newRow("4008 with markers, ratio 4") << picture(4008, 4.0, false);
    QTest::newRow("transparent, ratio 2") << picture(4006, 2.0, true);
}

void TestPngWriter::sizeNearQtsWriter()
{
    QFETCH(QImage, image);
    QByteArray qt;
    QBuffer buffer(&qt);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(image.save(&buffer, "PNG"));
    const QByteArray ours = EncodePng(image);
    // At most one and a half times Qt's size, kept in whole numbers: against 1000 bytes, 1500 pass
    // and 1501 fail.
    QVERIFY2(ours.size() * 2 <= qt.size() * 3,
             qPrintable(QStringLiteral("%1 bytes against %2").arg(ours.size()).arg(qt.size())));
}

void TestPngWriter::failuresWriteNothing()
{
    QVERIFY(EncodePng(QImage()).isEmpty());
    QBuffer readOnly;
    QVERIFY(readOnly.open(QIODevice::ReadOnly));
    // A valid image, so only the refused write can make this fail.
    QVERIFY(!WritePng(noise(4, 4, QImage::Format_ARGB32, 6), readOnly));
    QByteArray bytes;
    QBuffer device(&bytes);
    QVERIFY(device.open(QIODevice::WriteOnly));
    // The null image must be turned down before the first byte is written. The device is still
    // empty afterwards, which the comparison at the end relies on.
    QVERIFY(!WritePng(QImage(), device));
    QVERIFY(bytes.isEmpty());
    const QImage image = noise(4, 4, QImage::Format_ARGB32, 7);
    QVERIFY(WritePng(image, device));
    // Both entry points must give the same bytes for the same image.
    QCOMPARE(bytes, EncodePng(image));
}

QTEST_MAIN(TestPngWriter)
#include "tst_pngwriter.moc"
