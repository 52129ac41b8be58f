// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

// Makes the window's own kinds of control known to assistive technology: the main window as a
// frame, the drawing area as a canvas and the number fields with their value (current, minimum,
// maximum, step) and their Increase and Decrease actions. Safe to call more than once.
void InstallAccessibility();
