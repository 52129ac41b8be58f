// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Once the first frame has sized the bitmap, a frame, a rebuild and every model step behind the
// handlers run without touching the heap. Every allocation of the test's thread is counted.
#include "model/transforms.h"
#include "viewer/viewer.h"

#include <QTest>
#include <cerrno>
#include <cstdlib>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
#define KANTORA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KANTORA_ASAN 1
#endif
#endif

// Counted at the C library rather than at operator new: Qt's containers (QByteArray, QString,
// QImage) allocate with malloc directly, and operator new ends there too. The hooks can reach no
// object, so the count has to live at namespace scope; it is per thread, so that a thread Qt
// might start elsewhere cannot disturb it.
namespace {
thread_local long t_allocations = 0;
}

#ifdef KANTORA_ASAN

// AddressSanitizer owns malloc and cannot be replaced, but it calls hooks on every allocation it
// serves (malloc, calloc, realloc, the aligned forms and operator new alike).
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *,
                                                                            std::size_t),
                                                         void (*freeHook)(const volatile void *));

namespace {

void countAllocation(const volatile void *, std::size_t)
{
    ++t_allocations;
}

void ignoreFree(const volatile void *) {}

// Before main, while there is only one thread, as the hooks require.
const bool hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(countAllocation, ignoreFree) != 0;

} // namespace

#else

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
void *__libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void *pointer);

void *malloc(std::size_t size)
{
    ++t_allocations;
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size)
{
    ++t_allocations;
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size)
{
    ++t_allocations;
    return __libc_realloc(pointer, size);
}

void *memalign(std::size_t alignment, std::size_t size)
{
    ++t_allocations;
    return __libc_memalign(alignment, size);
}

void *aligned_alloc(std::size_t alignment, std::size_t size)
{
    ++t_allocations;
    return __libc_memalign(alignment, size);
}

int posix_memalign(void **result, std::size_t alignment, std::size_t size)
{
    if (alignment < sizeof(void *) || (alignment & (alignment - 1)) != 0)
        return EINVAL;
    ++t_allocations;
    void *pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return ENOMEM;
    *result = pointer;
    return 0;
}

void free(void *pointer)
{
    __libc_free(pointer);
}
}

#endif

namespace {

long allocationsSoFar()
{
    return t_allocations;
}

constexpr int DesignWidth = DesignArea.width();
constexpr int DesignHeight = DesignArea.height();

// What a handler does before its frame.
enum class Step { Frame, Rebuild, Rotate, PyramidHeight, ZoomIn, ZoomOut, ZoomReset };

} // namespace

Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(DrawingMode)

namespace {

// One solid in a viewer core, with a rebuild host that only records the face count and draws
// the frame.
class Scene : private RebuildHost
{
public:
    Scene(int id, DrawingMode mode, bool markers) : m_mode(mode)
    {
        m_viewer.loadCatalogue();
        m_viewer.state().Zoom = StartZoom;
        m_viewer.state().SelectedId = id;
        m_viewer.state().ShowPoints = markers;
    }

    void rebuild() { m_viewer.rebuild(*this); }
    void frame(int width = DesignWidth, int height = DesignHeight)
    {
        m_viewer.compose({QSize(width, height), QSize(width, height), m_mode, m_faces});
    }
    void run(Step step)
    {
        switch (step) {
        case Step::Frame:
            break;
        case Step::Rebuild:
            rebuild(); // draws its own frame
            return;
        case Step::Rotate:
            m_viewer.rotate(0.25, 1.0, -0.5);
            break;
        case Step::PyramidHeight:
            m_percent = m_percent >= 200 ? -50 : m_percent + 1;
            QVERIFY(m_viewer.changePyramidHeight(m_percent));
            break;
        case Step::ZoomIn:
            m_viewer.zoomIn();
            break;
        case Step::ZoomOut:
            m_viewer.zoomOut();
            break;
        case Step::ZoomReset:
            m_viewer.zoomReset();
            break;
        }
        frame();
    }

    const FrameBitmap &bitmap() const { return m_viewer.frame(); }
    const PolyState &state() const { return m_viewer.state(); }

private:
    int pyramidPercent() const override { return 50; }
    void publishFaceCount(int count) override { m_faces = count; }
    void drawFrame() override { frame(); }

    Viewer m_viewer;
    DrawingMode m_mode;
    int m_faces = 0;
    int m_percent = 50;
};

} // namespace

class TestNoAlloc : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void countsEveryAllocation();
    void stepAllocatesNothing_data();
    void stepAllocatesNothing();
    void bitmapFollowsTheAreaOnly();
};

void TestNoAlloc::initTestCase()
{
#ifdef KANTORA_ASAN
    QVERIFY2(hooksInstalled, "AddressSanitizer took no allocation hooks");
#endif
}

// Without this the other tests would pass on a counter that never moves.
void TestNoAlloc::countsEveryAllocation()
{
    long before = allocationsSoFar();
    auto *number = new int(4008);
    QVERIFY(allocationsSoFar() > before);
    delete number;

    before = allocationsSoFar();
    const QByteArray text = QByteArray::number(4008);
    QVERIFY(allocationsSoFar() > before);

    before = allocationsSoFar();
    const QImage image(64, 64, QImage::Format_RGB32);
    QVERIFY(allocationsSoFar() > before);
    QVERIFY(!text.isEmpty() && !image.isNull());
}

void TestNoAlloc::stepAllocatesNothing_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<Step>("step");
    QTest::addColumn<DrawingMode>("mode");
    QTest::addColumn<bool>("markers");

    const struct
    {
        const char *name;
        DrawingMode mode;
        bool markers;
    } views[] = {
        {"edge", DrawingMode::EdgeModel, false},
        {"edge markers", DrawingMode::EdgeModel, true},
        {"hidden", DrawingMode::HiddenEdges, false},
        {"hidden markers", DrawingMode::HiddenEdges, true},
        {"coloured", DrawingMode::ColouredFaces, false},
        {"coloured markers", DrawingMode::ColouredFaces, true},
    };
    const struct
    {
        const char *name;
        Step step;
    } steps[] = {
        {"rebuild", Step::Rebuild},
        {"rotation tick", Step::Rotate},
        {"pyramid height", Step::PyramidHeight},
        {"zoom in", Step::ZoomIn},
        {"zoom out", Step::ZoomOut},
        {"zoom reset", Step::ZoomReset},
    };
    for (const int id : {1, 4006, 4008}) {
        for (const auto &view : views) {
            QTest::addRow("%d frame %s", id, view.name)
                << id << Step::Frame << view.mode << view.markers;
        }
        for (const auto &step : steps) {
            QTest::addRow("%d %s", id, step.name)
                << id << step.step << DrawingMode::ColouredFaces << true;
        }
    }
}

void TestNoAlloc::stepAllocatesNothing()
{
    QFETCH(int, id);
    QFETCH(Step, step);
    QFETCH(DrawingMode, mode);
    QFETCH(bool, markers);

    Scene scene(id, mode, markers);
    scene.rebuild();
    QVERIFY(scene.state().FaceCount > 0);
    scene.run(step); // warm-up: anything sized on first use is sized now

    const long before = allocationsSoFar();
    scene.run(step);
    const long allocations = allocationsSoFar() - before;
    QVERIFY2(allocations == 0, qPrintable(QStringLiteral("%1 allocations").arg(allocations)));
}

void TestNoAlloc::bitmapFollowsTheAreaOnly()
{
    Scene scene(4008, DrawingMode::ColouredFaces, true);
    scene.rebuild();
    const uchar *pixels = scene.bitmap().image().constBits();
    long before = allocationsSoFar();
    scene.frame();
    QCOMPARE(allocationsSoFar() - before, 0L);
    QCOMPARE(scene.bitmap().image().constBits(), pixels);

    before = allocationsSoFar();
    scene.frame(800, 600);
    QVERIFY(allocationsSoFar() > before);
    QCOMPARE(scene.bitmap().image().size(), QSize(800, 600));

    before = allocationsSoFar();
    scene.frame(800, 600);
    QCOMPARE(allocationsSoFar() - before, 0L);
}

QTEST_GUILESS_MAIN(TestNoAlloc)
#include "tst_noalloc.moc"
