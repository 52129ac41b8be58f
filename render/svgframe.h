// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/framerecorder.h"

#include <QByteArray>
#include <QString>

// A frame as an SVG 1.1 drawing: what the frame painted, in the same order, one element per
// primitive, in the frame's pixels (the viewBox is the frame). A pixel's shapes are centred on
// the pixel, so a renderer covers the pixels the canvas covers, up to anti-aliasing.
class SvgFrame : public FrameRecorder
{
public:
    void begin(QSize size, TColor background, int penWidth) override;
    void polygon(const QPoint *points, int count, TColor fill) override;
    void line(QPoint from, QPoint to) override;
    void marker(const QRect &box) override;

    // The whole document. Without a background the frame's clearing is left out. The document
    // is shown at shownSize (the drawing area in logical pixels) where that is given, with the
    // frame's device pixels as its coordinates; otherwise at the frame's size.
    QByteArray document(const QString &title, bool background, QSize shownSize = QSize()) const;

private:
    QByteArray coordinate(int value) const;

    QSize m_size;
    TColor m_background = clWhite;
    int m_penWidth = 1;
    QByteArray m_body;
};
