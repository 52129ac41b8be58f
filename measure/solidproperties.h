// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"

#include <QString>
#include <vector>

class LineList;

// Kinds are the values that agree within a tolerance, relative to the circumradius for lengths
// and areas and in radians for angles: a hundred times the rounding of the catalogue's printed
// coordinates (seven significant digits in its coarsest entry), and never below this.
constexpr double LeastKindTolerance = 1e-9;

// One kind of a quantity: the items that agree within the kind tolerance, how many there are, and
// their value. kind names the face kind (or the two face kinds of an edge) it belongs to.
struct MeasuredKind
{
    int kind = -1;      // index into faceKinds, or -1
    int otherKind = -1; // the second face kind of an edge, or -1
    int count = 0;
    double value = 0.0; // catalogue units or degrees
};

// One kind of base face.
struct FaceKind
{
    int sides = 0;
    int count = 0;
    double area = 0.0;     // of one face
    double distance = 0.0; // of its plane from the centre
    bool equalSides = false;
    bool equalAngles = false;
    bool kite = false;
};

// The values of a solid with its pyramids at one height. Lengths are in catalogue units; multiply
// by edgeScale (areas by its square, volumes by its cube) for a shortest base edge of 1.
struct SolidProperties
{
    int solidId = 0;
    double percent = 0.0;
    double edgeScale = 1.0;
    double kindTolerance = LeastKindTolerance;

    // The surface: base vertices and apexes, base edges and side edges, triangles.
    int vertices = 0, edges = 0, triangles = 0;
    int baseVertices = 0, baseEdges = 0, baseFaces = 0;
    std::vector<FaceKind> faceKinds;

    std::vector<MeasuredKind> baseEdgeLengths; // by the kinds of the two faces
    std::vector<MeasuredKind> sideEdgeLengths; // apex to base vertex, by face kind
    std::vector<MeasuredKind> apexHeights;     // above the face plane, by face kind
    double circumradius = 0.0;                 // the largest vertex distance from the centre
    double baseCircumradius = 0.0;
    double baseMidradius = 0.0; // 0 where the edges touch no common sphere
    double baseInradius = 0.0;  // 0 where the faces touch no common sphere

    std::vector<MeasuredKind> faceAngles;         // corners of the base faces
    std::vector<MeasuredKind> triangleApexAngles; // by face kind
    std::vector<MeasuredKind> triangleBaseAngles; // by face kind
    std::vector<MeasuredKind> baseDihedrals;      // of the base solid
    std::vector<MeasuredKind> baseEdgeDihedrals;  // between neighbouring pyramids
    std::vector<MeasuredKind> sideEdgeDihedrals;  // inside a pyramid

    double baseArea = 0.0, area = 0.0;
    double baseVolume = 0.0, volume = 0.0;

    QString symmetryGroup; // Schoenflies symbol, empty if not polyhedral
    int symmetryOrder = 0; // rotations and reflections
    bool chiral = false;

    bool convex = false;
    // The percentage at which two neighbouring pyramid faces first become coplanar; negative if
    // no height above 0 makes them so.
    double convexityLimit = -1.0;
};

// The base solid read from the catalogue, with everything that does not depend on the pyramid
// height worked out once; properties() adds the pyramids at a height.
class SolidMeasure
{
public:
    // Reads solid id from the catalogue's line lists; fails as a rebuild does.
    SolidMeasure(const LineList &vertexLines, const LineList &faceLines, int id);

    int solidId() const { return m_id; }
    SolidProperties properties(double percent) const;

    struct Edge
    {
        int a = 0, b = 0; // a -> b runs counter-clockwise in face left seen from outside
        int left = 0, right = 0;
    };

private:
    void analyse();
    void findKinds();
    void findSymmetry();
    void findConvexityLimit();

    int m_id = 0;
    double m_tolerance = LeastKindTolerance;
    std::vector<Vec3> m_vertices;
    std::vector<std::vector<int>> m_faces; // counter-clockwise seen from outside
    std::vector<Vec3> m_centres;           // vertex averages: the pyramids stand on them
    std::vector<Vec3> m_normals;
    std::vector<Edge> m_edges;
    std::vector<int> m_faceKindOf;
    SolidProperties m_base; // the height-independent part
};
