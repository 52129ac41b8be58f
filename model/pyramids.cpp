// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "model/pyramids.h"

#include "model/rebuildhost.h"

#include <algorithm>

double PyramidFactor(int percent)
{
    return std::max(percent, LowestPyramidPercent) / 100.0;
}

void RaisePyramids(PolyState &state, int percent, RebuildHost &host)
{
    const int faces = state.FaceCount;
    const long double k = PyramidFactor(percent);
    state.BaseVertexCount = state.VertexCount;
    state.BuildFactor = static_cast<double>(k);

    for (int i = 0; i < faces; ++i) {
        const FaceText &face = state.Faces[i];
        const Vec3 &c = state.FaceInfo[i].Center;
        Vec3 &apex = state.Vertices[state.VertexCount];
        apex.x = static_cast<double>(c.x * k + c.x);
        apex.y = static_cast<double>(c.y * k + c.y);
        apex.z = static_cast<double>(c.z * k + c.z);
        const auto apexChar = static_cast<unsigned char>(48 + state.VertexCount);
        const int n = face.size();
        for (int e = 0; e < n; ++e) {
            state.Faces[state.FaceCount].setTriangle(face.at(e), face.at((e + 1) % n), apexChar);
            ++state.FaceCount;
        }
        ++state.VertexCount;
    }

    std::copy(state.Faces.begin() + faces, state.Faces.begin() + state.FaceCount,
              state.Faces.begin());
    state.FaceCount -= faces;

    host.publishFaceCount(state.FaceCount);

    for (int j = 0; j < state.FaceCount; ++j) {
        const FaceText &t = state.Faces[j];
        Vec3 sum;
        for (int k3 = 0; k3 < 3; ++k3) {
            const Vec3 &v = state.Vertices[t.vertex(k3)];
            sum.x += v.x;
            sum.y += v.y;
            sum.z += v.z;
        }
        state.FaceInfo[j].Center = {sum.x / 3, sum.y / 3, sum.z / 3};
        state.FaceInfo[j].Color = j % PaletteSize + 1;
    }
}

bool ChangePyramidHeight(PolyState &state, int percent)
{
    if (state.Loading)
        return false;
    const long double k = PyramidFactor(percent);
    const long double scale = (1.0L + k);
    const long double built = 1.0L + static_cast<long double>(state.BuildFactor);
    for (int i = state.BaseVertexCount; i < state.VertexCount; ++i) {
        Vec3 &v = state.Vertices[i];
        v.x = static_cast<double>(scale * v.x / built);
        v.y = static_cast<double>(scale * v.y / built);
        v.z = static_cast<double>(scale * v.z / built);
    }
    state.BuildFactor = static_cast<double>(k);
    return true;
}
