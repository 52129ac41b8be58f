// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "render/views.h"

#include <array>

class IntervalTimer;
class ListBox;
class PaintBox;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWidget;
class SpinEdit;

// The controls of the main window under their layout names: a kind abbreviation and a number
// (Panel, Label, S speed button, Button, SpinEdit and Rx spin edits, CB check box, R radio
// button, LB list box, PB paint box, Timer). All are children of the window, which owns them.
struct FpolyControls
{
    QWidget *Panel1, *Panel2, *Panel3, *Panel4, *Panel5, *Panel6, *Panel7;
    QToolButton *S1; // reset size
    QToolButton *S2; // enlarge
    QToolButton *S3; // shrink
    QLabel *Label1, *Label2, *Label3, *Label4, *Label5, *Label6;
    QPushButton *Button1;                                 // "stetige Verformung"
    QPushButton *Button2;                                 // "Rotation" / "Abbruch"
    SpinEdit *SpinEdit1, *SpinEdit2, *SpinEdit3;          // angle steps x-y, y-z, x-z
    SpinEdit *Rx1;                                        // "Seitenflächen": faces drawn
    SpinEdit *Rx2;                                        // "Pyramiden %"
    QCheckBox *CB2;                                       // "Punkte hervorheben"
    QRadioButton *R5;                                     // "Kantenmodell"
    QRadioButton *R2;                                     // "verdeckte Kanten"
    QRadioButton *R4;                                     // "bunte Flächen"
    std::array<QRadioButton *, Views.size()> ViewButtons; // one per view, in table order
    ListBox *LB1;                                         // the solids
    PaintBox *PB1;                                        // the drawing area
    IntervalTimer *Timer1;                                // rotation
    IntervalTimer *Timer2;                                // deformation
};

// The angle fields count quarter degrees per rotation tick; at start the solid turns by one step
// in the x-y plane.
constexpr double DegreesPerAngleStep = 0.25;
constexpr int StartStepXY = 1;

// Rotation on or off as the controls show it: Timer1 ticking as fast as it can, or still, and
// Button2's caption offering the opposite.
void SetRotation(FpolyControls &controls, bool on);
bool IsRotating(const FpolyControls &controls);

// Builds every control of the window with its place, captions, ranges and initial values, before
// any handler is attached.
FpolyControls BuildFpolyControls(QWidget *window);
