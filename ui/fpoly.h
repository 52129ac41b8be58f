#pragma once

#include "catalogue/linelist.h"
#include "catalogue/resources.h"
#include "model/rebuild.h"
#include "model/state.h"
#include "render/framebitmap.h"
#include "render/frame.h"

#include <QMap>
#include <QWidget>
#include <memory>

class AlignLayout;
class IntervalTimer;
class ListBox;
class PaintBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class SpinEdit;

// The main window: the controls, the catalogue, the model state and the frame, and the handlers
// that tie them together.
class TFpoly : public QWidget, public PolyState, private RebuildHost
{
    Q_OBJECT

public:
    explicit TFpoly(const ResourceTable &resources = programResources(), QWidget *parent = nullptr);
    ~TFpoly() override;

    // How often each handler has run, by name; start-up must run none but FormCreate, FormShow
    // and the rebuild's own.
    const QMap<QByteArray, int> &handlerCalls() const { return m_calls; }
    int framesDrawn() const { return m_frames; }

    // Controls, under their layout names.
    QWidget *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7;
    QToolButton *S1, *S2, *S3;
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QPushButton *Button1, *Button2;
    SpinEdit *SpinEdit1, *SpinEdit2, *SpinEdit3, *Rx1, *Rx2;
    QCheckBox *CB2;
    QRadioButton *R5, *R2, *R4;
    ListBox *LB1;
    PaintBox *PB1;
    IntervalTimer *Timer1, *Timer2;

    // Owned from FormCreate to FormDestroy.
    std::unique_ptr<LineList> VertexLines;
    std::unique_ptr<LineList> FaceLines;
    std::unique_ptr<::FrameBitmap> FrameBitmap;

    // Handlers; the sender is passed on as the toolkit would, and only T3C looks at it.
    void FormCreate();
    void FormShow();
    void FormDestroy();
    void LB1C(QObject *sender);
    void B1C(QObject *sender);
    void zeichnen(QObject *sender);
    void B2C(QObject *sender);
    void Timer1Timer(QObject *sender);
    void T3C(QObject *sender);
    void PB1MD(QObject *sender, Qt::MouseButton button, int x, int y);
    void PB1MM(QObject *sender, int x, int y);
    void PB1MU(QObject *sender, Qt::MouseButton button, int x, int y);
    void Rx1Change(QObject *sender);
    void Rx2Change(QObject *sender);
    void CB2C(QObject *sender);
    void S8C(QObject *sender);
    void S9C(QObject *sender);
    void S1C(QObject *sender);
    void D3C(QObject *sender);
    void Timer2Timer(QObject *sender);

    DrawingMode drawingMode() const;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // RebuildHost
    int pyramidPercent() const override;
    void publishFaceCount(int count) override;
    void drawFrame() override;

    void buildControls();
    void attachHandlers();
    void paintRequested();
    template <typename Handler> void handle(const char *name, Handler &&handler);

    const ResourceTable &m_resources;
    FrameComposer m_composer{*this};
    QObject *m_rebuildSender = nullptr;
    QMap<QByteArray, int> m_calls;
    int m_frames = 0;
    // A rebuild that failed for this id is not retried by paints alone, or every paint would
    // raise the same error again (the error box itself uncovers the drawing area).
    int m_failedId = 0;
    bool m_rebuildFailed = false;
    bool m_exposeWatched = false;
};
