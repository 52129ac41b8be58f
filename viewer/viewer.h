// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "catalogue/linelist.h"
#include "catalogue/resources.h"
#include "model/rebuildhost.h"
#include "model/state.h"
#include "model/transforms.h"
#include "render/frame.h"
#include "render/framebitmap.h"

#include <memory>

// The headless core of the viewer: the two catalogue line lists, the whole model state and the
// off-screen frame. The window, the command line, the tools, the tests and the benchmarks all
// drive a solid through one of these.
//
// Geometry (the model group of PolyState) changes only through the operations below. The
// interaction fields of the state (SelectedId, the angle steps, the drag and deformation flags,
// ShowPoints, Ready) belong to whoever handles the user's actions, and are set through state()
// directly.
class Viewer
{
public:
    explicit Viewer(const ResourceTable &resources = programResources());
    Viewer(const Viewer &) = delete;
    Viewer &operator=(const Viewer &) = delete;
    ~Viewer();

    // Inflates and splits both catalogue texts ("mpoly1" vertices, "mpoly2" faces). A failure
    // leaves the lists as they were and goes on as KantoraError.
    void loadCatalogue();
    // Frees the line lists and the frame's pixels.
    void release();
    const LineList &vertexLines() const { return m_vertexLines; }
    const LineList &faceLines() const { return m_faceLines; }

    PolyState &state() { return *m_state; }
    const PolyState &state() const { return *m_state; }

    // Loads the selected solid from the catalogue, raises its pyramids at the host's percentage,
    // turns it into the start orientation and has the host draw, all while Loading is set. A
    // refused or damaged solid leaves the model empty and goes on as KantoraError.
    void rebuild(RebuildHost &host);
    // Rotates every vertex and face centre by a (x-y plane), b (y-z) and c (x-z), in degrees.
    void rotate(double a, double b, double c);
    // Moves the apexes to a new percentage; false (and nothing moved) while a rebuild loads.
    bool changePyramidHeight(int percent);
    void zoomIn();
    void zoomOut();
    void zoomReset();
    // The zoom the next rebuild scales by, with no steps taken from it.
    void setZoom(double zoom);
    // No solid: nothing drawn, turned or zoomed until the next rebuild.
    void emptyModel();
    // The turned model as a value, and putting it back (the same solid, as built).
    ModelPose pose() const;
    void setPose(const ModelPose &pose);

    // Draws one frame of the current model; CenterX, CenterY and CurrentColor take what the
    // drawing worked out.
    const FrameBitmap &compose(const FrameRequest &request);
    // The same frame drawn straight into the rectangle where of target, memory someone else owns
    // (a window's screen memory), which saves copying it there; see FrameBitmap::lend for kept.
    // The frame keeps no hold on target afterwards. False, with nothing drawn, when target does
    // not qualify or where is not the request's size.
    bool composeInto(QImage &target, const QRect &where, bool kept, const FrameRequest &request);
    // What a frame for this request can change beyond clearing the last one (FrameBounds).
    QRect frameBounds(const FrameRequest &request) const;
    const FrameBitmap &frame() const { return m_frame; }

private:
    const ResourceTable &m_resources;
    LineList m_vertexLines;
    LineList m_faceLines;
    // Tens of kilobytes of tables: kept off the stack of whoever holds a viewer.
    std::unique_ptr<PolyState> m_state;
    FrameComposer m_composer;
    FrameBitmap m_frame;
};
