// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "viewer/scene.h"

#include "model/transforms.h"
#include "viewer/viewer.h"

#include <algorithm>

namespace {

class SceneHost : public RebuildHost
{
public:
    explicit SceneHost(int percent) : m_percent(percent) {}
    int pyramidPercent() const override { return m_percent; }
    void publishFaceCount(int count) override { faces = count; }
    void drawFrame() override {}

    int faces = 0;

private:
    int m_percent;
};

} // namespace

int SetUpScene(Viewer &viewer, const SceneSettings &settings)
{
    PolyState &state = viewer.state();
    viewer.emptyModel();
    // Back to the start zoom and its step count, so that a viewer can be set up again and again.
    viewer.zoomReset();
    for (int i = 0; i < settings.zoomSteps; ++i)
        viewer.zoomIn();
    for (int i = 0; i > settings.zoomSteps; --i)
        viewer.zoomOut();
    state.SelectedId = settings.solidId;
    state.ShowPoints = settings.markers;
    SceneHost host(settings.pyramidPercent);
    viewer.rebuild(host);
    viewer.rotate(settings.turnXY, settings.turnYZ, settings.turnXZ);
    return settings.faces < 0 ? host.faces : std::min(settings.faces, host.faces);
}
