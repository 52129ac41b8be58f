// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "constructions.h"

#include <array>
#include <cmath>

namespace GenCat::Constructions {

namespace {

enum class Permutations { All, Even, Odd };
enum class Signs { All, EvenMinus, EvenPlus, OddPlus };

double goldenRatio()
{
    return (1.0 + std::sqrt(5.0)) / 2.0;
}

bool signsAllowed(int minusMask, Signs rule)
{
    int minus = 0;
    for (int bit = 0; bit < 3; ++bit) {
        minus += (minusMask >> bit) & 1;
    }
    const int plus = 3 - minus;
    switch (rule) {
    case Signs::All:
        return true;
    case Signs::EvenMinus:
        return minus % 2 == 0;
    case Signs::EvenPlus:
        return plus % 2 == 0;
    case Signs::OddPlus:
        return plus % 2 == 1;
    }
    return false;
}

void addUnique(std::vector<Vec3> &points, Vec3 p)
{
    for (const Vec3 &q : points) {
        if (length(p - q) < 1e-12) {
            return;
        }
    }
    points.push_back(p);
}

// Adds every permutation of the chosen parity of base, with every admitted choice of signs;
// coordinates that are zero give each point once.
void addOrbit(std::vector<Vec3> &points, std::array<double, 3> base, Permutations perms,
              Signs signs)
{
    static constexpr std::array<std::array<int, 3>, 3> even{{{0, 1, 2}, {1, 2, 0}, {2, 0, 1}}};
    static constexpr std::array<std::array<int, 3>, 3> odd{{{1, 0, 2}, {0, 2, 1}, {2, 1, 0}}};
    std::vector<std::array<int, 3>> orders;
    if (perms != Permutations::Odd) {
        orders.insert(orders.end(), even.begin(), even.end());
    }
    if (perms != Permutations::Even) {
        orders.insert(orders.end(), odd.begin(), odd.end());
    }
    for (const auto &order : orders) {
        for (int mask = 0; mask < 8; ++mask) {
            if (!signsAllowed(mask, signs)) {
                continue;
            }
            std::array<double, 3> c{};
            for (int axis = 0; axis < 3; ++axis) {
                const double v = base[order[axis]];
                // Adding +0.0 turns a negated zero back into +0.
                c[axis] = ((mask >> axis) & 1 ? -v : v) + 0.0;
            }
            addUnique(points, {c[0], c[1], c[2]});
        }
    }
}

double newtonRoot(double start, double (*f)(double), double (*df)(double))
{
    double x = start;
    for (int i = 0; i < 100; ++i) {
        const double next = x - f(x) / df(x);
        if (next == x) {
            break;
        }
        x = next;
    }
    return x;
}

} // namespace

double tribonacciConstant()
{
    return newtonRoot(
        2.0, [](double t) { return ((t - 1.0) * t - 1.0) * t - 1.0; },
        [](double t) { return (3.0 * t - 2.0) * t - 1.0; });
}

double snubDodecahedronRoot()
{
    return newtonRoot(
        2.0, [](double x) { return (x * x - 2.0) * x - (1.0 + std::sqrt(5.0)) / 2.0; },
        [](double x) { return 3.0 * x * x - 2.0; });
}

std::vector<Vec3> octahedron()
{
    std::vector<Vec3> p;
    addOrbit(p, {std::sqrt(2.0), 0.0, 0.0}, Permutations::All, Signs::All);
    return p;
}

std::vector<Vec3> icosahedron()
{
    std::vector<Vec3> p;
    addOrbit(p, {0.0, 1.0, goldenRatio()}, Permutations::Even, Signs::All);
    return p;
}

std::vector<Vec3> dodecahedron()
{
    const double phi = goldenRatio();
    std::vector<Vec3> p;
    addOrbit(p, {1.0, 1.0, 1.0}, Permutations::All, Signs::All);
    addOrbit(p, {0.0, 1.0 / phi, phi}, Permutations::Even, Signs::All);
    return p;
}

std::vector<Vec3> cuboctahedron()
{
    std::vector<Vec3> p;
    addOrbit(p, {1.0, 1.0, 0.0}, Permutations::All, Signs::All);
    return p;
}

std::vector<Vec3> icosidodecahedron()
{
    const double phi = goldenRatio();
    std::vector<Vec3> p;
    addOrbit(p, {0.0, 0.0, phi}, Permutations::Even, Signs::All);
    addOrbit(p, {0.5, phi / 2.0, phi * phi / 2.0}, Permutations::Even, Signs::All);
    return p;
}

std::vector<Vec3> rhombicosidodecahedron()
{
    const double phi = goldenRatio();
    std::vector<Vec3> p;
    addOrbit(p, {1.0, 1.0, phi * phi * phi}, Permutations::Even, Signs::All);
    addOrbit(p, {phi * phi, phi, 2.0 * phi}, Permutations::Even, Signs::All);
    addOrbit(p, {2.0 + phi, 0.0, phi * phi}, Permutations::Even, Signs::All);
    return p;
}

std::vector<Vec3> rhombicuboctahedron()
{
    std::vector<Vec3> p;
    addOrbit(p, {1.0, 1.0, 1.0 + std::sqrt(2.0)}, Permutations::All, Signs::All);
    return p;
}

std::vector<Vec3> snubCube()
{
    const double t = tribonacciConstant();
    std::vector<Vec3> p;
    addOrbit(p, {1.0, 1.0 / t, t}, Permutations::Even, Signs::EvenPlus);
    addOrbit(p, {1.0, 1.0 / t, t}, Permutations::Odd, Signs::OddPlus);
    return p;
}

std::vector<Vec3> snubDodecahedron()
{
    const double phi = goldenRatio();
    const double xi = snubDodecahedronRoot();
    const double a = xi - 1.0 / xi;
    const double b = xi * phi + phi * phi + phi / xi;
    std::vector<Vec3> p;
    for (const std::array<double, 3> &base : {
             std::array<double, 3>{2.0 * a, 2.0, 2.0 * b},
             std::array<double, 3>{a + b / phi + phi, -a * phi + b + 1.0 / phi,
                                   a / phi + b * phi - 1.0},
             std::array<double, 3>{-a / phi + b * phi + 1.0, -a + b / phi - phi,
                                   a * phi + b - 1.0 / phi},
             std::array<double, 3>{-a / phi + b * phi - 1.0, a - b / phi - phi,
                                   a * phi + b + 1.0 / phi},
             std::array<double, 3>{a + b / phi - phi, a * phi - b + 1.0 / phi,
                                   a / phi + b * phi + 1.0},
         }) {
        addOrbit(p, base, Permutations::Even, Signs::EvenPlus);
    }
    return p;
}

std::vector<Vec3> truncatedIcosahedron()
{
    const double phi = goldenRatio();
    std::vector<Vec3> p;
    addOrbit(p, {0.0, 1.0, 3.0 * phi}, Permutations::Even, Signs::All);
    addOrbit(p, {1.0, 2.0 + phi, 2.0 * phi}, Permutations::Even, Signs::All);
    addOrbit(p, {phi, 2.0, phi * phi * phi}, Permutations::Even, Signs::All);
    return p;
}

std::vector<Vec3> truncatedIcosidodecahedron()
{
    const double phi = goldenRatio();
    std::vector<Vec3> p;
    addOrbit(p, {1.0 / phi, 1.0 / phi, 3.0 + phi}, Permutations::Even, Signs::All);
    addOrbit(p, {2.0 / phi, phi, 1.0 + 2.0 * phi}, Permutations::Even, Signs::All);
    addOrbit(p, {1.0 / phi, phi * phi, -1.0 + 3.0 * phi}, Permutations::Even, Signs::All);
    addOrbit(p, {2.0 * phi - 1.0, 2.0, 2.0 + phi}, Permutations::Even, Signs::All);
    addOrbit(p, {phi, 3.0, 2.0 * phi}, Permutations::Even, Signs::All);
    return p;
}

std::vector<Vec3> truncatedCuboctahedron()
{
    const double r2 = std::sqrt(2.0);
    std::vector<Vec3> p;
    addOrbit(p, {1.0, 1.0 + r2, 1.0 + 2.0 * r2}, Permutations::All, Signs::All);
    return p;
}

std::vector<Vec3> truncatedCube()
{
    std::vector<Vec3> p;
    addOrbit(p, {std::sqrt(2.0) - 1.0, 1.0, 1.0}, Permutations::All, Signs::All);
    return p;
}

std::vector<Vec3> truncatedOctahedron()
{
    std::vector<Vec3> p;
    addOrbit(p, {0.0, 1.0, 2.0}, Permutations::All, Signs::All);
    return p;
}

std::vector<Vec3> truncatedTetrahedron()
{
    std::vector<Vec3> p;
    addOrbit(p, {3.0, 1.0, 1.0}, Permutations::All, Signs::EvenMinus);
    return p;
}

std::vector<Vec3> truncatedDodecahedron()
{
    const double phi = goldenRatio();
    std::vector<Vec3> p;
    addOrbit(p, {0.0, 1.0 / phi, 2.0 + phi}, Permutations::Even, Signs::All);
    addOrbit(p, {1.0 / phi, phi, 2.0 * phi}, Permutations::Even, Signs::All);
    addOrbit(p, {phi, 2.0, phi + 1.0}, Permutations::Even, Signs::All);
    return p;
}

} // namespace GenCat::Constructions
