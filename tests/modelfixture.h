// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/rebuild.h"
#include "model/transforms.h"
#include "viewer/viewer.h"

#include <QList>

// A host for rebuilds without a window: a pyramid percentage, and a record of what the rebuild
// told it and when.
class FakeHost : public RebuildHost
{
public:
    explicit FakeHost(PolyState &state, int initialPercent = 50)
        : m_state(state), percent(initialPercent)
    {
    }

    int pyramidPercent() const override { return percent; }
    void publishFaceCount(int count) override
    {
        published.append(count);
        publishedWhileLoading = publishedWhileLoading && m_state.Loading;
        centresAtPublish.clear();
        for (int j = 0; j < count && j < FaceInfoCapacity; ++j)
            centresAtPublish.append(m_state.FaceInfo[j].Center);
    }
    void drawFrame() override
    {
        ++frames;
        framesWhileLoading = framesWhileLoading && m_state.Loading;
    }

    PolyState &m_state;
    int percent;
    QList<int> published;
    bool publishedWhileLoading = true;
    // FaceInfo's centres as they stood when the last face count was published.
    QList<Vec3> centresAtPublish;
    int frames = 0;
    bool framesWhileLoading = true;
};

// The shipped catalogue, loaded once by a viewer core.
inline const LineList &shippedLines(const char *name)
{
    static Viewer viewer;
    static const bool loaded = (viewer.loadCatalogue(), true);
    Q_UNUSED(loaded);
    return QByteArray(name) == "mpoly1" ? viewer.vertexLines() : viewer.faceLines();
}

inline void rebuildShipped(PolyState &state, int id, int percent = 50)
{
    state.SelectedId = id;
    if (state.Zoom == 0.0)
        state.Zoom = StartZoom;
    FakeHost host(state, percent);
    RebuildSolid(state, shippedLines("mpoly1"), shippedLines("mpoly2"), host);
}
