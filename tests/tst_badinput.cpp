// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Every kind of bad input the window can meet, through its real widgets: odd texts in the spin
// edits, extreme zooming, extreme drawing-area sizes and damaged catalogues. After each the
// model is finite, nothing unexpected was reported, and the next action works.
#include "catalogue/catalogue.h"
#include "common/error.h"
#include "model/pyramids.h"
#include "model/transforms.h"
#include "render/framebitmap.h"
#include "ui/application.h"
#include "windowfixture.h"
#include "zlibfixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>
#include <zlib.h>

namespace {

int nonWhitePixels(const QImage &frame)
{
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            count += line[x] != toRgb32(clWhite);
    }
    return count;
}

// The box around every non-white pixel; empty for a white frame.
QRect drawnBounds(const QImage &frame)
{
    QRect bounds;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x) {
            if (line[x] != toRgb32(clWhite))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

bool whiteBorder(const QImage &frame)
{
    const QRect inner = frame.rect().adjusted(1, 1, -1, -1);
    const QRect drawn = drawnBounds(frame);
    return drawn.isEmpty() || inner.contains(drawn);
}

QLineEdit *lineEditOf(SpinEdit *edit)
{
    return edit->findChild<QLineEdit *>();
}

using Lines = QList<QByteArray>;

// The shipped block of a solid in one catalogue text: key line, count line and entries.
Lines shippedBlock(const char *resource, int id)
{
    LineList list;
    LoadCatalogueResource(list, QString::fromLatin1(resource));
    const int key = list.indexOf(CatalogueKey(id));
    Lines block;
    if (key < 0)
        return block;
    const int count = list.at(key + 1).toInt();
    for (int i = key; i < key + 2 + count; ++i)
        block.append(list.at(i));
    return block;
}

QByteArray catalogueText(const QList<Lines> &blocks, bool endMark = true)
{
    QByteArray text;
    for (const Lines &block : blocks) {
        for (const QByteArray &line : block)
            text += line + "\r\n";
    }
    if (endMark)
        text += "[#]\r\n";
    return text;
}

int lineCount(const QByteArray &text)
{
    LineList list;
    list.setText(text);
    return list.count();
}

enum class Field { SpinEdit1, SpinEdit2, SpinEdit3, Rx1, Rx2 };

SpinEdit *fieldOf(ObservedWindow &w, Field field)
{
    switch (field) {
    case Field::SpinEdit1:
        return w.c().SpinEdit1;
    case Field::SpinEdit2:
        return w.c().SpinEdit2;
    case Field::SpinEdit3:
        return w.c().SpinEdit3;
    case Field::Rx1:
        return w.c().Rx1;
    case Field::Rx2:
        return w.c().Rx2;
    }
    return nullptr;
}

// The first paint of a freshly shown window, and whatever boxes it brings.
bool showAndPaint(ObservedWindow &w)
{
    w.show();
    if (!QTest::qWaitForWindowExposed(&w))
        return false;
    QTest::qWait(100);
    return true;
}

QStringList texts(const QList<ErrorBoxCatcher::Box> &boxes)
{
    QStringList list;
    for (const auto &box : boxes)
        list << box.text;
    return list;
}

} // namespace

Q_DECLARE_METATYPE(Field)

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void spinEditText_data();
    void spinEditText();
    void zoomExtremes();
    void drawingAreaSize_data();
    void drawingAreaSize();
    void damagedCatalogue_data();
    void damagedCatalogue();

private:
    // The actions after a bad input: each must work and leave the model finite.
    void goOn(ObservedWindow &w);
};

void TestBadInput::goOn(ObservedWindow &w)
{
    int frames = w.framesDrawn();
    w.Timer1Timer(w.c().Timer1);
    QCOMPARE(w.framesDrawn(), frames + 1);
    QVERIFY(modelFinite(w.state()));

    // The first deformation tick brings any text in Rx2 back into its range.
    w.Timer2Timer(w.c().Timer2);
    QVERIFY(w.c().Rx2->value() >= w.c().Rx2->minValue() &&
            w.c().Rx2->value() <= w.c().Rx2->maxValue());
    QCOMPARE(w.state().BuildFactor, PyramidFactor(w.c().Rx2->value()));
    QVERIFY(modelFinite(w.state()));

    frames = w.framesDrawn();
    clickEntry(w, QStringLiteral("Tetraeder"));
    QCOMPARE(w.state().SelectedId, 1);
    QCOMPARE(w.state().FaceCount, 12);
    QCOMPARE(w.state().VertexCount, 8);
    QCOMPARE(w.framesDrawn(), frames + 1);
    QVERIFY(modelFinite(w.state()));
    QCOMPARE(shownFrame(w).size(), w.c().PB1->size());
    QVERIFY(nonWhitePixels(shownFrame(w)) > 0);
}

void TestBadInput::spinEditText_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paste");

    const QStringList texts = {"",   "-",   "+",           ",",           "1,5",       "07",
                               " 7", "abc", "99999999999", "-2147483649", "2147483647"};
    const QList<QPair<Field, const char *>> fields = {{Field::SpinEdit1, "SpinEdit1"},
                                                      {Field::SpinEdit2, "SpinEdit2"},
                                                      {Field::SpinEdit3, "SpinEdit3"},
                                                      {Field::Rx1, "Rx1"},
                                                      {Field::Rx2, "Rx2"}};
    // Typing takes digits, signs and decimal separators; the rest can only be pasted.
    const auto typable = [](const QString &text) {
        return std::all_of(text.begin(), text.end(), [](QChar c) {
            return c.isDigit() || c == u'+' || c == u'-' || c == u',' || c == u'.';
        });
    };
    for (const auto &[field, name] : fields) {
        QStringList all = texts;
        if (field == Field::Rx2)
            all += QStringList{"-100", "-101", "-1000", "1000"};
        for (const QString &text : all) {
            for (bool paste : {false, true}) {
                if (!paste && !typable(text))
                    continue;
                const QString row =
                    QStringLiteral("%1 %2 '%3'")
                        .arg(QLatin1String(name),
                             paste ? QStringLiteral("pasted") : QStringLiteral("typed"), text);
                QTest::newRow(qPrintable(row)) << field << text << paste;
            }
        }
    }
}

void TestBadInput::spinEditText()
{
    QFETCH(Field, field);
    QFETCH(QString, text);
    QFETCH(bool, paste);
    ErrorBoxCatcher catcher;
    auto w = activeWindow();
    QVERIFY(w);
    SpinEdit *edit = fieldOf(*w, field);
    QLineEdit *line = lineEditOf(edit);
    QVERIFY(line);

    const int frames = w->framesDrawn();
    if (paste) {
        QApplication::clipboard()->setText(text);
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        typeInto(edit, text);
    }
    QCOMPARE(line->text(), text);
    // Every change of the text drew a frame from a model that took the field's value.
    QVERIFY(w->framesDrawn() > frames);
    QVERIFY(modelFinite(w->state()));
    switch (field) {
    case Field::SpinEdit1:
        QCOMPARE(w->state().StepXY, edit->value() * 0.25);
        break;
    case Field::SpinEdit2:
        QCOMPARE(w->state().StepYZ, edit->value() * 0.25);
        break;
    case Field::SpinEdit3:
        QCOMPARE(w->state().StepXZ, edit->value() * 0.25);
        break;
    case Field::Rx1:
        // The face count is read when drawing; the frames below show it stays harmless.
        break;
    case Field::Rx2:
        QCOMPARE(w->state().BuildFactor, PyramidFactor(edit->value()));
        break;
    }
    // The rotation draws in every view while the text still stands (a click on a view would
    // take the focus and so clamp the field first).
    for (QRadioButton *view : {w->c().R5, w->c().R2, w->c().R4}) {
        view->setChecked(true);
        for (int i = 0; i < 20; ++i)
            w->Timer1Timer(w->c().Timer1);
    }
    QCOMPARE(line->text(), text);
    QVERIFY(modelFinite(w->state()));

    // Leaving the field puts a number outside the range back into it.
    w->c().Button2->setFocus();
    QVERIFY(!edit->hasFocus());
    QVERIFY(edit->value() >= edit->minValue() && edit->value() <= edit->maxValue());
    QVERIFY(modelFinite(w->state()));

    goOn(*w);
    QCOMPARE(texts(catcher.boxes), QStringList());
}

void TestBadInput::zoomExtremes()
{
    ErrorBoxCatcher catcher;
    auto w = shownWindow();
    QVERIFY(w);
    const std::vector<Vec3> start(w->state().Vertices.begin(),
                                  w->state().Vertices.begin() + w->state().VertexCount);
    const int frames = w->framesDrawn();

    // Far past the top of the zoom range: every click still draws, the zoom stops at the top.
    for (int i = 0; i < 700; ++i)
        QTest::mouseClick(w->c().S2, Qt::LeftButton);
    QCOMPARE(w->framesDrawn(), frames + 700);
    QVERIFY(std::abs(w->state().Zoom / (StartZoom * std::pow(1.1, ZoomStepLimit)) - 1) < 1e-9);
    QVERIFY(modelFinite(w->state()));
    QCOMPARE(shownFrame(*w).size(), w->c().PB1->size());

    for (int i = 0; i < 1400; ++i)
        QTest::mouseClick(w->c().S3, Qt::LeftButton);
    QCOMPARE(w->framesDrawn(), frames + 2100);
    QVERIFY(std::abs(w->state().Zoom / (StartZoom / std::pow(1.1, ZoomStepLimit)) - 1) < 1e-9);
    QVERIFY(modelFinite(w->state()));
    // Shrunk to the bottom of the range, the whole solid stands within a pixel of the centre.
    const QPoint centre(w->state().CenterX, w->state().CenterY);
    for (int i = 0; i < w->state().VertexCount; ++i) {
        const QPoint offset =
            VertexPixel(w->state().Vertices[i], w->state().CenterX, w->state().CenterY) - centre;
        QVERIFY(std::abs(offset.x()) <= 1 && std::abs(offset.y()) <= 1);
    }
    const QRect drawn = drawnBounds(shownFrame(*w));
    QVERIFY2(drawn.isEmpty() || QRect(centre - QPoint(1, 1), QSize(3, 3)).contains(drawn),
             qPrintable(QStringLiteral("drawn at %1,%2 %3x%4")
                            .arg(drawn.x())
                            .arg(drawn.y())
                            .arg(drawn.width())
                            .arg(drawn.height())));

    QTest::mouseClick(w->c().S1, Qt::LeftButton);
    QCOMPARE(w->state().Zoom, StartZoom);
    // Back at the start size the solid is where it was, to rounding.
    for (int i = 0; i < w->state().VertexCount; ++i) {
        const Vec3 &v = w->state().Vertices[i];
        const double scale = std::max({std::abs(start[i].x), std::abs(start[i].y), 1.0});
        QVERIFY(std::abs(v.x - start[i].x) < 1e-9 * scale);
        QVERIFY(std::abs(v.y - start[i].y) < 1e-9 * scale);
        QVERIFY(std::abs(v.z - start[i].z) < 1e-9 * std::max(std::abs(start[i].z), 1.0));
    }
    QVERIFY(whiteBorder(shownFrame(*w)));
    goOn(*w);
    QCOMPARE(texts(catcher.boxes), QStringList());
}

void TestBadInput::drawingAreaSize_data()
{
    QTest::addColumn<QSize>("area");
    QTest::newRow("0 x 0") << QSize(0, 0);
    QTest::newRow("1 x 1") << QSize(1, 1);
    QTest::newRow("3840 x 2160") << QSize(3840, 2160);
}

void TestBadInput::drawingAreaSize()
{
    QFETCH(QSize, area);
    ErrorBoxCatcher catcher;
    auto w = shownWindow();
    QVERIFY(w);
    // The left column keeps its 200 pixels; the drawing area gets the rest.
    const int rebuilds = w->handlerCalls().value("B1C");
    w->resize(200 + area.width(), area.height());
    QTest::qWait(50);
    QCOMPARE(w->c().PB1->size(), area);
    // An area without pixels is never painted, so only a non-empty one rebuilds at once.
    if (!area.isEmpty()) {
        QVERIFY(w->handlerCalls().value("B1C") > rebuilds);
        QCOMPARE(shownFrame(*w).size(), area);
    }

    // Every kind of frame draws at this size.
    const int frames = w->framesDrawn();
    w->Timer1Timer(w->c().Timer1);
    QTest::mouseClick(w->c().R5, Qt::LeftButton);
    QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    QTest::mouseClick(w->c().R2, Qt::LeftButton);
    QTest::mouseClick(w->c().S2, Qt::LeftButton);
    QTest::mouseClick(w->c().R4, Qt::LeftButton);
    w->Timer2Timer(w->c().Timer2);
    QTest::mouseClick(w->c().S1, Qt::LeftButton);
    QCOMPARE(w->framesDrawn(), frames + 8);
    QCOMPARE(w->viewer().frame().width(), area.width());
    QCOMPARE(w->viewer().frame().height(), area.height());
    QCOMPARE(shownFrame(*w).isNull(), area.isEmpty());
    QCOMPARE(w->state().CenterX, area.width() / 2);
    QCOMPARE(w->state().CenterY, area.height() / 2);
    QVERIFY(modelFinite(w->state()));
    if (area.width() > 700) {
        // The solid is whole and centred.
        const QImage frame = shownFrame(*w);
        const QRect drawn = drawnBounds(frame);
        QVERIFY(whiteBorder(frame));
        QVERIFY(std::abs(drawn.center().x() - area.width() / 2) < 40);
        QVERIFY(std::abs(drawn.center().y() - area.height() / 2) < 40);
    }

    // Back to the design size everything is as before.
    w->resize(894, 690);
    QTest::qWait(50);
    QCOMPARE(shownFrame(*w).size(), QSize(694, 690));
    QVERIFY(nonWhitePixels(shownFrame(*w)) > 0);
    QVERIFY(whiteBorder(shownFrame(*w)));
    goOn(*w);
    QCOMPARE(texts(catcher.boxes), QStringList());
}

void TestBadInput::damagedCatalogue_data()
{
    QTest::addColumn<QByteArray>("mpoly1");
    QTest::addColumn<QByteArray>("mpoly2");
    QTest::addColumn<bool>("has1");
    QTest::addColumn<bool>("has2");
    QTest::addColumn<QStringList>("messages");
    // What choosing the tetrahedron then gives: a further message, or empty when it loads.
    QTest::addColumn<QString>("next");

    // Fixtures of two solids, the tetrahedron first and good, the start solid 4006 damaged.
    const Lines v1 = shippedBlock("mpoly1", 1), f1 = shippedBlock("mpoly2", 1);
    const Lines v4006 = shippedBlock("mpoly1", 4006), f4006 = shippedBlock("mpoly2", 4006);
    QVERIFY(!v1.isEmpty() && !f1.isEmpty() && v4006.size() == 62 && f4006.size() == 94);
    const QByteArray good1 = catalogueText({v1, v4006});
    const QByteArray good2 = catalogueText({f1, f4006});
    const QByteArray packed1 = zlibCompress(good1), packed2 = zlibCompress(good2);
    const auto refused = [](const char *what) {
        return QStringList{QString::fromUtf8("Körper 4006: ") + QString::fromUtf8(what)};
    };
    const QString noLine0 = QString::fromUtf8("Listenindex überschreitet das Maximum (0)");
    const QString firstKey = QString::fromUtf8("'[1]' ist kein gültiger Integerwert");

    // The resource itself: creation fails, the lists stay empty and every rebuild says so.
    QTest::newRow("missing mpoly1")
        << QByteArray() << packed2 << false << true
        << QStringList{QString::fromUtf8("Ressource mpoly1 wurde nicht gefunden"), noLine0}
        << noLine0;
    QTest::newRow("truncated stream")
        << packed1.first(packed1.size() / 2) << packed2 << true << true
        << QStringList{QStringLiteral("Fehler"), noLine0} << noLine0;
    QByteArray wrongSum = packed1;
    wrongSum[wrongSum.size() - 1] = char(wrongSum.back() ^ 0x01);
    QTest::newRow("wrong Adler-32") << wrongSum << packed2 << true << true
                                    << QStringList{QStringLiteral("Fehler"), noLine0} << noLine0;
    // Creation stops before an entry is selected: the first rebuild looks up id 0, which the
    // vertex text lacks, and the tetrahedron then finds no face line at all.
    QTest::newRow("missing mpoly2")
        << packed1 << QByteArray() << true << false
        << QStringList{QString::fromUtf8("Ressource mpoly2 wurde nicht gefunden"), firstKey}
        << noLine0;
    QByteArray wrongSum2 = packed2;
    wrongSum2[wrongSum2.size() - 2] = char(wrongSum2[wrongSum2.size() - 2] ^ 0x40);
    QTest::newRow("wrong Adler-32 in mpoly2")
        << packed1 << wrongSum2 << true << true << QStringList{QStringLiteral("Fehler"), firstKey}
        << noLine0;

    // The blocks: the start solid is refused, the tetrahedron loads.
    Lines v = v4006;
    v[1] = "abc";
    QTest::newRow("count line abc")
        << zlibCompress(catalogueText({v1, v})) << packed2 << true << true
        << QStringList{QString::fromUtf8("'abc' ist kein gültiger Integerwert")} << QString();

    // A count line of megabytes: the box quotes only its start.
    v = v4006;
    v[1] = QByteArray(5'000'000, '7') + 'x';
    QTest::newRow("count line of 5 MB")
        << zlibCompress(catalogueText({v1, v})) << packed2 << true << true
        << QStringList{QString::fromUtf8("'%1…' ist kein gültiger Integerwert")
                           .arg(QString(QuoteLimit, u'7'))}
        << QString();

    v = v4006;
    v[1] = "150";
    const QByteArray pastEnd = catalogueText({v1, v});
    QTest::newRow("vertex count past the end")
        << zlibCompress(pastEnd) << packed2 << true << true
        << QStringList{QString::fromUtf8("Listenindex überschreitet das Maximum (%1)")
                           .arg(lineCount(pastEnd))}
        << QString();
    Lines f = f4006;
    f[1] = "93";
    const QByteArray facesPastEnd = catalogueText({f1, f}, false);
    QTest::newRow("face count past the end")
        << packed1 << zlibCompress(facesPastEnd) << true << true
        << QStringList{QString::fromUtf8("Listenindex überschreitet das Maximum (%1)")
                           .arg(lineCount(facesPastEnd))}
        << QString();

    QTest::newRow("id with no block")
        << zlibCompress(catalogueText({v1})) << zlibCompress(catalogueText({f1})) << true << true
        << QStringList{firstKey} << QString();
    QTest::newRow("id with no face block") << packed1 << zlibCompress(catalogueText({f1})) << true
                                           << true << QStringList{firstKey} << QString();

    f = f4006;
    f[2 + 5] += '/';
    QTest::newRow("face character below 0")
        << packed1 << zlibCompress(catalogueText({f1, f})) << true << true
        << refused("Fläche 5 nennt keine Ecke des Körpers") << QString();
    f = f4006;
    f[2 + 7] += char(48 + 60);
    QTest::newRow("face names a vertex outside its block")
        << packed1 << zlibCompress(catalogueText({f1, f})) << true << true
        << refused("Fläche 7 nennt keine Ecke des Körpers") << QString();
    f = f4006;
    f[2 + 3] = " \t\x01";
    QTest::newRow("empty face") << packed1 << zlibCompress(catalogueText({f1, f})) << true << true
                                << refused("Fläche 3 ist leer") << QString();

    // Over the table capacities.
    v = {"[4006]", "209"};
    for (int i = 0; i < 209; ++i)
        v.append(v4006[2 + i % 60]);
    QTest::newRow("too many vertices")
        << zlibCompress(catalogueText({v1, v})) << packed2 << true << true
        << refused("209 Ecken passen nicht in die Tabellen") << QString();
    v = v4006;
    v[1] = "-1";
    QTest::newRow("negative vertex count")
        << zlibCompress(catalogueText({v1, v})) << packed2 << true << true
        << refused("-1 Ecken passen nicht in die Tabellen") << QString();
    f = f4006;
    f[1] = "2147483647";
    QTest::newRow("face count INT_MAX")
        << packed1 << zlibCompress(catalogueText({f1, f})) << true << true
        << refused("2147483647 Flächen passen nicht in die Tabellen") << QString();
    v = {"[4006]", "120"};
    for (int i = 0; i < 120; ++i)
        v.append(v4006[2 + i % 60]);
    QTest::newRow("vertices and apexes over 208")
        << zlibCompress(catalogueText({v1, v})) << packed2 << true << true
        << refused("92 Flächen passen nicht in die Tabellen") << QString();
    f = f4006;
    for (int i = 2; i < f.size(); ++i)
        f[i] += f[i];
    QTest::newRow("too many triangles")
        << packed1 << zlibCompress(catalogueText({f1, f})) << true << true
        << refused("zu viele Dreiecke für die Tabellen") << QString();
    f = f4006;
    f[2] = QByteArray();
    for (int i = 0; i < FaceTextMaxLength + 1; ++i)
        f[2] += char(48 + i % 60);
    QTest::newRow("face longer than the painter takes")
        << packed1 << zlibCompress(catalogueText({f1, f})) << true << true
        << refused("Fläche 0 hat zu viele Ecken") << QString();
}

void TestBadInput::damagedCatalogue()
{
    QFETCH(QByteArray, mpoly1);
    QFETCH(QByteArray, mpoly2);
    QFETCH(bool, has1);
    QFETCH(bool, has2);
    QFETCH(QStringList, messages);
    QFETCH(QString, next);

    ResourceTable resources;
    if (has1)
        resources.add(QStringLiteral("MPOLY1"), mpoly1);
    if (has2)
        resources.add(QStringLiteral("MPOLY2"), mpoly2);
    ErrorBoxCatcher catcher;
    ObservedWindow w(resources);
    QVERIFY(showAndPaint(w));
    QCOMPARE(texts(catcher.boxes), messages);
    for (const auto &box : catcher.boxes) {
        QCOMPARE(box.title, QStringLiteral("Kantora"));
        QCOMPARE(box.icon, QMessageBox::Critical);
    }
    // The refused solid leaves nothing behind to draw: no stale or half-read faces.
    QCOMPARE(w.state().VertexCount, 0);
    QCOMPARE(w.state().FaceCount, 0);
    QVERIFY(!w.state().Loading);
    w.Timer1Timer(w.c().Timer1);
    QCOMPARE(nonWhitePixels(shownFrame(w)), 0);
    // Repaints do not repeat the message.
    w.resize(700, 600);
    QTest::qWait(50);
    QCOMPARE(catcher.boxes.size(), messages.size());

    // The program goes on with the next action.
    const int frames = w.framesDrawn();
    clickEntry(w, QStringLiteral("Tetraeder"));
    QTest::qWait(20);
    QCOMPARE(w.state().SelectedId, 1);
    if (next.isEmpty()) {
        QCOMPARE(catcher.boxes.size(), messages.size());
        QCOMPARE(w.state().FaceCount, 12);
        QCOMPARE(w.state().VertexCount, 8);
        QCOMPARE(w.framesDrawn(), frames + 1);
        QVERIFY(modelFinite(w.state()));
        QVERIFY(nonWhitePixels(shownFrame(w)) > 0);
        QVERIFY(whiteBorder(shownFrame(w)));
        // Choosing the damaged solid again refuses it again, and only it.
        clickEntry(w, QString::fromUtf8("Abgeschrägtes Dodekaeder"));
        QTest::qWait(20);
        QCOMPARE(texts(catcher.boxes), messages + messages);
        QCOMPARE(w.state().FaceCount, 0);
        clickEntry(w, QStringLiteral("Tetraeder"));
        QCOMPARE(w.state().FaceCount, 12);
    } else {
        QCOMPARE(texts(catcher.boxes), messages + QStringList{next});
        QCOMPARE(w.state().FaceCount, 0);
        QVERIFY(modelFinite(w.state()));
    }
    // The controls still work.
    QTest::mouseClick(w.c().Button2, Qt::LeftButton);
    QCOMPARE(w.c().Button2->text(), QStringLiteral("Abbruch"));
    QTest::mouseClick(w.c().Button2, Qt::LeftButton);
    QCOMPARE(w.c().Button2->text(), QStringLiteral("Rotation"));
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestBadInput test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_badinput.moc"
