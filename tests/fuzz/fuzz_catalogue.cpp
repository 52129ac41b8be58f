// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// A whole catalogue from arbitrary bytes: the vertex text, the separator "@@MPOLY2@@" and the
// face text (without a separator both texts are the input). Each text is compressed into a
// resource and loaded as the window loads it; then every solid whose key line the vertex text
// holds is rebuilt and drawn, each frame in one of the three modes in turn. A refusal is an
// expected answer; a model that breaks the table limits, or a solid that reads outside them, is
// a finding.
#include "catalogue/conversions.h"
#include "common/error.h"
#include "model/pyramids.h"
#include "model/transforms.h"
#include "viewer/viewer.h"

#include <cstdint>
#include <cstdlib>
#include <zlib.h>

namespace {

constexpr QByteArrayView Separator("@@MPOLY2@@");
constexpr int MaxSolids = 16;
constexpr int DesignWidth = DesignArea.width();
constexpr int DesignHeight = DesignArea.height();

QByteArray compressed(QByteArrayView text)
{
    uLongf size = compressBound(uLong(text.size()));
    QByteArray out(qsizetype(size), Qt::Uninitialized);
    if (compress2(reinterpret_cast<Bytef *>(out.data()), &size,
                  reinterpret_cast<const Bytef *>(text.data()), uLong(text.size()),
                  Z_BEST_SPEED) != Z_OK)
        std::abort();
    out.truncate(qsizetype(size));
    return out;
}

// Draws every frame a rebuild asks for. Painting is most of the time an input takes, so each
// frame uses one mode, the next frame the next mode; the face counts also reach beyond
// FaceCount.
class FrameHost : public RebuildHost
{
public:
    FrameHost(Viewer &viewer, int percent, bool designSize, int firstMode)
        : m_viewer(viewer), m_percent(percent), m_designSize(designSize), m_mode(firstMode)
    {
    }

    int pyramidPercent() const override { return m_percent; }
    void publishFaceCount(int count) override
    {
        if (!m_viewer.state().Loading || count != m_viewer.state().FaceCount)
            std::abort();
    }
    void drawFrame() override
    {
        const QSize size = m_designSize ? QSize(DesignWidth, DesignHeight) : QSize(64, 48);
        const int faces = m_viewer.state().FaceCount;
        PolyState &state = m_viewer.state();
        switch (m_mode++ % 3) {
        case 0:
            m_viewer.compose({size, size, DrawingMode::EdgeModel, faces + 3});
            break;
        case 1:
            state.ShowPoints = true;
            m_viewer.compose({size, size, DrawingMode::HiddenEdges, faces});
            state.ShowPoints = false;
            break;
        default:
            m_viewer.compose({size, size, DrawingMode::ColouredFaces, faces / 2 + 1});
            break;
        }
        if (m_viewer.frame().image().size() != size)
            std::abort();
    }

private:
    Viewer &m_viewer;
    int m_percent;
    bool m_designSize;
    int m_mode;
};

void checkModel(const PolyState &state)
{
    if (state.Loading || state.VertexCount < 0 || state.VertexCount > HighestVertexIndex + 1 ||
        state.FaceCount < 0 || state.FaceCount > PaintCapacity)
        std::abort();
    for (int i = 0; i < state.FaceCount; ++i) {
        const FaceText &face = state.Faces[i];
        if (face.size() != 3)
            std::abort();
        for (int k = 0; k < face.size(); ++k) {
            if (face.vertex(k) < 0 || face.vertex(k) >= state.VertexCount)
                std::abort();
        }
    }
}

// The ids of the key lines "[" integer "]" of a text, in order, at most MaxSolids.
QList<int> keyIds(const LineList &lines)
{
    QList<int> ids;
    for (int i = 0; i < lines.count() && ids.size() < MaxSolids; ++i) {
        const QByteArray &line = lines.at(i);
        std::int32_t id = 0;
        if (line.size() > 2 && line.startsWith('[') && line.endsWith(']') &&
            TryStrToInt(QByteArrayView(line).sliced(1, line.size() - 2), id))
            ids.append(id);
    }
    return ids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype split = input.indexOf(Separator);
    const QByteArrayView vertexText = split >= 0 ? input.first(split) : input;
    const QByteArrayView faceText = split >= 0 ? input.sliced(split + Separator.size()) : input;

    const QByteArray packed1 = compressed(vertexText);
    const QByteArray packed2 = compressed(faceText);
    ResourceTable resources;
    resources.add(QStringLiteral("MPOLY1"), packed1);
    resources.add(QStringLiteral("MPOLY2"), packed2);
    Viewer viewer(resources);
    viewer.loadCatalogue();

    LineList direct;
    direct.setText(faceText);
    if (direct.count() != viewer.faceLines().count())
        std::abort();

    QList<int> ids = keyIds(viewer.vertexLines());
    // One id without a block (most likely): the lookup then reads the first line as the count.
    ids.append(ids.isEmpty() ? 0 : int(unsigned(ids.last()) + 1u));

    PolyState &state = viewer.state();
    state.Zoom = StartZoom;
    constexpr int percents[] = {50, 200, -50, LowestPyramidPercent};
    for (int n = 0; n < ids.size(); ++n) {
        state.SelectedId = ids[n];
        // The design size has over a hundred times the pixels of the small frame: only now and
        // then.
        FrameHost host(viewer, percents[n % 4], n == 0 && size % 32 == 0, n + int(size % 3));
        try {
            viewer.rebuild(host);
        } catch (const KantoraError &) {
            // A refusal leaves nothing to draw.
            if (state.Loading || state.VertexCount != 0 || state.FaceCount != 0)
                std::abort();
            continue;
        }
        checkModel(state);
        // What the window does with a loaded solid between rebuilds.
        viewer.rotate(3.75, -3.75, 3.75);
        if (!viewer.changePyramidHeight(percents[(n + 1) % 4]))
            std::abort();
        viewer.zoomIn();
        viewer.zoomOut();
        viewer.zoomReset();
        host.drawFrame();
        checkModel(state);
    }
    return 0;
}
