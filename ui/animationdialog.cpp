#include "ui/animationdialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

AnimationDialog::AnimationDialog(QWidget *parent)
    : QDialog(parent),
      m_vertical(new QRadioButton(QStringLiteral("Drehung um die senkrechte Achse"))),
      m_horizontal(new QRadioButton(QStringLiteral("um die waagerechte Achse"))),
      m_plane(new QRadioButton(QStringLiteral("in der Bildebene"))),
      m_none(new QRadioButton(QStringLiteral("keine"))),
      m_swing(new QCheckBox(QStringLiteral("&Pyramiden pendeln"))), m_frames(new QSpinBox),
      m_delay(new QSpinBox)
{
    setObjectName(QStringLiteral("KantoraAnimationDialog"));
    setWindowTitle(QStringLiteral("Animation speichern"));
    auto *movement = new QGroupBox(QStringLiteral("Bewegung"));
    auto *choices = new QVBoxLayout(movement);
    for (QRadioButton *button : {m_vertical, m_horizontal, m_plane, m_none}) {
        choices->addWidget(button);
        connect(button, &QRadioButton::toggled, this, &AnimationDialog::movementChanged);
    }
    m_vertical->setChecked(true);
    connect(m_swing, &QCheckBox::toggled, this, &AnimationDialog::movementChanged);

    m_frames->setRange(1, AnimationFramesMost);
    m_shownDefault = defaultFrames();
    m_frames->setValue(m_shownDefault);
    m_delay->setRange(AnimationDelayLeast, AnimationDelayMost);
    m_delay->setSingleStep(10);
    m_delay->setValue(AnimationRequest().delay);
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

int AnimationDialog::defaultFrames() const
{
    return m_swing->isChecked() && m_none->isChecked() ? SwingPeriod : AnimationRequest().frames;
}

void AnimationDialog::movementChanged()
{
    const int next = defaultFrames();
    if (m_frames->value() == m_shownDefault)
        m_frames->setValue(next);
    m_shownDefault = next;
}

void AnimationDialog::apply(AnimationRequest &request) const
{
    request.turn = m_vertical->isChecked()     ? TurnPlane::XZ
                   : m_horizontal->isChecked() ? TurnPlane::YZ
                   : m_plane->isChecked()      ? TurnPlane::XY
                                               : TurnPlane::None;
    request.swing = m_swing->isChecked();
    request.frames = m_frames->value();
    request.delay = m_delay->value();
}
