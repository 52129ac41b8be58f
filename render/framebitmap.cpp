#include "render/framebitmap.h"

#include <algorithm>

void FrameBitmap::setSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    m_canvas.forgetContent();
    m_image = (width > 0 && height > 0) ? QImage(width, height, QImage::Format_RGB32) : QImage();
}
