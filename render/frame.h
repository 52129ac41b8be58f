#pragma once

#include "model/state.h"
#include "render/framebitmap.h"

#include <QPoint>

enum class DrawingMode {
    EdgeModel,     // outlines only, no depth order
    HiddenEdges,   // white faces, far to near
    ColouredFaces, // palette faces, far to near
};

// Vertex pixels are kept within this range so that far-off vertices (after very many
// enlargements) stay well-defined for the canvas.
constexpr double PixelLimit = 1 << 24;

// The pixel of a vertex: the centre plus x and y, rounded half to even; z is not used.
QPoint VertexPixel(const Vec3 &v, int centerX, int centerY);

// Draws one frame of the model into the frame bitmap: sizes it, clears it to white and draws the
// first n faces in the given mode. Showing the bitmap is the caller's business.
class FrameComposer
{
public:
    explicit FrameComposer(PolyState &state) : m_state(state) {}

    // Sizes the bitmap to the frame, clears it and draws, centred in the drawing area; n is the
    // face-count field's value, held within FaceCount.
    void compose(FrameBitmap &bitmap, int frameWidth, int frameHeight, int areaWidth,
                 int areaHeight, DrawingMode mode, int n);
    // Sets CenterX and CenterY from the drawing area's size and draws the faces.
    void zeichnenx(Canvas &canvas, int width, int height, DrawingMode mode, int n);

private:
    void DrawFaces();
    void MoveToVertex(int i);
    void LineToVertex(int i);
    void PaintFacesByDepth();
    void PaintFace(const FaceText &face);
    void SelectFaceBrush();
    void drawMarker(QPoint at);

    PolyState &m_state;
    // Context of the frame being drawn.
    Canvas *m_canvas = nullptr;
    DrawingMode m_mode = DrawingMode::ColouredFaces;
    int m_n = 0;
};
