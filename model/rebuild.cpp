// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "model/rebuild.h"

#include "catalogue/catalogue.h"
#include "catalogue/conversions.h"
#include "common/error.h"
#include "model/pyramids.h"
#include "model/transforms.h"

namespace {

[[noreturn]] void refuse(const PolyState &state, const QString &what)
{
    throw KantoraError(QStringLiteral("Körper %1: %2").arg(state.SelectedId).arg(what));
}

int findBlock(const LineList &lines, int id)
{
    return lines.indexOf(CatalogueKey(id));
}

} // namespace

void ReadVertex(PolyState &state, const LineList &vertexLines, int i)
{
    const QByteArray &line = vertexLines.at(state.LineCursor);
    ++state.LineCursor;
    Vec3 &v = state.Vertices[i];
    ParseVertexLine(line, v.x, v.y, v.z);
}

void LoadFaces(PolyState &state, const LineList &faceLines)
{
    state.LineCursor = findBlock(faceLines, state.SelectedId) + 1;
    const std::int32_t faces = StrToInt(faceLines.at(state.LineCursor));
    ++state.LineCursor;
    // Differences, not sums: a count from the catalogue can be as large as INT_MAX.
    if (faces < 0 || faces > HighestVertexIndex + 1 - state.VertexCount)
        refuse(state, QStringLiteral("%1 Flächen passen nicht in die Tabellen").arg(faces));
    state.FaceCount = faces;

    int triangles = 0;
    for (int i = 0; i < faces; ++i) {
        const QByteArray &line = faceLines.at(state.LineCursor);
        ++state.LineCursor;
        qsizetype start = 0;
        while (start < line.size() && static_cast<unsigned char>(line[start]) <= 32)
            ++start;
        const auto *t = reinterpret_cast<const unsigned char *>(line.constData()) + start;
        const int length = static_cast<int>(line.size() - start);
        if (length == 0)
            refuse(state, QStringLiteral("Fläche %1 ist leer").arg(i));
        if (length > FaceTextMaxLength)
            refuse(state, QStringLiteral("Fläche %1 hat zu viele Ecken").arg(i));
        triangles += length;
        if (triangles > PaintCapacity || triangles > FaceTextCapacity - faces)
            refuse(state, QStringLiteral("zu viele Dreiecke für die Tabellen"));

        Vec3 sum;
        for (int k = 0; k < length; ++k) {
            const int v = int(t[k]) - 48;
            if (v < 0 || v >= state.VertexCount)
                refuse(state, QStringLiteral("Fläche %1 nennt keine Ecke des Körpers").arg(i));
            sum.x += state.Vertices[v].x;
            sum.y += state.Vertices[v].y;
            sum.z += state.Vertices[v].z;
        }
        state.FaceInfo[i].Center = {sum.x / length, sum.y / length, sum.z / length};
        state.Faces[i].assign(t, length);
    }
}

void LoadSolid(PolyState &state, const LineList &vertexLines, const LineList &faceLines)
{
    state.LineCursor = findBlock(vertexLines, state.SelectedId) + 1;
    const std::int32_t vertices = StrToInt(vertexLines.at(state.LineCursor));
    ++state.LineCursor;
    if (vertices < 0 || vertices > HighestVertexIndex + 1)
        refuse(state, QStringLiteral("%1 Ecken passen nicht in die Tabellen").arg(vertices));
    state.VertexCount = vertices;
    for (int i = 0; i < vertices; ++i) {
        ReadVertex(state, vertexLines, i);
        Vec3 &v = state.Vertices[i];
        v.x *= state.Zoom;
        v.y *= state.Zoom;
        v.z *= state.Zoom;
    }
    LoadFaces(state, faceLines);
}

void EmptyModel(PolyState &state)
{
    state.VertexCount = 0;
    state.FaceCount = 0;
    state.BaseVertexCount = 0;
}

void RebuildSolid(PolyState &state, const LineList &vertexLines, const LineList &faceLines,
                  RebuildHost &host)
{
    state.Loading = true;
    try {
        LoadSolid(state, vertexLines, faceLines);
        RaisePyramids(state, host.pyramidPercent(), host);
        InitialOrientation(state);
        host.drawFrame();
    } catch (...) {
        EmptyModel(state);
        state.Loading = false;
        throw;
    }
    state.Loading = false;
}
