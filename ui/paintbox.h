// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/frame.h"

#include <QImage>
#include <QWidget>

// Draws the frames a PaintBox shows. The box asks for them inside its paint event, so that a
// frame can be drawn straight into the memory that goes to the screen instead of being copied
// there.
class FrameSource
{
public:
    virtual ~FrameSource() = default;
    // What the current frame is to be: its size and place in the box, its resolution and view.
    virtual FrameRequest frameRequest() const = 0;
    // Draws the current frame into the rectangle where of screen when screen is given and can
    // take it (true; see Viewer::composeInto for kept), otherwise into the frame's own pixels.
    virtual bool composeFrame(const FrameRequest &request, QImage *screen, const QRect &where,
                              bool kept) = 0;
    // The frame last drawn; its pixels are its own ones only after composeFrame returned false.
    virtual const FrameBitmap &composedFrame() const = 0;
};

// The drawing area. A frame is drawn when present() says it changed and shown at once. A paint
// that the window system asks for (first showing, resizing, uncovering) is passed on as
// paintRequested(), whose handler rebuilds and presents; paints Qt makes for its own reasons
// (style, focus or activation changes) just show the last frame again.
//
// Where Qt paints the box into a 32-bit image at the box's resolution (its backing store), the
// frame is drawn right there and nothing is copied; elsewhere the frame has pixels of its own
// and is copied into whatever the box paints on.
class PaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit PaintBox(QWidget *parent = nullptr);

    void setFrameSource(FrameSource *source);
    // The frame for request has changed: it is drawn and shown now, inside the caller's handler
    // (or when the paint event the caller is in goes on). bounds holds what the new frame draws
    // (FrameBounds); with what the last frame drew, that is all the screen needs.
    void present(const FrameRequest &request, const QRect &bounds);
    // The source is going away: nothing more is drawn, the box shows white.
    void forgetFrame();
    // The window system has asked for (part of) the area to be painted again.
    void requestRebuild();

    int rebuildRequests() const { return m_rebuilds; }
    // A presented frame is not on screen yet (the window cannot be painted now).
    bool framePending() const { return m_composePending; }
    // Where the frame shown lies in the box, in device pixels.
    QRect frameRect() const { return m_shown ? QRect(m_origin, m_shownSize) : QRect(); }
    // The last frame was drawn straight into the screen's memory.
    bool drawsOnScreen() const { return m_onScreen; }

signals:
    void paintRequested();
    void mouseDown(Qt::MouseButton button, int x, int y);
    void mouseMove(int x, int y);
    void mouseUp(Qt::MouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    // Where on the screen's memory the last frame was drawn, and what the window looked like:
    // if all of it is the same at the next paint, the pixels there are still the frame's.
    struct ScreenPlace
    {
        const uchar *bits = nullptr;
        qsizetype bytesPerLine = 0;
        QRect where;
        QSize window;
        double ratio = 0;
        bool operator==(const ScreenPlace &o) const
        {
            return bits == o.bits && bytesPerLine == o.bytesPerLine && where == o.where &&
                   window == o.window && ratio == o.ratio;
        }
        bool operator!=(const ScreenPlace &o) const { return !(*this == o); }
    };

    QImage *screenPixels(QPainter &painter, QPoint *at) const;
    ScreenPlace placeOn(const QImage *screen, const QRect &where, double ratio) const;
    // Draws the frame and returns what of the box must reach the screen for it.
    QRect drawFrame(QImage *screen, QPoint at);
    bool sameGeometry(const FrameRequest &request) const;
    QRect toLogical(const QRect &framePixels) const;

    FrameSource *m_source = nullptr;
    bool m_composePending = false;
    // The request present() is painting right now, so that the paint need not ask again.
    const FrameRequest *m_presented = nullptr;
    // The frame shown: its size, place and resolution, and what of it may differ from white.
    QSize m_shownSize;
    QPoint m_origin;
    double m_ratio = 1.0;
    QRect m_lastDrawn;
    bool m_shown = false;
    // Drawn into the screen's memory, where; or into its own pixels.
    bool m_onScreen = false;
    ScreenPlace m_place;
    bool m_rebuildPending = true;
    bool m_inPaint = false;
    int m_rebuilds = 0;
};
