// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "measure/solidproperties.h"

#include <QWidget>
#include <climits>
#include <memory>

class LineList;
class QLabel;
class QPushButton;
class QTableWidget;

// "Eigenschaften": the table of the solid's numbers in a window of its own beside the main one.
// It follows the model through follow(), which the main window calls once per frame it shows;
// a new solid is measured again, a new height only adds the pyramids, and the same model again
// costs nothing.
class PropertiesWindow : public QWidget
{
    Q_OBJECT

public:
    PropertiesWindow(const LineList &vertexLines, const LineList &faceLines, QWidget *mainWindow);
    ~PropertiesWindow() override;

    void follow(int solidId, int percent);
    // Beside the main window where the screen has room, else as near as it can.
    void placeBeside(const QWidget *mainWindow);

    const QTableWidget *table() const { return m_table; }
    // What "Kopieren" puts on the clipboard.
    QString tabSeparated() const;

private:
    void fill();

    const LineList &m_vertexLines;
    const LineList &m_faceLines;
    std::unique_ptr<SolidMeasure> m_measure;
    SolidProperties m_properties;
    QString m_failure;
    int m_id = 0;
    int m_percent = INT_MIN;
    int m_shownId = 0; // the solid the column widths were fitted to
    QLabel *m_title;
    QTableWidget *m_table;
    QPushButton *m_copy;
};
