// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QImage>

// Glyphs of the three zoom speed buttons, drawn in code. Transparent where the classic bitmap
// had its bottom-left (transparent) colour.
namespace Glyphs {
QImage enlarge(); // 20 x 20: four arrows from the centre out into the corners
QImage shrink();  // 20 x 20: four arrows from the corners in towards the centre
QImage reset();   // 16 x 16: dark blue circular "undo" arrow
} // namespace Glyphs
