// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "net/convex.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

// True when some side of a has all of b beyond it by gap.
bool separatedBySideOf(const QPolygonF &a, const QPolygonF &b, double gap)
{
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QPointF &p = a[i];
        const QPointF &q = a[(i + 1) % a.size()];
        const double dx = q.x() - p.x();
        const double dy = q.y() - p.y();
        const double l = std::hypot(dx, dy);
        if (l == 0.0)
            continue;
        const double nx = -dy / l;
        const double ny = dx / l;
        double aMin = std::numeric_limits<double>::infinity(), aMax = -aMin;
        double bMin = aMin, bMax = -aMin;
        for (const QPointF &v : a) {
            const double s = v.x() * nx + v.y() * ny;
            aMin = std::min(aMin, s);
            aMax = std::max(aMax, s);
        }
        for (const QPointF &v : b) {
            const double s = v.x() * nx + v.y() * ny;
            bMin = std::min(bMin, s);
            bMax = std::max(bMax, s);
        }
        if (aMax + gap <= bMin || bMax + gap <= aMin)
            return true;
    }
    return false;
}

} // namespace

bool ConvexOverlap(const QPolygonF &a, const QPolygonF &b, double gap)
{
    const QRectF ra = a.boundingRect();
    const QRectF rb = b.boundingRect();
    if (ra.right() + gap <= rb.left() || rb.right() + gap <= ra.left() ||
        ra.bottom() + gap <= rb.top() || rb.bottom() + gap <= ra.top())
        return false;
    return !separatedBySideOf(a, b, gap) && !separatedBySideOf(b, a, gap);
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
