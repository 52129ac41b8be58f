// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "viewer/viewer.h"

#include "catalogue/catalogue.h"
#include "model/pyramids.h"
#include "model/rebuild.h"
#include "model/transforms.h"

#include <QScopeGuard>

// Only a reference to the table is kept, so resources must outlive the viewer. The model state
// starts value-initialised on the heap.
Viewer::Viewer(const ResourceTable &resources)
    : m_resources(resources), m_state(std::make_unique<PolyState>())
{
}

Viewer::~Viewer() = default;

void Viewer::loadCatalogue()
{
    LoadCatalogueResource(m_vertexLines, QStringLiteral("mpoly1"), m_resources);
    LoadCatalogueResource(m_faceLines, QStringLiteral("mpoly2"), m_resources);
}

// The model state stays, so only the catalogue has to be loaded again before the next rebuild.
void Viewer::release()
{
    m_vertexLines.clear();
    m_faceLines.clear();
    m_frame.setSize(0, 0);
}

void Viewer::rebuild(RebuildHost &host)
{
    RebuildSolid(*m_state, m_vertexLines, m_faceLines, host);
}

void Viewer::rotate(double a, double b, double c)
{
    drehen(*m_state, a, b, c);
}

bool Viewer::changePyramidHeight(int percent)
{
    return ChangePyramidHeight(*m_state, percent);
}

void Viewer::zoomIn()
{
    ZoomIn(*m_state);
}

void Viewer::zoomOut()
{
    ZoomOut(*m_state);
}

void Viewer::zoomReset()
{
    ZoomReset(*m_state);
}

void Viewer::setZoom(double zoom)
{
    SetZoom(*m_state, zoom);
}

void Viewer::emptyModel()
{
    EmptyModel(*m_state);
}

ModelPose Viewer::pose() const
{
    return PoseOf(*m_state);
}

void Viewer::setPose(const ModelPose &pose)
{
    RestorePose(*m_state, pose);
}

// The returned reference is the viewer's own frame, which the next compose draws over.
const FrameBitmap &Viewer::compose(const FrameRequest &request)
{
    const FrameResult result = m_composer.compose(m_frame, *m_state, request);
    // The drawing's results come back by value and are stored here, so the state matches the frame
    // just drawn.
    m_state->CenterX = result.centerX;
    m_state->CenterY = result.centerY;
    m_state->CurrentColor = result.currentColor;
    return m_frame;
}

bool Viewer::composeInto(QImage &target, const QRect &where, bool kept, const FrameRequest &request)
{
    // Sizes are compared first: a 300×200 rectangle for a 400×300 request returns false before
    // lend is called, so there is no loan to end.
    if (where.size() != request.frame || !m_frame.lend(target, where, kept))
        return false;
    // The loan never outlives this call, whatever happens while drawing.
    const auto loan = qScopeGuard([this] { m_frame.endLoan(); });
    // With the loan in place, m_frame's pixels are target's, and the centre and colour fields are
    // updated as in any compose.
    compose(request);
    return true;
}

QRect Viewer::frameBounds(const FrameRequest &request) const
{
    return FrameBounds(*m_state, request);
}
