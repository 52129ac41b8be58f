// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "measure/solidproperties.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a value measures; lengths, areas and volumes also come scaled to edge length 1.
enum class PropertyUnit { Count, Length, Area, Volume, Degree, Percent, Ratio, Boolean, Group };

// One line of the table every front end shows: the text, CSV and JSON forms and the window.
struct PropertyRow
{
    const char *quantity; // English key
    QString label;        // German
    QString kind;         // English key of the face kind or kinds, or the group's symbol
    QString kindLabel;    // German
    int count = -1;       // -1: none
    double value = 0.0;
    bool hasValue = false;
    PropertyUnit unit = PropertyUnit::Count;
};

QList<PropertyRow> PropertyRows(const SolidProperties &properties);

// The face kinds as one reads them, for example "20 Dreiecke, 12 Fünfecke".
QString FaceKindSummary(const SolidProperties &properties);

// The value scaled to a shortest base edge of 1; false for what does not scale or has no value.
bool ValueAtUnitEdge(const SolidProperties &properties, const PropertyRow &row, double &value);

// German: the table's column captions and one row's cells.
QStringList PropertyColumnCaptions();
QStringList PropertyCells(const SolidProperties &properties, const PropertyRow &row);

// The whole table: aligned German text, tab-separated German text (what "Kopieren" copies), and
// CSV and JSON with C-locale numbers and English keys.
QString PropertiesText(const SolidProperties &properties, const QString &solidName);
QString PropertiesTabSeparated(const SolidProperties &properties, const QString &solidName);
QByteArray PropertiesCsv(const SolidProperties &properties);
QByteArray PropertiesJson(const SolidProperties &properties, const QString &solidName);
