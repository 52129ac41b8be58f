// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QPolygonF>
#include <QRectF>
#include <vector>

// Convex polygons in the plane, corners in either turning sense, without the first corner
// repeated. Every face, tab and label of a net is one.

// Twice the signed area: positive when the corners turn from +x towards +y.
double SignedArea2(const QPolygonF &p);
double Area(const QPolygonF &p);

// The convex hull of the points, counter-clockwise from +x towards +y, without collinear corners.
QPolygonF ConvexHull(QPolygonF points);

// Whether the interiors of a and b come closer than gap. gap < 0 tolerates an overlap that
// deep; separating axis test, exact for convex polygons.
bool ConvexOverlap(const QPolygonF &a, const QPolygonF &b, double gap);

// A convex polygon with its box, the axes of its sides and its own extent along each, worked
// out once for the many overlap tests against what already lies on a page.
class ConvexShape
{
public:
    explicit ConvexShape(const QPolygonF &outline);

    const QPolygonF &outline() const { return m_outline; }
    const QRectF &box() const { return m_box; }

private:
    friend bool ConvexOverlap(const ConvexShape &a, const ConvexShape &b, double gap);
    struct Axis
    {
        double nx, ny, lo, hi;
    };
    QPolygonF m_outline;
    QRectF m_box;
    std::vector<Axis> m_axes;
};

// The same answer as ConvexOverlap(a.outline(), b.outline(), gap), to the last bit.
bool ConvexOverlap(const ConvexShape &a, const ConvexShape &b, double gap);

// What lies on a page, filed by cells of the room so that a new face is tested only against
// what lies near it. Anything beyond the room is filed in the cells at its border.
class PageObstacles
{
public:
    PageObstacles(double width, double height);

    void add(const QPolygonF &outline);
    void clear();
    const std::vector<ConvexShape> &shapes() const { return m_shapes; }

    // Whether placed, whose box is given, comes closer than gap to anything here: the same
    // answer as ConvexOverlap against each.
    bool meets(const QPolygonF &placed, const QRectF &box, double gap) const;

private:
    struct Span
    {
        int x0, x1, y0, y1;
    };
    Span span(const QRectF &box, double grow) const;

    int m_columns, m_rows;
    std::vector<ConvexShape> m_shapes;
    std::vector<Span> m_spans; // the cells each shape is filed in
    std::vector<std::vector<int>> m_cells;
};

// Whether side i of a and side j of b lie on one line and share more than a touch.
bool SidesFlush(const QPolygonF &a, int i, const QPolygonF &b, int j);

// Whether every corner of inner lies inside the convex polygon outer, at least margin from its
// sides.
bool ConvexContains(const QPolygonF &outer, const QPolygonF &inner, double margin);

// The part of a convex polygon between y0 and y1, as its smallest and largest x; false when
// it does not reach into the strip.
bool StripSpan(const QPolygonF &p, double y0, double y1, double *x0, double *x1);
