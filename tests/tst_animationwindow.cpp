// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// „Animation speichern …“ in the window: the dialog's choices, and an animation saved through
// the shortcut, the dialog and the file dialog whose frames are what the window shows for the
// same pose at each frame's pyramid height.
#include "ui/animationdialog.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QColorSpace>
#include <QFileDialog>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// Finds a button by its exact text, including the & that marks the shortcut letter, and returns
// nullptr when there is none.
template <typename T> T *child(QWidget *parent, const QString &text)
{
    for (T *widget : parent->findChildren<T *>()) {
        if (widget->text() == text)
            return widget;
    }
    return nullptr;
}

// Runs act on the first top-level widget of type T once it is shown (a modal dialog blocks the
// caller until it closes).
template <typename T> void whenShown(std::function<void(T *)> act)
{
    // The timer has no parent and deletes itself after the first hit. It fires inside the event
    // loop that a modal dialog runs, which is how act reaches the dialog while the caller is
    // blocked.
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<T *>(widget); found && found->isVisible()) {
                // The timer is stopped before act runs, so that an event loop started within act
                // cannot trigger it a second time. deleteLater() keeps the timer, and with it this
                // lambda, alive until act has returned.
                timer->stop();
                timer->deleteLater();
                act(found);
                return;
            }
        }
    });
    timer->start();
}

QImage visible(const QImage &image)
{
    // Brings pictures from a PNG and from the window to one format and drops the colour space a
    // PNG may carry, because QImage's == takes more than the pixels into account.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    out.setColorSpace(QColorSpace());
    return out;
}

} // namespace

class TestAnimationWindow : public QObject
{
    Q_OBJECT

private slots:
    void dialogChoices_data();
    void dialogChoices();
    void savedFromTheWindow();
};

void TestAnimationWindow::dialogChoices_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("typedFrames");
    QTest::addColumn<int>("turn");
    QTest::addColumn<bool>("swing");
    QTest::addColumn<int>("frames");

    QTest::newRow("defaults") << QStringList() << QString() << int(TurnPlane::XZ) << false << 120;
    QTest::newRow("horizontal") << QStringList{"um die waagerechte Achse"} << QString()
                                << int(TurnPlane::YZ) << false << 120;
    QTest::newRow("picture plane, swinging")
        << QStringList{"in der Bildebene", "&Pyramiden pendeln"} << QString() << int(TurnPlane::XY)
        << true << 120;
    // Without a turn the frame count follows the swing and becomes SwingPeriod. The next row turns
    // again and expects the count to go back to 120.
    QTest::newRow("swinging alone: one frame per step")
        << QStringList{"keine", "&Pyramiden pendeln"} << QString() << int(TurnPlane::None) << true
        << SwingPeriod;
    QTest::newRow("and turning again")
        << QStringList{"keine", "&Pyramiden pendeln", "Drehung um die senkrechte Achse"}
        << QString() << int(TurnPlane::XZ) << true << 120;
    QTest::newRow("frames typed stay")
        << QStringList{"keine", "&Pyramiden pendeln"} << QStringLiteral("77")
        << int(TurnPlane::None) << true << 77;
}

void TestAnimationWindow::dialogChoices()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, typedFrames);
    QFETCH(int, turn);
    QFETCH(bool, swing);
    QFETCH(int, frames);
    AnimationDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The box for the frame count is taken as the first spin box in the dialog, so its place among
    // the dialog's children matters to both tests.
    QSpinBox *framesBox = dialog.findChildren<QSpinBox *>().value(0);
    QVERIFY(framesBox);
    if (!typedFrames.isEmpty()) {
        framesBox->setFocus();
        // The selected text is replaced by the typing; otherwise the digits would be added to the
        // default. The number is typed before the clicks, so that these have the chance to change
        // it.
        framesBox->selectAll();
        QTest::keyClicks(framesBox, typedFrames);
    }
    for (const QString &text : clicks) {
        QAbstractButton *button = child<QRadioButton>(&dialog, text);
        if (!button)
            button = child<QCheckBox>(&dialog, text);
        QVERIFY2(button, qPrintable(text));
        // The click lands near the left edge, on the indicator. The widget can be wider than its
        // text, and its centre would then lie outside the area that reacts.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    AnimationRequest request;
    dialog.apply(request);
    QCOMPARE(int(request.turn), turn);
    QCOMPARE(request.swing, swing);
    QCOMPARE(request.frames, frames);
    QCOMPARE(request.delay, 30);
}

// The window's solid, view, markers, zoom, orientation and pyramid height reach the file: each
// frame of a swing is what the window shows with that height typed in.
void TestAnimationWindow::savedFromTheWindow()
{
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (convert.isEmpty())
        QSKIP("ImageMagick is needed; scripts/setup.sh test installs it");
    QTemporaryDir dir;
    auto w = shownWindow();
    QVERIFY(w);
    typeInto(w->c().Rx2, QStringLiteral("130"));
    QTest::mouseClick(w->c().S2, Qt::LeftButton);
    QTest::mouseClick(w->c().R2, Qt::LeftButton);
    QTest::mouseClick(w->c().CB2, Qt::LeftButton);
    clickEntry(*w, QStringLiteral("Ikosidodekaederstumpf"));
    w->PB1MD(w->c().PB1, Qt::LeftButton, 100, 100);
    w->PB1MM(w->c().PB1, 117, 88);
    w->PB1MU(w->c().PB1, Qt::LeftButton, 117, 88);
    const QImage before = shownFrame(*w);

    const QString gif = dir.filePath(QStringLiteral("fenster.gif"));
    constexpr int Frames = 6;
    whenShown<AnimationDialog>([](AnimationDialog *dialog) {
        child<QRadioButton>(dialog, QStringLiteral("keine"))->setChecked(true);
        child<QCheckBox>(dialog, QStringLiteral("&Pyramiden pendeln"))->setChecked(true);
        dialog->findChildren<QSpinBox *>().value(0)->setValue(Frames);
        dialog->accept();
    });
    // Into the name field, which selectFile() leaves alone once the field has the focus; set,
    // not typed, so that the completer's popup cannot take keys meant for the field.
    whenShown<QFileDialog>([gif](QFileDialog *files) {
        auto *name = files->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        name->setText(gif);
        QMetaObject::invokeMethod(files, "accept");
    });
    // A window shortcut needs its window active; the dialogs of the rows before were.
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    QTest::keyClick(w.get(), Qt::Key_G, Qt::ControlModifier);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(gif), 60000);
    // Saving changed nothing in the window.
    QCOMPARE(shownFrame(*w), before);

    const QString pattern = dir.filePath(QStringLiteral("f-%d.png"));
    QCOMPARE(QProcess::execute(convert, {gif, QStringLiteral("-coalesce"), pattern}), 0);
    AnimationRequest request;
    request.swing = true;
    request.turn = TurnPlane::None;
    request.frames = Frames;
    request.pyramidPercent = 130;
    for (int k = 0; k < Frames; ++k) {
        const QImage frame = visible(QImage(dir.filePath(QStringLiteral("f-%1.png").arg(k))));
        typeInto(w->c().Rx2, QString::number(AnimationHeight(request, k)));
        const QImage shown = visible(shownFrame(*w));
        QVERIFY2(
            frame == shown,
            qPrintable(QStringLiteral("frame %1 at %2 %").arg(k).arg(AnimationHeight(request, k))));
    }
}

// Widgets need a QApplication, which this macro creates.
QTEST_MAIN(TestAnimationWindow)
#include "tst_animationwindow.moc"
