// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/exportactions.h"

#include "catalogue/offeredsolids.h"
#include "common/error.h"
#include "export/animation.h"
#include "export/formats.h"
#include "export/modelformats.h"
#include "export/pngwriter.h"
#include "export/savefile.h"
#include "model/pyramids.h"
#include "model/state.h"
#include "net/net.h"
#include "net/netsurface.h"
#include "net/netwriters.h"
#include "ui/animationdialog.h"
#include "ui/animationsaver.h"
#include "ui/netdialog.h"
#include "ui/propertieswindow.h"
#include "viewer/viewer.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <future>

// Carries out the window's export commands. Those that write files first take a Snapshot, which
// owns a copy of the live model together with the frame and the way it was drawn, so the model can
// go on turning while their dialogs are open. They then ask for a path, check its suffix and hand
// the work to a writer, whose failure text goes to report. Their file dialogs share m_folder. The
// properties window instead reads the viewer's live state and is kept up to date by modelShown.
struct ExportActions::Snapshot
{
    std::unique_ptr<PolyState> state;
    QImage frame;
    PictureRequest request;
};

namespace {

// The suffix a filter such as "PNG-Bild (*.png)" stands for.
QString suffixOf(const QString &filter)
{
    // For "PNG-Bild (*.png)" the part after the last "*." is "png)", and chopping the bracket
    // leaves "png".
    const qsizetype star = filter.lastIndexOf(QLatin1String("*."));
    return star < 0 ? QString() : filter.mid(star + 2).chopped(1);
}

// A file name from a solid's name that every file system takes.
QString fileBaseName(const QString &solidName)
{
    QString name = solidName;
    // Letters of any script stay, so "Würfel 2" becomes "Würfel_2"; dots and slashes turn into
    // underscores too, so the name brings in no suffix or folder of its own.
    for (QChar &c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    }
    return name.isEmpty() ? QStringLiteral("kantora") : name;
}

} // namespace

// shown is only stored, not called: TFpoly creates this object in its initializer list, before its
// own constructor body has run.
ExportActions::ExportActions(QWidget *window, const Viewer &viewer, std::function<Shown()> shown)
    : QObject(window), m_window(window), m_viewer(viewer), m_shown(std::move(shown)),
      m_save(new QAction(QStringLiteral("Bild speichern …"), this)),
      m_copy(new QAction(QStringLiteral("Bild kopieren"), this)),
      m_export(new QAction(QStringLiteral("Modell exportieren …"), this)),
      m_properties(new QAction(QStringLiteral("Eigenschaften …"), this)),
      m_animate(new QAction(QStringLiteral("Animation speichern …"), this)),
      m_net(new QAction(QStringLiteral("Netz speichern …"), this)), m_menu(new QMenu(window)),
      m_folder(QDir::homePath())
{
    m_save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    m_copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_export->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    m_properties->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    m_animate->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    m_net->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    for (QAction *action : {m_save, m_copy, m_export, m_properties, m_animate, m_net}) {
        action->setShortcutContext(Qt::WindowShortcut);
        action->setShortcutVisibleInContextMenu(true);
        // Added to the window as well as the menu, because the shortcuts must work while the menu
        // is closed.
        window->addAction(action);
        m_menu->addAction(action);
    }
    connect(m_save, &QAction::triggered, this, &ExportActions::savePicture);
    connect(m_copy, &QAction::triggered, this, &ExportActions::copyPicture);
    connect(m_export, &QAction::triggered, this, &ExportActions::exportModel);
    connect(m_properties, &QAction::triggered, this, &ExportActions::showProperties);
    connect(m_animate, &QAction::triggered, this, &ExportActions::saveAnimation);
    connect(m_net, &QAction::triggered, this, &ExportActions::saveNet);
}

ExportActions::~ExportActions() = default;

void ExportActions::popup(const QPoint &globalPosition)
{
    // popup returns at once, so the handler that asked for the menu is not held up until it
    // closes.
    m_menu->popup(globalPosition);
}

ExportActions::Snapshot ExportActions::snapshot() const
{
    const Shown shown = m_shown();
    Snapshot s;
    // Shown points at the live model, which the timers and the mouse keep changing; the writers
    // work on this copy.
    s.state = std::make_unique<PolyState>(*shown.state);
    s.frame = shown.frame;
    s.request = shown.request;
    return s;
}

QString ExportActions::askPath(const QString &title, int solidId, const QStringList &filters)
{
    // The dialog preselects this filter and writes back the one the user picked, so the suffix
    // added below follows that choice: "modell" with a filter for *.svg becomes "modell.svg".
    // filters must not be empty.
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
    // Remembered even if the caller then refuses the suffix; a cancelled dialog leaves the folder
    // as it was.
    m_folder = QFileInfo(path).absolutePath();
    return path;
}

void ExportActions::savePicture()
{
    const Snapshot shot = snapshot();
    const QString path =
        askPath(QStringLiteral("Bild speichern"), shot.state->SelectedId, PictureFilters());
    if (path.isEmpty())
        return;
    const PictureFormatRow *format = PictureFormatFromSuffix(path);
    if (!format) {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Bilder werden als %2 "
                              "gespeichert.")
                   .arg(QDir::toNativeSeparators(path),
                        GermanList(PictureSuffixes(), QStringLiteral("oder"))));
        return;
    }
    report(format->write(path, {shot.state.get(), shot.request, shot.frame}));
}

void ExportActions::copyPicture()
{
    // Programs that paste a PNG get the bytes saving writes; Qt programs the image itself.
    const QImage picture = FramePicture(m_shown().frame);
    auto *const data = new QMimeData;
    data->setImageData(picture);
    data->setData(QStringLiteral("image/png"), EncodePng(picture));
    QGuiApplication::clipboard()->setMimeData(data);
}

void ExportActions::exportModel()
{
    const Snapshot shot = snapshot();
    const QString path =
        askPath(QStringLiteral("Modell exportieren"), shot.state->SelectedId, ModelFilters());
    if (path.isEmpty())
        return;
    const std::optional<ModelFormat> format = ModelFormatFromSuffix(path);
    if (!format) {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Modelle werden als %2 "
                              "exportiert.")
                   .arg(QDir::toNativeSeparators(path),
                        GermanList(ModelSuffixes(), QStringLiteral("oder"))));
        return;
    }
    report(ExportModel(*shot.state, path, *format, 1.0));
}

namespace {

// The height the model's pyramids stand at, as the field gave it.
int percentOf(const PolyState &state)
{
    // Rounded, since a factor such as 0.29 times 100 comes out just below 29 and a plain cast
    // would give 28.
    return int(std::lround(state.BuildFactor * 100.0));
}

} // namespace

void ExportActions::modelShown(const PolyState &state)
{
    // Runs with the frames the window shows, so it does nothing while the properties window is
    // absent or hidden; showProperties catches up before showing it again. The pointer is never
    // cleared, so closing that window must hide it and not delete it.
    if (m_propertiesWindow && m_propertiesWindow->isVisible())
        m_propertiesWindow->follow(state.SelectedId, percentOf(state));
}

void ExportActions::showProperties()
{
    const PolyState &state = m_viewer.state();
    // Made on first use and placed only then, so asking for it again does not move it back beside
    // the main window.
    if (!m_propertiesWindow) {
        m_propertiesWindow =
            new PropertiesWindow(m_viewer.vertexLines(), m_viewer.faceLines(), m_window);
        m_propertiesWindow->placeBeside(m_window);
    }
    m_propertiesWindow->follow(state.SelectedId, percentOf(state));
    m_propertiesWindow->show();
    m_propertiesWindow->raise();
}

void ExportActions::saveAnimation()
{
    Snapshot shot = snapshot();
    AnimationRequest request;
    request.picture = shot.request;
    // Swinging on from the height and in the direction the model has now.
    request.pyramidPercent = percentOf(*shot.state);
    request.shrinking = shot.state->Shrinking;
    AnimationDialog dialog(m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    dialog.apply(request);
    const QString path = askPath(QStringLiteral("Animation speichern"), shot.state->SelectedId,
                                 {QString::fromUtf8(AnimationFilter)});
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().toLower() != QLatin1String(AnimationSuffix)) {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Animationen werden als "
                              ".%2 gespeichert.")
                   .arg(QDir::toNativeSeparators(path), QLatin1String(AnimationSuffix)));
        return;
    }
    // Checked before a thread is started, so a refused request ends with a message and no progress
    // dialog.
    const QString refusal = AnimationRefusal(request);
    if (!refusal.isEmpty()) {
        report(CannotWriteText(path, refusal));
        return;
    }
    // The saver is a child of the window and deletes itself, so no pointer is kept. shot.state is
    // null after the move and must not be read below.
    new AnimationSaver(m_window, path, std::move(shot.state), request,
                       [this](const QString &failure) { report(failure); });
}

void ExportActions::saveNet()
{
    const Snapshot shot = snapshot();
    NetDialog dialog(
        {m_netEdge, m_netPaper, m_netLandscape, shot.request.mode == DrawingMode::ColouredFaces},
        m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const NetDialog::Choice choice = dialog.choice();
    // Kept on OK, before the path is asked for, so cancelling the file dialog does not lose them.
    m_netEdge = choice.edge;
    m_netPaper = choice.paper;
    m_netLandscape = choice.landscape;
    const QString path =
        askPath(QStringLiteral("Netz speichern"), shot.state->SelectedId, NetFilters());
    if (path.isEmpty())
        return;
    if (!IsNetFileName(path)) {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: Netze werden als .pdf "
                              "oder .svg gespeichert.")
                   .arg(QDir::toNativeSeparators(path)));
        return;
    }
    NetRequest request;
    request.solidName = OfferedSolidName(shot.state->SelectedId);
    request.pyramidPercent = percentOf(*shot.state);
    request.edge = choice.edge;
    request.paper = &Papers[std::size_t(choice.paper)];
    request.landscape = choice.landscape;
    request.coloured = choice.coloured;
    // The layout is worked out beside the window, which goes on drawing meanwhile.
    const int solid = shot.state->SelectedId;
    // std::launch::async is required: a deferred task would never report ready and the loop below
    // would not end. request is captured by reference, so it must stay unchanged until the worker
    // is done.
    std::future<NetLayout> layout = std::async(std::launch::async, [solid, &request] {
        return MakeNet(SolidNetSurface(solid, request.pyramidPercent, request.edge), request);
    });
    QEventLoop loop;
    QTimer poll;
    connect(&poll, &QTimer::timeout, &loop, [&] {
        if (layout.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            loop.quit();
    });
    poll.start(20);
    m_window->setCursor(Qt::BusyCursor);
    // Timers and repaints keep running, but mouse and key events are held back, so the user cannot
    // start a second command in the middle of this one.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    m_window->unsetCursor();
    try {
        // get rethrows here what the worker threw; a KantoraError becomes a message and other
        // exceptions leave this method.
        report(SaveNet(path, layout.get(), request));
    } catch (const KantoraError &error) {
        report(QStringLiteral("Die Datei „%1“ wurde nicht geschrieben: %2")
                   .arg(QDir::toNativeSeparators(path), error.message()));
    }
}

void ExportActions::report(const QString &failure)
{
    // Empty text means success, so callers can pass a writer's result straight in.
    if (failure.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Kantora"), failure, QMessageBox::Ok,
                    m_window);
    box.setObjectName(QStringLiteral("KantoraExportError"));
    box.exec();
}
