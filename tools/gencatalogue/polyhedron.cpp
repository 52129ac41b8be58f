// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "polyhedron.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <stdexcept>
#include <string>

namespace GenCat {

namespace {

// Face planes of the offered solids are separated by far more than this; rounding noise of the
// constructions stays far below it.
constexpr double planeTolerance = 1e-9;
constexpr double layerTolerance = 1e-9;

double sizeOf(const std::vector<Vec3> &points)
{
    double r = 0.0;
    for (const Vec3 &p : points) {
        r = std::max(r, length(p));
    }
    return r;
}

// Sorts indices into bands of equal key, each band by azimuth about the z axis.
std::vector<int> bandOrder(const std::vector<Vec3> &directions, const std::vector<double> &keys)
{
    std::vector<int> byKey(directions.size());
    std::iota(byKey.begin(), byKey.end(), 0);
    std::stable_sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    std::vector<int> band(directions.size(), 0);
    for (std::size_t i = 1; i < byKey.size(); ++i) {
        const bool sameBand = keys[byKey[i]] - keys[byKey[i - 1]] < layerTolerance;
        band[byKey[i]] = band[byKey[i - 1]] + (sameBand ? 0 : 1);
    }
    auto azimuth = [&](int i) {
        // +0.0 keeps points on the negative x axis at +pi rather than splitting them by the sign
        // of a zero.
        return std::atan2(directions[i].y + 0.0, directions[i].x + 0.0);
    };
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        if (band[a] != band[b]) {
            return band[a] < band[b];
        }
        const double aa = azimuth(a);
        const double ab = azimuth(b);
        if (aa != ab) {
            return aa < ab;
        }
        return length(directions[a]) < length(directions[b]);
    });
    return byKey;
}

// Sorts the points of one plane counter-clockwise about the outward normal.
void orderAround(std::vector<int> &ring, const std::vector<Vec3> &points, Vec3 centre, Vec3 normal)
{
    const Vec3 u = points[ring.front()] - centre;
    const Vec3 w = cross(normal, u);
    std::vector<std::pair<double, int>> byAngle;
    for (int i : ring) {
        const Vec3 d = points[i] - centre;
        byAngle.emplace_back(std::atan2(dot(d, w), dot(d, u)), i);
    }
    std::sort(byAngle.begin(), byAngle.end());
    for (std::size_t k = 0; k < ring.size(); ++k) {
        ring[k] = byAngle[k].second;
    }
}

} // namespace

Polyhedron convexHull(const std::vector<Vec3> &points)
{
    const int n = static_cast<int>(points.size());
    const double tolerance = planeTolerance * sizeOf(points);
    std::set<std::vector<int>> seen;
    Polyhedron solid;
    solid.vertices = points;
    for (int i = 0; i < n; ++i) {
        for (int j = i + 1; j < n; ++j) {
            for (int k = j + 1; k < n; ++k) {
                Vec3 normal = cross(points[j] - points[i], points[k] - points[i]);
                const double len = length(normal);
                if (len < tolerance) {
                    continue;
                }
                normal = normal * (1.0 / len);
                double offset = dot(normal, points[i]);
                if (std::abs(offset) < tolerance) {
                    continue; // a plane through the centre bounds nothing
                }
                if (offset < 0.0) {
                    normal = normal * -1.0;
                    offset = -offset;
                }
                std::vector<int> onPlane;
                bool supporting = true;
                for (int m = 0; m < n && supporting; ++m) {
                    const double h = dot(normal, points[m]) - offset;
                    supporting = h <= tolerance;
                    if (std::abs(h) <= tolerance) {
                        onPlane.push_back(m);
                    }
                }
                if (!supporting || !seen.insert(onPlane).second) {
                    continue;
                }
                Vec3 centre;
                for (int m : onPlane) {
                    centre = centre + points[m];
                }
                centre = centre * (1.0 / static_cast<double>(onPlane.size()));
                orderAround(onPlane, points, centre, normal);
                solid.faces.push_back(onPlane);
            }
        }
    }
    std::vector<bool> used(points.size(), false);
    for (const auto &face : solid.faces) {
        for (int v : face) {
            used[v] = true;
        }
    }
    if (std::find(used.begin(), used.end(), false) != used.end()) {
        throw std::runtime_error("hull: a point lies inside the hull or duplicates another");
    }
    return solid;
}

Polyhedron polarDual(const Polyhedron &solid)
{
    Polyhedron dual;
    for (const auto &face : solid.faces) {
        const Vec3 c = faceCentroid(solid, face);
        dual.vertices.push_back(c * (1.0 / dot(c, c)));
    }
    for (std::size_t v = 0; v < solid.vertices.size(); ++v) {
        std::vector<int> ring;
        Vec3 centre;
        for (std::size_t f = 0; f < solid.faces.size(); ++f) {
            const auto &face = solid.faces[f];
            if (std::find(face.begin(), face.end(), static_cast<int>(v)) != face.end()) {
                ring.push_back(static_cast<int>(f));
                centre = centre + dual.vertices[f];
            }
        }
        if (ring.size() < 3) {
            throw std::runtime_error("dual: vertex " + std::to_string(v) +
                                     " in fewer than 3 faces");
        }
        centre = centre * (1.0 / static_cast<double>(ring.size()));
        const Vec3 axis = solid.vertices[v];
        orderAround(ring, dual.vertices, centre, axis * (1.0 / length(axis)));
        dual.faces.push_back(ring);
    }
    return dual;
}

void scaleSolid(Polyhedron &solid, double factor)
{
    for (Vec3 &p : solid.vertices) {
        p = p * factor;
    }
}

void snapTinyCoordinates(Polyhedron &solid)
{
    const double tiny = 1e-12 * sizeOf(solid.vertices);
    for (Vec3 &p : solid.vertices) {
        for (double *c : {&p.x, &p.y, &p.z}) {
            if (std::abs(*c) < tiny) {
                *c = 0.0;
            }
        }
    }
}

void renumberVertices(Polyhedron &solid)
{
    std::vector<double> keys;
    for (const Vec3 &p : solid.vertices) {
        keys.push_back(p.z);
    }
    const std::vector<int> order = bandOrder(solid.vertices, keys);
    std::vector<int> newIndex(order.size());
    std::vector<Vec3> vertices;
    for (std::size_t k = 0; k < order.size(); ++k) {
        newIndex[order[k]] = static_cast<int>(k);
        vertices.push_back(solid.vertices[order[k]]);
    }
    solid.vertices = vertices;
    for (auto &face : solid.faces) {
        for (int &v : face) {
            v = newIndex[v];
        }
    }
}

void sortFaces(Polyhedron &solid)
{
    std::vector<Vec3> centres;
    std::vector<double> keys;
    for (const auto &face : solid.faces) {
        const Vec3 c = faceCentroid(solid, face);
        centres.push_back(c);
        keys.push_back(c.z / length(c));
    }
    std::vector<std::vector<int>> faces;
    for (int f : bandOrder(centres, keys)) {
        faces.push_back(solid.faces[f]);
    }
    solid.faces = faces;
}

double largestDistance(const Polyhedron &solid)
{
    double d = 0.0;
    for (const Vec3 &p : solid.vertices) {
        d = std::max(d, length(p));
    }
    return d;
}

double smallestDistance(const Polyhedron &solid)
{
    double d = largestDistance(solid);
    for (const Vec3 &p : solid.vertices) {
        d = std::min(d, length(p));
    }
    return d;
}

double midradius(const Polyhedron &solid)
{
    const auto &face = solid.faces.front();
    return length((solid.vertices[face[0]] + solid.vertices[face[1]]) * 0.5);
}

Vec3 faceCentroid(const Polyhedron &solid, const std::vector<int> &face)
{
    Vec3 c;
    for (int v : face) {
        c = c + solid.vertices[v];
    }
    return c * (1.0 / static_cast<double>(face.size()));
}

} // namespace GenCat
