// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

// Checks that a vertex list and face texts describe a convex solid as the viewer expects one:
// counts, face make-up, size, centring, plane convex faces, a closed surface. Standard library
// only, so any test can feed it solids however it read them.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace SolidChecks {

using Point = std::array<double, 3>;
using Face = std::vector<int>;

struct Expected
{
    int vertexCount = 0;
    int faceCount = 0;
    std::map<int, int> faceSizes; // vertices per face -> number of faces
    double largest = 0.0;         // largest distance of a vertex from the origin
    double smallest = 0.0;
    // 0: the distances must round to the same four decimals as largest and smallest; otherwise
    // the largest deviation allowed from them.
    double tolerance = 0.0;
};

inline Point difference(const Point &a, const Point &b)
{
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
inline Point sum(const Point &a, const Point &b)
{
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
inline Point scaled(const Point &a, double s)
{
    return {a[0] * s, a[1] * s, a[2] * s};
}
inline double dot(const Point &a, const Point &b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
inline Point cross(const Point &a, const Point &b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline double norm(const Point &a)
{
    return std::sqrt(dot(a, a));
}

inline std::string format(const char *pattern, double a, double b = 0.0)
{
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Face texts name vertex i by the byte 48 + i.
inline std::vector<Face> faceIndices(const std::vector<std::string> &texts)
{
    std::vector<Face> faces;
    for (const std::string &text : texts) {
        Face face;
        for (char c : text) {
            face.push_back(static_cast<unsigned char>(c) - 48);
        }
        faces.push_back(face);
    }
    return faces;
}

// Adapts any list of byte strings (QByteArrayList, std::vector<std::string>, ...).
template <class List> std::vector<std::string> toStdStrings(const List &list)
{
    std::vector<std::string> out;
    for (const auto &item : list) {
        out.emplace_back(item.begin(), item.end());
    }
    return out;
}

inline Point centroid(const std::vector<Point> &vertices, const Face &face)
{
    Point c{0.0, 0.0, 0.0};
    for (int v : face) {
        c = sum(c, vertices[v]);
    }
    return scaled(c, 1.0 / static_cast<double>(face.size()));
}

// Newell's normal, unit length, turned away from the origin; the least-squares plane normal for a
// face that is planar to rounding.
inline Point outwardNormal(const std::vector<Point> &vertices, const Face &face)
{
    Point n{0.0, 0.0, 0.0};
    for (std::size_t i = 0; i < face.size(); ++i) {
        const Point &a = vertices[face[i]];
        const Point &b = vertices[face[(i + 1) % face.size()]];
        n = sum(n, cross(a, b));
    }
    const double len = norm(n);
    if (len == 0.0) {
        return n;
    }
    n = scaled(n, 1.0 / len);
    return dot(n, centroid(vertices, face)) < 0.0 ? scaled(n, -1.0) : n;
}

// Undirected edge -> indices of the faces that contain it.
inline std::map<std::pair<int, int>, std::vector<int>> edgeFaces(const std::vector<Face> &faces)
{
    std::map<std::pair<int, int>, std::vector<int>> edges;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face &face = faces[f];
        for (std::size_t i = 0; i < face.size(); ++i) {
            edges[std::minmax(face[i], face[(i + 1) % face.size()])].push_back(static_cast<int>(f));
        }
    }
    return edges;
}

inline double largestDistance(const std::vector<Point> &vertices)
{
    double d = 0.0;
    for (const Point &p : vertices) {
        d = std::max(d, norm(p));
    }
    return d;
}

inline double smallestDistance(const std::vector<Point> &vertices)
{
    double d = largestDistance(vertices);
    for (const Point &p : vertices) {
        d = std::min(d, norm(p));
    }
    return d;
}

// Every face names 3 or more distinct vertices of this solid.
inline std::vector<std::string> checkIndices(int vertexCount, const std::vector<Face> &faces)
{
    std::vector<std::string> errors;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face &face = faces[f];
        const std::string tag = "face " + std::to_string(f) + ": ";
        if (face.size() < 3) {
            errors.push_back(tag + "fewer than 3 vertices");
        }
        for (int v : face) {
            if (v < 0 || v >= vertexCount) {
                errors.push_back(tag + "vertex index " + std::to_string(v) + " out of range");
            }
        }
        if (std::set<int>(face.begin(), face.end()).size() != face.size()) {
            errors.push_back(tag + "repeats a vertex");
        }
    }
    return errors;
}

inline std::vector<std::string> checkCounts(const std::vector<Point> &vertices,
                                            const std::vector<Face> &faces, const Expected &e)
{
    std::vector<std::string> errors;
    if (static_cast<int>(vertices.size()) != e.vertexCount) {
        errors.push_back("vertex count " + std::to_string(vertices.size()) + ", expected " +
                         std::to_string(e.vertexCount));
    }
    if (static_cast<int>(faces.size()) != e.faceCount) {
        errors.push_back("face count " + std::to_string(faces.size()) + ", expected " +
                         std::to_string(e.faceCount));
    }
    std::map<int, int> sizes;
    for (const Face &face : faces) {
        ++sizes[static_cast<int>(face.size())];
    }
    if (sizes != e.faceSizes) {
        std::string got;
        for (const auto &[size, count] : sizes) {
            got += " " + std::to_string(count) + "x" + std::to_string(size);
        }
        errors.push_back("face make-up" + got + " differs from the expected one");
    }
    return errors;
}

inline std::vector<std::string> checkDistances(const std::vector<Point> &vertices,
                                               const Expected &e)
{
    std::vector<std::string> errors;
    auto matches = [&](double got, double want) {
        return e.tolerance > 0.0 ? std::abs(got - want) <= e.tolerance
                                 : std::round(got * 1e4) == std::round(want * 1e4);
    };
    const double largest = largestDistance(vertices);
    const double smallest = smallestDistance(vertices);
    if (!matches(largest, e.largest)) {
        errors.push_back(format("largest distance %.7f, expected %.5f", largest, e.largest));
    }
    if (!matches(smallest, e.smallest)) {
        errors.push_back(format("smallest distance %.7f, expected %.5f", smallest, e.smallest));
    }
    return errors;
}

// The mean of the vertices is the origin, and the origin lies strictly inside every face plane.
inline std::vector<std::string> checkCentring(const std::vector<Point> &vertices,
                                              const std::vector<Face> &faces)
{
    std::vector<std::string> errors;
    Point mean{0.0, 0.0, 0.0};
    for (const Point &p : vertices) {
        mean = sum(mean, p);
    }
    mean = scaled(mean, 1.0 / static_cast<double>(vertices.size()));
    if (norm(mean) > 1e-6) {
        errors.push_back(format("vertex mean lies %.3g from the origin", norm(mean)));
    }
    const double eps = 1e-9 * largestDistance(vertices);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Point n = outwardNormal(vertices, faces[f]);
        if (dot(n, centroid(vertices, faces[f])) <= eps) {
            errors.push_back("face " + std::to_string(f) +
                             ": origin not strictly inside its plane");
        }
    }
    return errors;
}

inline std::vector<std::string> checkPlanarity(const std::vector<Point> &vertices,
                                               const std::vector<Face> &faces)
{
    std::vector<std::string> errors;
    const double size = largestDistance(vertices);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Point c = centroid(vertices, faces[f]);
        const Point n = outwardNormal(vertices, faces[f]);
        double worst = 0.0;
        for (int v : faces[f]) {
            worst = std::max(worst, std::abs(dot(difference(vertices[v], c), n)));
        }
        if (worst > 1e-9 * size) {
            errors.push_back("face " + std::to_string(f) +
                             format(": a vertex lies %.3g off the face plane", worst));
        }
    }
    return errors;
}

// Each face turns the same way at every vertex, strictly, and once round in all: a convex
// polygon listed in order round its boundary, in either direction.
inline std::vector<std::string> checkFaceConvexity(const std::vector<Point> &vertices,
                                                   const std::vector<Face> &faces)
{
    constexpr double pi = 3.14159265358979323846;
    std::vector<std::string> errors;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Face &face = faces[f];
        const std::size_t n = face.size();
        Point normal{0.0, 0.0, 0.0};
        for (std::size_t i = 0; i < n; ++i) {
            normal = sum(normal, cross(vertices[face[i]], vertices[face[(i + 1) % n]]));
        }
        if (norm(normal) == 0.0) {
            errors.push_back("face " + std::to_string(f) + ": no area, not a convex polygon");
            continue;
        }
        normal = scaled(normal, 1.0 / norm(normal));
        double turning = 0.0;
        bool strict = true;
        for (std::size_t i = 0; i < n; ++i) {
            const Point e1 = difference(vertices[face[(i + 1) % n]], vertices[face[i]]);
            const Point e2 = difference(vertices[face[(i + 2) % n]], vertices[face[(i + 1) % n]]);
            const double turn = dot(cross(e1, e2), normal);
            strict = strict && turn > 1e-9 * norm(e1) * norm(e2);
            turning += std::atan2(turn, dot(e1, e2));
        }
        if (!strict || std::abs(turning - 2.0 * pi) > 1e-6) {
            errors.push_back("face " + std::to_string(f) +
                             ": not a convex polygon in boundary order");
        }
    }
    return errors;
}

// Every vertex off a face lies strictly on the inner side of its plane, so the solid is convex
// and no two faces share a plane.
inline std::vector<std::string> checkSolidConvexity(const std::vector<Point> &vertices,
                                                    const std::vector<Face> &faces)
{
    std::vector<std::string> errors;
    const double eps = 1e-9 * largestDistance(vertices);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const Point c = centroid(vertices, faces[f]);
        const Point n = outwardNormal(vertices, faces[f]);
        for (std::size_t v = 0; v < vertices.size(); ++v) {
            const bool onFace =
                std::find(faces[f].begin(), faces[f].end(), static_cast<int>(v)) != faces[f].end();
            if (!onFace && dot(difference(vertices[v], c), n) >= -eps) {
                errors.push_back("vertex " + std::to_string(v) +
                                 " not strictly inside the plane of face " + std::to_string(f));
            }
        }
    }
    return errors;
}

// Every edge belongs to exactly two faces and every vertex to a face.
inline std::vector<std::string> checkSurface(int vertexCount, const std::vector<Face> &faces)
{
    std::vector<std::string> errors;
    std::set<int> used;
    for (const auto &[edge, owners] : edgeFaces(faces)) {
        used.insert(edge.first);
        used.insert(edge.second);
        if (owners.size() != 2) {
            errors.push_back("edge " + std::to_string(edge.first) + "-" +
                             std::to_string(edge.second) + " in " + std::to_string(owners.size()) +
                             " faces");
        }
    }
    for (int v = 0; v < vertexCount; ++v) {
        if (used.count(v) == 0) {
            errors.push_back("vertex " + std::to_string(v) + " in no face");
        }
    }
    return errors;
}

inline std::vector<std::string> checkSolid(const std::vector<Point> &vertices,
                                           const std::vector<std::string> &faceTexts,
                                           const Expected &expected)
{
    const std::vector<Face> faces = faceIndices(faceTexts);
    std::vector<std::string> errors = checkIndices(static_cast<int>(vertices.size()), faces);
    const bool indicesValid = errors.empty();
    auto append = [&errors](const std::vector<std::string> &more) {
        errors.insert(errors.end(), more.begin(), more.end());
    };
    append(checkCounts(vertices, faces, expected));
    if (!indicesValid || vertices.empty()) {
        return errors; // the geometry checks need valid faces
    }
    append(checkDistances(vertices, expected));
    append(checkCentring(vertices, faces));
    append(checkPlanarity(vertices, faces));
    append(checkFaceConvexity(vertices, faces));
    append(checkSolidConvexity(vertices, faces));
    append(checkSurface(static_cast<int>(vertices.size()), faces));
    return errors;
}

} // namespace SolidChecks
