// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/depthorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

namespace {

// The selection itself, about n * n / 2 comparisons. Equal depths never replace the candidate,
// and neither does a NaN.
void selectByScanning(const double *depthIn, int n, int *order)
{
    std::array<double, PaintCapacity> depth;
    std::array<int, PaintCapacity> face;
    std::copy(depthIn, depthIn + n, depth.begin());
    std::iota(face.begin(), face.begin() + n, 0);
    for (int e = 0; e < n; ++e) {
        int best = e;
        for (int j = e + 1; j < n; ++j) {
            if (depth[j] > depth[best])
                best = j;
        }
        order[e] = face[best];
        depth[best] = depth[e];
        face[best] = face[e];
    }
}

} // namespace

// A frame of the largest solid spent a tenth of its time scanning. The same order comes from one
// sort by depth: the deepest unpainted depth is the next in sorted order, and only among equal
// depths do the working positions (which the selection's moves keep changing) decide.
void DepthOrder(const double *depth, int n, int *order)
{
    n = std::clamp(n, 0, PaintCapacity);
    if (std::any_of(depth, depth + n, [](double d) { return std::isnan(d); })) {
        selectByScanning(depth, n, order);
        return;
    }
    std::array<int, PaintCapacity> byDepth;
    std::array<int, PaintCapacity> position; // working position of each face
    std::array<int, PaintCapacity> faceAt;   // face at each working position
    std::array<bool, PaintCapacity> painted{};
    std::iota(byDepth.begin(), byDepth.begin() + n, 0);
    std::sort(byDepth.begin(), byDepth.begin() + n,
              [depth](int a, int b) { return depth[a] > depth[b]; });
    std::iota(position.begin(), position.begin() + n, 0);
    std::iota(faceAt.begin(), faceAt.begin() + n, 0);

    int next = 0;
    for (int e = 0; e < n; ++e) {
        while (painted[byDepth[next]])
            ++next;
        const double deepest = depth[byDepth[next]];
        int best = byDepth[next];
        for (int g = next + 1; g < n && depth[byDepth[g]] == deepest; ++g) {
            const int candidate = byDepth[g];
            if (!painted[candidate] && position[candidate] < position[best])
                best = candidate;
        }
        const int moved = faceAt[e];
        faceAt[position[best]] = moved;
        position[moved] = position[best];
        painted[best] = true;
        order[e] = best;
    }
}
