// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "model/transforms.h"

#include <cmath>

namespace {

struct Turn
{
    long double sin;
    long double cos;
};

// An angle in degrees as drehen takes it: converted and turned in extended precision.
Turn turn(double degrees)
{
    const long double radians = degrees * DegreesToRadians;
    return {std::sin(radians), std::cos(radians)};
}

// One plane rotation; both results come from the old u and v, each stored as a double.
inline void rotate(double &u, double &v, const Turn &t)
{
    const double nu = static_cast<double>(t.cos * u - t.sin * v);
    const double nv = static_cast<double>(t.sin * u + t.cos * v);
    u = nu;
    v = nv;
}

inline void rotateThree(Vec3 &p, const Turn &xy, const Turn &yz, const Turn &xz)
{
    rotate(p.x, p.y, xy);
    rotate(p.y, p.z, yz);
    rotate(p.x, p.z, xz);
}

inline void orient(Vec3 &p, const Turn &xy, const Turn &yz)
{
    rotate(p.x, p.y, xy);
    rotate(p.y, p.z, yz);
}

} // namespace

void InitialOrientation(PolyState &state)
{
    // Converted as drehen converts its angles, so that the start orientation is
    // drehen(20, -80, 0) to the last bit; decimal literals of the radians would be cut short.
    const Turn xy = turn(20.0);
    const Turn yz = turn(-80.0);
    for (int i = 0; i < state.VertexCount; ++i)
        orient(state.Vertices[i], xy, yz);
    for (int i = 0; i < state.FaceCount; ++i)
        orient(state.FaceInfo[i].Center, xy, yz);
}

void drehen(PolyState &state, double a, double b, double c)
{
    const Turn xy = turn(a);
    const Turn yz = turn(b);
    const Turn xz = turn(c);
    for (int i = 0; i < state.VertexCount; ++i)
        rotateThree(state.Vertices[i], xy, yz, xz);
    for (int i = 0; i < state.FaceCount; ++i)
        rotateThree(state.FaceInfo[i].Center, xy, yz, xz);
}

bool ZoomIn(PolyState &state)
{
    if (state.ZoomSteps >= ZoomStepLimit)
        return false;
    ++state.ZoomSteps;
    state.Zoom = static_cast<double>(ZoomStep * state.Zoom);
    for (int i = 0; i < state.VertexCount; ++i) {
        Vec3 &v = state.Vertices[i];
        v.x = static_cast<double>(ZoomStep * v.x);
        v.y = static_cast<double>(ZoomStep * v.y);
        v.z = static_cast<double>(ZoomStep * v.z);
    }
    return true;
}

bool ZoomOut(PolyState &state)
{
    if (state.ZoomSteps <= -ZoomStepLimit)
        return false;
    --state.ZoomSteps;
    state.Zoom = static_cast<double>(state.Zoom / ZoomStep);
    for (int i = 0; i < state.VertexCount; ++i) {
        Vec3 &v = state.Vertices[i];
        v.x = static_cast<double>(v.x / ZoomStep);
        v.y = static_cast<double>(v.y / ZoomStep);
        v.z = static_cast<double>(v.z / ZoomStep);
    }
    return true;
}

void SetZoom(PolyState &state, double zoom)
{
    state.Zoom = zoom;
    state.ZoomSteps = 0;
}

ModelPose PoseOf(const PolyState &state)
{
    ModelPose pose;
    pose.vertices = state.Vertices;
    for (int i = 0; i < state.FaceCount; ++i)
        pose.centres[std::size_t(i)] = state.FaceInfo[std::size_t(i)].Center;
    return pose;
}

void RestorePose(PolyState &state, const ModelPose &pose)
{
    state.Vertices = pose.vertices;
    for (int i = 0; i < state.FaceCount; ++i)
        state.FaceInfo[std::size_t(i)].Center = pose.centres[std::size_t(i)];
}

void ZoomReset(PolyState &state)
{
    const long double zoom = state.Zoom;
    for (int i = 0; i < state.VertexCount; ++i) {
        Vec3 &v = state.Vertices[i];
        v.x = static_cast<double>(v.x / zoom * StartZoom);
        v.y = static_cast<double>(v.y / zoom * StartZoom);
        v.z = static_cast<double>(v.z / zoom * StartZoom);
    }
    state.Zoom = StartZoom;
    state.ZoomSteps = 0;
}
