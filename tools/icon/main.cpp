// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Draws the application icon with the program's own model and canvas: a dodecahedron with tall
// pyramids (a spiked star), shaded in orange and brown on a transparent background.
//   kantora_icon <out.png>        the 64-pixel icon compiled into the program
//   kantora_icon --hicolor <dir>  <dir>/<n>x<n>/apps/kantora.png for every size of the icon
//                                 theme, and the same triangles as <dir>/scalable/apps/kantora.svg
#include "render/framebitmap.h"
#include "viewer/viewer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QXmlStreamWriter>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <vector>

namespace {

// The model is built for a picture of this many pixels; other sizes scale its coordinates.
constexpr int Size = 256;
constexpr int Star = 5; // dodecahedron
constexpr int StarPercent = 160;

constexpr int ThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
constexpr int ProgramIconSize = 64;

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

// Face indices far to near.
std::vector<int> drawOrder(const PolyState &state)
{
    std::vector<int> order(static_cast<std::size_t>(state.FaceCount));
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](int a, int b) {
        return state.FaceInfo[a].Center.z > state.FaceInfo[b].Center.z;
    });
    return order;
}

TColor shade(const PolyState &state, const FaceText &face)
{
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
    const TColor brown = 0x10306A; // $BBGGRR
    const TColor orange = 0x20A0FF;
    return mix(brown, orange, std::clamp(light, 0.0, 1.0));
}

// Paints the triangles far to near into a square of the given side; shaded, or all black for the
// coverage mask.
void paint(FrameBitmap &bitmap, const PolyState &state, bool mask, int side)
{
    bitmap.setSize(side, side);
    Canvas &canvas = bitmap.canvas();
    canvas.setBrushColor(clWhite);
    canvas.rectangle(-1, -1, side + 1, side + 1);
    const double scale = double(side) / Size;
    for (int index : drawOrder(state)) {
        const FaceText &face = state.Faces[index];
        canvas.setBrushColor(mask ? clBlack : shade(state, face));
        std::array<QPoint, 3> points;
        for (int i = 0; i < 3; ++i) {
            const Vec3 &v = state.Vertices[face.vertex(i)];
            points[i] = QPoint(static_cast<int>(std::lround(side / 2 + v.x * scale)),
                               static_cast<int>(std::lround(side / 2 + v.y * scale)));
        }
        canvas.polygon(points.data(), 3);
    }
}

// The canvas has neither transparency nor antialiasing: the picture is painted twice, shaded and
// as a mask, at `side` pixels, and the caller scales it down.
QImage picture(const PolyState &state, int side)
{
    FrameBitmap colour, mask;
    paint(colour, state, false, side);
    paint(mask, state, true, side);
    QImage icon(side, side, QImage::Format_ARGB32);
    for (int y = 0; y < side; ++y) {
        const auto *c = reinterpret_cast<const QRgb *>(colour.image().constScanLine(y));
        const auto *m = reinterpret_cast<const QRgb *>(mask.image().constScanLine(y));
        auto *out = reinterpret_cast<QRgb *>(icon.scanLine(y));
        for (int x = 0; x < side; ++x)
            out[x] = qGray(m[x]) < 128 ? (c[x] | 0xFF000000u) : 0u;
    }
    return icon;
}

// Painted at four times the size or more, then reduced: the large sizes keep the fine outlines
// of the 64-pixel icon, and below 64 pixels the outlines fade, which leaves a cleaner star than
// a reduction by four.
QImage icon(const PolyState &state, int size)
{
    return picture(state, std::max(Size, 4 * size))
        .scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

bool save(const QImage &image, const QString &path)
{
    if (image.save(path, "PNG"))
        return true;
    std::fprintf(stderr, "kantora_icon: cannot write %s\n", qPrintable(path));
    return false;
}

// The triangles of the 256-pixel theme icon in its coordinates, with its outlines: the canvas's
// black one-pixel pen at four times the size, a quarter of a unit here.
bool writeSvg(const PolyState &state, const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "kantora_icon: cannot write %s\n", qPrintable(path));
        return false;
    }
    const auto coordinate = [](double c) { return QString::number(Size / 2 + c, 'f', 2); };
    QXmlStreamWriter svg(&file);
    svg.setAutoFormatting(true);
    svg.writeStartDocument();
    svg.writeStartElement(QStringLiteral("svg"));
    svg.writeDefaultNamespace(QStringLiteral("http://www.w3.org/2000/svg"));
    svg.writeAttribute(QStringLiteral("width"), QString::number(Size));
    svg.writeAttribute(QStringLiteral("height"), QString::number(Size));
    svg.writeAttribute(QStringLiteral("viewBox"), QStringLiteral("0 0 %1 %1").arg(Size));
    svg.writeTextElement(QStringLiteral("title"), QStringLiteral("Kantora"));
    svg.writeStartElement(QStringLiteral("g"));
    svg.writeAttribute(QStringLiteral("stroke"), QStringLiteral("#000000"));
    svg.writeAttribute(QStringLiteral("stroke-width"), QStringLiteral("0.25"));
    svg.writeAttribute(QStringLiteral("stroke-linejoin"), QStringLiteral("round"));
    for (int index : drawOrder(state)) {
        const FaceText &face = state.Faces[index];
        QStringList points;
        for (int i = 0; i < 3; ++i) {
            const Vec3 &v = state.Vertices[face.vertex(i)];
            points << coordinate(v.x) + QLatin1Char(',') + coordinate(v.y);
        }
        const TColor c = shade(state, face); // $BBGGRR
        const QString fill = QStringLiteral("#%1%2%3")
                                 .arg(c & 0xFF, 2, 16, QLatin1Char('0'))
                                 .arg((c >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                 .arg((c >> 16) & 0xFF, 2, 16, QLatin1Char('0'));
        svg.writeEmptyElement(QStringLiteral("polygon"));
        svg.writeAttribute(QStringLiteral("points"), points.join(QLatin1Char(' ')));
        svg.writeAttribute(QStringLiteral("fill"), fill);
    }
    svg.writeEndElement();
    svg.writeEndElement();
    svg.writeEndDocument();
    file.close();
    return !svg.hasError() && file.error() == QFileDevice::NoError;
}

bool writeTheme(const PolyState &state, const QString &root)
{
    for (int size : ThemeSizes) {
        const QString dir = root + QStringLiteral("/%1x%1/apps").arg(size);
        if (!QDir().mkpath(dir) || !save(icon(state, size), dir + QStringLiteral("/kantora.png")))
            return false;
    }
    const QString dir = root + QStringLiteral("/scalable/apps");
    return QDir().mkpath(dir) && writeSvg(state, dir + QStringLiteral("/kantora.svg"));
}

} // namespace

int main(int argc, char **argv)
{
    const bool theme = argc == 3 && std::strcmp(argv[1], "--hicolor") == 0;
    if (argc != 2 && !theme) {
        std::fprintf(stderr, "usage: kantora_icon <out.png> | kantora_icon --hicolor <dir>\n");
        return 2;
    }
    Viewer viewer;
    viewer.loadCatalogue();
    viewer.state().SelectedId = Star;
    viewer.setZoom(40);
    IconHost host;
    viewer.rebuild(host);
    viewer.rotate(12, 28, -18);
    const PolyState &state = viewer.state();

    const QString out = QString::fromLocal8Bit(argv[argc - 1]);
    if (theme)
        return writeTheme(state, out) ? 0 : 1;
    return save(icon(state, ProgramIconSize), out) ? 0 : 1;
}
