// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"

#include <array>
#include <vector>

// One triangle of a mesh: three vertex indices, counter-clockwise seen from outside, and the
// palette index (1..18) of the face it came from.
struct MeshTriangle
{
    std::array<int, 3> corners{};
    int color = 0;
};

// A triangle surface with shared vertices.
struct Mesh
{
    std::vector<Vec3> vertices;
    std::vector<MeshTriangle> triangles;
};

// The closed surface of the solid as it is now: its pyramids at their current height, in its
// current orientation. Vertex i is model vertex i; after a rebuild every face is a triangle, so
// triangle j is face j (a longer face is cut into a fan).
//
// Coordinates are catalogue units (the model's pixels divided by Zoom) times scale, with y up and
// the viewer on +z: (x, -y, -z) of the model's x-right, y-down, z-away axes. That is a rotation,
// no mirror, so the file seen from +z with y up looks like the picture.
Mesh SolidMesh(const PolyState &state, double scale = 1.0);
