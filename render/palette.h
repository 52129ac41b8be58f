// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"
#include "render/canvas.h"

#include <array>

// The face colours, indexed from 1 (index 0 is unused), written $BBGGRR.
constexpr std::array<TColor, PaletteSize + 1> Palette = {
    0x000000, // unused
    0x800000, // navy
    0x0000FF, // red
    0xFF00FF, // magenta
    0x008000, // green
    0x800080, // purple
    0x00FFFF, // yellow
    0x404040, // dark grey
    0x00FF00, // lime
    0xCCCCCC, // light grey
    0x808080, // grey
    0xFF0000, // blue
    0x000080, // maroon
    0xFFFF00, // cyan
    0x008080, // olive
    0xC0C0C0, // silver
    0x808000, // teal
    0x0000C0, // dark red
    0x00C000, // medium green
};
