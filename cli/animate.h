// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "export/animation.h"

// kantora --animate: the animation of the scene set up in state, drawn as --export draws its
// picture, written to path. Empty on success, otherwise the message for standard error.
QString SaveAnimationFile(const QString &path, const PolyState &state,
                          const PictureRequest &picture, AnimationRequest animation);
