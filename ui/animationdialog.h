// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "export/animation.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QRadioButton;
class QSpinBox;

// „Animation speichern“: the movement, whether the pyramids swing, the number of frames and the
// delay. The picture itself (solid, view, markers, faces, zoom, orientation, pyramid height) is
// the window's as it was when the dialog was asked for.
class AnimationDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AnimationDialog(QWidget *parent = nullptr);

    // The choices put into request's movement, swing, frames and delay.
    void apply(AnimationRequest &request) const;

private:
    AnimationRequest chosen() const;
    // The frames follow the movement (DefaultAnimationFrames) until the user sets them.
    void movementChanged();

    QList<QRadioButton *> m_turns; // in the order of Turns
    QCheckBox *m_swing;
    QSpinBox *m_frames;
    QSpinBox *m_delay;
    int m_shownDefault = 0;
};
