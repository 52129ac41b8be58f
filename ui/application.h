// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QApplication>
#include <exception>

// The application object. An exception that leaves any event handler is shown in a message box
// with an error icon, its message and the caption "Kantora", and the event loop goes on. Qt's own
// texts (context menus, dialog buttons, key names) are German whatever the user's locale, as far
// as the system has Qt's German translation; without it they stay English.
class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;

    // The default error handler.
    static void showException(const std::exception &error);
    static void showMessage(const QString &message);
};

// Runs one handler; an exception leaving it goes to the default error handler instead of
// crossing the event loop.
template <typename Handler> void runHandler(Handler &&handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        Application::showException(error);
    }
}
