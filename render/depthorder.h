// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"

// The painting order of a selection over faces 0..n-1: at step e the first of the deepest faces
// among working positions e..n-1 is painted, and the face at position e moves to its position.
// order[e] receives the face painted at step e. n is at most PaintCapacity.
void DepthOrder(const double *depth, int n, int *order);
