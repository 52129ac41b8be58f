// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArray>

class QImage;
class QIODevice;

// A picture as PNG: 8 bits per channel RGBA, the pixels exactly as the image holds them (a
// 32-bit image without alpha comes out opaque), and the image's resolution. Tuned for pictures
// of few colours in large flat areas, where it is several times faster than Qt's writer at a
// similar size. Empty when the image is null or the encoder fails.
QByteArray EncodePng(const QImage &image);

// The same written to a device; false when nothing could be encoded or written.
bool WritePng(const QImage &image, QIODevice &device);
