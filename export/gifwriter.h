// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QList>
#include <QRgb>
#include <QSize>
#include <QString>
#include <memory>

class QImage;
class QIODevice;

// Streams an animation into a device as a GIF89a file, one frame at a time, through giflib.
// One global palette holds the given opaque colours and a transparent index; frames are 32-bit
// pictures of those colours where alpha 0 is transparent. Each frame stores only the rectangle
// that differs from what is shown before it, with pixels that stay as they are made
// transparent when that encodes smaller. A frame is written once its successor is known (its
// disposal depends on it), so at most three frames of indices are held, whatever the count.
class GifWriter
{
public:
    struct Settings
    {
        QSize size;
        QList<QRgb> colours; // opaque, at most 255
        int delayCentiseconds = 3;
        int loops = 0; // 0: forever
    };

    GifWriter(QIODevice &device, const Settings &settings);
    GifWriter(const GifWriter &) = delete;
    GifWriter &operator=(const GifWriter &) = delete;
    ~GifWriter();

    // Writes the header, the palette and the loop count. False with errorString() on failure,
    // as for the calls below; after a failure nothing more is written.
    bool begin();
    // A frame of the settings' size in Format_ARGB32.
    bool addFrame(const QImage &frame);
    // Writes the last frame and the trailer.
    bool finish();
    QString errorString() const { return m_error; }

private:
    struct Private;
    bool fail(const QString &reason);

    std::unique_ptr<Private> d;
    QString m_error;
};
