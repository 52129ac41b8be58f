// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "cli/commandline.h"
#include "ui/application.h"
#include "ui/fpoly.h"

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <vector>

namespace {

const char NoDisplay[] =
    "Kantora braucht eine grafische Sitzung (X11 oder Wayland); keine Anzeige gefunden.\n";
const char DisplayFailed[] = "Kantora braucht eine grafische Sitzung (X11 oder Wayland); die "
                             "Anzeige ließ sich nicht öffnen.\n";

// Whether anything names a display or a platform for Qt to open.
bool displayNamed(int argc, char **argv)
{
    for (const char *variable :
         {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) {
        if (!qEnvironmentVariableIsEmpty(variable))
            return true;
    }
    for (int i = 1; i < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0 || qstrcmp(argv[i], "--platform") == 0)
            return true;
    }
    return false;
}

// Qt ends the program inside the application's constructor, with an English message and an
// abort, when the platform plugin cannot open the display. While the guard stands, Qt's messages
// are held back; a fatal one becomes the German line and exit status 1, and the others are passed
// on when the guard goes.
class StartGuard
{
public:
    StartGuard() : m_previous(qInstallMessageHandler(&StartGuard::hold)) {}
    ~StartGuard()
    {
        qInstallMessageHandler(m_previous);
        const std::lock_guard<std::mutex> lock(s_mutex);
        for (const Held &message : s_held) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
            qt_message_output(message.type, context, message.text);
        }
        s_held.clear();
    }
    StartGuard(const StartGuard &) = delete;
    StartGuard &operator=(const StartGuard &) = delete;

private:
    struct Held
    {
        QtMsgType type;
        QByteArray category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (type == QtFatalMsg) {
            std::fputs(DisplayFailed, stderr);
            std::_Exit(1);
        }
        const std::lock_guard<std::mutex> lock(s_mutex);
        s_held.push_back({type, QByteArray(context.category), text});
    }

    QtMessageHandler m_previous;
    static inline std::mutex s_mutex;
    static inline std::vector<Held> s_held;
};

} // namespace

// Opens the window and runs it until it is closed; returns the program's exit status.
int runWindow(int &argc, char **argv)
{
    // All sizes are pixels at 96 dots per inch; the window is not scaled with the screen unless
    // the user asks Qt to (QT_SCALE_FACTOR). A font setting of more dots per inch would still
    // grow the style's check marks and radio buttons past the fixed layout, so the logical dpi
    // stays 96: the user's scaling request scales everything alike instead.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    qputenv("QT_FONT_DPI", "96");
    if (!displayNamed(argc, argv)) {
        std::fputs(NoDisplay, stderr);
        return 1;
    }
    std::optional<StartGuard> guard(std::in_place);
    Application application(argc, argv);
    guard.reset();
    TFpoly Fpoly;
    Fpoly.show();
    return application.exec();
}

int main(int argc, char *argv[])
{
    // Any argument asks for the command line, which needs no display.
    if (argc > 1)
        return RunCommandLine(argc, argv);
    return runWindow(argc, argv);
}
