// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/application.h"

#include "cli/translations.h"
#include "common/error.h"

#include <QFont>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Kantora"));
    setApplicationDisplayName(QStringLiteral("Kantora"));
    QFont::insertSubstitutions(QStringLiteral("Verdana"),
                               {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
    QFont font(QStringLiteral("Verdana"));
    font.setPixelSize(12);
    setFont(font);
    setWindowIcon(QIcon(QStringLiteral(":/icons/kantora.png")));
    InstallGermanTranslations(*this);
    // The program keeps nothing between runs, but Qt's file dialog writes its history to the
    // user's settings: pointed inside a device, its settings can be neither read nor written.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showException(error);
    }
    return false;
}

void Application::showException(const std::exception &error)
{
    const auto *own = dynamic_cast<const KantoraError *>(&error);
    showMessage(own ? own->message() : QString::fromLocal8Bit(error.what()));
}

void Application::showMessage(const QString &message)
{
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Kantora"), message, QMessageBox::Ok,
                    QApplication::activeWindow());
    box.setObjectName(QStringLiteral("KantoraError"));
    box.exec();
}
