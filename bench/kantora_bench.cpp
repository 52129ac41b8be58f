// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Timings of a whole frame, a whole rebuild and the model steps on the shipped catalogue, drawn
// off-screen, beside the memory floor of clearing and copying one frame in the same run. Frames
// are timed over 32 poses spread over the sphere; benchmarks timed that way carry the suffix
// /manual_time in their names.
#include "measure/solidproperties.h"
#include "model/transforms.h"
#include "viewer/viewer.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int DesignWidth = DesignArea.width();
constexpr int DesignHeight = DesignArea.height();
constexpr int LargeWidth = 1920;
constexpr int LargeHeight = 1080;
constexpr int StartPercent = 50;

// A view of the program, with or without the vertex markers.
struct FrameView
{
    DrawingMode mode;
    bool markers;

    // "coloured_markers": the view's command-line name, the markers added.
    std::string name() const
    {
        return std::string(Views[std::size_t(ViewIndex(mode))].name) + (markers ? "_markers" : "");
    }
};

constexpr FrameView ColouredView{DrawingMode::ColouredFaces, false};
constexpr FrameView ColouredMarkersView{DrawingMode::ColouredFaces, true};

// Directions spread evenly over the sphere (a Fibonacci lattice), each brought onto the view axis
// with its own roll: one pose alone can favour or punish the canvas by chance.
constexpr int PoseCount = 32;

struct Turn
{
    double a, b, c; // the angles of drehen, in degrees
};

Turn poseTurn(int k)
{
    constexpr double GoldenAngle = 2.399963229728653;
    constexpr double PlasticFraction = 0.7548776662466927;
    constexpr double Degrees = 180.0 / M_PI;
    const double z = 1.0 - (2.0 * k + 1.0) / PoseCount;
    const double r = std::sqrt(1.0 - z * z);
    const double dx = r * std::cos(k * GoldenAngle), dy = r * std::sin(k * GoldenAngle);
    const double roll = 360.0 * std::fmod(k * PlasticFraction, 1.0);
    // drehen turns by a in x-y, then b in y-z, then c in x-z; after the roll a the direction
    // (vx, vy, vz) must be (sin c, sin b cos c, cos b cos c) to end on the z axis.
    const double vx = std::cos(roll / Degrees) * dx - std::sin(roll / Degrees) * dy;
    const double vy = std::sin(roll / Degrees) * dx + std::cos(roll / Degrees) * dy;
    return {roll, std::atan2(vy, z) * Degrees, std::asin(std::clamp(vx, -1.0, 1.0)) * Degrees};
}

// How a frame reaches the screen's memory: drawn straight into it, as the window does where
// Qt's backing store allows, or drawn into the frame's own pixels and copied there, as elsewhere.
enum class Showing { InPlace, Copied };

// One solid as the window holds it, in a viewer core, plus the screen memory the frame ends in.
// The poses are snapshots of the turned model, so that putting one back costs no rotation.
class Scene : private RebuildHost
{
public:
    // The drawing area is width x height; at a ratio above 1 its frame has that many times more
    // device pixels along each side.
    Scene(int id, FrameView view, int width, int height, Showing showing = Showing::InPlace,
          int ratio = 1)
        : m_mode(view.mode), m_size(width, height), m_frameSize(width * ratio, height * ratio),
          m_ratio(ratio), m_screen(m_frameSize, QImage::Format_RGB32), m_showing(showing)
    {
        m_viewer.loadCatalogue();
        PolyState &state = m_viewer.state();
        m_viewer.setZoom(StartZoom);
        state.ShowPoints = view.markers;
        state.SelectedId = id;
        rebuild();
        const ModelPose start = m_viewer.pose();
        for (int k = 0; k < PoseCount; ++k) {
            m_viewer.setPose(start);
            const Turn turn = poseTurn(k);
            m_viewer.rotate(turn.a, turn.b, turn.c);
            m_poses[std::size_t(k)] = m_viewer.pose();
        }
        m_viewer.setPose(start);
    }

    void rebuild() { m_viewer.rebuild(*this); }
    void pose(int k) { m_viewer.setPose(m_poses[std::size_t(k)]); }
    void frame()
    {
        const FrameRequest request{m_frameSize, m_size, m_mode, m_faces, double(m_ratio)};
        if (m_showing == Showing::InPlace) {
            // Nothing else writes there, so the screen keeps each frame for the next.
            m_viewer.composeInto(m_screen, m_screen.rect(), m_shown, request);
            m_shown = true;
        } else {
            const QImage &pixels = m_viewer.compose(request).image();
            std::memcpy(m_screen.bits(), pixels.constBits(), std::size_t(pixels.sizeInBytes()));
        }
        benchmark::ClobberMemory();
    }
    Viewer &viewer() { return m_viewer; }
    const QImage &screen() const { return m_screen; }

private:
    int pyramidPercent() const override { return StartPercent; }
    void publishFaceCount(int count) override { m_faces = count; }
    void drawFrame() override { frame(); }

    Viewer m_viewer;
    DrawingMode m_mode;
    QSize m_size;
    QSize m_frameSize;
    int m_ratio;
    int m_faces = 0;
    QImage m_screen;
    Showing m_showing;
    bool m_shown = false;
    std::vector<ModelPose> m_poses = std::vector<ModelPose>(PoseCount);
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

// What happens between two frames of the running program, 16 ms apart: the X server reads the
// frame from the screen's memory into its own, and the event loop, the X server and whoever else
// runs on the core meanwhile walk through memory of their own. Here, a copy of the frame and a
// pass over a few megabytes, more than a core's own cache holds.
class Interval
{
public:
    explicit Interval(const QImage &screen)
        : m_screen(screen), m_served(std::size_t(screen.sizeInBytes())), m_other(OtherBytes)
    {
    }

    template <class TimePoint> void pass(TimePoint lastFrame)
    {
        std::this_thread::sleep_until(lastFrame + std::chrono::milliseconds(16));
        std::memcpy(m_served.data(), m_screen.constBits(), m_served.size());
        for (std::size_t i = 0; i < m_other.size(); i += 64)
            m_other[i] = static_cast<unsigned char>(m_other[i] + 1);
        benchmark::ClobberMemory();
    }

private:
    static constexpr std::size_t OtherBytes = 4 << 20;
    const QImage &m_screen;
    std::vector<unsigned char> m_served;
    std::vector<unsigned char> m_other;
};

enum class Pace { BackToBack, Paced };

// Each iteration draws the next pose and is timed alone, without putting the pose back (the
// rotation tick's work); the median over the poses of their mean times is reported beside the
// mean over all frames, with the number of poses it covers. Paced, frames are 16 ms apart with
// an interval of other work between.
void frame(benchmark::State &run, int id, FrameView view, int width, int height,
           Showing showing = Showing::InPlace, int ratio = 1, Pace pace = Pace::BackToBack)
{
    using Clock = std::chrono::steady_clock;
    Scene scene(id, view, width, height, showing, ratio);
    Interval interval(scene.screen());
    std::array<double, PoseCount> total{};
    std::array<std::int64_t, PoseCount> count{};
    int k = 0;
    auto lastFrame = Clock::now();
    for (auto _ : run) {
        scene.pose(k);
        if (pace == Pace::Paced)
            interval.pass(lastFrame);
        const auto start = Clock::now();
        lastFrame = start;
        scene.frame();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        run.SetIterationTime(seconds);
        total[std::size_t(k)] += seconds;
        ++count[std::size_t(k)];
        k = (k + 1) % PoseCount;
    }
    std::vector<double> means;
    for (int i = 0; i < PoseCount; ++i) {
        if (count[std::size_t(i)] > 0)
            means.push_back(total[std::size_t(i)] / double(count[std::size_t(i)]) * 1e6);
    }
    if (means.empty())
        return;
    std::sort(means.begin(), means.end());
    const std::size_t n = means.size();
    run.counters["pose_median_us"] = (means[(n - 1) / 2] + means[n / 2]) / 2;
    run.counters["pose_min_us"] = means.front();
    run.counters["pose_max_us"] = means.back();
    run.counters["poses"] = double(n);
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

// The solid's numbers: everything from the catalogue (what choosing a solid costs), or only the
// part that follows the pyramid height (what a deformation tick costs).
void properties(benchmark::State &run, int id, bool whole)
{
    Scene scene(id, ColouredView, DesignWidth, DesignHeight);
    const Viewer &viewer = scene.viewer();
    const SolidMeasure measure(viewer.vertexLines(), viewer.faceLines(), id);
    int percent = StartPercent;
    for (auto _ : run) {
        percent = percent == 200 ? -50 : percent + 1;
        if (whole) {
            const SolidMeasure again(viewer.vertexLines(), viewer.faceLines(), id);
            benchmark::DoNotOptimize(again.properties(percent).volume);
        } else {
            benchmark::DoNotOptimize(measure.properties(percent).volume);
        }
    }
}

void registerAll()
{
    const auto add = [](const std::string &name, auto &&function) {
        return benchmark::RegisterBenchmark(name.c_str(), function)->Unit(benchmark::kMicrosecond);
    };
    add("BM_ClearCopyFloor", clearCopyFloor);
    for (const View &shown : Views) {
        for (const bool markers : {false, true}) {
            const FrameView view{shown.mode, markers};
            for (const int id : {1, 4006, 4008}) {
                add("BM_Frame/" + view.name() + "/" + std::to_string(id),
                    [id, view](benchmark::State &run) {
                        frame(run, id, view, DesignWidth, DesignHeight);
                    })
                    ->UseManualTime();
            }
        }
    }
    add("BM_FrameLarge/coloured_markers/4008", [](benchmark::State &run) {
        frame(run, 4008, ColouredMarkersView, LargeWidth, LargeHeight);
    })->UseManualTime();
    // The design drawing area on a high-dpi screen: ratio times finer.
    for (const int ratio : {1, 2, 3, 4}) {
        add("BM_FrameRatio/coloured_markers/4008/" + std::to_string(ratio),
            [ratio](benchmark::State &run) {
                frame(run, 4008, ColouredMarkersView, DesignWidth, DesignHeight, Showing::InPlace,
                      ratio);
            })
            ->UseManualTime();
    }
    // Frames as the running program draws them, beside BM_Frame/coloured_markers/4008. Two
    // rounds of the poses, about a second.
    add("BM_FramePaced/coloured_markers/4008",
        [](benchmark::State &run) {
            frame(run, 4008, ColouredMarkersView, DesignWidth, DesignHeight, Showing::InPlace, 1,
                  Pace::Paced);
        })
        ->UseManualTime()
        ->Iterations(2 * PoseCount);
    // Where the frame cannot be drawn into the screen's memory.
    add("BM_FrameCopied/coloured_markers/4008", [](benchmark::State &run) {
        frame(run, 4008, ColouredMarkersView, DesignWidth, DesignHeight, Showing::Copied);
    })->UseManualTime();
    for (const int id : {4006, 4008}) {
        add("BM_Rebuild/" + std::to_string(id), [id](benchmark::State &run) { rebuild(run, id); });
    }
    add("BM_Rotate/4008", [](benchmark::State &run) { rotate(run, 4008); });
    add("BM_Deform/4008", [](benchmark::State &run) { deform(run, 4008); });
    add("BM_Properties/4008", [](benchmark::State &run) { properties(run, 4008, true); });
    add("BM_PropertiesAtHeight/4008", [](benchmark::State &run) { properties(run, 4008, false); });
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
