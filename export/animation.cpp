// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/animation.h"

#include "export/gifwriter.h"
#include "export/savefile.h"
#include "model/pyramids.h"
#include "model/state.h"
#include "model/transforms.h"

#include <QIODevice>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace {

// Renders an animation as a GIF in two passes over the same frames: the first gathers the palette,
// the second encodes. AnimationRefusal checks the limits before any drawing, FramePainter derives
// each frame from the start state and its number alone, so both passes see the same pictures, and
// GifWriter takes them in order between begin and finish. SaveAnimation wraps this for a file and
// sorts out cancellation, failure reasons and file errors.
QSize pictureSize(const PictureRequest &picture)
{
    return QSize(int(std::lround(picture.area.width() * picture.ratio)),
                 int(std::lround(picture.area.height() * picture.ratio)));
}

// Adds the opaque colours of frame to colours; false once there are more than a GIF holds.
bool collectColours(const QImage &frame, QList<QRgb> &colours)
{
    // Remembers the previous opaque colour so that runs of equal pixels skip the search through
    // the list. The start value 0 is fully transparent and would be skipped anyway.
    QRgb last = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0, w = frame.width(); x < w; ++x) {
            const QRgb c = line[x];
            if (c == last || qAlpha(c) == 0)
                continue;
            last = c;
            if (!colours.contains(c)) {
                // The list grows across all frames, so the limit applies to the whole animation:
                // the 256th distinct opaque colour ends the search.
                if (colours.size() == 255)
                    return false;
                colours.append(c);
            }
        }
    }
    return true;
}

} // namespace

int DefaultAnimationFrames(const AnimationRequest &request)
{
    return request.swing && request.turn == TurnPlane::None ? SwingPeriod
                                                            : AnimationRequest().frames;
}

int GifDelayCentiseconds(int milliseconds)
{
    // Adding 5 before the division rounds to the nearest step: 25 ms gives 3. 14 ms would give 1
    // and is raised to the least delay, 2.
    return std::max((std::max(milliseconds, 0) + 5) / 10, AnimationDelayLeast / 10);
}

int SwingHeight(int percent, bool shrinking, int steps)
{
    // As the deformation's timer moves the spin edit: a step, clamped, turning at either end.
    int value = percent;
    // Reaching an end flips the direction in the same step, so the next one already moves back. A
    // height strictly between the ends returns to itself after SwingPeriod steps; with no steps
    // the height comes back unclamped.
    for (int i = 0; i < steps; ++i) {
        if (shrinking) {
            value = std::clamp(value - 1, DeformationLowest, DeformationHighest);
            if (value == DeformationLowest)
                shrinking = false;
        } else {
            value = std::clamp(value + 1, DeformationLowest, DeformationHighest);
            if (value == DeformationHighest)
                shrinking = true;
        }
    }
    return value;
}

int AnimationHeight(const AnimationRequest &request, int k)
{
    // The check on frames also keeps the division below from dividing by zero.
    if (!request.swing || request.frames < 1)
        return request.pyramidPercent;
    // Spreads the period evenly over the frames, rounding down; the product is taken in 64 bits so
    // that it cannot overflow. Frame 0 takes no step, and the last frame stays short of the full
    // period, so the loop does not show its first picture twice.
    const auto steps = int(qint64(k) * SwingPeriod / request.frames);
    return SwingHeight(request.pyramidPercent, request.shrinking, steps);
}

namespace {

// Draws frame after frame from one copy of the start state and into the same pixels.
class FramePainter
{
public:
    FramePainter(const PolyState &start, const AnimationRequest &request)
        : m_start(start), m_request(request), m_state(std::make_unique<PolyState>(start))
    {
    }

    const QImage &frame(int k)
    {
        // Each frame from the start state, so that nothing accumulates from frame to frame.
        *m_state = m_start;
        const int height = AnimationHeight(m_request, k);
        // An unchanged height skips the rebuild, which leaves frame 0 exactly as the start state
        // is.
        if (height != m_request.pyramidPercent)
            ChangePyramidHeight(*m_state, height);
        if (k != 0 && m_request.turn != TurnPlane::None) {
            // With 120 frames, frame 30 is turned by 90 degrees and frame 119 by 357; the full
            // turn is frame 0 of the next round.
            const double angle = double(k) * 360.0 / double(m_request.frames);
            const TurnPlane plane = m_request.turn;
            drehen(*m_state, plane == TurnPlane::XY ? angle : 0.0,
                   plane == TurnPlane::YZ ? angle : 0.0, plane == TurnPlane::XZ ? angle : 0.0);
        }
        return m_renderer.render(*m_state, m_request.picture);
    }

private:
    // Both are references, so the start state and the request must outlive the painter.
    const PolyState &m_start;
    const AnimationRequest &m_request;
    std::unique_ptr<PolyState> m_state;
    PictureRenderer m_renderer;
};

} // namespace

QImage AnimationFrame(const PolyState &start, const AnimationRequest &request, int k)
{
    FramePainter painter(start, request);
    return painter.frame(k);
}

QString AnimationRefusal(const AnimationRequest &request)
{
    if (request.frames < 1 || request.frames > AnimationFramesMost)
        return QStringLiteral("eine Animation hat 1 bis %1 Bilder.").arg(AnimationFramesMost);
    if (request.delay < AnimationDelayLeast || request.delay > AnimationDelayMost)
        return QStringLiteral("die Wartezeit je Bild liegt zwischen %1 und %2 ms.")
            .arg(AnimationDelayLeast)
            .arg(AnimationDelayMost);
    if (request.loops < 0 || request.loops > AnimationLoopsMost)
        return QStringLiteral("die Zahl der Wiederholungen liegt zwischen 0 und %1.")
            .arg(AnimationLoopsMost);
    // Checks the rounded device pixels, not the logical area, and multiplies in 64 bits so that a
    // huge size cannot wrap round to an allowed one.
    const QSize size = pictureSize(request.picture);
    if (size.width() < 1 || size.height() < 1 ||
        qint64(size.width()) * size.height() > AnimationPixelsMost)
        return QStringLiteral("ein Bild von %1 × %2 Pixeln ist für eine Animation zu groß; "
                              "erlaubt sind höchstens %3 Pixel je Bild (etwa 5790 × 5790).")
            .arg(size.width())
            .arg(size.height())
            .arg(AnimationPixelsMost);
    return QString();
}

QString WriteAnimation(const PolyState &start, const AnimationRequest &request, QIODevice &device,
                       const AnimationProgress &progress, bool *cancelled)
{
    // Reset before the first return, so that a refusal is not taken for a cancellation.
    if (cancelled)
        *cancelled = false;
    const QString refusal = AnimationRefusal(request);
    if (!refusal.isEmpty())
        return refusal;
    const QSize size = pictureSize(request.picture);
    // Prepared before the drawing starts, so that the text need not be put together once memory
    // has run out.
    const QString noMemory =
        QStringLiteral("für Bilder von %1 × %2 Pixeln reicht der Speicher nicht.")
            .arg(size.width())
            .arg(size.height());
    // Both passes count: with 120 frames the first reports 1 to 120 and the second 121 to 240.
    const int total = 2 * request.frames;
    const auto advance = [&](int done) {
        if (!progress || progress(done, total))
            return true;
        if (cancelled)
            *cancelled = true;
        return false;
    };
    const QString stopped = QStringLiteral("abgebrochen.");
    try {
        // The palette comes first in the file, so the colours are learnt before any frame is
        // written; keeping the frames instead would cost memory without bound.
        GifWriter::Settings settings;
        settings.size = size;
        settings.delayCentiseconds = GifDelayCentiseconds(request.delay);
        settings.loops = request.loops;
        FramePainter painter(start, request);
        for (int k = 0; k < request.frames; ++k) {
            const QImage &frame = painter.frame(k);
            if (frame.isNull())
                return noMemory;
            if (!collectColours(frame, settings.colours))
                return QStringLiteral("die Bilder haben mehr Farben, als ein GIF fasst.");
            if (!advance(k + 1))
                return stopped;
        }
        // Leaves the writer at least one colour when no frame has an opaque pixel.
        if (settings.colours.isEmpty())
            settings.colours.append(qRgb(255, 255, 255)); // all transparent
        GifWriter writer(device, settings);
        if (!writer.begin())
            return writer.errorString();
        for (int k = 0; k < request.frames; ++k) {
            const QImage &frame = painter.frame(k);
            if (frame.isNull())
                return noMemory;
            if (!writer.addFrame(frame))
                return writer.errorString();
            if (!advance(request.frames + k + 1))
                return stopped;
        }
        if (!writer.finish())
            return writer.errorString();
    } catch (const std::bad_alloc &) {
        return noMemory;
    }
    return QString();
}

QString SaveAnimation(const QString &path, const PolyState &start, const AnimationRequest &request,
                      const AnimationProgress &progress, bool *cancelled)
{
    bool stopped = false;
    QString reason;
    const QString failure = SaveFile(path, [&](QIODevice &device) {
        reason = WriteAnimation(start, request, device, progress, &stopped);
        return reason.isEmpty();
    });
    if (cancelled)
        *cancelled = stopped;
    // Cancellation is tested first because WriteAnimation also returns a text for it, which would
    // otherwise be shown as an error. Its own reason then goes before SaveFile's message, as it
    // names the actual cause.
    if (stopped)
        return QString();
    if (!reason.isEmpty())
        return CannotWriteText(path, reason);
    return failure;
}
