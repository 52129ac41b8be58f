// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/canvas.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// Hears what a frame draws, primitive by primitive and in painting order, in the pixels of the
// frame: what a vector copy of the picture needs.
class FrameRecorder
{
public:
    // A new frame of this size, cleared to the background, drawn with a pen this wide.
    virtual void begin(QSize size, TColor background, int penWidth) = 0;
    // A polygon filled with fill and outlined with the pen.
    virtual void polygon(const QPoint *points, int count, TColor fill) = 0;
    // A pen line from one pixel to another.
    virtual void line(QPoint from, QPoint to) = 0;
    // A vertex marker: the disc inscribed in the box, outlined with the pen.
    virtual void marker(const QRect &box) = 0;

protected:
    ~FrameRecorder() = default;
};
