// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "model/state.h"
#include "render/framebitmap.h"
#include "render/views.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <array>
#include <cstdint>

// The drawing area the window is laid out for, and the default of every picture.
constexpr QSize DesignArea(694, 690);

// No side of a frame grows past MaxFrameSide device pixels; a window's frame beyond
// MaxFramePixels is drawn only where a screen can show it.
constexpr int MaxFrameSide = 16384;
constexpr qint64 MaxFramePixels = qint64(8192) * 8192;

// Vertex pixels are kept within this range so that far-off vertices (after very many
// enlargements) stay well-defined for the canvas.
constexpr double PixelLimit = 1 << 24;

// The pixel of a vertex: the centre plus x and y, rounded half to even; z is not used. At a
// device pixel ratio the frame is drawn ratio times finer.
QPoint VertexPixel(const Vec3 &v, int centerX, int centerY, double ratio = 1.0);
// Lines and outlines are this many device pixels wide, so that they keep their size.
int PenWidth(double ratio);
// The box of the vertex marker at a vertex's device pixel: 9 x 9 pixels around it at ratio 1,
// ratio times larger otherwise.
QRect MarkerBox(QPoint at, double ratio);

class FrameRecorder;

// What one frame shows: the bitmap's size in device pixels, the drawing area it is centred in,
// the view and the face-count field's value (held within FaceCount when drawn). The bitmap may
// cover only part of the area, from origin on (device pixels); at ratio 1 device pixels are the
// area's. A recorder, when given, hears every primitive as it is drawn.
struct FrameRequest
{
    QSize frame;
    QSize area;
    DrawingMode mode = DefaultView;
    int faces = 0;
    // Device pixels per pixel of the drawing area: the frame is drawn that much finer.
    double ratio = 1.0;
    TColor background = clWhite;
    FrameRecorder *recorder = nullptr;
    QPoint origin = QPoint();
    // False when only the recorder needs the frame: no pixels are allocated or drawn.
    bool pixels = true;
    // Leaves out what later faces provably paint over (see FrameComposer); false draws every
    // primitive, for comparing the two.
    bool skipCovered = true;
};

// The pixels of the frame that drawing this request can change, besides clearing what the last
// frame drew: at least what the canvas reports as drawn afterwards. Cheap next to drawing, so
// that a window can tell the screen beforehand what will change.
QRect FrameBounds(const PolyState &state, const FrameRequest &request);

// What drawing a frame worked out on the way, handed back for the state's CenterX, CenterY and
// CurrentColor.
struct FrameResult
{
    int centerX = 0;
    int centerY = 0;
    int currentColor = 0;
};

// Draws one frame of a model into a frame bitmap: sizes it, clears it to the request's background
// and draws the first n faces in the requested view. The model is only read. Showing the bitmap
// is the caller's business.
//
// In the painted views, when every face of a closed surface is drawn and no recorder listens,
// work that changes no pixel is left out: the fill of a face where no face turning the other way
// has been painted near it yet (every pixel it fills lies in a face turning the other way, which
// then comes later and paints it again), each edge but the one drawn by the later of its two
// faces, and every vertex marker but the last one drawn at its vertex.
class FrameComposer
{
public:
    FrameResult compose(FrameBitmap &bitmap, const PolyState &state, const FrameRequest &request);

    // What the last frame left out.
    struct Skipped
    {
        int fills = 0;
        int edges = 0;
        int markers = 0;
    };
    Skipped skipped() const { return m_skipped; }

private:
    // Sets the centre from the drawing area's size and draws the faces.
    void zeichnenx(Canvas &canvas, QSize area);
    void DrawFaces();
    void MoveToVertex(int i);
    void LineToVertex(int i);
    void PaintFacesByDepth();
    void PaintFace(const FaceText &face);
    // Whether the faces form a closed orientable surface of triangles, each edge in two faces;
    // m_across then holds the face across each edge and m_winding their orientation. Worked out
    // again only when the faces change.
    bool closedSurface();
    // The vertices' pixels into m_vertexPixels, each face's place among the n drawn in order
    // (their own order when null) and the last place at each vertex, where its marker goes.
    void placeFaces(const int *order, int n, std::array<int, PaintCapacity> &place,
                    std::array<int, VertexCapacity> &lastAtVertex);
    void PaintCoveredFaces(const int *order, int n);
    // The edge model of a closed surface: each edge and marker drawn only where it is drawn last.
    void DrawEdgesOnce();
    void SelectFaceBrush();
    void drawMarker(QPoint at);
    QPoint vertexPixel(int i) const;

    // Context of the frame being drawn.
    const PolyState *m_state = nullptr;
    FrameRecorder *m_recorder = nullptr;
    Canvas *m_canvas = nullptr;
    DrawingMode m_mode = DrawingMode::ColouredFaces;
    int m_n = 0;
    int m_centerX = 0;
    int m_centerY = 0;
    int m_currentColor = 0;
    double m_ratio = 1.0;
    QPoint m_origin;
    QSize m_frameSize;
    QRect m_markerBox;
    // The point buffer of PaintFace, kept here so that no face pays for clearing it.
    std::array<QPoint, FaceTextMaxLength> m_points;
    bool m_skipCovered = false;
    Skipped m_skipped;
    // The faces m_closed was worked out for (three vertices each), and the face across edge k
    // (from vertex k to k + 1) of face f at 3 f + k.
    int m_closedCount = -1;
    bool m_closed = false;
    std::array<std::int16_t, 3 * PaintCapacity> m_closedFaces{};
    std::array<std::int16_t, 3 * PaintCapacity> m_across{};
    // 1 or -1 for each face, so that the faces times it are wound alike.
    std::array<std::int8_t, PaintCapacity> m_winding{};
    std::array<QPoint, VertexCapacity> m_vertexPixels;
};
