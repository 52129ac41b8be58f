// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

class Viewer;

// The forms in which the command line prints the solid's numbers.
enum class PropertiesFormat { Text, Csv, Json };

struct PropertiesFormatRow
{
    PropertiesFormat format;
    const char *name; // as --format takes it
};

extern const PropertiesFormatRow PropertiesFormats[3];

std::optional<PropertiesFormat> PropertiesFormatFromName(const QString &name);
QStringList PropertiesFormatNames();

// The numbers of solid id with its pyramids at percent, in the form asked for, from a viewer whose
// catalogue is loaded. Fails with KantoraError as a rebuild does.
QByteArray PropertiesOutput(const Viewer &viewer, int id, int percent, PropertiesFormat format);

// Writes bytes to standard output; the message if that failed, otherwise empty.
QString WriteStandardOutput(const QByteArray &bytes);
