// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Milliseconds from launching a program until its drawing area on the X screen shows a frame:
// the area's corner white (the frame's background, not the grey of an unpainted window nor the
// screen's black) and something drawn in its middle.
//
// kantora_startmeter <program> [x y width height] [timeout-ms]
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTextStream>
#include <QThread>

namespace {

// The drawing area of the main window on the screen: client area at (333, 86), area at (200, 0).
constexpr QRect DefaultArea(333 + 200, 86, 694, 690);
constexpr int DefaultTimeoutMs = 10000;
constexpr int PollMicroseconds = 2000;
constexpr int Probe = 8; // side of the sampled squares

bool allWhite(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF)
                return false;
        }
    }
    return true;
}

// Only two small squares are fetched per poll: grabbing the whole area costs more than the
// polling interval.
bool frameShown(QScreen &screen, const QRect &area)
{
    const QImage corner = screen.grabWindow(0, area.x() + 1, area.y() + 1, Probe, Probe).toImage();
    if (corner.isNull() || !allWhite(corner))
        return false;
    const QPoint middle = area.center() - QPoint(Probe / 2, Probe / 2);
    const QImage centre = screen.grabWindow(0, middle.x(), middle.y(), Probe, Probe).toImage();
    return !centre.isNull() && !allWhite(centre);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    QTextStream err(stderr);
    if (arguments.size() != 1 && arguments.size() != 5 && arguments.size() != 6) {
        err << "usage: kantora_startmeter <program> [x y width height] [timeout-ms]\n";
        return 2;
    }
    const QString program = arguments.takeFirst();
    QRect area = DefaultArea;
    int timeoutMs = DefaultTimeoutMs;
    if (arguments.size() >= 4) {
        area = QRect(arguments[0].toInt(), arguments[1].toInt(), arguments[2].toInt(),
                     arguments[3].toInt());
        if (arguments.size() == 5)
            timeoutMs = arguments[4].toInt();
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "no screen\n";
        return 2;
    }
    if (frameShown(*screen, area)) {
        err << "the drawing area already shows a picture before the launch\n";
        return 2;
    }

    QProcess child;
    child.setProgram(program);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    child.start();
    if (!child.waitForStarted()) {
        err << "cannot start " << program << "\n";
        return 2;
    }
    int result = 1;
    while (clock.elapsed() < timeoutMs && child.state() == QProcess::Running) {
        if (frameShown(*screen, area)) {
            QTextStream(stdout) << QString::number(double(clock.nsecsElapsed()) / 1e6, 'f', 1)
                                << "\n";
            result = 0;
            break;
        }
        QThread::usleep(PollMicroseconds);
    }
    if (result != 0)
        err << "no frame within " << timeoutMs << " ms\n";
    child.terminate();
    if (!child.waitForFinished(3000)) {
        child.kill();
        child.waitForFinished(3000);
    }
    return result;
}
