#include "ui/application.h"

#include "cli/translations.h"
#include "common/error.h"

#include <QFont>
#include <QIcon>
#include <QMessageBox>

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
