// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

// Rows of fields written as text (fields separated by a space, one row per line), CSV (a
// header, then comma-separated rows, quoted where a field needs it) or JSON (an array with one
// object per row; fields named in integers stay numbers). The format is one of
// FormatNames(Output::List).
struct TextTable
{
    QStringList header;
    std::vector<QStringList> rows;
    QStringList numeric; // the header names whose fields are integers
};

QByteArray FormatTable(const TextTable &table, const QString &format);

// The 24 offered solids in the list's order: id and German name.
TextTable SolidList();
