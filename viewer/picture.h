// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/frame.h"
#include "render/framebitmap.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// The resolution a logical pixel stands for: the window is laid out at 96 dpi.
constexpr double LogicalDotsPerInch = 96.0;

// One picture of a model for saving or copying: the drawing area, the view, the faces drawn,
// the device pixel ratio it is drawn at, and whether the background stays out.
struct PictureRequest
{
    QSize area = DesignArea;
    DrawingMode mode = DefaultView;
    int faces = 0;
    double ratio = 1.0;
    bool transparent = false;
};

// Draws the model as a 32-bit picture of area × ratio pixels, with its own frame (nothing of
// the caller's frame is touched).
QImage RenderPicture(const PolyState &state, const PictureRequest &request);

// Draws pictures as RenderPicture does, one after another into the same memory: for many
// pictures of one size, such as the frames of an animation.
class PictureRenderer
{
public:
    PictureRenderer() = default;
    PictureRenderer(const PictureRenderer &) = delete;
    PictureRenderer &operator=(const PictureRenderer &) = delete;

    // Valid until the next call; null when the pixels cannot be had.
    const QImage &render(const PolyState &state, const PictureRequest &request);

private:
    FrameBitmap m_bitmap;
    FrameComposer m_composer;
    QImage m_picture;
};

// The frame a window shows for this request, drawn with a bitmap of its own.
QImage RenderFrame(const PolyState &state, const FrameRequest &request);

// The same drawing as an SVG document, titled with the solid's name.
QByteArray RenderSvg(const PolyState &state, const PictureRequest &request);

// A frame as the window shows it, as the 32-bit picture a saved PNG holds. It shares the frame's
// pixels where the frame is no longer shared otherwise.
QImage FramePicture(QImage frame);
