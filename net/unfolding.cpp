// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/unfolding.h"

#include "common/error.h"
#include "net/convex.h"
#include "net/vectors.h"

#include <QLineF>
#include <QThread>
#include <QTransform>
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <future>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <queue>

namespace {

constexpr double Touch = -1e-9;  // overlap depth taken as touching
constexpr double SeatStep = 3.0; // mm between the places tried along the room's edges
constexpr double SideStep = 2.0; // and along the open sides of what lies on the page
constexpr double FineStep = 0.5; // for both, where a few faces are left for a page of their own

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

// A way of growing, for rebuilding pieces in place.
struct Way
{
    Growth growth;
    bool openTabs, columns;
};
constexpr Way Ways[] = {{Growth::Nearest, true, false}, {Growth::Highest, true, false},
                        {Growth::Nearest, false, true}, {Growth::Highest, false, false},
                        {Growth::Hull, true, true},     {Growth::Nearest, false, false},
                        {Growth::Highest, true, true},  {Growth::Hull, false, false}};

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
        : m_s(s), m_e(e), m_o(o), m_fixed(o.width, o.height)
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
        if (m_o.inPlace)
            return runInPlace();
        int seedRank = m_o.seedFace % std::max<int>(1, int(m_byArea.size()));
        for (;;) {
            int seed = -1;
            // Along a tree, each piece from its first face.
            for (std::size_t f = 0; f < m_o.treeSide.size() && seed < 0; ++f) {
                if (m_o.treeSide[f] < 0 && m_out.pieceOf[f] < 0)
                    seed = int(f);
            }
            for (std::size_t r = 0; r < m_byArea.size() && seed < 0; ++r) {
                const int f = m_byArea[(r + seedRank) % m_byArea.size()];
                if (m_out.pieceOf[f] < 0)
                    seed = f;
            }
            if (seed < 0)
                break;
            seedRank = 0;
            const bool tail = m_left <= m_o.tailArea * m_total;
            grow(seed, m_local[seed], tail ? m_o.tailScale : 1.0);
        }
        markCuts();
        addTabs();
        addLabels();
        return std::move(m_out);
    }

    // Page after page: a piece starts with the largest face that finds room and grows into the
    // space around it; a new page only once no face left finds room on this one.
    Unfolding runInPlace()
    {
        m_roomOutline = QPolygonF{QPointF(0, 0), QPointF(m_o.width, 0),
                                  QPointF(m_o.width, m_o.height), QPointF(0, m_o.height)};
        m_tabOn.resize(m_s.faces.size());
        for (std::size_t f = 0; f < m_s.faces.size(); ++f)
            m_tabOn[f].assign(m_s.faces[f].corners.size(), 0);
        startPage(0);
        if (!fillPages(m_o.seedFace % std::max<int>(1, int(m_byArea.size())), true)) {
            m_out.pageOf.clear();
            return std::move(m_out);
        }
        if (m_o.rebuilds > 0 && leftOver() > 0)
            rebuild();
        markCuts();
        for (std::size_t f = 0; f < m_s.faces.size(); ++f) {
            for (int i = 0; i < int(m_s.faces[f].corners.size()); ++i) {
                const FaceSide other = m_e.neighbour[f][i];
                if (m_out.cutNumber[f][i] != 0 && other.face > int(f) && !m_tabOn[f][i] &&
                    !m_tabOn[other.face][other.side])
                    ++m_out.missingTabs;
            }
        }
        addLabels();
        return std::move(m_out);
    }

    // Grows the faces in no piece yet, from the page whose pieces lie in m_fixed. False where a
    // face found no room on an empty page.
    bool fillPages(int seedRank, bool emptyPage, int lastPage = INT_MAX)
    {
        const std::size_t n = m_byArea.size();
        // Rebuilding a later page may have taken off all of its pieces.
        int page = std::max(m_floorPage, m_out.pageOf.empty() ? 0 : m_out.pageOf.back());
        // Faces alike in area and outline length that found no room on this page.
        std::vector<std::pair<double, double>> refused;
        const auto perimeter = [](const QPolygonF &p) {
            double l = 0;
            for (qsizetype k = 0; k < p.size(); ++k)
                l += QLineF(p[k], p[(k + 1) % p.size()]).length();
            return l;
        };
        for (;;) {
            int seed = -1;
            bool left = false;
            QPolygonF at;
            std::vector<PieceTab> atTabs;
            for (std::size_t r = 0; r < n && seed < 0; ++r) {
                const int f = m_byArea[(r + std::size_t(seedRank)) % n];
                if (m_out.pieceOf[f] >= 0)
                    continue;
                left = true;
                const std::pair<double, double> shape{Area(m_local[f]), perimeter(m_local[f])};
                const bool alike =
                    std::any_of(refused.begin(), refused.end(), [&](const auto &other) {
                        return std::abs(other.first - shape.first) < 1e-6 &&
                               std::abs(other.second - shape.second) < 1e-6;
                    });
                if (alike)
                    continue;
                if (seat(f, &at, &atTabs))
                    seed = f;
                else
                    refused.push_back(shape);
            }
            if (!left)
                return true;
            if (seed < 0) {
                if (emptyPage)
                    return false;
                if (page == lastPage)
                    return true;
                ++page;
                emptyPage = true;
                refused.clear();
                startPage(page);
                continue;
            }
            seedRank = 0;
            grow(seed, at, 1.0, atTabs);
            Piece &piece = m_out.pieces.back();
            if (m_o.openTabs)
                finishInPlace(piece);
            m_out.pageOf.push_back(page);
            emptyPage = false;
            fix(piece);
        }
    }

    // The piece's faces and tabs as obstacles on its page, and their open sides as places.
    void fix(const Piece &piece)
    {
        for (const PieceTab &t : piece.tabs) {
            m_fixed.add(t.outline);
            for (int i = 1; i < int(t.outline.size()); ++i)
                m_contacts.push_back({t.outline, i});
        }
        for (const PieceFace &pf : piece.faces) {
            m_fixed.add(pf.outline);
            for (int i = 0; i < int(pf.outline.size()); ++i) {
                const FaceSide nb = m_e.neighbour[pf.face][i];
                if (m_out.pieceOf[nb.face] != m_out.pieceOf[pf.face] || !joined(pf.face, i))
                    m_contacts.push_back({pf.outline, i});
            }
        }
    }

    // An empty page but for its texts, whose sides are places for faces as a piece's are.
    void startPage(int page)
    {
        m_fixed.clear();
        m_contacts.clear();
        const auto fix = [this](const std::vector<QPolygonF> &texts) {
            for (const QPolygonF &t : texts) {
                m_fixed.add(t);
                for (int i = 0; i < int(t.size()); ++i)
                    m_contacts.push_back({t, i});
            }
        };
        fix(m_o.pageTexts);
        if (page == 0)
            fix(m_o.firstPageTexts);
    }

    // The area of the faces past the page rebuilt.
    double leftOver() const
    {
        double area = 0.0;
        for (std::size_t f = 0; f < m_local.size(); ++f) {
            const int p = m_out.pieceOf[f];
            if (p < 0 || m_out.pageOf[p] > m_o.rebuiltPage)
                area += Area(m_local[f]);
        }
        return area;
    }

    // Whether no piece lies on the page rebuilt.
    bool rebuiltPageEmpty() const
    {
        return std::find(m_out.pageOf.begin(), m_out.pageOf.end(), m_o.rebuiltPage) ==
               m_out.pageOf.end();
    }

    // The area of all tabs.
    double tabArea() const
    {
        double area = 0.0;
        for (const Piece &piece : m_out.pieces)
            for (const PieceTab &t : piece.tabs)
                area += Area(t.outline);
        return area;
    }

    // Ruin and recreate: the faces of one window of the page rebuilt (the first, or a later one
    // with the pages before it kept), with the faces grown from them and all of the later
    // pages, are grown again into the room they leave, in one of the other ways; kept where
    // less is left past that page, or as much with less area in tabs, which leaves more room.
    // Windows of three sizes, each half its size from the last, and the ways in a fixed order. A
    // few rounds at a time run side by side on copies, the first that is kept wins and the next
    // round follows it: the same net as one round after the other, on any number of cores.
    void rebuild()
    {
        // Windows as parts of the room's width and height.
        static constexpr int Windows[][2] = {{4, 5}, {3, 4}, {5, 6}};
        m_floorPage = m_o.rebuiltPage;
        // As many rounds at a time as the process has cores: each copy holds a page's faces.
        const std::size_t atOnce = std::size_t(std::max(1, QThread::idealThreadCount()));
        std::vector<QRectF> windows;
        const double w = m_o.width, h = m_o.height;
        for (const auto &[across, down] : Windows) {
            for (int y = 0; y < 2 * down - 1; ++y) {
                for (int x = 0; x < 2 * across - 1; ++x)
                    windows.emplace_back(w / across / 2 * x, h / down / 2 * y, w / across,
                                         h / down);
            }
        }
        // The ways start one later after as many rounds as the first size has windows.
        const std::size_t pass = std::size_t((2 * Windows[0][0] - 1) * (2 * Windows[0][1] - 1));
        Mark best{leftOver(), 1e300};
        const std::size_t rounds = std::min<std::size_t>(std::size_t(m_o.rebuilds), windows.size());
        for (std::size_t round = 0; round < rounds && best.left > 0;) {
            const std::size_t batch = std::min(atOnce, rounds - round);
            std::vector<Unfolder> copies(batch, *this);
            std::vector<std::future<std::optional<Mark>>> running;
            for (std::size_t k = 0; k < batch; ++k) {
                const std::size_t r = round + k;
                const Way &way = Ways[(r / pass + r) % std::size(Ways)];
                running.push_back(std::async(std::launch::async, [&, k, r, way, mark = best] {
                    return copies[k].rebuilt(windows[r], way, mark);
                }));
            }
            std::size_t next = round + batch;
            for (std::size_t k = 0; k < batch; ++k) {
                const std::optional<Mark> mark = running[k].get();
                if (mark && next == round + batch) {
                    best = *mark;
                    adopt(copies[k]);
                    next = round + k + 1;
                }
            }
            round = next;
        }
        // Last, what is left tries the page rebuilt again on a finer raster, then takes the
        // pages after it.
        if (m_out.pageOf.back() > m_o.rebuiltPage)
            ruin(QRectF());
        m_seatStep = FineStep;
        m_sideStep = FineStep;
        fillPages(0, rebuiltPageEmpty(), m_o.rebuiltPage);
        m_seatStep = SeatStep;
        m_sideStep = SideStep;
        fillPages(0, false);
    }

    // What a rebuild leaves past the page rebuilt, and the area of its tabs. The start's tabs
    // include those of the later pages: the first rebuild that leaves as much sets the mark.
    struct Mark
    {
        double left, tabs;
    };

    // One round on this copy: its mark where it is kept.
    std::optional<Mark> rebuilt(const QRectF &window, const Way &way, Mark best)
    {
        ruin(window);
        m_o.growth = way.growth;
        m_o.openTabs = way.openTabs;
        m_o.columns = way.columns;
        if (!fillPages(0, rebuiltPageEmpty(), m_o.rebuiltPage))
            return {};
        const Mark now{leftOver(), tabArea()};
        if (now.left < best.left - 1e-9 ||
            (now.left < best.left + 1e-9 && now.tabs < best.tabs - 1e-9))
            return now;
        return {};
    }

    void adopt(Unfolder &other)
    {
        m_out = std::move(other.m_out);
        m_parentSide = std::move(other.m_parentSide);
        m_tabOn = std::move(other.m_tabOn);
        m_fixed = std::move(other.m_fixed);
        m_contacts = std::move(other.m_contacts);
    }

    // Takes off the page every face past the page rebuilt, and on it those that meet the window
    // and those grown from them; the pieces left there lie on it as obstacles.
    void ruin(const QRectF &window)
    {
        const std::size_t n = m_s.faces.size();
        std::vector<char> off(n, 0);
        for (std::size_t p = 0; p < m_out.pieces.size(); ++p) {
            // A face comes after the one it was grown from.
            for (const PieceFace &pf : m_out.pieces[p].faces) {
                const int side = m_parentSide[pf.face];
                const int parent = side < 0 ? -1 : m_e.neighbour[pf.face][side].face;
                const int page = m_out.pageOf[p];
                off[pf.face] = page > m_o.rebuiltPage ||
                               (page == m_o.rebuiltPage && ((parent >= 0 && off[parent]) ||
                                                            window.contains(centroid(pf.outline))));
            }
        }
        std::vector<std::pair<Piece, int>> kept; // and its page
        for (std::size_t p = 0; p < m_out.pieces.size(); ++p) {
            Piece piece;
            for (const PieceFace &pf : m_out.pieces[p].faces) {
                if (!off[pf.face])
                    piece.faces.push_back(pf);
            }
            for (const PieceTab &t : m_out.pieces[p].tabs) {
                if (!off[t.side.face])
                    piece.tabs.push_back(t);
            }
            if (!piece.faces.empty())
                kept.push_back({std::move(piece), m_out.pageOf[p]});
        }
        m_out.pieces.clear();
        m_out.pageOf.clear();
        m_out.pieceOf.assign(n, -1);
        m_out.slotOf.assign(n, -1);
        for (std::size_t f = 0; f < n; ++f) {
            std::fill(m_tabOn[f].begin(), m_tabOn[f].end(), 0);
            if (off[f])
                m_parentSide[f] = -1;
        }
        startPage(m_o.rebuiltPage);
        for (auto &[piece, page] : kept) {
            const int p = int(m_out.pieces.size());
            for (std::size_t k = 0; k < piece.faces.size(); ++k) {
                m_out.pieceOf[piece.faces[k].face] = p;
                m_out.slotOf[piece.faces[k].face] = int(k);
            }
            for (const PieceTab &t : piece.tabs)
                m_tabOn[t.side.face][t.side.side] = 1;
            m_out.pieces.push_back(std::move(piece));
            m_out.pageOf.push_back(page);
        }
        for (std::size_t p = 0; p < m_out.pieces.size(); ++p) {
            if (m_out.pageOf[p] == m_o.rebuiltPage)
                fix(m_out.pieces[p]);
        }
    }

    // The order in which the page fills: the highest, then leftmost place, or column by column
    // the leftmost, then highest.
    std::pair<double, double> fillOrder(const QRectF &box) const
    {
        return m_o.columns ? std::pair(box.right(), box.top())
                           : std::pair(box.bottom(), box.left());
    }

    // Whether a face or tab placed on the page lies inside the room and keeps its distance to
    // the faces and tabs of the other pieces there.
    bool fitsPage(const QPolygonF &placed, const QRectF &box) const
    {
        if (box.left() < 0 || box.top() < 0 || box.right() > m_o.width || box.bottom() > m_o.height)
            return false;
        return !m_fixed.meets(placed, box, m_o.clearance);
    }

    // The highest, then leftmost place for face f on the page: one of its sides along the
    // room's edge or along an open side of a face already there, at the distance kept.
    bool seat(int f, QPolygonF *at, std::vector<PieceTab> *tabs) const
    {
        const Piece none;
        const int next = int(m_out.pieces.size());
        std::vector<PieceTab> owed;
        const QPolygonF &local = m_local[f];
        const qsizetype k = local.size();
        double bestBottom = 1e300, bestLeft = 1e300;
        const auto consider = [&](const QPolygonF &q) {
            const QRectF box = q.boundingRect();
            const auto [first, second] = fillOrder(box);
            if (first > bestBottom + 1e-6 ||
                (first > bestBottom - 1e-6 && second >= bestLeft - 1e-6))
                return;
            if (!fitsPage(q, box) || !owedTabs(f, q, next, {}, none, &owed))
                return;
            bestBottom = first;
            bestLeft = second;
            *at = q;
            *tabs = owed;
        };
        // Side j of the face along the line a->b, offset by distance towards normal, slid so
        // that its extent along the line starts at each of starts (as lengths from a).
        const auto along = [&](QPointF a, QPointF b, QPointF normal, double distance,
                               const std::vector<double> &starts, bool ends) {
            const double l = QLineF(a, b).length();
            const QPointF d = (b - a) / l;
            for (qsizetype j = 0; j < k; ++j) {
                const QPointF s0 = local[j], s1 = local[(j + 1) % k];
                const double side = std::atan2(s1.y() - s0.y(), s1.x() - s0.x());
                QPolygonF p(k);
                // The side against the line's sense, as against a neighbour, or with it where
                // only that keeps the face on the line's free side.
                for (const double sense : {-1.0, 1.0}) {
                    const double turn = std::atan2(sense * d.y(), sense * d.x()) - side;
                    const double c = std::cos(turn), s = std::sin(turn);
                    for (qsizetype m = 0; m < k; ++m) {
                        const QPointF v = local[m] - s0;
                        p[m] = QPointF(v.x() * c - v.y() * s, v.x() * s + v.y() * c);
                    }
                    if (QPointF::dotProduct(centroid(p), normal) > 0)
                        break;
                }
                if (QPointF::dotProduct(centroid(p), normal) <= 0)
                    continue;
                double lo = 1e300, hi = -1e300;
                for (const QPointF &v : p) {
                    lo = std::min(lo, QPointF::dotProduct(v, d));
                    hi = std::max(hi, QPointF::dotProduct(v, d));
                }
                const QPointF base = a + normal * distance;
                const auto put = [&](double shift) { consider(p.translated(base + d * shift)); };
                for (double t : starts)
                    put(t - lo);
                if (ends) {
                    // The side's ends on the line's ends, and the extent ending at b.
                    const double len = QLineF(s0, s1).length();
                    put(len);
                    put(l);
                    put(l - hi);
                }
            }
        };
        const double w = m_o.width, h = m_o.height;
        // Close against the edges first; a tab's height away where the face owes tabs on the
        // sides that would lie there.
        for (const double away : {0.0, TabHeight}) {
            const double e = away, c = m_o.clearance + away;
            std::vector<double> xs{e}, ys{e};
            for (const ConvexShape &fx : m_fixed.shapes()) {
                xs.push_back(fx.box().right() + c);
                ys.push_back(fx.box().bottom() + c);
            }
            // And every few millimetres, for the gaps between the pieces along an edge.
            for (double t = e + m_seatStep; t < w; t += m_seatStep)
                xs.push_back(t);
            for (double t = e + m_seatStep; t < h; t += m_seatStep)
                ys.push_back(t);
            along({0, 0}, {w, 0}, {0, 1}, e, xs, false);
            along({0, 0}, {0, h}, {1, 0}, e, ys, false);
            along({w, 0}, {w, h}, {-1, 0}, e, ys, false);
            along({0, h}, {w, h}, {0, -1}, e, xs, false);
            for (const Contact &ct : m_contacts) {
                const QPointF a = ct.outline[ct.side];
                const QPointF b = ct.outline[(ct.side + 1) % ct.outline.size()];
                const QPointF d = (b - a) / QLineF(a, b).length();
                QPointF normal(-d.y(), d.x());
                if (QPointF::dotProduct(normal, centroid(ct.outline) - a) > 0)
                    normal = -normal;
                const double l = QLineF(a, b).length();
                std::vector<double> starts;
                for (double t = 0; t < l; t += m_sideStep)
                    starts.push_back(t);
                along(a, b, normal, c, starts, true);
            }
            if (bestBottom < 1e299)
                return true;
        }
        return false;
    }

private:
    void grow(int seed, const QPolygonF &first, double scale,
              const std::vector<PieceTab> &firstTabs = {})
    {
        const double width = m_o.width * scale, height = m_o.height * scale;
        const int p = int(m_out.pieces.size());
        m_out.pieces.emplace_back();
        Piece &piece = m_out.pieces.back();
        Extents extents;
        add(piece, p, seed, first);
        addTabsOf(piece, firstTabs);
        std::vector<PieceTab> owed;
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
                if (m_out.pieceOf[n.face] >= 0 ||
                    (!m_o.treeSide.empty() && m_o.treeSide[n.face] != n.side))
                    continue;
                const QPolygonF placed = placeAgainst(m_local[n.face], n.side, pf, i);
                const double d = QLineF(centre, centroid(placed)).length();
                depth[n.face] = depth[f] + 1;
                const double priority = m_o.growth == Growth::Rings  ? depth[f] * 1e6 + d
                                        : m_o.growth == Growth::Hull ? waste(placed)
                                        : m_o.growth == Growth::Highest
                                            ? fillOrder(placed.boundingRect()).first * 1e3 +
                                                  fillOrder(placed.boundingRect()).second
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
            if (m_o.inPlace) {
                if (!fitsPage(placed, placed.boundingRect()))
                    continue;
            } else {
                grown.add(placed);
                if (!grown.fits(width, height))
                    continue;
            }
            bool clear = true;
            for (const PieceFace &pf : piece.faces) {
                if (ConvexOverlap(pf.outline, placed, Touch)) {
                    clear = false;
                    break;
                }
            }
            if (!clear || flushAgainstStranger(placed, c.face, piece))
                continue;
            if (m_o.inPlace) {
                for (const PieceTab &t : piece.tabs)
                    clear = clear && !ConvexOverlap(t.outline, placed, Touch);
                if (!clear || !owedTabs(c.face, placed, p, {c.from, c.fromSide}, piece, &owed))
                    continue;
            }
            m_parentSide[c.face] = c.side;
            extents = grown;
            add(piece, p, c.face, placed);
            if (m_o.inPlace)
                addTabsOf(piece, owed);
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
                for (int m = 0; m < int(o.size()); ++m) {
                    if (!(n.face == other.face && n.side == m) && SidesFlush(placed, k, o, m))
                        return true;
                }
            }
        }
        return false;
    }

    void addTabsOf(Piece &piece, const std::vector<PieceTab> &tabs)
    {
        for (const PieceTab &t : tabs) {
            piece.tabs.push_back(t);
            m_tabOn[t.side.face][t.side.side] = 1;
        }
    }

    // Tabs on the sides of the finished piece whose neighbours are still to be placed, longest
    // first; a side without room leaves its tab to the neighbour.
    void finishInPlace(Piece &piece)
    {
        struct Open
        {
            int slot, side;
            double length;
        };
        std::vector<Open> open;
        for (int k = 0; k < int(piece.faces.size()); ++k) {
            const PieceFace &pf = piece.faces[k];
            for (int i = 0; i < int(pf.outline.size()); ++i) {
                if (m_out.pieceOf[m_e.neighbour[pf.face][i].face] < 0)
                    open.push_back(
                        {k, i,
                         QLineF(pf.outline[i], pf.outline[(i + 1) % pf.outline.size()]).length()});
            }
        }
        std::stable_sort(open.begin(), open.end(),
                         [](const Open &a, const Open &b) { return a.length > b.length; });
        for (const Open &o : open) {
            const PieceFace &pf = piece.faces[o.slot];
            const QPolygonF tab = fitTab(pf.outline, o.side, piece, {});
            if (!tab.isEmpty())
                addTabsOf(piece, {{{pf.face, o.side}, tab}});
        }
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
        const QPolygonF tab = tabShape(outlineOf(f), i, height, angle, from, to);
        if (tab.isEmpty())
            return {};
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

    static QPolygonF tabShape(const QPolygonF &o, int i, double height, double angle, double from,
                              double to)
    {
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
        return QPolygonF{p, q, q - d * inset + out * height, p + d * inset + out * height};
    }

    // The largest tab that side i of a face placed at o takes clear of the room's edges, of
    // the piece, of the tabs given and of what lies on the page, tried as for packed pieces.
    QPolygonF fitTab(const QPolygonF &o, int i, const Piece &piece,
                     const std::vector<QPolygonF> &tabs) const
    {
        const double l = QLineF(o[i], o[(i + 1) % o.size()]).length();
        const double first = std::min(TabHeight, 0.35 * l);
        for (double angle : {50.0, 45.0, 30.0, 20.0}) {
            for (double share : {1.0, 0.7, 0.5, 0.3, 0.15}) {
                for (const auto &end : TabEnds) {
                    const QPolygonF tab = tabShape(o, i, first * share, angle, end[0], end[1]);
                    if (!tab.isEmpty() && tabClear(tab, piece, tabs))
                        return tab;
                }
            }
        }
        return {};
    }

    bool tabClear(const QPolygonF &tab, const Piece &piece,
                  const std::vector<QPolygonF> &tabs) const
    {
        if (!ConvexContains(m_roomOutline, tab, 0.0))
            return false;
        for (const PieceFace &pf : piece.faces) {
            if (ConvexOverlap(pf.outline, tab, Touch))
                return false;
        }
        for (const PieceTab &t : piece.tabs) {
            if (ConvexOverlap(t.outline, tab, Touch))
                return false;
        }
        for (const QPolygonF &t : tabs) {
            if (ConvexOverlap(t, tab, Touch))
                return false;
        }
        return fitsPage(tab, tab.boundingRect());
    }

    // The tabs face f placed at o needs at once: on the cuts to faces already placed whose
    // side has none. False where one finds no room.
    bool owedTabs(int f, const QPolygonF &o, int p, const FaceSide glued, const Piece &piece,
                  std::vector<PieceTab> *owed) const
    {
        owed->clear();
        std::vector<QPolygonF> taken;
        for (int i = 0; i < int(o.size()); ++i) {
            const FaceSide n = m_e.neighbour[f][i];
            if ((n.face == glued.face && n.side == glued.side) || m_out.pieceOf[n.face] < 0 ||
                m_tabOn[n.face][n.side])
                continue;
            if (m_out.pieceOf[n.face] == p) {
                const QPolygonF &b = outlineOf(n.face);
                const auto near = [](QPointF x, QPointF y) { return QLineF(x, y).length() < 1e-7; };
                if (near(o[i], b[(n.side + 1) % b.size()]) &&
                    near(o[(i + 1) % o.size()], b[n.side]))
                    continue;
            }
            const QPolygonF tab = fitTab(o, i, piece, taken);
            if (tab.isEmpty())
                return false;
            taken.push_back(tab);
            owed->push_back({{f, i}, tab});
        }
        return true;
    }

    static constexpr double TabEnds[][2] = {{0, 0},   {0.3, 0},   {0, 0.3},  {0.5, 0},
                                            {0, 0.5}, {0.2, 0.2}, {0.65, 0}, {0, 0.65}};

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
        // Along a tree, a tab inside the piece's hull first where either side has room for one:
        // the piece then takes no more room on the page than its faces.
        std::vector<QPolygonF> hulls;
        if (!m_o.treeSide.empty()) {
            for (const Piece &piece : m_out.pieces) {
                QPolygonF corners;
                for (const PieceFace &pf : piece.faces)
                    corners += pf.outline;
                hulls.push_back(ConvexHull(corners));
            }
        }
        for (const Pair &pair : pairs) {
            const double first = std::min(TabHeight, 0.35 * pair.length);
            bool placed = false;
            for (const bool inHull : {true, false}) {
                if (inHull && hulls.empty())
                    continue;
                // Narrowing at 50 degrees along the whole side first; lower, flatter and off a
                // tight corner where it has to be.
                for (double angle : {50.0, 45.0, 30.0, 20.0}) {
                    for (double share : {1.0, 0.7, 0.5, 0.3, 0.15}) {
                        for (const auto &end : TabEnds) {
                            for (const FaceSide &s : {pair.a, pair.b}) {
                                if (placed)
                                    break;
                                QPolygonF tab =
                                    tabAt(s.face, s.side, first * share, angle, end[0], end[1]);
                                if (tab.isEmpty() ||
                                    (inHull &&
                                     !ConvexContains(hulls[m_out.pieceOf[s.face]], tab, 0.0)))
                                    continue;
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

    struct Contact
    {
        QPolygonF outline;
        int side = 0;
    };

    const NetSurface &m_s;
    const SurfaceEdges &m_e;
    double m_seatStep = SeatStep, m_sideStep = SideStep;
    int m_floorPage = 0; // the first page fillPages may fill
    UnfoldOptions m_o;   // a copy: rebuilding tries the other ways of growing
    std::vector<QPolygonF> m_local;
    std::vector<int> m_parentSide;
    std::vector<int> m_byArea;
    double m_total = 0.0, m_left = 0.0; // area of all faces, and of those in no piece yet
    Unfolding m_out;
    PageObstacles m_fixed; // faces and tabs of the finished pieces on the page being filled
    std::vector<Contact> m_contacts;        // and their open sides
    std::vector<std::vector<char>> m_tabOn; // [face][side], for pieces grown in place
    QPolygonF m_roomOutline;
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

QPolygonF FlatFace(const NetSurface &surface, int f)
{
    return flatten(surface, surface.faces[f]);
}

namespace {

// The cosine and sine of each fit angle.
const std::array<std::pair<double, double>, FitAngles> &fitTurns()
{
    static const auto turns = [] {
        std::array<std::pair<double, double>, FitAngles> t;
        for (int a = 0; a < FitAngles; ++a) {
            const double angle = a * M_PI / FitAngles;
            t[std::size_t(a)] = {std::cos(angle), std::sin(angle)};
        }
        return t;
    }();
    return turns;
}

} // namespace

Extents::Extents()
{
    uMin.fill(1e300);
    vMin.fill(1e300);
    uMax.fill(-1e300);
    vMax.fill(-1e300);
}

void Extents::add(const QPolygonF &p)
{
    for (int a = 0; a < FitAngles; ++a) {
        const auto [c, s] = fitTurns()[std::size_t(a)];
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

bool Extents::fits(double width, double height) const
{
    for (int a = 0; a < FitAngles; ++a) {
        const double w = uMax[a] - uMin[a] + 2 * TabHeight;
        const double h = vMax[a] - vMin[a] + 2 * TabHeight;
        if ((w <= width && h <= height) || (h <= width && w <= height))
            return true;
    }
    return false;
}

double Extents::beyond(double width, double height) const
{
    const auto past = [](double x, double room) { return std::max(0.0, x - room); };
    double least = 1e300;
    for (int a = 0; a < FitAngles; ++a) {
        const double w = uMax[a] - uMin[a], h = vMax[a] - vMin[a];
        least =
            std::min({least, past(w, width) + past(h, height), past(h, width) + past(w, height)});
    }
    return least;
}

QPolygonF PlaceAgainst(const QPolygonF &local, int j, const QPolygonF &placed, int i)
{
    return placeAgainst(local, j, placed, i);
}

Unfolding Unfold(const NetSurface &surface, const SurfaceEdges &edges, const UnfoldOptions &options)
{
    return Unfolder(surface, edges, options).run();
}
