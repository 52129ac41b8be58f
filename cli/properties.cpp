// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "cli/properties.h"

#include "catalogue/offeredsolids.h"
#include "measure/propertiestable.h"
#include "viewer/viewer.h"

#include <QFile>
#include <cstdio>

// Turns the measured numbers of a solid into bytes in one of three forms and writes bytes to
// standard output. The table ties each form to its --format name and serves both the lookup and
// the list of names, whose first entry the help shows as the default.
const PropertiesFormatRow PropertiesFormats[3] = {
    {PropertiesFormat::Text, "text"},
    {PropertiesFormat::Csv, "csv"},
    {PropertiesFormat::Json, "json"},
};

std::optional<PropertiesFormat> PropertiesFormatFromName(const QString &name)
{
    for (const PropertiesFormatRow &row : PropertiesFormats) {
        if (name == QLatin1String(row.name))
            return row.format;
    }
    return std::nullopt;
}

QStringList PropertiesFormatNames()
{
    QStringList names;
    for (const PropertiesFormatRow &row : PropertiesFormats)
        names.append(QLatin1String(row.name));
    return names;
}

QByteArray PropertiesOutput(const Viewer &viewer, int id, int percent, PropertiesFormat format)
{
    // Measures afresh on each call from the viewer's catalogue lines; the percentage only enters
    // in the next step.
    const SolidMeasure measure(viewer.vertexLines(), viewer.faceLines(), id);
    const SolidProperties properties = measure.properties(percent);
    switch (format) {
    case PropertiesFormat::Csv:
        return PropertiesCsv(properties);
    case PropertiesFormat::Json:
        return PropertiesJson(properties, OfferedSolidName(id));
    case PropertiesFormat::Text:
        break;
    }
    return PropertiesText(properties, OfferedSolidName(id)).toUtf8();
}

QString WriteStandardOutput(const QByteArray &bytes)
{
    QFile out;
    // A short write counts as a failure. The flush belongs to the check because buffered bytes may
    // only fail when they are passed on, for instance on a full disk.
    if (!out.open(stdout, QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush())
        return QStringLiteral("Standardausgabe nicht schreibbar: %1").arg(out.errorString());
    return QString();
}
