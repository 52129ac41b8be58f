// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "net/netsurface.h"
#include "net/papers.h"
#include "net/unfolding.h"

#include <QLineF>
#include <QPolygonF>
#include <QSizeF>
#include <QString>
#include <vector>

// What a net is made for.
struct NetRequest
{
    QString solidName;
    int pyramidPercent = 50;
    double edge = 30.0; // mm, the solid's shortest edge before pyramids
    const Paper *paper = &Papers[0];
    bool landscape = false;
    bool coloured = false; // faces in their palette colours, else white
};

enum class NetLineKind { Cut, Mountain, Valley };

// The kinds of line in their legend's order: the legend's word and the SVG group's id.
struct NetLineKindRow
{
    NetLineKind kind;
    const char *legend; // UTF-8
    const char *svgGroup;
};
inline constexpr NetLineKindRow NetLineKinds[] = {{NetLineKind::Cut, "Schneiden", "cut"},
                                                  {NetLineKind::Mountain, "Bergfalte", "mountain"},
                                                  {NetLineKind::Valley, "Talfalte", "valley"}};

// A text fitted into a box (baseline left, baseline right, top right, top left): its em is
// the given size, its baseline lies descent above the box's bottom and it runs exactly from the
// box's left to its right.
struct NetText
{
    QString text;
    QPolygonF box;
    double em = 0.0;
    double descent = 0.0;
    int page = 0;
    int face = -1; // the face it is printed on, -1 for page texts
};

// Everything below is in millimetres from the top left corner of its page.
struct NetFace
{
    int face = -1; // surface face
    int piece = 0;
    int page = 0;
    int color = 0; // palette index
    QPolygonF outline;
};

// A side of a face as printed: a fold (drawn once, for one of its two faces), or one side of a
// cut, with the cut's number and whether the glue tab hangs on this side.
struct NetEdge
{
    QLineF line;
    NetLineKind kind = NetLineKind::Cut;
    int page = 0;
    int face = -1;
    int side = -1;
    int number = 0;
    bool tab = false;
};

struct NetTab
{
    QPolygonF outline; // base along its face's side first
    int page = 0;
    int face = -1;
    int side = -1;
};

struct NetLayout
{
    QSizeF paper; // as printed, landscape turned
    QRectF room;  // where pieces may lie
    int pageCount = 0;
    int pieceCount = 0;
    std::vector<NetFace> faces;
    std::vector<NetEdge> edges;
    std::vector<NetTab> tabs;
    std::vector<NetText> labels;    // cut and piece numbers
    std::vector<NetText> pageTexts; // title, page numbers, the legend's words
    std::vector<NetEdge> legend;    // one sample line of each kind, first page
    int missingTabs = 0;
    int missingLabels = 0;
    // The area of all faces and tabs over the printable area of a page, rounded up.
    int areaBound = 0;
};

// The net of a surface: faces in pieces, folds, cuts with numbers and tabs, packed on pages
// with their texts. Fails with KantoraError when the surface is not closed or a face does not
// fit a page at this edge length.
NetLayout MakeNet(const NetSurface &surface, const NetRequest &request);
