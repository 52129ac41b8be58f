// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"

class RebuildHost;

// Percentages at or below -100 would put the apexes on or through the origin and make the next
// height change divide by zero; they are held at this floor instead.
constexpr int LowestPyramidPercent = -99;

// The window's range of pyramid heights, which the deformation swings through.
constexpr int DeformationLowest = -50;
constexpr int DeformationHighest = 200;

// The pyramid factor k of a percentage, with the floor applied.
double PyramidFactor(int percent);

// Replaces every face of the freshly loaded solid by a fan of triangles meeting in an apex at
// (1 + k) times the face centre, and tells the host the new face count (between building the
// triangles and computing their centres).
void RaisePyramids(PolyState &state, int percent, RebuildHost &host);

// Moves the apexes in place to a new percentage; the face centres stay. Does nothing while a
// rebuild is loading; returns whether the apexes were handled (the caller then draws).
bool ChangePyramidHeight(PolyState &state, int percent);
