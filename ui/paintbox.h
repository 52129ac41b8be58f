#pragma once

#include <QImage>
#include <QWidget>

// The drawing area. Frames are drawn elsewhere and shown here at once with present(). A paint
// that the window system asks for (first showing, resizing, uncovering) is passed on as
// paintRequested(), whose handler rebuilds and presents; paints Qt makes for its own reasons
// (style, focus or activation changes) just show the last frame again.
class PaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit PaintBox(QWidget *parent = nullptr);

    // Shows the frame now, inside the caller's handler. drawn bounds the pixels of the frame
    // that may differ from its white; with the previous frame's, that is all the screen needs.
    // The frame has ratio device pixels per pixel of the box and may cover only part of it,
    // from origin on (device pixels); the rest of the box is white.
    void present(const QImage &frame, const QRect &drawn, QPoint origin = QPoint(),
                 double ratio = 1.0);
    void forgetFrame() { m_frame = nullptr; }
    // The window system has asked for (part of) the area to be painted again.
    void requestRebuild();

    int rebuildRequests() const { return m_rebuilds; }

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
    QRect toLogical(const QRect &framePixels) const;

    const QImage *m_frame = nullptr;
    QPoint m_origin;
    double m_ratio = 1.0;
    QSize m_shownSize;
    QRect m_lastDrawn;
    bool m_rebuildPending = true;
    bool m_inPaint = false;
    int m_rebuilds = 0;
};
