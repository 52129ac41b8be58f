// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/flattree.h"

#include "net/convex.h"

#include <QLineF>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numeric>

namespace {

constexpr double Touch = -1e-9;
// A pair of faces that overlap weighs as much as this many millimetres past the room.
constexpr double OverlapWeight = 200.0;
// The swaps' heat, in millimetres past the room, from the first swap to the last.
constexpr double StartHeat = 20.0, EndHeat = 0.2;
// How many trees that fit are offered at most.
constexpr int MaxAsked = 8;

// splitmix64: the same numbers on every machine.
class Draws
{
public:
    explicit Draws(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    double unit() { return double(next() >> 11) / double(1ULL << 53); }

private:
    std::uint64_t m_state;
};

struct Edge
{
    FaceSide a, b;
};

class TreeSearch
{
public:
    TreeSearch(const NetSurface &s, const SurfaceEdges &e, double width, double height,
               double spare)
        : m_e(e), m_width(width - 2 * spare), m_height(height - 2 * spare)
    {
        const int n = int(s.faces.size());
        for (int f = 0; f < n; ++f) {
            m_local.push_back(FlatFace(s, f));
            for (int i = 0; i < int(e.neighbour[f].size()); ++i) {
                const FaceSide o = e.neighbour[f][i];
                if (o.face > f)
                    m_edges.push_back({{f, i}, o});
            }
        }
        m_edgeAt.resize(n);
        for (int f = 0; f < n; ++f)
            m_edgeAt[f].assign(e.neighbour[f].size(), -1);
        for (int k = 0; k < int(m_edges.size()); ++k) {
            m_edgeAt[m_edges[k].a.face][m_edges[k].a.side] = k;
            m_edgeAt[m_edges[k].b.face][m_edges[k].b.side] = k;
        }
        m_layout.placed.resize(n);
        m_tried.placed.resize(n);
    }

    std::vector<int> run(unsigned draw, int steps,
                         const std::function<bool(const std::vector<int> &)> &fits,
                         const std::function<bool()> &stop)
    {
        Draws draws(0x6b616e746f7261ULL ^ draw);
        const int n = int(m_local.size());
        // A random tree: the edges in a random order, each taken where it joins two parts.
        std::vector<int> order(m_edges.size());
        std::iota(order.begin(), order.end(), 0);
        for (int k = int(order.size()) - 1; k > 0; --k)
            std::swap(order[k], order[draws.below(k + 1)]);
        std::vector<int> part(n);
        std::iota(part.begin(), part.end(), 0);
        const auto root = [&](int f) {
            while (part[f] != f)
                f = part[f] = part[part[f]];
            return f;
        };
        m_inTree.assign(m_edges.size(), 0);
        for (int k : order) {
            const int a = root(m_edges[k].a.face), b = root(m_edges[k].b.face);
            if (a != b) {
                part[a] = b;
                m_inTree[k] = 1;
            }
        }
        double cost = evaluate();
        int asked = 0;
        bool changed = true;
        for (int step = 0; step < steps; ++step) {
            if (step % 256 == 0 && stop && stop())
                return {};
            // A tree that fits, its tabs not yet placed: where they take too much room, the
            // search goes on among the trees that fit.
            if (cost <= 0 && changed) {
                if (fits(m_layout.parentSide))
                    return m_layout.parentSide;
                if (++asked == MaxAsked)
                    return {};
                changed = false;
            }
            const double heat = StartHeat * std::pow(EndHeat / StartHeat, double(step) / steps);
            const int out = pickOut(draws);
            const int in = pickIn(out, draws);
            if (in < 0)
                continue;
            m_inTree[out] = 0;
            m_inTree[in] = 1;
            std::swap(m_layout, m_tried);
            const double now = evaluate();
            if (now <= cost || draws.unit() < std::exp((cost - now) / heat)) {
                cost = now;
                changed = true;
            } else {
                m_inTree[in] = 0;
                m_inTree[out] = 1;
                std::swap(m_layout, m_tried);
            }
        }
        return {};
    }

private:
    // A tree edge to take out: mostly one on the path between two faces that overlap.
    int pickOut(Draws &draws) const
    {
        if (!m_layout.clashes.empty() && draws.unit() < 0.7) {
            const auto [x, y] = m_layout.clashes[draws.below(int(m_layout.clashes.size()))];
            std::vector<int> path;
            int a = x, b = y;
            while (a != b) {
                int &deeper = m_layout.depth[a] >= m_layout.depth[b] ? a : b;
                path.push_back(m_edgeAt[deeper][m_layout.parentSide[deeper]]);
                deeper = m_e.neighbour[deeper][m_layout.parentSide[deeper]].face;
            }
            if (!path.empty())
                return path[draws.below(int(path.size()))];
        }
        std::vector<int> tree;
        for (int k = 0; k < int(m_edges.size()); ++k) {
            if (m_inTree[k])
                tree.push_back(k);
        }
        return tree[draws.below(int(tree.size()))];
    }

    // An edge that joins again the two parts the tree falls into without edge out.
    int pickIn(int out, Draws &draws) const
    {
        // The part below the edge: the face farther from the first and all under it.
        const Edge &e = m_edges[out];
        const int child = m_layout.depth[e.a.face] > m_layout.depth[e.b.face] ? e.a.face : e.b.face;
        std::vector<char> below(m_local.size(), 0);
        for (int f : m_layout.order) {
            if (f == child)
                below[f] = 1;
            else if (m_layout.parentSide[f] >= 0)
                below[f] = below[m_e.neighbour[f][m_layout.parentSide[f]].face];
        }
        std::vector<int> across;
        for (int k = 0; k < int(m_edges.size()); ++k) {
            if (k != out && !m_inTree[k] && below[m_edges[k].a.face] != below[m_edges[k].b.face])
                across.push_back(k);
        }
        return across.empty() ? -1 : across[draws.below(int(across.size()))];
    }

    // Lays the tree flat from face 0: the pairs that overlap or lie flush, weighed, and how far
    // the faces' box at its best turn reaches past the room.
    double evaluate()
    {
        const int n = int(m_local.size());
        Layout &l = m_layout;
        l.parentSide.assign(n, -1);
        l.depth.assign(n, 0);
        l.order.assign(1, 0);
        std::vector<char> seen(n, 0);
        l.placed[0] = m_local[0];
        seen[0] = 1;
        for (std::size_t q = 0; q < l.order.size(); ++q) {
            const int f = l.order[q];
            for (int i = 0; i < int(m_e.neighbour[f].size()); ++i) {
                const FaceSide o = m_e.neighbour[f][i];
                if (seen[o.face] || !m_inTree[m_edgeAt[f][i]])
                    continue;
                seen[o.face] = 1;
                l.parentSide[o.face] = o.side;
                l.depth[o.face] = l.depth[f] + 1;
                l.placed[o.face] = PlaceAgainst(m_local[o.face], o.side, l.placed[f], i);
                l.order.push_back(o.face);
            }
        }
        std::vector<QRectF> boxes(n);
        for (int f = 0; f < n; ++f)
            boxes[f] = l.placed[f].boundingRect().adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        l.clashes.clear();
        for (int a = 0; a < n; ++a) {
            for (int b = a + 1; b < n; ++b) {
                if (boxes[a].intersects(boxes[b]) &&
                    (ConvexOverlap(l.placed[a], l.placed[b], Touch) || flush(a, b)))
                    l.clashes.emplace_back(a, b);
            }
        }
        return OverlapWeight * double(l.clashes.size()) + pastRoom();
    }

    // Whether a side of a lies along a side of b without the two meeting there on the solid.
    bool flush(int a, int b) const
    {
        const QPolygonF &p = m_layout.placed[a], &o = m_layout.placed[b];
        for (int k = 0; k < int(p.size()); ++k) {
            const FaceSide nb = m_e.neighbour[a][k];
            for (int m = 0; m < int(o.size()); ++m) {
                if (!(nb.face == b && nb.side == m) && SidesFlush(p, k, o, m))
                    return true;
            }
        }
        return false;
    }

    // The least, over the turns, by which the faces' box exceeds the room.
    double pastRoom() const
    {
        Extents extents;
        for (const QPolygonF &p : m_layout.placed)
            extents.add(p);
        return extents.beyond(m_width, m_height);
    }

    const SurfaceEdges &m_e;
    double m_width, m_height; // the room less what is kept spare
    std::vector<QPolygonF> m_local;
    std::vector<Edge> m_edges;
    std::vector<std::vector<int>> m_edgeAt; // [face][side]
    std::vector<char> m_inTree;             // [edge]
    // The tree laid flat: each face's parent side, depth and place, the faces in the order
    // laid, and the pairs that overlap or lie flush.
    struct Layout
    {
        std::vector<int> parentSide, depth, order;
        std::vector<QPolygonF> placed;
        std::vector<std::pair<int, int>> clashes;
    } m_layout, m_tried; // the tree's and, while a swap is weighed, the one before it
};

} // namespace

std::vector<int> FlatTree(const NetSurface &surface, const SurfaceEdges &edges, double width,
                          double height, double spare, unsigned draw, int steps,
                          const std::function<bool(const std::vector<int> &)> &fits,
                          const std::function<bool()> &stop)
{
    if (surface.faces.empty())
        return {};
    return TreeSearch(surface, edges, width, height, spare).run(draw, steps, fits, stop);
}
