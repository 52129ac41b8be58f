// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "net/netsurface.h"

#include <QPolygonF>
#include <QString>
#include <array>
#include <vector>

enum class FoldKind { Mountain, Valley };

// One side of a face: face index and side index (from corner side to corner side + 1).
struct FaceSide
{
    int face = -1;
    int side = -1;
};

// Who meets whom along the edges of a closed surface, and how the edge folds.
struct SurfaceEdges
{
    std::vector<std::vector<FaceSide>> neighbour; // [face][side]
    std::vector<std::vector<FoldKind>> fold;      // [face][side]
};

// Fails with KantoraError when an edge does not have exactly two faces.
SurfaceEdges EdgesOf(const NetSurface &surface);

// A face of the surface laid flat: outline[i] is its corner i, the corners turning
// counter-clockwise as a reader sees the page (x right, y down), as the face is seen from
// outside.
struct PieceFace
{
    int face = -1;
    QPolygonF outline;
};

// A text on a face, fitted into box: baseline left, baseline right, top right, top left.
struct PieceLabel
{
    QString text;
    QPolygonF box;
    int face = -1;
};

struct PieceTab
{
    FaceSide side;
    QPolygonF outline; // base corners first, along the side
};

struct Piece
{
    std::vector<PieceFace> faces;
    std::vector<PieceTab> tabs;
    std::vector<PieceLabel> labels;
};

// Which face a piece takes next: the nearest to its first face, ring by ring over the
// adjacency, or the one that leaves the least room empty inside the piece's convex hull
// (pieces that stay compact and pack closely).
// Highest, for pieces grown in place: the face that reaches least far down the page.
enum class Growth { Nearest, Rings, Hull, Highest };

// The room a piece must fit in once turned, and how it is grown.
struct UnfoldOptions
{
    double width = 190.0;
    double height = 277.0;
    int seedFace = 0; // index into the faces sorted by area, largest first
    Growth growth = Growth::Nearest;
    // Once no more than this share of the faces' area is left, pieces are grown in a room
    // scaled by tailScale: small pieces that fill the gaps the large ones leave.
    double tailArea = 0.0;
    double tailScale = 1.0;
    // Pieces grown where they lie on the pages (the room, from the origin) instead of on their
    // own: each starts with a face at the highest, then leftmost place left free and takes the
    // shape of the gap, its faces and tabs inside the room and clearance away from other
    // pieces'. A cut to a face already placed whose side has no tab takes one at once.
    // openTabs: a finished piece's open sides take their tabs where there is room, else the
    // faces placed against them later do.
    bool inPlace = false;
    bool openTabs = true;
    bool columns = false; // leftmost, then highest: the page filled column by column
    double clearance = 0.0;
    // Grown in place and past the page rebuilt: up to this many windows of that page are taken
    // off and grown again, each kept where that leaves less for the later pages.
    int rebuilds = 0;
    // The page whose windows are rebuilt, the pages before it kept as they are; past it the
    // pages take what is left.
    int rebuiltPage = 0;
    // Grown in place: what is printed on the pages besides the pieces, kept clear like a piece,
    // on the first page and on every later one.
    std::vector<QPolygonF> firstPageTexts, pageTexts;
    // Packed pieces: where not empty, [face] the side to the face's parent (-1 for a piece's
    // first face), the only folds a piece grows over; its tabs go inside the piece's hull
    // where either side of a cut has room for one there.
    std::vector<int> treeSide;
};

struct Unfolding
{
    std::vector<Piece> pieces;
    std::vector<int> pieceOf; // [face]
    std::vector<int> slotOf;  // [face]: index in its piece's faces
    // [face][side]: 0 for a fold, else the number the edge's two sides share.
    std::vector<std::vector<int>> cutNumber;
    int missingTabs = 0;
    int missingLabels = 0;
    // Grown in place: the page of each piece, its faces already where they are printed; empty
    // when a face found no room on an empty page.
    std::vector<int> pageOf;
};

// Tab height and the room kept around a piece for it.
constexpr double TabHeight = 5.0;

// Turns of 15 degrees over half a circle, at which a piece is fitted to the room.
constexpr int FitAngles = 12;

// Extents of faces along the fit angles, kept as faces are added.
struct Extents
{
    std::array<double, FitAngles> uMin, uMax, vMin, vMax;
    Extents();
    void add(const QPolygonF &p);
    // Whether the faces fit the room at some turn with a tab's height all round.
    bool fits(double width, double height) const;
    // The least, over the turns, by which their box reaches past the room.
    double beyond(double width, double height) const;
};
// Digits as printed: an em is the box's height over this, a digit this wide per box height.
constexpr double DigitHeight = 0.76;
constexpr double LabelWidth = 0.84;

// Face f laid flat, seen from outside, its first corner at the origin, the corners turning
// counter-clockwise on the page.
QPolygonF FlatFace(const NetSurface &surface, int f);
// A face laid flat as local, placed with its side j against side i of the placed outline.
QPolygonF PlaceAgainst(const QPolygonF &local, int j, const QPolygonF &placed, int i);

// Lays the faces out in pieces that each fit the room, numbers the cuts, adds one glue tab per
// cut and the cut numbers inside the faces.
Unfolding Unfold(const NetSurface &surface, const SurfaceEdges &edges,
                 const UnfoldOptions &options);
