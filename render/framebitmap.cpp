#include "render/framebitmap.h"

#include <algorithm>

void FrameBitmap::setSize(int width, int height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // After a loan the pixels are gone even where the size stays.
    const bool hasPixels = !m_image.isNull() || width == 0 || height == 0;
    if (width == m_width && height == m_height && hasPixels)
        return;
    // A loan is for its own size only.
    m_lent = false;
    m_width = width;
    m_height = height;
    m_canvas.forgetContent();
    m_image = (width > 0 && height > 0) ? QImage(width, height, QImage::Format_RGB32) : QImage();
}

bool FrameBitmap::lend(QImage &target, const QRect &where, bool kept)
{
    endLoan();
    // Every pixel a frame is drawn with is opaque, the same bytes in either format.
    const bool opaque32 = target.format() == QImage::Format_RGB32 ||
                          target.format() == QImage::Format_ARGB32_Premultiplied;
    if (!opaque32 || !target.isDetached() || where.isEmpty() || !target.rect().contains(where))
        return false;
    // Not shared, so this writes to the target's own pixels rather than to a copy.
    uchar *bits =
        target.bits() + qsizetype(where.y()) * target.bytesPerLine() + qsizetype(where.x()) * 4;
    if (!kept || where.size() != QSize(m_width, m_height))
        m_canvas.forgetContent();
    m_width = where.width();
    m_height = where.height();
    m_image = QImage(bits, m_width, m_height, target.bytesPerLine(), QImage::Format_RGB32);
    m_lent = true;
    return true;
}

void FrameBitmap::endLoan()
{
    if (!m_lent)
        return;
    m_image = QImage();
    m_lent = false;
}
