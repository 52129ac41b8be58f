#pragma once

#include "render/canvas.h"

#include <QImage>

// The 32-bit off-screen frame. Its canvas lives as long as the bitmap and keeps its brush and pen
// position across resizes; the pixel memory is only reallocated when the size changes.
class FrameBitmap
{
public:
    FrameBitmap() : m_canvas(*this) {}
    FrameBitmap(const FrameBitmap &) = delete;
    FrameBitmap &operator=(const FrameBitmap &) = delete;

    void setWidth(int width) { setSize(width, height()); }
    void setHeight(int height) { setSize(width(), height); }
    void setSize(int width, int height);
    int width() const { return m_width; }
    int height() const { return m_height; }

    Canvas &canvas() { return m_canvas; }
    const Canvas &canvas() const { return m_canvas; }
    const QImage &image() const { return m_image; }
    // Writing to the pixels from outside the canvas: the canvas forgets what it knew of them.
    QImage &image()
    {
        m_canvas.forgetContent();
        return m_image;
    }

private:
    friend class Canvas;

    QImage m_image; // Format_RGB32, or null while either side is 0
    // Kept apart from the image: a null image reports 0 x 0, and setting one side at a time
    // must still remember the other.
    int m_width = 0;
    int m_height = 0;
    Canvas m_canvas;
};
