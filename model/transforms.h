// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"

// pi / 180, in extended precision.
constexpr long double DegreesToRadians = 0.017453292519943295769L;
constexpr long double ZoomStep = 1.1L;
constexpr double StartZoom = 150.0;

// Turns the freshly built solid (vertices and face centres) into its start orientation:
// 20 degrees in the x-y plane, then -80 degrees in the y-z plane.
void InitialOrientation(PolyState &state);

// Rotates every vertex and face centre by a (x-y plane), then b (y-z), then c (x-z), in degrees.
void drehen(PolyState &state, double a, double b, double c);

// Zoom steps allowed either way from the start zoom. 1.1^60 is about 305: at the top the largest
// vertex (1.7321 catalogue units with 200 % pyramids, 5.2 units) lies about 240,000 pixels out,
// some 70 times inside the frame's 2^24 pixel clamp; at the bottom it lies within 3 pixels of
// the centre, so further shrinking would show nothing new. Zoom stays far from overflow and
// denormals, and a reset stays exact.
constexpr int ZoomStepLimit = 60;

// The zoom steps; they scale the vertices only, never the face centres. A step beyond
// ZoomStepLimit changes nothing and returns false.
bool ZoomIn(PolyState &state);
bool ZoomOut(PolyState &state);
void ZoomReset(PolyState &state);
// Sets Zoom for the next rebuild, which scales by it, and counts steps from there; the model as
// built is left as it is.
void SetZoom(PolyState &state, double zoom);

// What a turn changes: every vertex and the face centres, as a value to put back later.
struct ModelPose
{
    std::array<Vec3, VertexCapacity> vertices{};
    std::array<Vec3, FaceInfoCapacity> centres{};
};
ModelPose PoseOf(const PolyState &state);
// Puts a pose of the same built model back.
void RestorePose(PolyState &state, const ModelPose &pose);
