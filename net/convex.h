// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QPolygonF>
#include <QRectF>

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

// Whether every corner of inner lies inside the convex polygon outer, at least margin from its
// sides.
bool ConvexContains(const QPolygonF &outer, const QPolygonF &inner, double margin);

// The part of a convex polygon between y0 and y1, as its smallest and largest x; false when
// it does not reach into the strip.
bool StripSpan(const QPolygonF &p, double y0, double y1, double *x0, double *x1);
