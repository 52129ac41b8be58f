// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "net/netsurface.h"
#include "net/unfolding.h"

#include <functional>
#include <vector>

// A spanning tree of the faces' adjacency whose faces, laid flat along it, overlap nowhere, lie
// flush against no face they are not glued to, and fit a width x height room at some turn of
// 15 degrees with spare millimetres all round, and that fits says is taken (its tabs have room):
// one piece for the whole surface. A local search from a random tree, one edge of the tree
// swapped for another at a time (more often one on the path between two faces that overlap),
// for at most steps swaps, offering fits a few of the trees that fit; draw picks the start and
// the swaps, the same on every machine. [face]: the side that joins the face to its parent, -1
// for the first face; empty where none was taken, or where stop, asked now and then, says the
// answer is no longer wanted.
std::vector<int> FlatTree(const NetSurface &surface, const SurfaceEdges &edges, double width,
                          double height, double spare, unsigned draw, int steps,
                          const std::function<bool(const std::vector<int> &)> &fits,
                          const std::function<bool()> &stop = {});
