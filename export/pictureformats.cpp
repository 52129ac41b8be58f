// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/formats.h"
#include "export/savefile.h"

#include <cmath>

namespace {

QString writePng(const QString &path, const PictureSource &source)
{
    QImage picture = source.frame.isNull() ? RenderPicture(*source.state, source.request)
                                           : FramePicture(source.frame);
    // A pixel of the drawing area is 1/96 inch, as on a screen at 96 dpi; a picture drawn R
    // times finer has R times the resolution, so that other programs place it at the same size.
    const int perMetre = int(std::lround(LogicalDotsPerInch * source.request.ratio / 0.0254));
    picture.setDotsPerMeterX(perMetre);
    picture.setDotsPerMeterY(perMetre);
    return SavePng(path, picture);
}

QString writeSvg(const QString &path, const PictureSource &source)
{
    return SaveFile(path, RenderSvg(*source.state, source.request));
}

} // namespace

const std::array<PictureFormatRow, 2> PictureFormats = {{
    {PictureFormat::Png, "png", "PNG-Bild (*.png)", &writePng},
    {PictureFormat::Svg, "svg", "SVG-Grafik (*.svg)", &writeSvg},
}};
