// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "cli/animate.h"

QString SaveAnimationFile(const QString &path, const PolyState &state,
                          const PictureRequest &picture, AnimationRequest animation)
{
    // Frame 0 is the picture --export writes for the same options.
    animation.picture = picture;
    return SaveAnimation(path, state, animation);
}
