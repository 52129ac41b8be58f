// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QString>
#include <array>
#include <vector>

// One solid the program offers: its German name as the list shows it and its catalogue id.
struct OfferedSolid
{
    const char *name; // UTF-8
    int id;
};

// The 24 offered solids in the list's sorted order; the first is selected at start.
extern const std::array<OfferedSolid, 24> OfferedSolids;

// The list entry of a solid: the name, a tab and the catalogue id.
QString ListEntryText(const OfferedSolid &solid);

// The list name of the solid with this catalogue id, or "Körper <id>" for an id not offered.
QString OfferedSolidName(int id);

// The solids a user's text names: a catalogue id, or a list name in any case with the spaces
// around it ignored, where either part of a name with a comma ("Hexaeder", "Würfel") names it
// too. Empty when none does; more than one when a part is shared.
std::vector<const OfferedSolid *> FindOfferedSolids(const QString &text);
