// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/canvas.h"

#include <QImage>

// The 32-bit off-screen frame. Its canvas lives as long as the bitmap and keeps its brush and pen
// position across resizes; the pixel memory is only reallocated when the size changes.
//
// For a while the frame may instead be drawn into pixels it is lent, such as the memory a window
// sends to the screen, which saves copying the frame there. While lent it has no pixels of its
// own, and once the loan ends, none at all until it is sized or lent again.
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

    // Draws into pixels of target from now on: the rectangle where, which must lie inside it, of
    // a target in Format_RGB32 or Format_ARGB32_Premultiplied (whose alpha then stays opaque)
    // that shares its pixels with no other image. kept vouches that
    // those pixels still show what this bitmap last drew into them; otherwise the canvas forgets
    // what it knew of them. False (and nothing lent) when the target does not qualify.
    bool lend(QImage &target, const QRect &where, bool kept);
    // Lets go of the lent pixels; the size and what the canvas knows of them stay for the next
    // loan.
    void endLoan();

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
    bool m_lent = false;
    Canvas m_canvas;
};
