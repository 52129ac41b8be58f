#include "export/formats.h"
#include "export/savefile.h"

namespace {

QString writePng(const QString &path, const PictureSource &source)
{
    return SavePng(path, source.frame.isNull() ? RenderPicture(*source.state, source.request)
                                               : FramePicture(source.frame));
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
