// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QRadioButton;
struct Paper;

// „Netz speichern“: the edge length in millimetres, the paper and its orientation, and whether
// the faces are printed in their colours.
class NetDialog : public QDialog
{
    Q_OBJECT

public:
    struct Choice
    {
        double edge = 30.0;
        int paper = 0; // index into Papers
        bool landscape = false;
        bool coloured = true;
    };

    NetDialog(const Choice &choice, QWidget *parent);
    Choice choice() const;

private:
    QDoubleSpinBox *m_edge;
    QComboBox *m_paper;
    QRadioButton *m_portrait;
    QRadioButton *m_landscape;
    QCheckBox *m_coloured;
};
