// Timings of a whole frame, a whole rebuild and the model steps on the shipped catalogue, drawn
// off-screen, beside the memory floor of clearing and copying one frame in the same run.
#include "model/transforms.h"
#include "viewer/viewer.h"

#include <QImage>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

namespace {

constexpr int DesignWidth = 694;
constexpr int DesignHeight = 690;
constexpr int LargeWidth = 1920;
constexpr int LargeHeight = 1080;
constexpr int StartPercent = 50;

struct View
{
    const char *name;
    DrawingMode mode;
    bool markers;
};

constexpr View Views[] = {
    {"edge", DrawingMode::EdgeModel, false},
    {"edge_markers", DrawingMode::EdgeModel, true},
    {"hidden", DrawingMode::HiddenEdges, false},
    {"hidden_markers", DrawingMode::HiddenEdges, true},
    {"coloured", DrawingMode::ColouredFaces, false},
    {"coloured_markers", DrawingMode::ColouredFaces, true},
};

constexpr View ColouredView = Views[4];
constexpr View ColouredMarkersView = Views[5];

// One solid as the window holds it, in a viewer core, plus the screen copy the frame ends in. A
// frame is composed and then copied pixel for pixel, as showing it would.
class Scene : private RebuildHost
{
public:
    Scene(int id, View view, int width, int height)
        : m_mode(view.mode), m_size(width, height), m_screen(width, height, QImage::Format_RGB32)
    {
        m_viewer.loadCatalogue();
        m_viewer.state().Zoom = StartZoom;
        m_viewer.state().ShowPoints = view.markers;
        m_viewer.state().SelectedId = id;
        rebuild();
    }

    void rebuild() { m_viewer.rebuild(*this); }
    void frame()
    {
        const QImage &pixels = m_viewer.compose({m_size, m_size, m_mode, m_faces}).image();
        std::memcpy(m_screen.bits(), pixels.constBits(), std::size_t(pixels.sizeInBytes()));
        benchmark::ClobberMemory();
    }
    Viewer &viewer() { return m_viewer; }

private:
    int pyramidPercent() const override { return StartPercent; }
    void publishFaceCount(int count) override { m_faces = count; }
    void drawFrame() override { frame(); }

    Viewer m_viewer;
    DrawingMode m_mode;
    QSize m_size;
    int m_faces = 0;
    QImage m_screen;
};

// No frame can be cheaper than filling its pixels once and copying them once.
void clearCopyFloor(benchmark::State &run)
{
    QImage frame(DesignWidth, DesignHeight, QImage::Format_RGB32);
    QImage screen(DesignWidth, DesignHeight, QImage::Format_RGB32);
    auto *const pixels = reinterpret_cast<std::uint32_t *>(frame.bits());
    const auto count = std::size_t(frame.width()) * std::size_t(frame.height());
    for (auto _ : run) {
        std::fill_n(pixels, count, toRgb32(clWhite));
        std::memcpy(screen.bits(), frame.constBits(), std::size_t(frame.sizeInBytes()));
        benchmark::ClobberMemory();
    }
}

void frame(benchmark::State &run, int id, View view, int width, int height)
{
    Scene scene(id, view, width, height);
    for (auto _ : run)
        scene.frame();
}

void rebuild(benchmark::State &run, int id)
{
    Scene scene(id, ColouredView, DesignWidth, DesignHeight);
    for (auto _ : run)
        scene.rebuild();
}

void rotate(benchmark::State &run, int id)
{
    Scene scene(id, ColouredView, DesignWidth, DesignHeight);
    for (auto _ : run) {
        scene.viewer().rotate(0.25, 0.0, 0.0);
        benchmark::ClobberMemory();
    }
}

// The deformation tick's walk between the limits of the percentage field.
void deform(benchmark::State &run, int id)
{
    Scene scene(id, ColouredView, DesignWidth, DesignHeight);
    int percent = StartPercent;
    int step = 1;
    for (auto _ : run) {
        percent += step;
        if (percent == 200 || percent == -50)
            step = -step;
        benchmark::DoNotOptimize(scene.viewer().changePyramidHeight(percent));
        benchmark::ClobberMemory();
    }
}

void registerAll()
{
    const auto add = [](const std::string &name, auto &&function) {
        benchmark::RegisterBenchmark(name.c_str(), function)->Unit(benchmark::kMicrosecond);
    };
    add("BM_ClearCopyFloor", clearCopyFloor);
    for (const View &view : Views) {
        for (const int id : {1, 4006, 4008}) {
            add("BM_Frame/" + std::string(view.name) + "/" + std::to_string(id),
                [id, view](benchmark::State &run) {
                    frame(run, id, view, DesignWidth, DesignHeight);
                });
        }
    }
    add("BM_FrameLarge/coloured_markers/4008", [](benchmark::State &run) {
        frame(run, 4008, ColouredMarkersView, LargeWidth, LargeHeight);
    });
    for (const int id : {4006, 4008}) {
        add("BM_Rebuild/" + std::to_string(id), [id](benchmark::State &run) { rebuild(run, id); });
    }
    add("BM_Rotate/4008", [](benchmark::State &run) { rotate(run, 4008); });
    add("BM_Deform/4008", [](benchmark::State &run) { deform(run, 4008); });
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
