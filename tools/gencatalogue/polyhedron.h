// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "vec3.h"

#include <vector>

namespace GenCat {

// A convex solid centred on the origin; each face lists vertex indices counter-clockwise as seen
// from outside.
struct Polyhedron
{
    std::vector<Vec3> vertices;
    std::vector<std::vector<int>> faces;
};

// The faces of the convex hull of points that all lie on it (no interior points), coplanar hull
// points merged into one face. Throws std::runtime_error if the points do not form such a hull.
Polyhedron convexHull(const std::vector<Vec3> &points);

// Polar reciprocal about the unit sphere: one vertex per face, one face per vertex. Assumes
// every face centroid is the foot of the perpendicular from the origin, true when all vertices
// lie on one sphere.
Polyhedron polarDual(const Polyhedron &solid);

void scaleSolid(Polyhedron &solid, double factor);

// Coordinates closer to zero than this (relative to the solid's size) are exact zeros of the
// construction that picked up rounding noise.
void snapTinyCoordinates(Polyhedron &solid);

// Numbers the vertices in layers from -z to +z, each layer by azimuth about the z axis.
void renumberVertices(Polyhedron &solid);

// Orders the faces the same way by the direction of their centres, so neighbours stay close.
void sortFaces(Polyhedron &solid);

double largestDistance(const Polyhedron &solid);
double smallestDistance(const Polyhedron &solid);
// Distance of the origin from the midpoint of the first edge; all edges for a uniform solid.
double midradius(const Polyhedron &solid);
Vec3 faceCentroid(const Polyhedron &solid, const std::vector<int> &face);

} // namespace GenCat
