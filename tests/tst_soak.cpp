// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// A long run of the real window over every solid: rotation at the extreme steps, the
// deformation over its whole range, zooming, all views, face counts and resizes. Nothing may
// drift, overflow or leak on the way.
#include "model/pyramids.h"
#include "model/transforms.h"
#include "ui/application.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <cmath>
#include <functional>
#include <limits>
#include <malloc.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int FrameTarget = 100000;
constexpr int Passes = 3;
constexpr int TicksPerView = 40;
constexpr double DistanceTolerance = 1e-6;
constexpr long long MemoryGrowthLimit = 1 << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// Resident memory with the allocator's free lists handed back first, so that only memory in
// use counts and not where the allocator happened to keep a freed frame.
long long residentBytes()
{
    malloc_trim(0);
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().simplified().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}

double norm(const Vec3 &v)
{
    return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

// Distances from the origin of every vertex and every face centre.
std::vector<double> distances(const ObservedWindow &w)
{
    std::vector<double> d;
    for (int i = 0; i < w.state().VertexCount; ++i)
        d.push_back(norm(w.state().Vertices[i]));
    for (int i = 0; i < w.state().FaceCount; ++i)
        d.push_back(norm(w.state().FaceInfo[i].Center));
    return d;
}

double worstRelativeChange(const std::vector<double> &before, const std::vector<double> &after)
{
    if (before.size() != after.size())
        return std::numeric_limits<double>::infinity();
    double worst = 0.0;
    for (std::size_t i = 0; i < before.size(); ++i)
        worst = std::max(worst, std::abs(after[i] - before[i]) / std::max(before[i], 1e-12));
    return worst;
}

// Types a number so that every keystroke reaches the handler, then checks that it stands.
bool typeNumber(SpinEdit *edit, int value)
{
    typeInto(edit, QString::number(value));
    return edit->value() == value;
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void soak();

private:
    // One visit of a solid; the checks of each stretch are QVERIFYs inside.
    void visit(ObservedWindow &w, const QString &name, int visitNumber);
    void rotateInEveryView(ObservedWindow &w, int xy, int yz, int xz);
    void walkFaceCounts(ObservedWindow &w);
    void zoomAround(ObservedWindow &w);
    void deformOverTheRange(ObservedWindow &w);
    void resizeTo(ObservedWindow &w, QSize size);

    double m_worstDrift = 0.0;
};

void TestSoak::rotateInEveryView(ObservedWindow &w, int xy, int yz, int xz)
{
    QVERIFY(typeNumber(w.c().SpinEdit1, xy));
    QVERIFY(typeNumber(w.c().SpinEdit2, yz));
    QVERIFY(typeNumber(w.c().SpinEdit3, xz));
    QCOMPARE(w.state().StepXY, xy * 0.25);
    QCOMPARE(w.state().StepYZ, yz * 0.25);
    QCOMPARE(w.state().StepXZ, xz * 0.25);

    // Views and markers change the picture only, so the whole stretch is pure rotation.
    const std::vector<double> before = distances(w);
    for (QRadioButton *view : {w.c().R5, w.c().R2, w.c().R4}) {
        QTest::mouseClick(view, Qt::LeftButton);
        QVERIFY(view->isChecked());
        for (bool markers : {false, true}) {
            if (w.c().CB2->isChecked() != markers)
                QTest::mouseClick(w.c().CB2, Qt::LeftButton);
            QCOMPARE(w.state().ShowPoints, markers);
            for (int t = 0; t < TicksPerView; ++t)
                w.Timer1Timer(w.c().Timer1);
        }
    }
    const double drift = worstRelativeChange(before, distances(w));
    m_worstDrift = std::max(m_worstDrift, drift);
    QVERIFY2(drift <= DistanceTolerance, qPrintable(QStringLiteral("%1").arg(drift)));
}

void TestSoak::walkFaceCounts(ObservedWindow &w)
{
    const int faces = w.state().FaceCount;
    QList<int> counts;
    for (int n = 0; n < faces; n += std::max(1, faces / 20))
        counts << n;
    counts << faces - 1 << faces << faces + 1 << faces + 3 << faces * 10 + 7;
    for (int n : counts)
        QVERIFY(typeNumber(w.c().Rx1, n));
    // Leaving the field clamps it into 1..FaceCount.
    w.c().Button2->setFocus();
    QCOMPARE(w.c().Rx1->value(), faces);
    QVERIFY(typeNumber(w.c().Rx1, 0));
    w.c().Button2->setFocus();
    QCOMPARE(w.c().Rx1->value(), 1);
    QVERIFY(typeNumber(w.c().Rx1, faces));
}

void TestSoak::zoomAround(ObservedWindow &w)
{
    for (int i = 0; i < 45; ++i)
        w.S8C(w.c().S2);
    QVERIFY(modelFinite(w.state()));
    for (int i = 0; i < 90; ++i)
        w.S9C(w.c().S3);
    QVERIFY(modelFinite(w.state()));
    QTest::mouseClick(w.c().S1, Qt::LeftButton);
    QCOMPARE(w.state().Zoom, StartZoom);
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(w.c().S2, Qt::LeftButton);
    for (int i = 0; i < 10; ++i)
        QTest::mouseClick(w.c().S3, Qt::LeftButton);
    w.S1C(w.c().S1);
    QCOMPARE(w.state().Zoom, StartZoom);
}

void TestSoak::deformOverTheRange(ObservedWindow &w)
{
    bool sawMin = false, sawMax = false;
    int lastValue = w.c().Rx2->value();
    // From anywhere in the range both limits are met within two full walks.
    for (int t = 0; t < 520 && !(sawMin && sawMax); ++t) {
        w.Timer2Timer(w.c().Timer2);
        const int value = w.c().Rx2->value();
        QVERIFY(value >= -50 && value <= 200);
        QVERIFY(std::abs(value - lastValue) <= 1);
        QCOMPARE(w.state().BuildFactor, PyramidFactor(value));
        sawMin = sawMin || value == -50;
        sawMax = sawMax || value == 200;
        lastValue = value;
    }
    QVERIFY(sawMin && sawMax);
    QVERIFY(modelFinite(w.state()));
}

void TestSoak::resizeTo(ObservedWindow &w, QSize size)
{
    const int rebuilds = w.handlerCalls().value("B1C");
    w.resize(size);
    for (int i = 0; i < 10 && w.handlerCalls().value("B1C") == rebuilds; ++i)
        QTest::qWait(1);
    QVERIFY(w.handlerCalls().value("B1C") > rebuilds);
    QCOMPARE(shownFrame(w).size(), w.c().PB1->size());
}

void TestSoak::visit(ObservedWindow &w, const QString &name, int visitNumber)
{
    const int row = rowOf(w.c().LB1, name);
    QVERIFY(row >= 0);
    clickEntry(w, name);
    QCOMPARE(w.state().SelectedId, w.c().LB1->entryText(row).section('\t', 1).toInt());
    QVERIFY(w.state().FaceCount > 0);

    // Starts at the design size; every visit changes the size.
    static const QSize sizes[] = {{894, 690}, {1210, 500}, {520, 820}, {640, 360}};
    resizeTo(w, sizes[(visitNumber + 1) % 4]);
    if (QTest::currentTestFailed())
        return;

    const std::function<void()> stretches[] = {
        [&] { rotateInEveryView(w, 15, -15, 15); },
        [&] { rotateInEveryView(w, -15, 15, -15); },
        [&] { walkFaceCounts(w); },
        [&] { zoomAround(w); },
        [&] { deformOverTheRange(w); },
        [&] { rotateInEveryView(w, 15, 15, -15); },
    };
    for (const auto &stretch : stretches) {
        stretch();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(modelFinite(w.state()));
    }
    QCoreApplication::processEvents();
}

void TestSoak::soak()
{
    ErrorBoxCatcher catcher;
    auto w = shownWindow();
    QVERIFY(w);
    // Leaving a field clamps it only when the window has the keyboard focus.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QStringList names;
    for (int i = 0; i < w->c().LB1->count(); ++i)
        names << w->c().LB1->item(i)->text();
    QCOMPARE(names.size(), 24);

    QElapsedTimer clock;
    clock.start();
    const int startFrames = w->framesDrawn();
    long long warmResident = 0;
    int visits = 0;
    for (int pass = 0; pass < Passes; ++pass) {
        for (const QString &name : names) {
            visit(*w, name, visits++);
            if (QTest::currentTestFailed()) {
                qWarning("failed at %s, pass %d", qPrintable(name), pass);
                return;
            }
        }
        // The first pass has met every solid, size and view once: allocations are warm.
        if (pass == 0)
            warmResident = residentBytes();
    }
    const long long endResident = residentBytes();
    const int frames = w->framesDrawn() - startFrames;
    qInfo("%d frames in %.1f s, worst relative drift %.3g, resident memory %+lld bytes after "
          "warm-up (%lld -> %lld)",
          frames, double(clock.elapsed()) / 1000.0, m_worstDrift, endResident - warmResident,
          warmResident, endResident);

    QVERIFY(frames >= FrameTarget);
    QVERIFY(catcher.boxes.isEmpty());
    QVERIFY(modelFinite(w->state()));
    QVERIFY(warmResident > 0 && endResident > 0);
    // The address sanitizer holds freed memory back in quarantine; growth means nothing there.
    if (!UnderAddressSanitizer)
        QVERIFY(endResident - warmResident < MemoryGrowthLimit);
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    TestSoak test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_soak.moc"
