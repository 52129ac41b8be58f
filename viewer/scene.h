// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/frame.h"

#include <QSize>

class Viewer;

// Everything that decides one picture of a solid, as the window would reach it: the solid, the
// pyramid height, zoom steps taken before it was built, one turn after the start orientation,
// the view, the markers, the faces drawn and the drawing area.
struct SceneSettings
{
    int solidId = 4006;
    int pyramidPercent = 50;
    int zoomSteps = 0; // enlargements by 1.1; negative shrinks
    double turnXY = 0.0, turnYZ = 0.0, turnXZ = 0.0;
    DrawingMode mode = DefaultView;
    bool markers = false;
    int faces = -1; // all
    QSize area = DesignArea;
};

// Builds the solid of the settings in a viewer whose catalogue is loaded, as the window builds
// it: zoom first (so the rebuild scales by it), then the rebuild, then the turn. Returns the
// face count that the drawing uses. Fails like a rebuild.
int SetUpScene(Viewer &viewer, const SceneSettings &settings);
