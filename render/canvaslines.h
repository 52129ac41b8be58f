// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/canvasspans.h"

namespace CanvasPrivate {

// Where a pen of width w puts its square around a pixel: from offset -w/2 to w - 1 - w/2.
inline Int penBefore(Int width)
{
    return width / 2;
}

inline Int penAfter(Int width)
{
    return width - 1 - width / 2;
}

// The line from (x0, y0) to (x1, y1), end pixel excluded, in the pen's colour and width; a pen
// w pixels wide covers the w x w square around every pixel of the 1-pixel line.
void penLine(const Surface &surface, Int width, Int x0, Int y0, Int x1, Int y1);

} // namespace CanvasPrivate
