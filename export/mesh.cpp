// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/mesh.h"

#include <utility>

namespace {

double det(const Vec3 &a, const Vec3 &b, const Vec3 &c)
{
    return a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
           a.z * (b.x * c.y - b.y * c.x);
}

} // namespace

Mesh SolidMesh(const PolyState &state, double scale)
{
    Mesh mesh;
    const double factor = scale / state.Zoom;
    mesh.vertices.reserve(std::size_t(state.VertexCount));
    for (int i = 0; i < state.VertexCount; ++i) {
        const Vec3 &v = state.Vertices[i];
        mesh.vertices.push_back({v.x * factor, -v.y * factor, -v.z * factor});
    }

    mesh.triangles.reserve(std::size_t(state.FaceCount));
    for (int j = 0; j < state.FaceCount; ++j) {
        const FaceText &face = state.Faces[j];
        for (int e = 1; e + 1 < face.size(); ++e) {
            MeshTriangle t{{face.vertex(0), face.vertex(e), face.vertex(e + 1)},
                           state.FaceInfo[j].Color};
            // The catalogue's faces run either way round. The surface is star-shaped about the
            // origin (every apex lies on the ray through its face centre, at 1 + k > 0 times
            // it), so a triangle faces outwards exactly when its cone from the origin has
            // positive signed volume.
            if (det(mesh.vertices[t.corners[0]], mesh.vertices[t.corners[1]],
                    mesh.vertices[t.corners[2]]) < 0.0)
                std::swap(t.corners[1], t.corners[2]);
            mesh.triangles.push_back(t);
        }
    }
    return mesh;
}
