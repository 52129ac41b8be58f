// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "vec3.h"

#include <vector>

// Vertex sets of the uniform solids from their classical coordinates, in the orientation those
// coordinates give (symmetry axes on the coordinate axes) and at their natural size; the caller
// scales them.
namespace GenCat::Constructions {

std::vector<Vec3> octahedron();
std::vector<Vec3> icosahedron();
std::vector<Vec3> dodecahedron();
std::vector<Vec3> cuboctahedron();
std::vector<Vec3> icosidodecahedron();
std::vector<Vec3> rhombicosidodecahedron();
std::vector<Vec3> rhombicuboctahedron();
std::vector<Vec3> snubCube();
std::vector<Vec3> snubDodecahedron();
std::vector<Vec3> truncatedIcosahedron();
std::vector<Vec3> truncatedIcosidodecahedron();
std::vector<Vec3> truncatedCuboctahedron();
std::vector<Vec3> truncatedCube();
std::vector<Vec3> truncatedOctahedron();
std::vector<Vec3> truncatedTetrahedron();
std::vector<Vec3> truncatedDodecahedron();

// Real roots of the cubics behind the snub solids, by Newton's method in plain arithmetic so that
// the digits do not depend on the maths library.
double tribonacciConstant();   // t^3 = t^2 + t + 1
double snubDodecahedronRoot(); // x^3 = 2x + golden ratio

} // namespace GenCat::Constructions
