// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

// What a rebuild needs from whoever shows the model: the pyramid percentage, a place for the new
// face count, and a frame once the solid is ready.
class RebuildHost
{
public:
    virtual int pyramidPercent() const = 0;
    // Sets the maximum and then the value of the face-count field.
    virtual void publishFaceCount(int count) = 0;
    virtual void drawFrame() = 0;

protected:
    ~RebuildHost() = default;
};
