// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <array>

enum class DrawingMode {
    EdgeModel,     // outlines only, no depth order
    HiddenEdges,   // white faces, far to near
    ColouredFaces, // palette faces, far to near
};

// One way of drawing the solid: its German label as the window's radio button shows it and its
// name on the command line (--view).
struct View
{
    DrawingMode mode;
    const char *label; // UTF-8
    const char *name;
};

// The views in the order of the window's radio buttons.
constexpr std::array<View, 3> Views = {{
    {DrawingMode::EdgeModel, "Kantenmodell", "edge"},
    {DrawingMode::HiddenEdges, "verdeckte Kanten", "hidden"},
    {DrawingMode::ColouredFaces, "bunte Flächen", "coloured"},
}};

// The view at start-up and wherever none is asked for.
constexpr DrawingMode DefaultView = DrawingMode::ColouredFaces;

// The row of a view in Views.
constexpr int ViewIndex(DrawingMode mode)
{
    for (std::size_t i = 0; i < Views.size(); ++i) {
        if (Views[i].mode == mode)
            return int(i);
    }
    return -1;
}
