// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "cli/solidlist.h"

#include "catalogue/offeredsolids.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Builds the list of offered solids as a table of strings and renders such a table as text, CSV or
// JSON. SolidList fills the table, and FormatTable chooses the form by name, with csvLine and
// csvField quoting fields where commas, quotes or line breaks would break the CSV.
QString csvField(const QString &field)
{
    if (!field.contains(QLatin1Char(',')) && !field.contains(QLatin1Char('"')) &&
        !field.contains(QLatin1Char('\n')))
        return field;
    QString quoted = field;
    // Inner quotes are doubled before the outer ones are added: a"b becomes "a""b".
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString csvLine(const QStringList &fields)
{
    QStringList quoted;
    for (const QString &field : fields)
        quoted.append(csvField(field));
    return quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
}

} // namespace

QByteArray FormatTable(const TextTable &table, const QString &format)
{
    if (format == QLatin1String("json")) {
        QJsonArray rows;
        for (const QStringList &row : table.rows) {
            QJsonObject object;
            // Stops at the shorter of header and row, so a short row yields an object with fewer
            // keys and surplus fields are dropped.
            for (int i = 0; i < table.header.size() && i < row.size(); ++i) {
                // A numeric field that does not parse as an integer becomes 0.
                if (table.numeric.contains(table.header[i]))
                    object.insert(table.header[i], row[i].toLongLong());
                else
                    object.insert(table.header[i], row[i]);
            }
            rows.append(object);
        }
        return QJsonDocument(rows).toJson(QJsonDocument::Indented);
    }
    QString text;
    if (format == QLatin1String("csv")) {
        text += csvLine(table.header);
        for (const QStringList &row : table.rows)
            text += csvLine(row);
    } else {
        // Any other format name ends up here as plain text, without header or quoting.
        for (const QStringList &row : table.rows)
            text += row.join(QLatin1Char(' ')) + QLatin1Char('\n');
    }
    return text.toUtf8();
}

TextTable SolidList()
{
    TextTable table;
    table.header = {QStringLiteral("id"), QStringLiteral("name")};
    table.numeric = {QStringLiteral("id")};
    for (const OfferedSolid &solid : OfferedSolids)
        table.rows.push_back({QString::number(solid.id), QString::fromUtf8(solid.name)});
    return table;
}
