// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/unfolding.h"

#include "common/error.h"
#include "net/convex.h"
#include "net/vectors.h"

#include <QLineF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <queue>

namespace {

constexpr double Touch = -1e-9; // overlap depth taken as touching
constexpr int FitAngles = 12;   // turns of 15 degrees over half a circle

using NetVectors::cross;
using NetVectors::dot;
using NetVectors::minus;
using NetVectors::unit;

// Newell's normal, outwards for corners counter-clockwise from outside.
Vec3 normalOf(const NetSurface &s, const SurfaceFace &f)
{
    Vec3 n;
    const std::size_t k = f.corners.size();
    for (std::size_t i = 0; i < k; ++i) {
        const Vec3 &a = s.vertices[f.corners[i]];
        const Vec3 &b = s.vertices[f.corners[(i + 1) % k]];
        n.x += (a.y - b.y) * (a.z + b.z);
        n.y += (a.z - b.z) * (a.x + b.x);
        n.z += (a.x - b.x) * (a.y + b.y);
    }
    return unit(n);
}

// The face flat on the page, seen from outside, its first corner at the origin.
QPolygonF flatten(const NetSurface &s, const SurfaceFace &f)
{
    const Vec3 n = normalOf(s, f);
    const Vec3 &o = s.vertices[f.corners[0]];
    const Vec3 u = unit(minus(s.vertices[f.corners[1]], o));
    const Vec3 v = cross(n, u);
    QPolygonF p;
    for (int c : f.corners) {
        const Vec3 d = minus(s.vertices[c], o);
        // y runs down the page, so the outside's counter-clockwise stays counter-clockwise.
        p.append(QPointF(dot(d, u), -dot(d, v)));
    }
    return p;
}

QPointF centroid(const QPolygonF &p)
{
    QPointF c;
    for (const QPointF &v : p)
        c += v;
    return c / double(p.size());
}

// Extents of a piece along the fit angles, kept as faces are added.
struct Extents
{
    std::array<double, FitAngles> uMin, uMax, vMin, vMax;
    Extents()
    {
        uMin.fill(1e300);
        vMin.fill(1e300);
        uMax.fill(-1e300);
        vMax.fill(-1e300);
    }
    void add(const QPolygonF &p)
    {
        for (int a = 0; a < FitAngles; ++a) {
            const double t = a * M_PI / FitAngles;
            const double c = std::cos(t), s = std::sin(t);
            for (const QPointF &q : p) {
                const double u = q.x() * c + q.y() * s;
                const double v = -q.x() * s + q.y() * c;
                uMin[a] = std::min(uMin[a], u);
                uMax[a] = std::max(uMax[a], u);
                vMin[a] = std::min(vMin[a], v);
                vMax[a] = std::max(vMax[a], v);
            }
        }
    }
    bool fits(double width, double height) const
    {
        for (int a = 0; a < FitAngles; ++a) {
            const double w = uMax[a] - uMin[a] + 2 * TabHeight;
            const double h = vMax[a] - vMin[a] + 2 * TabHeight;
            if ((w <= width && h <= height) || (h <= width && w <= height))
                return true;
        }
        return false;
    }
};

// The outline of face g placed against side i of the placed outline pf, g's side j being that
// edge run the other way.
QPolygonF placeAgainst(const QPolygonF &local, int j, const QPolygonF &pf, int i)
{
    const qsizetype ng = local.size();
    const qsizetype nf = pf.size();
    const QPointF P0 = pf[(i + 1) % nf]; // where g's corner j goes
    const QPointF P1 = pf[i];            // and corner j + 1
    const QPointF l0 = local[j];
    const QPointF l1 = local[(j + 1) % ng];
    const double turn =
        std::atan2(P1.y() - P0.y(), P1.x() - P0.x()) - std::atan2(l1.y() - l0.y(), l1.x() - l0.x());
    const double c = std::cos(turn), s = std::sin(turn);
    QPolygonF out(ng);
    for (qsizetype k = 0; k < ng; ++k) {
        const QPointF d = local[k] - l0;
        out[k] = P0 + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c);
    }
    // The shared corners are taken as they are, so that the edge is one line exactly.
    out[j] = P0;
    out[(j + 1) % ng] = P1;
    return out;
}

struct Candidate
{
    double priority;
    int face;
    int side; // of face
    int from;
    int fromSide;
    bool operator<(const Candidate &o) const { return priority > o.priority; }
};

class Unfolder
{
public:
    Unfolder(const NetSurface &s, const SurfaceEdges &e, const UnfoldOptions &o)
        : m_s(s), m_e(e), m_o(o)
    {
        const int n = int(s.faces.size());
        for (const SurfaceFace &f : s.faces)
            m_local.push_back(flatten(s, f));
        m_out.pieceOf.assign(n, -1);
        m_out.slotOf.assign(n, -1);
        m_parentSide.assign(n, -1);
        m_byArea.resize(n);
        std::iota(m_byArea.begin(), m_byArea.end(), 0);
        std::stable_sort(m_byArea.begin(), m_byArea.end(),
                         [&](int a, int b) { return Area(m_local[a]) > Area(m_local[b]) + 1e-9; });
        for (const QPolygonF &p : m_local)
            m_total += Area(p);
        m_left = m_total;
    }

    Unfolding run()
    {
        int seedRank = m_o.seedFace % std::max<int>(1, int(m_byArea.size()));
        for (;;) {
            int seed = -1;
            for (std::size_t r = 0; r < m_byArea.size() && seed < 0; ++r) {
                const int f = m_byArea[(r + seedRank) % m_byArea.size()];
                if (m_out.pieceOf[f] < 0)
                    seed = f;
            }
            if (seed < 0)
                break;
            seedRank = 0;
            const bool tail = m_left <= m_o.tailArea * m_total;
            grow(seed, tail ? m_o.tailScale : 1.0);
        }
        markCuts();
        addTabs();
        addLabels();
        return std::move(m_out);
    }

private:
    void grow(int seed, double scale)
    {
        const double width = m_o.width * scale, height = m_o.height * scale;
        const int p = int(m_out.pieces.size());
        m_out.pieces.emplace_back();
        Piece &piece = m_out.pieces.back();
        Extents extents;
        QPolygonF first = m_local[seed];
        add(piece, p, seed, first);
        extents.add(first);
        const QPointF centre = centroid(first);
        QPolygonF hull = ConvexHull(first);
        double hullArea = Area(hull);
        // What a face adds to the piece's hull beyond its own area.
        const auto waste = [&](const QPolygonF &placed) {
            return Area(ConvexHull(hull + placed)) - hullArea - Area(placed);
        };
        std::priority_queue<Candidate> queue;
        std::vector<int> depth(m_s.faces.size(), 0);
        const auto push = [&](int f) {
            const QPolygonF &pf = piece.faces[m_out.slotOf[f]].outline;
            for (int i = 0; i < int(pf.size()); ++i) {
                const FaceSide n = m_e.neighbour[f][i];
                if (m_out.pieceOf[n.face] >= 0)
                    continue;
                const QPolygonF placed = placeAgainst(m_local[n.face], n.side, pf, i);
                const double d = QLineF(centre, centroid(placed)).length();
                depth[n.face] = depth[f] + 1;
                const double priority = m_o.growth == Growth::Rings  ? depth[f] * 1e6 + d
                                        : m_o.growth == Growth::Hull ? waste(placed)
                                                                     : d;
                queue.push({priority, n.face, n.side, f, i});
            }
        };
        push(seed);
        while (!queue.empty()) {
            const Candidate c = queue.top();
            queue.pop();
            if (m_out.pieceOf[c.face] >= 0)
                continue;
            const QPolygonF placed = placeAgainst(
                m_local[c.face], c.side, piece.faces[m_out.slotOf[c.from]].outline, c.fromSide);
            if (m_o.growth == Growth::Hull) {
                // The hull has grown since the face was queued: taken only while it is still
                // the best, else queued again as it is now.
                const double now = waste(placed);
                if (now > c.priority + 1e-9 && !queue.empty() && now > queue.top().priority) {
                    queue.push({now, c.face, c.side, c.from, c.fromSide});
                    continue;
                }
            }
            Extents grown = extents;
            grown.add(placed);
            if (!grown.fits(width, height))
                continue;
            bool clear = true;
            for (const PieceFace &pf : piece.faces) {
                if (ConvexOverlap(pf.outline, placed, Touch)) {
                    clear = false;
                    break;
                }
            }
            if (!clear || flushAgainstStranger(placed, c.face, piece))
                continue;
            m_parentSide[c.face] = c.side;
            extents = grown;
            add(piece, p, c.face, placed);
            if (m_o.growth == Growth::Hull) {
                hull = ConvexHull(hull + placed);
                hullArea = Area(hull);
            }
            push(c.face);
        }
    }

    // Whether a side of the outline would lie along a side of another face of its piece that is
    // not its neighbour on the solid: that cut would have no room for a tab on either side.
    bool flushAgainstStranger(const QPolygonF &placed, int f, const Piece &piece) const
    {
        const QRectF box = placed.boundingRect().adjusted(-1e-6, -1e-6, 1e-6, 1e-6);
        for (const PieceFace &other : piece.faces) {
            if (!other.outline.boundingRect().intersects(box))
                continue;
            const QPolygonF &o = other.outline;
            for (int k = 0; k < int(placed.size()); ++k) {
                const FaceSide n = m_e.neighbour[f][k];
                const QPointF a = placed[k], b = placed[(k + 1) % placed.size()];
                const QLineF ab(a, b);
                const QPointF d = (b - a) / ab.length();
                for (int m = 0; m < int(o.size()); ++m) {
                    if (n.face == other.face && n.side == m)
                        continue;
                    const QPointF c = o[m], e = o[(m + 1) % o.size()];
                    const auto off = [&](QPointF v) {
                        return std::abs(d.x() * (v.y() - a.y()) - d.y() * (v.x() - a.x()));
                    };
                    if (off(c) > 1e-6 || off(e) > 1e-6)
                        continue;
                    const double t0 = QPointF::dotProduct(c - a, d);
                    const double t1 = QPointF::dotProduct(e - a, d);
                    const double shared =
                        std::min(ab.length(), std::max(t0, t1)) - std::max(0.0, std::min(t0, t1));
                    if (shared > 1e-6)
                        return true;
                }
            }
        }
        return false;
    }

    void add(Piece &piece, int p, int f, const QPolygonF &outline)
    {
        m_left -= Area(outline);
        m_out.pieceOf[f] = p;
        m_out.slotOf[f] = int(piece.faces.size());
        piece.faces.push_back({f, outline});
    }

    const QPolygonF &outlineOf(int f) const
    {
        return m_out.pieces[m_out.pieceOf[f]].faces[m_out.slotOf[f]].outline;
    }

    // Whether the edge at side i of f is drawn once inside its piece, both faces meeting there.
    bool joined(int f, int i) const
    {
        const FaceSide n = m_e.neighbour[f][i];
        if (m_out.pieceOf[f] != m_out.pieceOf[n.face])
            return false;
        if (m_parentSide[f] == i || m_parentSide[n.face] == n.side)
            return true;
        const QPolygonF &a = outlineOf(f);
        const QPolygonF &b = outlineOf(n.face);
        const auto near = [](QPointF x, QPointF y) { return QLineF(x, y).length() < 1e-7; };
        return near(a[i], b[(n.side + 1) % b.size()]) && near(a[(i + 1) % a.size()], b[n.side]);
    }

    void markCuts()
    {
        m_out.cutNumber.resize(m_s.faces.size());
        for (std::size_t f = 0; f < m_s.faces.size(); ++f)
            m_out.cutNumber[f].assign(m_s.faces[f].corners.size(), 0);
        int number = 0;
        for (const Piece &piece : m_out.pieces) {
            for (const PieceFace &pf : piece.faces) {
                for (int i = 0; i < int(pf.outline.size()); ++i) {
                    const FaceSide n = m_e.neighbour[pf.face][i];
                    if (m_out.cutNumber[pf.face][i] != 0 || joined(pf.face, i))
                        continue;
                    m_out.cutNumber[pf.face][i] = ++number;
                    m_out.cutNumber[n.face][n.side] = number;
                }
            }
        }
    }

    // A trapezoid on the outer side of side i of f, its base the side without the fractions
    // from and to at its two ends, or an empty polygon where it would meet anything of the piece.
    QPolygonF tabAt(int f, int i, double height, double angle, double from, double to) const
    {
        const QPolygonF &o = outlineOf(f);
        const QPointF p0 = o[i];
        const QPointF q0 = o[(i + 1) % o.size()];
        const double l = QLineF(p0, q0).length();
        const QPointF d = (q0 - p0) / l;
        const QPointF p = from > 0 ? p0 + d * (from * l) : p0;
        const QPointF q = to > 0 ? q0 - d * (to * l) : q0;
        const double base = l * (1.0 - from - to);
        const double inset = height / std::tan(angle * M_PI / 180.0);
        if (2 * inset > 0.9 * base)
            return {};
        // Outwards is away from the face.
        QPointF out(-d.y(), d.x());
        if (QPointF::dotProduct(out, centroid(o) - p0) > 0)
            out = -out;
        QPolygonF tab{p, q, q - d * inset + out * height, p + d * inset + out * height};
        const Piece &piece = m_out.pieces[m_out.pieceOf[f]];
        for (const PieceFace &pf : piece.faces) {
            if (ConvexOverlap(pf.outline, tab, Touch))
                return {};
        }
        for (const PieceTab &t : piece.tabs) {
            if (ConvexOverlap(t.outline, tab, Touch))
                return {};
        }
        return tab;
    }

    void addTabs()
    {
        struct Pair
        {
            FaceSide a, b;
            double length;
        };
        std::vector<Pair> pairs;
        for (std::size_t f = 0; f < m_s.faces.size(); ++f) {
            for (int i = 0; i < int(m_s.faces[f].corners.size()); ++i) {
                const FaceSide n = m_e.neighbour[f][i];
                if (m_out.cutNumber[f][i] == 0 || n.face < int(f))
                    continue;
                const QPolygonF &o = outlineOf(int(f));
                pairs.push_back({{int(f), i}, n, QLineF(o[i], o[(i + 1) % o.size()]).length()});
            }
        }
        std::stable_sort(pairs.begin(), pairs.end(),
                         [](const Pair &x, const Pair &y) { return x.length > y.length; });
        for (const Pair &pair : pairs) {
            const double first = std::min(TabHeight, 0.35 * pair.length);
            bool placed = false;
            // Narrowing at 50 degrees along the whole side first; lower, flatter and off a
            // tight corner where it has to be.
            const double ends[][2] = {{0, 0},   {0.3, 0},   {0, 0.3},  {0.5, 0},
                                      {0, 0.5}, {0.2, 0.2}, {0.65, 0}, {0, 0.65}};
            for (double angle : {50.0, 45.0, 30.0, 20.0}) {
                for (double share : {1.0, 0.7, 0.5, 0.3, 0.15}) {
                    for (const auto &end : ends) {
                        for (const FaceSide &s : {pair.a, pair.b}) {
                            if (placed)
                                break;
                            QPolygonF tab =
                                tabAt(s.face, s.side, first * share, angle, end[0], end[1]);
                            if (!tab.isEmpty()) {
                                m_out.pieces[m_out.pieceOf[s.face]].tabs.push_back({s, tab});
                                placed = true;
                            }
                        }
                    }
                }
            }
            if (!placed)
                ++m_out.missingTabs;
        }
    }

    void addLabels()
    {
        for (Piece &piece : m_out.pieces) {
            for (const PieceFace &pf : piece.faces) {
                std::vector<QPolygonF> taken;
                const QPointF mid = centroid(pf.outline);
                for (int i = 0; i < int(pf.outline.size()); ++i) {
                    const int number = m_out.cutNumber[pf.face][i];
                    if (number == 0)
                        continue;
                    const QString text = QString::number(number);
                    const QPolygonF box = labelBox(pf.outline, i, mid, text, taken);
                    if (box.isEmpty()) {
                        ++m_out.missingLabels;
                        continue;
                    }
                    taken.push_back(box);
                    piece.labels.push_back({text, box, pf.face});
                }
            }
        }
    }

    // Upright when the side is below the text, inside the face and clear of the other labels.
    static QPolygonF labelBox(const QPolygonF &o, int i, QPointF mid, const QString &text,
                              const std::vector<QPolygonF> &taken)
    {
        const QPointF p = o[i];
        const QPointF q = o[(i + 1) % o.size()];
        const double l = QLineF(p, q).length();
        const QPointF d = (q - p) / l;
        QPointF up(-d.y(), d.x());
        if (QPointF::dotProduct(up, mid - p) < 0)
            up = -up;
        // Reading direction: up turned a quarter clockwise on the page.
        const QPointF right(-up.y(), up.x());
        for (double size : {2.6, 2.2, 1.8, 1.5, 1.2, 1.0}) {
            const double w = LabelWidth * size * double(text.size());
            for (double t : {0.5, 0.42, 0.58, 0.34, 0.66, 0.26, 0.74, 0.18, 0.82}) {
                const QPointF base = p + (q - p) * t + up * (0.4 + 0.15 * size);
                const QPolygonF box{base - right * (w / 2), base + right * (w / 2),
                                    base + right * (w / 2) + up * size,
                                    base - right * (w / 2) + up * size};
                if (!ConvexContains(o, box, 0.25))
                    continue;
                bool clear = true;
                for (const QPolygonF &b : taken)
                    clear = clear && !ConvexOverlap(b, box, 0.3);
                if (!clear)
                    continue;
                // Turned over where it would read upside down on the page.
                if (right.x() < -1e-9 || (std::abs(right.x()) <= 1e-9 && right.y() > 0))
                    return QPolygonF{box[2], box[3], box[0], box[1]};
                return box;
            }
        }
        return {};
    }

    const NetSurface &m_s;
    const SurfaceEdges &m_e;
    const UnfoldOptions &m_o;
    std::vector<QPolygonF> m_local;
    std::vector<int> m_parentSide;
    std::vector<int> m_byArea;
    double m_total = 0.0, m_left = 0.0; // area of all faces, and of those in no piece yet
    Unfolding m_out;
};

} // namespace

SurfaceEdges EdgesOf(const NetSurface &surface)
{
    SurfaceEdges edges;
    std::map<std::pair<int, int>, FaceSide> open;
    const int n = int(surface.faces.size());
    edges.neighbour.resize(n);
    edges.fold.resize(n);
    for (int f = 0; f < n; ++f) {
        const auto &c = surface.faces[f].corners;
        edges.neighbour[f].resize(c.size());
        edges.fold[f].resize(c.size(), FoldKind::Mountain);
        for (int i = 0; i < int(c.size()); ++i) {
            const int a = c[i];
            const int b = c[(i + 1) % c.size()];
            const auto other = open.find({b, a});
            if (other != open.end()) {
                edges.neighbour[f][i] = other->second;
                edges.neighbour[other->second.face][other->second.side] = {f, i};
                open.erase(other);
            } else if (!open.emplace(std::make_pair(a, b), FaceSide{f, i}).second) {
                throw KantoraError(QStringLiteral("Die Oberfläche ist nicht geschlossen."));
            }
        }
    }
    if (!open.empty())
        throw KantoraError(QStringLiteral("Die Oberfläche ist nicht geschlossen."));

    for (int f = 0; f < n; ++f) {
        const Vec3 nf = normalOf(surface, surface.faces[f]);
        const auto &c = surface.faces[f].corners;
        for (int i = 0; i < int(c.size()); ++i) {
            const FaceSide o = edges.neighbour[f][i];
            const Vec3 ng = normalOf(surface, surface.faces[o.face]);
            const Vec3 e = minus(surface.vertices[c[(i + 1) % c.size()]], surface.vertices[c[i]]);
            // Seen from outside the surface turns away from the viewer along a convex edge.
            edges.fold[f][i] = dot(cross(nf, ng), e) >= 0.0 ? FoldKind::Mountain : FoldKind::Valley;
        }
    }
    return edges;
}

Unfolding Unfold(const NetSurface &surface, const SurfaceEdges &edges, const UnfoldOptions &options)
{
    return Unfolder(surface, edges, options).run();
}
