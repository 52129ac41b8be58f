// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"

#include <vector>

// One flat face of the surface to unfold: its corners counter-clockwise seen from outside.
struct SurfaceFace
{
    std::vector<int> corners;
    int color = 0; // palette index
};

// The surface of a solid as it is cut out of paper, in millimetres.
struct NetSurface
{
    std::vector<Vec3> vertices;
    std::vector<SurfaceFace> faces;
};

// The length of the solid's shortest edge before pyramids, in catalogue units; 0 for an empty
// model.
double ShortestBaseEdge(const PolyState &state);

// The closed surface of the solid as it is now (the model export's triangles), scaled so that
// its shortest edge before pyramids is edgeMm long. The triangles of a face whose pyramid is flat
// become one polygon again, so that no line runs inside it.
NetSurface UnfoldableSurface(const PolyState &state, double edgeMm);

// The surface of the offered solid at a pyramid height as a fresh scene builds it, in its
// starting pose: what is unfolded when a net is asked for. The net then depends on the solid and
// the height alone. Turned or raised step by step, the same solid has coordinates that differ in
// their last digits, and that suffices to tip the packing's close choices another way. Fails like
// a rebuild.
NetSurface SolidNetSurface(int solidId, int pyramidPercent, double edgeMm);
