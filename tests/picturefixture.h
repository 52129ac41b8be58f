// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once
// Comparing pictures as a viewer sees them.

#include <QColorSpace>
#include <QImage>

namespace {

// Transparent pixels are alike whatever colour they carry, and the colour space ImageMagick notes
// in its PNGs changes no pixel.
inline QImage visible(const QImage &image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    out.setColorSpace(QColorSpace());
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                line[x] = 0;
        }
    }
    return out;
}

} // namespace
