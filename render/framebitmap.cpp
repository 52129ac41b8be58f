// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "render/framebitmap.h"

#include "common/error.h"

#include <QLocale>
#include <algorithm>
#include <cstdlib>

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
    m_image = QImage();
    if (width == 0 || height == 0)
        return;
    // Allocated here rather than by QImage, which reports a failure only in English on standard
    // error and with a null image.
    const qsizetype bytesPerLine = qsizetype(width) * 4;
    const std::size_t bytes = std::size_t(bytesPerLine) * std::size_t(height);
    auto *bits = static_cast<uchar *>(std::malloc(bytes));
    if (!bits) {
        m_width = m_height = 0;
        throw KantoraError(
            QStringLiteral("Für ein Bild von %1 × %2 Pixeln reicht der Arbeitsspeicher nicht: es "
                           "braucht %3 MiB.")
                .arg(width)
                .arg(height)
                .arg(QLocale(QLocale::German).toString(double(bytes) / (1 << 20), 'f', 0)));
    }
    m_image = QImage(
        bits, width, height, bytesPerLine, QImage::Format_RGB32, [](void *p) { std::free(p); },
        bits);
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
