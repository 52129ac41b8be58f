// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/gifwriter.h"

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <cstring>
#include <gif_lib.h>
#include <new>
#include <vector>

namespace {

using Indices = std::vector<GifByteType>;

// Where giflib's bytes go: the device, or a buffer while a frame is tried out.
struct Sink
{
    QIODevice *device = nullptr;
    QByteArray *capture = nullptr;
};

int writeBytes(GifFileType *gif, const GifByteType *bytes, int length)
{
    auto *sink = static_cast<Sink *>(gif->UserData);
    if (sink->capture) {
        sink->capture->append(reinterpret_cast<const char *>(bytes), length);
        return length;
    }
    return int(sink->device->write(reinterpret_cast<const char *>(bytes), length));
}

int bitsFor(int entries)
{
    int bits = 1;
    while ((1 << bits) < entries)
        ++bits;
    return bits;
}

QRect unite(const QRect &a, const QRect &b)
{
    return a.isEmpty() ? b : b.isEmpty() ? a : a.united(b);
}

} // namespace

struct GifWriter::Private
{
    QIODevice &device;
    Settings settings;
    Sink sink;
    GifFileType *gif = nullptr;
    int transparent = 0; // the palette index that shows what lies beneath
    int width = 0, height = 0;
    Indices under;   // what a viewer shows beneath the pending frame
    Indices pending; // the frame drawn but not yet written
    Indices next;
    bool havePending = false;
    bool nextHasHoles = false;
    bool first = true;
    bool firstHasHoles = false; // frame 0 lets the background through somewhere
    QRgb lastColour = 0;
    GifByteType lastIndex = 0;
    std::vector<GifByteType> row;
    QByteArray plain, kept;

    Private(QIODevice &d, const Settings &s) : device(d), settings(s) { sink.device = &d; }

    // False for a colour outside the palette; *holes tells whether a pixel is transparent.
    bool toIndices(const QImage &frame, Indices &out, bool *holes);
    QRect changed() const;
    QRect revealed(const Indices &following) const;
    QRect opaque() const;
    bool encode(const QRect &rect, bool keepUnchanged, QByteArray &bytes);
    bool writePending(const Indices *following, QString &error);
};

bool GifWriter::Private::toIndices(const QImage &frame, Indices &out, bool *holes)
{
    const QList<QRgb> &colours = settings.colours;
    // Pixels that match the colour last looked up are not looked up again, so a frame that
    // starts with the previous frame's last colour, transparent, has a hole found only here.
    *holes = lastIndex == transparent;
    for (int y = 0; y < height; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        GifByteType *target = out.data() + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            const QRgb c = line[x];
            if (c != lastColour) {
                if (qAlpha(c) == 0) {
                    lastIndex = GifByteType(transparent);
                    *holes = true;
                } else {
                    const qsizetype i = colours.indexOf(c);
                    if (i < 0)
                        return false;
                    lastIndex = GifByteType(i);
                }
                lastColour = c;
            }
            target[x] = lastIndex;
        }
    }
    return true;
}

// The bounding box of the pixels where the pending frame differs from what lies beneath.
QRect GifWriter::Private::changed() const
{
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const GifByteType *a = pending.data() + qsizetype(y) * width;
        const GifByteType *b = under.data() + qsizetype(y) * width;
        if (std::memcmp(a, b, size_t(width)) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int l = 0;
        while (a[l] == b[l])
            ++l;
        int r = width - 1;
        while (a[r] == b[r])
            --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The pixels the pending frame covers and the following one leaves transparent: they must be
// cleared to the background after the pending frame is shown.
QRect GifWriter::Private::revealed(const Indices &following) const
{
    const auto t = GifByteType(transparent);
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const GifByteType *a = pending.data() + qsizetype(y) * width;
        const GifByteType *b = following.data() + qsizetype(y) * width;
        for (int x = 0; x < width; ++x) {
            if (a[x] != t && b[x] == t) {
                if (top < 0)
                    top = y;
                bottom = y;
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

QRect GifWriter::Private::opaque() const
{
    const Indices none(static_cast<size_t>(width), GifByteType(transparent));
    int top = -1, bottom = -1, left = width, right = -1;
    for (int y = 0; y < height; ++y) {
        const GifByteType *a = pending.data() + qsizetype(y) * width;
        if (std::memcmp(a, none.data(), size_t(width)) == 0)
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int l = 0;
        while (a[l] == transparent)
            ++l;
        int r = width - 1;
        while (a[r] == transparent)
            --r;
        left = std::min(left, l);
        right = std::max(right, r);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

// The image descriptor and the compressed pixels of rect of the pending frame, into bytes.
// With keepUnchanged, pixels equal to what lies beneath become transparent.
bool GifWriter::Private::encode(const QRect &rect, bool keepUnchanged, QByteArray &bytes)
{
    bytes.resize(0); // keeps the memory for the next frame
    sink.capture = &bytes;
    bool ok = EGifPutImageDesc(gif, rect.x(), rect.y(), rect.width(), rect.height(), false,
                               nullptr) == GIF_OK;
    row.resize(size_t(rect.width()));
    for (int y = rect.top(); ok && y <= rect.bottom(); ++y) {
        const qsizetype offset = qsizetype(y) * width + rect.x();
        const GifByteType *a = pending.data() + offset;
        if (keepUnchanged) {
            const GifByteType *b = under.data() + offset;
            for (int x = 0; x < rect.width(); ++x)
                row[size_t(x)] = a[x] == b[x] ? GifByteType(transparent) : a[x];
        } else {
            std::copy(a, a + rect.width(), row.begin());
        }
        ok = EGifPutLine(gif, row.data(), rect.width()) == GIF_OK;
    }
    sink.capture = nullptr;
    return ok;
}

bool GifWriter::Private::writePending(const Indices *following, QString &error)
{
    QRect rect = first ? QRect(0, 0, width, height) : changed();
    int disposal = DISPOSE_DO_NOT;
    QRect cleared;
    if (following) {
        // Only a frame with transparent pixels can let the background through.
        if (nextHasHoles)
            cleared = revealed(*following);
    } else if (firstHasHoles) {
        // Before the loop starts again, so that frame 0's holes show the background in any
        // viewer, not the last frame.
        cleared = opaque();
    }
    if (!cleared.isEmpty()) {
        rect = unite(rect, cleared);
        disposal = DISPOSE_BACKGROUND;
    }
    if (rect.isEmpty())
        rect = QRect(0, 0, 1, 1); // a frame that repeats its predecessor still needs an image

    GraphicsControlBlock control;
    control.DisposalMode = disposal;
    control.UserInputFlag = false;
    control.DelayTime = settings.delayCentiseconds;
    control.TransparentColor = transparent;
    GifByteType block[4];
    const size_t length = EGifGCBToExtension(&control, block);
    if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), block) != GIF_OK)
        return (error = QStringLiteral("die Datei nimmt keine Daten an.")), false;

    if (!encode(rect, false, plain))
        return (error = QStringLiteral("die Daten konnten nicht erzeugt werden.")), false;
    const QByteArray *best = &plain;
    // Frame 0 has nothing beneath it that every viewer agrees on.
    if (!first) {
        if (!encode(rect, true, kept))
            return (error = QStringLiteral("die Daten konnten nicht erzeugt werden.")), false;
        if (kept.size() < plain.size())
            best = &kept;
    }
    if (device.write(*best) != best->size())
        return (error = QStringLiteral("die Datei nimmt keine Daten an.")), false;

    // Beneath the next frame: this one, with the cleared part back to the background.
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const qsizetype offset = qsizetype(y) * width + rect.x();
        std::copy(pending.begin() + offset, pending.begin() + offset + rect.width(),
                  under.begin() + offset);
    }
    // Viewers restore the frame's whole rectangle, not only the part that needed it.
    for (int y = rect.top(); disposal == DISPOSE_BACKGROUND && y <= rect.bottom(); ++y) {
        const qsizetype offset = qsizetype(y) * width + rect.x();
        std::fill(under.begin() + offset, under.begin() + offset + rect.width(),
                  GifByteType(transparent));
    }
    first = false;
    return true;
}

GifWriter::GifWriter(QIODevice &device, const Settings &settings)
    : d(std::make_unique<Private>(device, settings))
{
}

GifWriter::~GifWriter()
{
    if (d->gif) {
        int error = 0;
        EGifCloseFile(d->gif, &error);
    }
}

bool GifWriter::fail(const QString &reason)
{
    if (m_error.isEmpty())
        m_error = reason;
    return false;
}

bool GifWriter::begin()
{
    const Settings &s = d->settings;
    if (s.size.width() < 1 || s.size.height() < 1 || s.size.width() > 65535 ||
        s.size.height() > 65535)
        return fail(QStringLiteral("ein GIF-Bild ist 1 bis 65535 Pixel breit und hoch."));
    if (s.colours.isEmpty() || s.colours.size() > 255)
        return fail(QStringLiteral("ein GIF-Bild hat 1 bis 255 Farben."));
    d->width = s.size.width();
    d->height = s.size.height();
    try {
        const size_t pixels = size_t(d->width) * size_t(d->height);
        d->under.assign(pixels, 0);
        d->pending.assign(pixels, 0);
        d->next.assign(pixels, 0);
    } catch (const std::bad_alloc &) {
        return fail(QStringLiteral("für Bilder von %1 × %2 Pixeln reicht der Speicher nicht.")
                        .arg(d->width)
                        .arg(d->height));
    }
    d->transparent = int(s.colours.size());
    const int entries = 1 << bitsFor(d->transparent + 1);
    std::vector<GifColorType> table(size_t(entries), GifColorType{0, 0, 0});
    for (qsizetype i = 0; i < s.colours.size(); ++i) {
        const QRgb c = s.colours[i];
        table[size_t(i)] = {GifByteType(qRed(c)), GifByteType(qGreen(c)), GifByteType(qBlue(c))};
    }
    // The transparent entry is never shown; white keeps viewers that ignore transparency calm.
    table[size_t(d->transparent)] = {255, 255, 255};
    d->lastColour = s.colours.first();
    d->lastIndex = 0;

    int error = 0;
    d->gif = EGifOpen(&d->sink, writeBytes, &error);
    if (!d->gif)
        return fail(QStringLiteral("giflib: %1").arg(QString::fromUtf8(GifErrorString(error))));
    EGifSetGifVersion(d->gif, true);
    ColorMapObject *map = GifMakeMapObject(entries, table.data());
    const bool ok =
        map && EGifPutScreenDesc(d->gif, d->width, d->height, 8, d->transparent, map) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok)
        return fail(QStringLiteral("die Datei nimmt keine Daten an."));
    const int loops = std::clamp(s.loops, 0, 65535);
    const GifByteType netscape[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    const GifByteType count[] = {1, GifByteType(loops & 0xFF), GifByteType(loops >> 8)};
    if (EGifPutExtensionLeader(d->gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(d->gif, sizeof netscape, netscape) != GIF_OK ||
        EGifPutExtensionBlock(d->gif, sizeof count, count) != GIF_OK ||
        EGifPutExtensionTrailer(d->gif) != GIF_OK)
        return fail(QStringLiteral("die Datei nimmt keine Daten an."));
    return true;
}

bool GifWriter::addFrame(const QImage &frame)
{
    if (!d->gif || !m_error.isEmpty())
        return fail(QStringLiteral("die Animation wurde nicht begonnen."));
    if (frame.size() != d->settings.size || frame.format() != QImage::Format_ARGB32)
        return fail(QStringLiteral("ein Bild hat nicht die Größe oder das Format der Animation."));
    Indices &target = d->havePending ? d->next : d->pending;
    bool holes = false;
    if (!d->toIndices(frame, target, &holes))
        return fail(QStringLiteral("ein Bild hat eine Farbe, die die Palette nicht kennt."));
    if (!d->havePending) {
        d->havePending = true;
        d->firstHasHoles = holes;
        return true;
    }
    d->nextHasHoles = holes;
    QString error;
    if (!d->writePending(&d->next, error))
        return fail(error);
    std::swap(d->pending, d->next);
    return true;
}

bool GifWriter::finish()
{
    if (!d->gif || !m_error.isEmpty())
        return fail(QStringLiteral("die Animation wurde nicht begonnen."));
    if (!d->havePending)
        return fail(QStringLiteral("eine Animation braucht mindestens ein Bild."));
    QString error;
    if (!d->writePending(nullptr, error))
        return fail(error);
    int code = 0;
    const int result = EGifCloseFile(d->gif, &code);
    d->gif = nullptr;
    if (result != GIF_OK)
        return fail(QStringLiteral("die Datei nimmt keine Daten an."));
    return true;
}
