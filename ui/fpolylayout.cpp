// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "ui/fpolycontrols.h"

#include "catalogue/offeredsolids.h"
#include "render/frame.h"
#include "ui/accessibility.h"
#include "ui/alignlayout.h"
#include "ui/glyphs.h"
#include "ui/intervaltimer.h"
#include "ui/listbox.h"
#include "ui/paintbox.h"
#include "ui/spinedit.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// Builds the main window's widget tree and hands back a struct of plain pointers to it. The tree
// is nested panels, each with its own AlignLayout: a fixed column of controls on the left and the
// drawing area in the rest. Small factory functions make the repeated kinds of control, and the
// controls on Panel5 and Panel7 sit at fixed pixel positions. The rotation state is kept nowhere
// but in Timer1's interval, which SetRotation writes together with Button2's caption and
// IsRotating reads back. Both therefore need a struct whose Timer1 and Button2 already exist.
constexpr QRgb PanelGrey = 0xF0F0F0;
// Used for the list entries and again where the list joins Panel4's layout, so both follow one
// value.
constexpr int ItemHeight = 14;
// The column of controls left of the drawing area.
constexpr int ControlColumnWidth = 200;
// The view buttons' widths, row by row of Views; each further view needs its place here.
constexpr int ViewButtonWidths[] = {113, 137, 113};
// The loop over Views indexes ViewButtonWidths with the same i; a fourth view without a width
// stops the build here instead of reading past the array.
static_assert(std::size(ViewButtonWidths) == Views.size(), "a view without a place for its button");

QWidget *makePanel(QWidget *parent, QRgb colour, const char *name)
{
    auto *panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    // A plain child widget otherwise lets its parent's background show through, and the Window
    // colour set below would not appear.
    panel->setAutoFillBackground(true);
    QPalette palette = panel->palette();
    // QColor::fromRgb ignores the alpha byte and gives an opaque colour, so six-digit constants
    // such as 0xF0F0F0 are enough.
    palette.setColor(QPalette::Window, QColor::fromRgb(colour));
    panel->setPalette(palette);
    return panel;
}

QLabel *makeLabel(QWidget *parent, const char *text, QRect geometry, int pixelSize)
{
    auto *label = new QLabel(QString::fromUtf8(text), parent);
    label->setGeometry(geometry);
    // A pixelSize of 0 keeps the font the label already has.
    if (pixelSize) {
        QFont font = label->font();
        font.setPixelSize(pixelSize);
        label->setFont(font);
    }
    return label;
}

QToolButton *makeSpeedButton(QWidget *parent, const QImage &glyph, QRect geometry, const char *name)
{
    auto *button = new QToolButton(parent);
    // The button shows only an icon, so this name is the only text a screen reader gets.
    button->setAccessibleName(QString::fromUtf8(name));
    button->setAutoRaise(true);
    // Keeps the button out of the Tab chain, and a click on it leaves the focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setIcon(QIcon(QPixmap::fromImage(glyph)));
    button->setIconSize(glyph.size());
    button->setGeometry(geometry);
    return button;
}

// The caption names the field for assistive technology; the label's look stays as it is.
SpinEdit *makeSpinEdit(QWidget *parent, QRect geometry, int minValue, int maxValue, int value,
                       QLabel *caption, const char *description)
{
    auto *edit = new SpinEdit(parent);
    caption->setBuddy(edit);
    edit->setAccessibleDescription(QString::fromUtf8(description));
    edit->initialise(minValue, maxValue, value);
    edit->setGeometry(geometry);
    return edit;
}

QRadioButton *makeRadio(QWidget *parent, const char *text, QRect geometry, bool checked)
{
    auto *radio = new QRadioButton(QString::fromUtf8(text), parent);
    radio->setGeometry(geometry);
    radio->setChecked(checked);
    return radio;
}

} // namespace

void SetRotation(FpolyControls &controls, bool on)
{
    // Zero means standing still here, unlike a QTimer, where it means firing as often as possible.
    // The enabled flag is left alone, so the interval alone decides.
    controls.Timer1->setInterval(on ? 1 : 0);
    controls.Button2->setText(on ? QStringLiteral("Abbruch") : QStringLiteral("Rotation"));
}

bool IsRotating(const FpolyControls &controls)
{
    return controls.Timer1->interval() != 0;
}

FpolyControls BuildFpolyControls(QWidget *window)
{
    // Before any control exists: Qt keeps the first interface it makes for an object.
    InstallAccessibility();
    FpolyControls c;
    window->setObjectName(QStringLiteral("Fpoly"));
    window->setWindowTitle(QStringLiteral("Kantora"));
    // With the 200 pixel column taken off the left, a rectangle of DesignArea's size remains for
    // the drawing.
    window->resize(ControlColumnWidth + DesignArea.width(), DesignArea.height());
    window->move(333, 86);

    auto *root = new AlignLayout(window);
    c.Panel3 = new QWidget(window);
    c.Panel3->setObjectName(QStringLiteral("Panel3"));
    root->addAligned(c.Panel3, AlignLayout::Client);

    auto *panel3Layout = new AlignLayout(c.Panel3);
    c.Panel4 = makePanel(c.Panel3, PanelGrey, "Panel4");
    panel3Layout->addAligned(c.Panel4, AlignLayout::Left, ControlColumnWidth);

    auto *panel4Layout = new AlignLayout(c.Panel4);
    c.Panel5 = makePanel(c.Panel4, PanelGrey, "Panel5");
    // Button1, the lowest control on this panel, ends at 194 + 25 = 219, which leaves 3 pixels
    // below it.
    panel4Layout->addAligned(c.Panel5, AlignLayout::Top, 222);

    c.S2 = makeSpeedButton(c.Panel5, Glyphs::enlarge(), QRect(112, 11, 23, 22), "Vergrößern");
    c.S3 = makeSpeedButton(c.Panel5, Glyphs::shrink(), QRect(160, 11, 23, 22), "Verkleinern");
    c.S1 = makeSpeedButton(c.Panel5, Glyphs::reset(), QRect(136, 11, 23, 22), "Originalgröße");
    c.Label2 = makeLabel(c.Panel5, "x-Drehwinkel", QRect(14, 45, 84, 16), 13);
    c.Label3 = makeLabel(c.Panel5, "y-Drehwinkel", QRect(14, 75, 85, 16), 13);
    c.Label4 = makeLabel(c.Panel5, "z-Drehwinkel", QRect(14, 105, 84, 16), 13);
    c.Label1 = makeLabel(c.Panel5, "Bildgröße", QRect(16, 14, 58, 14), 0);
    c.Label5 = makeLabel(c.Panel5, "Seitenflächen", QRect(14, 135, 85, 14), 0);
    c.Label6 = makeLabel(c.Panel5, "Pyramiden %", QRect(14, 165, 83, 14), 0);
    c.Button1 = new QPushButton(QStringLiteral("stetige Verformung"), c.Panel5);
    c.Button1->setGeometry(30, 194, 137, 25);
    // The range allows turning both ways: 15 quarter degrees are 3.75 degrees per tick, and the
    // start value 1 is 0.25 degrees. The other two planes start at 0.
    c.SpinEdit1 = makeSpinEdit(c.Panel5, QRect(122, 44, 64, 23), -15, 15, StartStepXY, c.Label2,
                               "Drehschritt der Rotation in der x-y-Ebene, in Viertelgrad");
    c.SpinEdit2 = makeSpinEdit(c.Panel5, QRect(122, 74, 64, 23), -15, 15, 0, c.Label3,
                               "Drehschritt der Rotation in der y-z-Ebene, in Viertelgrad");
    c.SpinEdit3 = makeSpinEdit(c.Panel5, QRect(122, 104, 64, 23), -15, 15, 0, c.Label4,
                               "Drehschritt der Rotation in der x-z-Ebene, in Viertelgrad");
    c.Rx1 = makeSpinEdit(c.Panel5, QRect(122, 134, 64, 23), 1, 15, 1, c.Label5,
                         "Anzahl der gezeichneten Dreiecke");
    c.Rx2 = makeSpinEdit(c.Panel5, QRect(122, 164, 64, 23), 1, 50, 50, c.Label6,
                         "Höhe der Pyramiden in Prozent");

    c.Panel7 = makePanel(c.Panel4, PanelGrey, "Panel7");
    // The last of the three view buttons starts at 64 + 16 * 2 = 96 and ends at 113. A fourth
    // would end at 129, so another view needs a taller panel as well as a width.
    panel4Layout->addAligned(c.Panel7, AlignLayout::Top, 120);
    // Has no caption yet; SetRotation supplies it once Timer1 exists.
    c.Button2 = new QPushButton(c.Panel7);
    c.Button2->setGeometry(30, 8, 137, 25);
    c.CB2 = new QCheckBox(QStringLiteral("Punkte hervorheben"), c.Panel7);
    c.CB2->setGeometry(16, 42, 153, 17);
    // Radio buttons with the same parent exclude one another, so the views form one group on
    // Panel7, with DefaultView's button checked at the start.
    for (std::size_t i = 0; i < Views.size(); ++i)
        c.ViewButtons[i] = makeRadio(c.Panel7, Views[i].label,
                                     QRect(16, 64 + 16 * int(i), ViewButtonWidths[i], 17),
                                     Views[i].mode == DefaultView);
    // These three are second names for buttons already made above, looked up by mode so that they
    // stay right if the table is reordered.
    c.R5 = c.ViewButtons[ViewIndex(DrawingMode::EdgeModel)];
    c.R2 = c.ViewButtons[ViewIndex(DrawingMode::HiddenEdges)];
    c.R4 = c.ViewButtons[ViewIndex(DrawingMode::ColouredFaces)];

    c.LB1 = new ListBox(c.Panel4);
    c.LB1->setAccessibleName(QString::fromUtf8("Körper"));
    c.LB1->setFrameShape(QFrame::NoFrame);
    QPalette listPalette = c.LB1->palette();
    // An item view paints its background with Base, not with the Window role that makePanel sets.
    listPalette.setColor(QPalette::Base, QColor::fromRgb(PanelGrey));
    c.LB1->setPalette(listPalette);
    for (const OfferedSolid &solid : OfferedSolids)
        c.LB1->addEntry(ListEntryText(solid), ItemHeight, solid.id);
    c.LB1->setSortingEnabled(true);
    // Sorting moves entries away from their order in OfferedSolids, so a row number says nothing
    // about the table position; the id stored with each entry identifies the solid.
    c.LB1->sortItems();
    c.Panel1 = makePanel(c.Panel4, PanelGrey, "Panel1");
    // An 8 pixel margin left of the list. It is created after LB1 but joins the layout before it,
    // as the edge strips here precede the Client control.
    panel4Layout->addAligned(c.Panel1, AlignLayout::Left, 8);
    panel4Layout->addAligned(c.LB1, AlignLayout::Client, 0, ItemHeight);

    c.Panel2 = makePanel(c.Panel3, 0xFFFFFF, "Panel2");
    panel3Layout->addAligned(c.Panel2, AlignLayout::Client);
    auto *panel2Layout = new AlignLayout(c.Panel2);
    c.Panel6 = makePanel(c.Panel2, 0xFFFFFF, "Panel6");
    panel2Layout->addAligned(c.Panel6, AlignLayout::Client);
    auto *panel6Layout = new AlignLayout(c.Panel6);
    c.PB1 = new PaintBox(c.Panel6);
    c.PB1->setAccessibleName(QString::fromUtf8("Zeichenfläche"));
    panel6Layout->addAligned(c.PB1, AlignLayout::Client);

    c.Timer1 = new IntervalTimer(window);
    // Comes before the timer is enabled, so that Timer1 is already at interval 0 and the window
    // opens without rotating.
    SetRotation(c, false);
    c.Timer1->setEnabled(true);
    c.Timer2 = new IntervalTimer(window);
    // Timer2 is held still by its enabled flag instead, and its interval of 20 is already in place
    // for when it is switched on.
    c.Timer2->setEnabled(false);
    c.Timer2->setInterval(20);

    // Each call puts its second widget right after its first, so the chain must be built front to
    // back. It differs from creation order in one place: CB2 comes before Button2.
    QWidget::setTabOrder(c.Button1, c.SpinEdit1);
    QWidget::setTabOrder(c.SpinEdit1, c.SpinEdit2);
    QWidget::setTabOrder(c.SpinEdit2, c.SpinEdit3);
    QWidget::setTabOrder(c.SpinEdit3, c.Rx1);
    QWidget::setTabOrder(c.Rx1, c.Rx2);
    QWidget::setTabOrder(c.Rx2, c.CB2);
    QWidget::setTabOrder(c.CB2, c.Button2);
    QWidget *previous = c.Button2;
    for (QRadioButton *view : c.ViewButtons) {
        QWidget::setTabOrder(previous, view);
        previous = view;
    }
    QWidget::setTabOrder(previous, c.LB1);
    // The copy carries only pointers; the widgets stay with their parents and are destroyed with
    // the window, after which the struct must not be used.
    return c;
}
