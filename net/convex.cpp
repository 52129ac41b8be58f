// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/convex.h"

#include <QLineF>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

double SignedArea2(const QPolygonF &p)
{
    double sum = 0.0;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QPointF &a = p[i];
        const QPointF &b = p[(i + 1) % p.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum;
}

double Area(const QPolygonF &p)
{
    return std::abs(SignedArea2(p)) / 2.0;
}

QPolygonF ConvexHull(QPolygonF points)
{
    std::sort(points.begin(), points.end(), [](const QPointF &a, const QPointF &b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    // Monotone chain.
    QPolygonF hull;
    const auto turnsLeft = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x()) > 0;
    };
    for (int pass = 0; pass < 2; ++pass) {
        const qsizetype start = hull.size();
        for (qsizetype k = 0; k < points.size(); ++k) {
            const QPointF &v = pass == 0 ? points[k] : points[points.size() - 1 - k];
            while (hull.size() >= start + 2 && !turnsLeft(hull[hull.size() - 2], hull.last(), v))
                hull.removeLast();
            hull.append(v);
        }
        hull.removeLast();
    }
    return hull;
}

namespace {

// The unit normal of side i of p; false for a side of no length.
bool sideNormal(const QPolygonF &p, qsizetype i, double *nx, double *ny)
{
    const QPointF &a = p[i];
    const QPointF &b = p[(i + 1) % p.size()];
    const double dx = b.x() - a.x();
    const double dy = b.y() - a.y();
    const double l = std::hypot(dx, dy);
    if (l == 0.0)
        return false;
    *nx = -dy / l;
    *ny = dx / l;
    return true;
}

void extent(const QPolygonF &p, double nx, double ny, double *lo, double *hi)
{
    *lo = std::numeric_limits<double>::infinity();
    *hi = -*lo;
    for (const QPointF &v : p) {
        const double s = v.x() * nx + v.y() * ny;
        *lo = std::min(*lo, s);
        *hi = std::max(*hi, s);
    }
}

// True when some side of a has all of b beyond it by gap.
bool separatedBySideOf(const QPolygonF &a, const QPolygonF &b, double gap)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        double nx, ny, aMin, aMax, bMin, bMax;
        if (!sideNormal(a, i, &nx, &ny))
            continue;
        extent(a, nx, ny, &aMin, &aMax);
        extent(b, nx, ny, &bMin, &bMax);
        if (aMax + gap <= bMin || bMax + gap <= aMin)
            return true;
    }
    return false;
}

} // namespace

ConvexShape::ConvexShape(const QPolygonF &outline)
    : m_outline(outline), m_box(outline.boundingRect())
{
    m_axes.reserve(std::size_t(outline.size()));
    for (qsizetype i = 0; i < outline.size(); ++i) {
        Axis axis;
        if (!sideNormal(outline, i, &axis.nx, &axis.ny))
            continue;
        extent(outline, axis.nx, axis.ny, &axis.lo, &axis.hi);
        m_axes.push_back(axis);
    }
}

bool ConvexOverlap(const ConvexShape &a, const ConvexShape &b, double gap)
{
    const QRectF &ra = a.m_box;
    const QRectF &rb = b.m_box;
    if (ra.right() + gap <= rb.left() || rb.right() + gap <= ra.left() ||
        ra.bottom() + gap <= rb.top() || rb.bottom() + gap <= ra.top())
        return false;
    const auto separated = [gap](const ConvexShape &s, const ConvexShape &t) {
        for (const auto &axis : s.m_axes) {
            double lo, hi;
            extent(t.m_outline, axis.nx, axis.ny, &lo, &hi);
            if (axis.hi + gap <= lo || hi + gap <= axis.lo)
                return true;
        }
        return false;
    };
    return !separated(a, b) && !separated(b, a);
}

bool ConvexOverlap(const QPolygonF &a, const QPolygonF &b, double gap)
{
    const QRectF ra = a.boundingRect();
    const QRectF rb = b.boundingRect();
    if (ra.right() + gap <= rb.left() || rb.right() + gap <= ra.left() ||
        ra.bottom() + gap <= rb.top() || rb.bottom() + gap <= ra.top())
        return false;
    return !separatedBySideOf(a, b, gap) && !separatedBySideOf(b, a, gap);
}

namespace {
constexpr double Cell = 10.0; // mm
}

PageObstacles::PageObstacles(double width, double height)
    : m_columns(std::max(1, int(std::ceil(width / Cell)))),
      m_rows(std::max(1, int(std::ceil(height / Cell)))), m_cells(std::size_t(m_columns * m_rows))
{
}

void PageObstacles::add(const QPolygonF &outline)
{
    m_shapes.emplace_back(outline);
    const Span s = span(m_shapes.back().box(), 0.0);
    m_spans.push_back(s);
    for (int y = s.y0; y <= s.y1; ++y) {
        for (int x = s.x0; x <= s.x1; ++x)
            m_cells[std::size_t(y * m_columns + x)].push_back(int(m_shapes.size()) - 1);
    }
}

void PageObstacles::clear()
{
    m_shapes.clear();
    m_spans.clear();
    for (std::vector<int> &cell : m_cells)
        cell.clear();
}

bool PageObstacles::meets(const QPolygonF &placed, const QRectF &box, double gap) const
{
    const Span q = span(box, gap);
    std::optional<ConvexShape> shape;
    for (int y = q.y0; y <= q.y1; ++y) {
        for (int x = q.x0; x <= q.x1; ++x) {
            for (const int i : m_cells[std::size_t(y * m_columns + x)]) {
                const ConvexShape &f = m_shapes[std::size_t(i)];
                const QRectF &fb = f.box();
                if (fb.right() + gap <= box.left() || box.right() + gap <= fb.left() ||
                    fb.bottom() + gap <= box.top() || box.bottom() + gap <= fb.top())
                    continue;
                // Tested once, in the first cell it shares with the query.
                const Span &s = m_spans[std::size_t(i)];
                if (x != std::max(s.x0, q.x0) || y != std::max(s.y0, q.y0))
                    continue;
                if (!shape)
                    shape.emplace(placed);
                if (ConvexOverlap(f, *shape, gap))
                    return true;
            }
        }
    }
    return false;
}

PageObstacles::Span PageObstacles::span(const QRectF &box, double grow) const
{
    const auto cell = [](double v, int count) {
        return std::clamp(int(std::floor(v / Cell)), 0, count - 1);
    };
    return {cell(box.left() - grow, m_columns), cell(box.right() + grow, m_columns),
            cell(box.top() - grow, m_rows), cell(box.bottom() + grow, m_rows)};
}

bool SidesFlush(const QPolygonF &a, int i, const QPolygonF &b, int j)
{
    const QPointF s = a[i], t = a[(i + 1) % a.size()];
    const double l = QLineF(s, t).length();
    const QPointF d = (t - s) / l;
    const QPointF c = b[j], e = b[(j + 1) % b.size()];
    const auto off = [&](QPointF v) {
        return std::abs(d.x() * (v.y() - s.y()) - d.y() * (v.x() - s.x()));
    };
    if (off(c) > 1e-6 || off(e) > 1e-6)
        return false;
    const double t0 = QPointF::dotProduct(c - s, d);
    const double t1 = QPointF::dotProduct(e - s, d);
    return std::min(l, std::max(t0, t1)) - std::max(0.0, std::min(t0, t1)) > 1e-6;
}

bool ConvexContains(const QPolygonF &outer, const QPolygonF &inner, double margin)
{
    const double sense = SignedArea2(outer) > 0.0 ? 1.0 : -1.0;
    for (qsizetype i = 0; i < outer.size(); ++i) {
        const QPointF &p = outer[i];
        const QPointF &q = outer[(i + 1) % outer.size()];
        const double dx = q.x() - p.x();
        const double dy = q.y() - p.y();
        const double l = std::hypot(dx, dy);
        if (l == 0.0)
            continue;
        for (const QPointF &v : inner) {
            // Distance to the left of p->q, inwards for a polygon turning positively.
            const double d = sense * (dx * (v.y() - p.y()) - dy * (v.x() - p.x())) / l;
            if (d < margin)
                return false;
        }
    }
    return true;
}

bool StripSpan(const QPolygonF &p, double y0, double y1, double *x0, double *x1)
{
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    const auto take = [&](double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    for (qsizetype i = 0, n = p.size(); i < n; ++i) {
        const QPointF &a = p[i];
        const QPointF &b = p[i + 1 < n ? i + 1 : 0];
        if (a.y() >= y0 && a.y() <= y1)
            take(a.x());
        // Where the side crosses the strip's borders.
        if ((a.y() - y0) * (b.y() - y0) < 0.0)
            take(a.x() + (b.x() - a.x()) * (y0 - a.y()) / (b.y() - a.y()));
        if ((a.y() - y1) * (b.y() - y1) < 0.0)
            take(a.x() + (b.x() - a.x()) * (y1 - a.y()) / (b.y() - a.y()));
    }
    if (lo > hi)
        return false;
    *x0 = lo;
    *x1 = hi;
    return true;
}
