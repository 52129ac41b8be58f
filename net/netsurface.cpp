// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/netsurface.h"

#include "export/mesh.h"
#include "net/vectors.h"
#include "viewer/scene.h"
#include "viewer/viewer.h"

#include <QHash>
#include <algorithm>
#include <limits>
#include <map>

namespace {

using NetVectors::cross;
using NetVectors::length;
using NetVectors::minus;

Vec3 unitNormal(const std::vector<Vec3> &v, const MeshTriangle &t)
{
    return NetVectors::unit(
        cross(minus(v[t.corners[1]], v[t.corners[0]]), minus(v[t.corners[2]], v[t.corners[0]])));
}

} // namespace

double ShortestBaseEdge(const PolyState &state)
{
    const Mesh mesh = SolidMesh(state);
    double shortest = std::numeric_limits<double>::infinity();
    for (const MeshTriangle &t : mesh.triangles) {
        for (int i = 0; i < 3; ++i) {
            const int a = t.corners[i];
            const int b = t.corners[(i + 1) % 3];
            if (a < state.BaseVertexCount && b < state.BaseVertexCount)
                shortest = std::min(shortest, length(minus(mesh.vertices[a], mesh.vertices[b])));
        }
    }
    return std::isfinite(shortest) ? shortest : 0.0;
}

NetSurface UnfoldableSurface(const PolyState &state, double edgeMm)
{
    const Mesh mesh = SolidMesh(state);
    const double shortest = ShortestBaseEdge(state);
    const double scale = shortest > 0.0 ? edgeMm / shortest : 1.0;

    NetSurface surface;
    surface.vertices.reserve(mesh.vertices.size());
    for (const Vec3 &v : mesh.vertices)
        surface.vertices.push_back({v.x * scale, v.y * scale, v.z * scale});

    // The fan of a face shares its apex; fans come one after the other.
    std::size_t j = 0;
    while (j < mesh.triangles.size()) {
        const auto apexOf = [&](const MeshTriangle &t) {
            for (int c : t.corners) {
                if (c >= state.BaseVertexCount)
                    return c;
            }
            return -1;
        };
        const int apex = apexOf(mesh.triangles[j]);
        std::size_t end = j + 1;
        while (apex >= 0 && end < mesh.triangles.size() && apexOf(mesh.triangles[end]) == apex)
            ++end;

        bool flat = apex >= 0 && end - j >= 3;
        const Vec3 n0 = unitNormal(mesh.vertices, mesh.triangles[j]);
        for (std::size_t k = j + 1; flat && k < end; ++k) {
            const Vec3 n = unitNormal(mesh.vertices, mesh.triangles[k]);
            flat = n.x * n0.x + n.y * n0.y + n.z * n0.z > 1.0 - 1e-12;
        }
        if (flat) {
            // Each triangle, read from its apex, gives the base edge that follows it round the
            // face; chaining them gives the face's corners in the same turning sense.
            std::map<int, int> next;
            for (std::size_t k = j; k < end; ++k) {
                const auto &c = mesh.triangles[k].corners;
                const int at = int(std::find(c.begin(), c.end(), apex) - c.begin());
                next[c[(at + 1) % 3]] = c[(at + 2) % 3];
            }
            SurfaceFace face;
            face.color = mesh.triangles[j].color;
            int v = next.begin()->first;
            do {
                face.corners.push_back(v);
                v = next[v];
            } while (v != face.corners.front() && face.corners.size() <= next.size());
            surface.faces.push_back(std::move(face));
        } else {
            for (std::size_t k = j; k < end; ++k) {
                const MeshTriangle &t = mesh.triangles[k];
                surface.faces.push_back({{t.corners.begin(), t.corners.end()}, t.color});
            }
        }
        j = end;
    }
    return surface;
}

NetSurface SolidNetSurface(int solidId, int pyramidPercent, double edgeMm)
{
    Viewer viewer;
    viewer.loadCatalogue();
    SceneSettings scene;
    scene.solidId = solidId;
    scene.pyramidPercent = pyramidPercent;
    SetUpScene(viewer, scene);
    return UnfoldableSurface(viewer.state(), edgeMm);
}
