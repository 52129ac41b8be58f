// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

class QCoreApplication;

// Qt's own texts (context menus, dialog buttons, the command line's help) in German, whatever
// the user's locale. Without Qt's translation files they stay English.
void InstallGermanTranslations(QCoreApplication &application);
