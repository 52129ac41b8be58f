// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/rebuildhost.h"
#include "model/state.h"

class LineList;

// Reads the next vertex line into Vertices[i].
void ReadVertex(PolyState &state, const LineList &vertexLines, int i);
// Reads the face block of the selected solid into Faces and FaceInfo, with the face centres.
void LoadFaces(PolyState &state, const LineList &faceLines);
// Reads the selected solid's vertex block, scaled by Zoom, and its face block. A solid that would
// not fit the tables, or whose faces name no vertex of its own block, is refused with an error
// before anything is written out of bounds.
void LoadSolid(PolyState &state, const LineList &vertexLines, const LineList &faceLines);

// Leaves no model to draw or transform: no vertices, no faces.
void EmptyModel(PolyState &state);

// The whole rebuild: load, raise the pyramids, turn into the start orientation, draw. On an error
// the model is left empty (nothing to draw) and Loading is cleared before the error goes on.
void RebuildSolid(PolyState &state, const LineList &vertexLines, const LineList &faceLines,
                  RebuildHost &host);
