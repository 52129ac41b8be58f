// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/netdialog.h"

#include "net/papers.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

// Builds the dialog's controls from a given Choice and reads them back into a new one. The
// constructor fills and lays out the fields; choice() takes their current state, so the widgets
// are the only store. Ok and Cancel just close the dialog with their result, and choice() answers
// alike after either.
NetDialog::NetDialog(const Choice &choice, QWidget *parent)
    : QDialog(parent), m_edge(new QDoubleSpinBox(this)), m_paper(new QComboBox(this)),
      m_portrait(new QRadioButton(QStringLiteral("Hochformat"), this)),
      m_landscape(new QRadioButton(QStringLiteral("Querformat"), this)),
      m_coloured(new QCheckBox(QStringLiteral("Flächen in ihren Farben"), this))
{
    setObjectName(QStringLiteral("KantoraNetDialog"));
    setWindowTitle(QStringLiteral("Netz speichern"));
    m_edge->setObjectName(QStringLiteral("edge"));
    m_edge->setLocale(QLocale(QLocale::German, QLocale::Germany));
    // Range and decimals come before the value, which is fitted to them when set: 0.5 becomes 1.0,
    // 12.34 becomes 12.3.
    m_edge->setRange(1.0, 1000.0);
    m_edge->setDecimals(1);
    m_edge->setSuffix(QStringLiteral(" mm"));
    m_edge->setValue(choice.edge);
    m_paper->setObjectName(QStringLiteral("paper"));
    // Added in the order of Papers, so the box's index is the one Choice::paper holds.
    for (const Paper &paper : Papers)
        m_paper->addItem(QString::fromUtf8(paper.label));
    m_paper->setCurrentIndex(choice.paper);
    m_portrait->setObjectName(QStringLiteral("portrait"));
    m_landscape->setObjectName(QStringLiteral("landscape"));
    (choice.landscape ? m_landscape : m_portrait)->setChecked(true);
    m_coloured->setObjectName(QStringLiteral("coloured"));
    m_coloured->setChecked(choice.coloured);

    auto *orientation = new QHBoxLayout;
    orientation->addWidget(m_portrait);
    orientation->addWidget(m_landscape);
    auto *form = new QFormLayout(this);
    form->addRow(QStringLiteral("Kürzeste Kante:"), m_edge);
    form->addRow(QStringLiteral("Papier:"), m_paper);
    form->addRow(QString(), orientation);
    form->addRow(QString(), m_coloured);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Weiter …"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Selects the number without its suffix, so typing replaces it at once.
    m_edge->setFocus();
    m_edge->selectAll();
}

NetDialog::Choice NetDialog::choice() const
{
    // Same order as Choice's fields. The radio buttons share a parent and exclude each other, so
    // landscape alone tells the orientation.
    return {m_edge->value(), m_paper->currentIndex(), m_landscape->isChecked(),
            m_coloured->isChecked()};
}
