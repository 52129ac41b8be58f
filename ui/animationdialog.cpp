// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/animationdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Collects the choices for an animation and writes them into a caller's request. The radio buttons
// stand in the order of Turns, so chosen can turn a button's index back into a movement.
// movementChanged keeps the frame count on the movement's default while the field still shows that
// default. The caller runs the dialog first and calls apply once it was accepted.
AnimationDialog::AnimationDialog(QWidget *parent)
    : QDialog(parent), m_swing(new QCheckBox(QStringLiteral("&Pyramiden pendeln"))),
      m_frames(new QSpinBox), m_delay(new QSpinBox)
{
    setObjectName(QStringLiteral("KantoraAnimationDialog"));
    setWindowTitle(QStringLiteral("Animation speichern"));
    const AnimationRequest defaults;
    auto *movement = new QGroupBox(QStringLiteral("Bewegung"));
    auto *choices = new QVBoxLayout(movement);
    for (const Turn &turn : Turns) {
        auto *button = new QRadioButton(QString::fromUtf8(turn.label));
        // Checked before toggled is connected, so building the dialog does not run
        // movementChanged.
        button->setChecked(turn.plane == defaults.turn);
        choices->addWidget(button);
        connect(button, &QRadioButton::toggled, this, &AnimationDialog::movementChanged);
        m_turns.append(button);
    }
    connect(m_swing, &QCheckBox::toggled, this, &AnimationDialog::movementChanged);

    m_frames->setRange(1, AnimationFramesMost);
    // chosen reads the buttons, so this has to follow the loop that fills m_turns.
    m_shownDefault = DefaultAnimationFrames(chosen());
    m_frames->setValue(m_shownDefault);
    m_delay->setRange(AnimationDelayLeast, AnimationDelayMost);
    m_delay->setSingleStep(10);
    m_delay->setValue(defaults.delay);
    m_delay->setSuffix(QStringLiteral(" ms"));
    auto *numbers = new QFormLayout;
    numbers->addRow(QStringLiteral("&Bilder:"), m_frames);
    numbers->addRow(QStringLiteral("&Wartezeit je Bild:"), m_delay);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(movement);
    layout->addWidget(m_swing);
    layout->addLayout(numbers);
    layout->addWidget(buttons);
}

AnimationRequest AnimationDialog::chosen() const
{
    AnimationRequest request;
    for (qsizetype i = 0; i < m_turns.size(); ++i) {
        if (m_turns[i]->isChecked())
            request.turn = Turns[size_t(i)].plane;
    }
    request.swing = m_swing->isChecked();
    return request;
}

void AnimationDialog::movementChanged()
{
    // If the old default is 36 and the new one 72, an untouched 36 becomes 72 but a typed 50
    // stays. Switching radio buttons toggles two of them and runs this twice; the second run finds
    // the new default already in place.
    const int next = DefaultAnimationFrames(chosen());
    if (m_frames->value() == m_shownDefault)
        m_frames->setValue(next);
    m_shownDefault = next;
}

void AnimationDialog::apply(AnimationRequest &request) const
{
    // Four fields are written; what the caller put in the others, such as the pyramid height,
    // stays.
    const AnimationRequest choice = chosen();
    request.turn = choice.turn;
    request.swing = choice.swing;
    request.frames = m_frames->value();
    request.delay = m_delay->value();
}
