// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"

#include <cmath>

// The few vector sums the net's geometry needs, kept in one place for its sources.
namespace NetVectors {

inline Vec3 minus(const Vec3 &a, const Vec3 &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

inline Vec3 cross(const Vec3 &a, const Vec3 &b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double dot(const Vec3 &a, const Vec3 &b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

inline double length(const Vec3 &a)
{
    return std::sqrt(dot(a, a));
}

inline Vec3 unit(const Vec3 &a)
{
    const double l = length(a);
    return {a.x / l, a.y / l, a.z / l};
}

} // namespace NetVectors
