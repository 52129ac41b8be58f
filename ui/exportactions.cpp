#include "ui/exportactions.h"

#include "catalogue/offeredsolids.h"
#include "export/modelformats.h"
#include "export/savefile.h"
#include "model/state.h"
#include "ui/animationdialog.h"
#include "ui/animationsaver.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QWidget>
#include <cmath>

struct ExportActions::Snapshot
{
    std::unique_ptr<PolyState> state;
    QImage frame;
    PictureRequest request;
};

namespace {

const QString PngFilter = QStringLiteral("PNG-Bild (*.png)");
const QString SvgFilter = QStringLiteral("SVG-Grafik (*.svg)");
const QString OffFilter = QStringLiteral("OFF-Datei (*.off)");
const QString ObjFilter = QStringLiteral("Wavefront OBJ (*.obj)");
const QString StlFilter = QStringLiteral("STL-Datei (*.stl)");
const QString GifFilter = QStringLiteral("GIF-Animation (*.gif)");

// The suffix a filter such as "PNG-Bild (*.png)" stands for.
QString suffixOf(const QString &filter)
{
    const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
    return star < 0 ? QString() : filter.mid(star + 2).chopped(1);
}

// A file name from a solid's name that every file system takes.
QString fileBaseName(const QString &solidName)
{
    QString name = solidName;
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("kantora") : name;
}

} // namespace

ExportActions::ExportActions(QWidget *window, std::function<Shown()> shown)
    : QObject(window), m_window(window), m_shown(std::move(shown)),
      m_save(new QAction(QStringLiteral("Bild speichern …"), this)),
      m_copy(new QAction(QStringLiteral("Bild kopieren"), this)),
      m_export(new QAction(QStringLiteral("Modell exportieren …"), this)),
      m_animate(new QAction(QStringLiteral("Animation speichern …"), this)),
      m_menu(new QMenu(window)), m_folder(QDir::homePath())
{
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_export->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_animate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    for (QAction *action : {m_save, m_copy, m_export, m_animate}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        window->addAction(action);
        m_menu->addAction(action);
    }
    connect(m_save, &QAction::triggered, this, &ExportActions::savePicture);
    connect(m_copy, &QAction::triggered, this, &ExportActions::copyPicture);
    connect(m_export, &QAction::triggered, this, &ExportActions::exportModel);
    connect(m_animate, &QAction::triggered, this, &ExportActions::saveAnimation);
}

ExportActions::~ExportActions() = default;

void ExportActions::popup(const QPoint &globalPosition)
{
    m_menu->popup(globalPosition);
}

ExportActions::Snapshot ExportActions::snapshot() const
{
    const Shown shown = m_shown();
    Snapshot s;
    s.state = std::make_unique<PolyState>(*shown.state);
    s.frame = shown.frame;
    s.request = shown.request;
    return s;
}

QString ExportActions::askPath(const QString &title, int solidId, const QStringList &filters)
{
    QString filter = filters.first();
    QString path = QFileDialog::getSaveFileName(
        m_window, title,
        QDir(m_folder).filePath(fileBaseName(OfferedSolidName(solidId)) + QLatin1Char('.') +
                                suffixOf(filter)),
        filters.join(QStringLiteral(";;")), &filter);
    if (path.isEmpty())
        return path;
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + suffixOf(filter);
    m_folder = QFileInfo(path).absolutePath();
    return path;
}

void ExportActions::savePicture()
{
    const Snapshot shot = snapshot();
    const QString path =
        askPath(QStringLiteral("Bild speichern"), shot.state->SelectedId, {PngFilter, SvgFilter});
    if (path.isEmpty())
        return;
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("png")) {
        report(SavePng(path, FramePicture(shot.frame)));
    } else if (suffix == QLatin1String("svg")) {
        report(SaveFile(path, RenderSvg(*shot.state, shot.request)));
    } else {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Bilder werden als .png "
                              "oder .svg gespeichert.")
                   .arg(QDir::toNativeSeparators(path)));
    }
}

void ExportActions::copyPicture()
{
    QGuiApplication::clipboard()->setImage(FramePicture(m_shown().frame));
}

void ExportActions::exportModel()
{
    const Snapshot shot = snapshot();
    const QString path = askPath(QStringLiteral("Modell exportieren"), shot.state->SelectedId,
                                 {OffFilter, ObjFilter, StlFilter});
    if (path.isEmpty())
        return;
    const std::optional<ModelFormat> format = ModelFormatFromSuffix(path);
    if (!format) {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Modelle werden als .off, "
                              ".obj oder .stl exportiert.")
                   .arg(QDir::toNativeSeparators(path)));
        return;
    }
    report(ExportModel(*shot.state, path, *format, 1.0));
}

void ExportActions::saveAnimation()
{
    Snapshot shot = snapshot();
    AnimationRequest request;
    request.picture = shot.request;
    // The height the model stands at now, swinging on in the direction it is going.
    request.pyramidPercent = int(std::lround(shot.state->BuildFactor * 100.0));
    request.shrinking = shot.state->Shrinking;
    AnimationDialog dialog(m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.apply(request);
    const QString path =
        askPath(QStringLiteral("Animation speichern"), shot.state->SelectedId, {GifFilter});
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().toLower() != QLatin1String("gif")) {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Animationen werden als "
                              ".gif gespeichert.")
                   .arg(QDir::toNativeSeparators(path)));
        return;
    }
    const QString refusal = AnimationRefusal(request);
    if (!refusal.isEmpty()) {
        report(CannotWriteText(path, refusal));
        return;
    }
    new AnimationSaver(m_window, path, std::move(shot.state), request,
                       [this](const QString &failure) { report(failure); });
}

void ExportActions::report(const QString &failure)
{
    if (failure.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kantora"), failure, QMessageBox::Ok,
                    m_window);
    box.setObjectName(QStringLiteral("KantoraExportError"));
    box.exec();
}
