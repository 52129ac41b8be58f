// Draws the application icon with the program's own model and canvas: a dodecahedron with tall
// pyramids (a spiked star), shaded in orange and brown on a transparent background.
//   kantora_icon <out.png>
#include "render/framebitmap.h"
#include "viewer/viewer.h"

#include <QImage>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace {

constexpr int Size = 256;
constexpr int Star = 5; // dodecahedron
constexpr int StarPercent = 160;

class IconHost : public RebuildHost
{
public:
    int pyramidPercent() const override { return StarPercent; }
    void publishFaceCount(int) override {}
    void drawFrame() override {}
};

TColor mix(TColor a, TColor b, double t)
{
    const auto channel = [&](int shift) {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        return static_cast<TColor>(std::lround(ca + (cb - ca) * t)) << shift;
    };
    return channel(0) | channel(8) | channel(16);
}

// Paints the triangles far to near; shaded, or all black for the coverage mask.
void paint(FrameBitmap &bitmap, const PolyState &state, bool mask)
{
    bitmap.setSize(Size, Size);
    Canvas &canvas = bitmap.canvas();
    canvas.setBrushColor(clWhite);
    canvas.rectangle(-1, -1, Size + 1, Size + 1);

    std::array<int, FaceInfoCapacity> order{};
    std::iota(order.begin(), order.begin() + state.FaceCount, 0);
    std::sort(order.begin(), order.begin() + state.FaceCount, [&](int a, int b) {
        return state.FaceInfo[a].Center.z > state.FaceInfo[b].Center.z;
    });
    const TColor brown = 0x10306A; // $BBGGRR
    const TColor orange = 0x20A0FF;
    for (int k = 0; k < state.FaceCount; ++k) {
        const FaceText &face = state.Faces[order[k]];
        const Vec3 &a = state.Vertices[face.vertex(0)], &b = state.Vertices[face.vertex(1)],
                   &c = state.Vertices[face.vertex(2)];
        const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
        const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
        double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
        nx /= len;
        ny /= len;
        nz /= len;
        // Light from the upper left, in front.
        const double light = std::abs(nx * -0.45 + ny * -0.55 + nz * -0.70);
        canvas.setBrushColor(mask ? clBlack : mix(brown, orange, std::clamp(light, 0.0, 1.0)));
        std::array<QPoint, 3> points;
        for (int i = 0; i < 3; ++i) {
            const Vec3 &v = state.Vertices[face.vertex(i)];
            points[i] = QPoint(static_cast<int>(std::lround(Size / 2 + v.x)),
                               static_cast<int>(std::lround(Size / 2 + v.y)));
        }
        canvas.polygon(points.data(), 3);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kantora_icon <out.png>\n");
        return 2;
    }
    Viewer viewer;
    viewer.loadCatalogue();
    viewer.state().SelectedId = Star;
    viewer.state().Zoom = 40;
    IconHost host;
    viewer.rebuild(host);
    viewer.rotate(12, 28, -18);
    const PolyState &state = viewer.state();

    FrameBitmap colour, mask;
    paint(colour, state, false);
    paint(mask, state, true);
    QImage icon(Size, Size, QImage::Format_ARGB32);
    for (int y = 0; y < Size; ++y) {
        const auto *c = reinterpret_cast<const QRgb *>(colour.image().constScanLine(y));
        const auto *m = reinterpret_cast<const QRgb *>(mask.image().constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(icon.scanLine(y));
        for (int x = 0; x < Size; ++x)
            out[x] = qGray(m[x]) < 128 ? (c[x] | 0xFF000000u) : 0u;
    }
    const QImage small = icon.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return small.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
