// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "viewer/picture.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class PropertiesWindow;
class QAction;
class QMenu;
class QWidget;
class Viewer;
struct PolyState;

// What leaves the window: "Bild speichern …" (PNG, SVG), "Bild kopieren", "Modell
// exportieren …" (OFF, OBJ, STL), "Eigenschaften …" (the solid's numbers), "Animation
// speichern …" (GIF) and "Netz speichern …" (a printable net, PDF or SVG), as a context menu and
// as window shortcuts. Each takes the picture and the solid as they are when it is chosen; the
// model, the animations and the frames go on untouched while a dialog is open.
class ExportActions : public QObject
{
    Q_OBJECT

public:
    // What is on screen right now: the model, the frame shown and how it was drawn.
    struct Shown
    {
        const PolyState *state;
        QImage frame;
        PictureRequest request;
    };

    ExportActions(QWidget *window, const Viewer &viewer, std::function<Shown()> shown);
    ~ExportActions() override;

    void popup(const QPoint &globalPosition);
    // The window shows a frame of this model: the properties window, if open, follows it.
    void modelShown(const PolyState &state);

private:
    struct Snapshot;
    Snapshot snapshot() const;
    // Asks for a file name with these filters, the first chosen; the filter's suffix is added
    // to a name without one. Empty when the user cancels.
    QString askPath(const QString &title, int solidId, const QStringList &filters);
    void savePicture();
    void copyPicture();
    void exportModel();
    void showProperties();
    void saveAnimation();
    void saveNet();
    void report(const QString &failure);

    QWidget *m_window;
    const Viewer &m_viewer;
    std::function<Shown()> m_shown;
    QAction *m_save;
    QAction *m_copy;
    QAction *m_export;
    QAction *m_properties;
    QAction *m_animate;
    QAction *m_net;
    QMenu *m_menu;
    PropertiesWindow *m_propertiesWindow = nullptr;
    QString m_folder;
    // The net dialog's last choice: edge, paper, landscape; colours follow the view.
    double m_netEdge = 30.0;
    int m_netPaper = 0;
    bool m_netLandscape = false;
};
