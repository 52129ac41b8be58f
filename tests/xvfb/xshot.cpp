// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Saves what the X server shows: the whole root window, or one rectangle of it.
//   kantora_xshot <out.png> [x y width height]
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTextStream>

int main(int argc, char **argv)
{
    // Always the real display: the screenshot is the point, whatever the caller's platform.
    qputenv("QT_QPA_PLATFORM", "xcb");
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream err(stderr);
    if (args.size() != 1 && args.size() != 5) {
        err << "usage: kantora_xshot <out.png> [x y width height]\n";
        return 2;
    }
    QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        err << "kantora_xshot: no screen\n";
        return 1;
    }
    QPixmap shot = screen->grabWindow(0);
    if (args.size() == 5) {
        const QRect area(args[1].toInt(), args[2].toInt(), args[3].toInt(), args[4].toInt());
        shot = shot.copy(area);
    }
    if (shot.isNull() || !shot.save(args[0], "PNG")) {
        err << "kantora_xshot: cannot save " << args[0] << "\n";
        return 1;
    }
    return 0;
}
