// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Measures screenshots for the real-window checks. Every command works inside a rectangle
// x y width height of the image and prints key=value pairs on one line.
//   bbox    <png> x y w h          bounding box of the non-white pixels, relative to the rectangle
//   count   <png> x y w h RRGGBB   pixels of one colour
//   classes <png> x y w h          white, black, grey (other r=g=b) and coloured pixels, and the
//                                  number of distinct colours other than white and black
//   diff    <a.png> <b.png> x y w h  pixels that differ
#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QSet>
#include <QTextStream>

#include <optional>

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

std::optional<QImage> load(const QString &path)
{
    QImage image(path);
    if (image.isNull())
        return std::nullopt;
    return image.convertToFormat(QImage::Format_RGB32);
}

std::optional<QRect> areaOf(const QStringList &args, qsizetype at, const QImage &image)
{
    if (args.size() < at + 4)
        return std::nullopt;
    const QRect area(args[at].toInt(), args[at + 1].toInt(), args[at + 2].toInt(),
                     args[at + 3].toInt());
    if (!image.rect().contains(area))
        return std::nullopt;
    return area;
}

// Calls visit(x, y, rgb) for every pixel of area, x and y relative to it.
template <typename Visit> void forEachPixel(const QImage &image, QRect area, Visit &&visit)
{
    for (int y = 0; y < area.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(area.top() + y));
        for (int x = 0; x < area.width(); ++x)
            visit(x, y, line[area.left() + x] & 0xFFFFFF);
    }
}

constexpr QRgb White = 0xFFFFFF;
constexpr QRgb Black = 0x000000;

int bbox(const QImage &image, QRect area)
{
    int left = area.width(), top = area.height(), right = -1, bottom = -1;
    forEachPixel(image, area, [&](int x, int y, QRgb p) {
        if (p == White)
            return;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    });
    if (right < 0) {
        out() << "empty=1\n";
        return 0;
    }
    out() << "empty=0 left=" << left << " top=" << top << " right=" << right << " bottom=" << bottom
          << " width=" << right - left + 1 << " height=" << bottom - top + 1
          << " cx=" << (left + right) / 2 << " cy=" << (top + bottom) / 2 << "\n";
    return 0;
}

int count(const QImage &image, QRect area, const QString &hex)
{
    bool ok = false;
    const QRgb colour = hex.toUInt(&ok, 16);
    if (!ok)
        return 2;
    int n = 0;
    forEachPixel(image, area, [&](int, int, QRgb p) { n += p == colour; });
    out() << "count=" << n << "\n";
    return 0;
}

int classes(const QImage &image, QRect area)
{
    int white = 0, black = 0, grey = 0, coloured = 0;
    QSet<QRgb> distinct;
    forEachPixel(image, area, [&](int, int, QRgb p) {
        if (p == White) {
            ++white;
            return;
        }
        if (p == Black) {
            ++black;
            return;
        }
        distinct.insert(p);
        if (qRed(p) == qGreen(p) && qGreen(p) == qBlue(p))
            ++grey;
        else
            ++coloured;
    });
    out() << "white=" << white << " black=" << black << " grey=" << grey << " coloured=" << coloured
          << " distinct=" << distinct.size() << "\n";
    return 0;
}

int diff(const QImage &a, const QImage &b, QRect area)
{
    if (!b.rect().contains(area))
        return 2;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *la = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x)
            n += (la[x] & 0xFFFFFF) != (lb[x] & 0xFFFFFF);
    }
    out() << "diff=" << n << "\n";
    return 0;
}

int usage()
{
    QTextStream(stderr) << "usage: kantora_imgcheck bbox|count|classes <png> x y w h [RRGGBB]\n"
                           "       kantora_imgcheck diff <a.png> <b.png> x y w h\n";
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 6)
        return usage();
    const QString command = args[0];
    const auto image = load(args[1]);
    if (!image) {
        QTextStream(stderr) << "kantora_imgcheck: cannot read " << args[1] << "\n";
        return 1;
    }
    if (command == QLatin1String("diff")) {
        const auto other = load(args[2]);
        const auto area = other ? areaOf(args, 3, *image) : std::nullopt;
        return area ? diff(*image, *other, *area) : usage();
    }
    const auto area = areaOf(args, 2, *image);
    if (!area)
        return usage();
    if (command == QLatin1String("bbox"))
        return bbox(*image, *area);
    if (command == QLatin1String("classes"))
        return classes(*image, *area);
    if (command == QLatin1String("count") && args.size() == 7)
        return count(*image, *area, args[6]);
    return usage();
}
