// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "measure/propertiestable.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {

// Turns the measurements in a SolidProperties into a table and writes it for people or programs.
// PropertyRows builds one list of rows, and the functions after it that output a whole table go
// through that list, so its order is the order of the output. The tab-separated and plain text
// take their cells from PropertyCells, with German labels, decimal commas and rounded numbers. CSV
// and JSON read the rows directly and write English keys and full-precision values.
// ValueAtUnitEdge supplies the column for a solid of edge length 1 in all four, and the only
// shared state is the constant locale.
struct KindName
{
    QString key, singular, plural;
};

// Only quadrilaterals are told apart by shape; for other side counts the flags of kind play no
// part. Two different triangles therefore get the same name here, and kindNames numbers them
// afterwards.
KindName baseName(const FaceKind &kind)
{
    switch (kind.sides) {
    case 3:
        return {QStringLiteral("triangle"), QStringLiteral("Dreieck"), QStringLiteral("Dreiecke")};
    case 4:
        // The tests run from the strictest to the loosest, because a square would also pass the
        // rhombus test. A face with equal angles but unequal sides that is not marked as a kite
        // ends up as "Viereck".
        if (kind.equalSides && kind.equalAngles)
            return {QStringLiteral("square"), QStringLiteral("Quadrat"),
                    QStringLiteral("Quadrate")};
        if (kind.equalSides)
            return {QStringLiteral("rhombus"), QStringLiteral("Rhombus"),
                    QStringLiteral("Rhomben")};
        if (kind.kite)
            return {QStringLiteral("kite"), QStringLiteral("Deltoid"), QStringLiteral("Deltoide")};
        return {QStringLiteral("quadrilateral"), QStringLiteral("Viereck"),
                QStringLiteral("Vierecke")};
    case 5:
        return {QStringLiteral("pentagon"), QStringLiteral("Fünfeck"), QStringLiteral("Fünfecke")};
    case 6:
        return {QStringLiteral("hexagon"), QStringLiteral("Sechseck"), QStringLiteral("Sechsecke")};
    case 8:
        return {QStringLiteral("octagon"), QStringLiteral("Achteck"), QStringLiteral("Achtecke")};
    case 10:
        return {QStringLiteral("decagon"), QStringLiteral("Zehneck"), QStringLiteral("Zehnecke")};
    // With 7 sides this gives "7-gon", "7-Eck" and "7-Ecke".
    default:
        return {QStringLiteral("%1-gon").arg(kind.sides), QStringLiteral("%1-Eck").arg(kind.sides),
                QStringLiteral("%1-Ecke").arg(kind.sides)};
    }
}

// Names of every face kind; a name that two kinds would share gets a number.
QList<KindName> kindNames(const SolidProperties &p)
{
    // Position i in the result belongs to p.faceKinds[i]; callers look names up by that index, so
    // nothing may be dropped or sorted here.
    QList<KindName> names;
    for (const FaceKind &kind : p.faceKinds)
        names.append(baseName(kind));
    // The suffixes go into a copy, so that the comparisons below still see the plain names.
    QList<KindName> numbered = names;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // same counts the kinds with this key, and index is the rank of kind i among them. For
        // triangle, square, triangle the last one gets same = 2 and index = 2, so the keys become
        // triangle-1, square and triangle-2.
        int same = 0, index = 0;
        for (qsizetype j = 0; j < names.size(); ++j) {
            if (names[j].key == names[i].key) {
                ++same;
                if (j <= i)
                    index = same;
            }
        }
        if (same > 1) {
            numbered[i].key += QStringLiteral("-%1").arg(index);
            numbered[i].singular += QStringLiteral(" %1").arg(index);
            numbered[i].plural += QStringLiteral(" %1").arg(index);
        }
    }
    return numbered;
}

// Made once: a table of a deforming solid formats some hundred numbers each frame.
const QLocale &german()
{
    // Without group separators 1234.5 reads 1234,5000000000 and not 1.234,5000000000, so the only
    // punctuation in a number is its decimal comma.
    static const QLocale locale = [] {
        QLocale l(QLocale::German, QLocale::Germany);
        l.setNumberOptions(QLocale::OmitGroupSeparator);
        return l;
    }();
    return locale;
}

QString germanNumber(double value, PropertyUnit unit)
{
    // The count of decimals is fixed, trailing zeros included, so right-aligned values of one unit
    // have their decimal commas below each other.
    const int decimals = unit == PropertyUnit::Percent ? 6 : 10;
    return german().toString(value, 'f', decimals);
}

const char *unitKey(PropertyUnit unit)
{
    switch (unit) {
    case PropertyUnit::Count:
        return "count";
    case PropertyUnit::Length:
        return "length";
    case PropertyUnit::Area:
        return "area";
    case PropertyUnit::Volume:
        return "volume";
    case PropertyUnit::Degree:
        return "degree";
    case PropertyUnit::Percent:
        return "percent";
    case PropertyUnit::Ratio:
        return "ratio";
    case PropertyUnit::Boolean:
        return "boolean";
    case PropertyUnit::Group:
        return "group";
    }
    // Reached only by a value without a case above. As the switch has no default, compilers can
    // warn when a new unit is added to the enumeration but not here.
    return "";
}

QString unitLabel(PropertyUnit unit)
{
    switch (unit) {
    case PropertyUnit::Length:
        return QStringLiteral("LE");
    case PropertyUnit::Area:
        return QStringLiteral("FE");
    case PropertyUnit::Volume:
        return QStringLiteral("VE");
    case PropertyUnit::Degree:
        return QStringLiteral("°");
    case PropertyUnit::Percent:
        return QStringLiteral("%");
    // Counts, ratios, yes/no values and groups have no unit to show.
    default:
        return QString();
    }
}

QString cNumber(double value)
{
    // The fewest digits that read back as the same double, with a decimal point whatever the
    // locale: 0.1 stays 0.1. The CSV needs the point, since a decimal comma would split the cell.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

// Gives for example "8 Dreiecke, 6 Quadrate", in the order of p.faceKinds; without face kinds it
// is empty.
QString FaceKindSummary(const SolidProperties &p)
{
    const QList<KindName> names = kindNames(p);
    QStringList parts;
    for (std::size_t i = 0; i < p.faceKinds.size(); ++i) {
        const int count = p.faceKinds[i].count;
        parts.append(QStringLiteral("%1 %2").arg(count).arg(
            count == 1 ? names[qsizetype(i)].singular : names[qsizetype(i)].plural));
    }
    return parts.join(QStringLiteral(", "));
}

QList<PropertyRow> PropertyRows(const SolidProperties &p)
{
    const QList<KindName> names = kindNames(p);
    QList<PropertyRow> rows;
    // A count row carries its number in count and has hasValue false, so its value of 0.0 is not
    // shown or exported.
    auto count = [&](const char *quantity, const char *label, int n) {
        PropertyRow row{quantity, QString::fromUtf8(label), {}, {}, n, 0.0,
                        false,    PropertyUnit::Count};
        rows.append(row);
    };
    // A count of -1 means that there is none; the output functions test for count >= 0 and leave
    // the cell empty or write null.
    auto value = [&](const char *quantity, const char *label, double v, PropertyUnit unit) {
        rows.append({quantity, QString::fromUtf8(label), {}, {}, -1, v, true, unit});
    };
    // Adds one row per distinct measurement, so an empty list adds nothing. kind and otherKind are
    // indexes into p.faceKinds, negative where no face kind applies.
    auto kinds = [&](const char *quantity, const char *label, const std::vector<MeasuredKind> &list,
                     PropertyUnit unit) {
        for (const MeasuredKind &k : list) {
            PropertyRow row{quantity, QString::fromUtf8(label), {}, {}, k.count, k.value, true,
                            unit};
            if (k.kind >= 0) {
                row.kind = names[k.kind].key;
                row.kindLabel = names[k.kind].singular;
            }
            // A measurement between two faces names both: triangle and square give the key
            // "triangle|square" and the label "Dreieck–Quadrat".
            if (k.otherKind >= 0) {
                row.kind += u'|' + names[k.otherKind].key;
                row.kindLabel += QStringLiteral("–") + names[k.otherKind].singular;
            }
            rows.append(row);
        }
    };

    count("vertices", "Ecken", p.vertices);
    count("edges", "Kanten", p.edges);
    count("triangles", "Dreiecke", p.triangles);
    // The triangles are the faces of the solid with its pyramids. 14 vertices, 36 edges and 24
    // triangles give 14 - 36 + 24 = 2.
    count("euler_characteristic", "Ecken − Kanten + Flächen", p.vertices - p.edges + p.triangles);
    count("base_vertices", "Ecken des Grundkörpers", p.baseVertices);
    count("base_edges", "Kanten des Grundkörpers", p.baseEdges);
    count("base_faces", "Flächen des Grundkörpers", p.baseFaces);
    // Must directly follow the base_faces row, as it changes whichever row is last. Only the label
    // is set, so the summary shows in the German tables while kind stays empty in CSV and JSON.
    rows.last().kindLabel = FaceKindSummary(p);
    count("base_euler_characteristic", "Ecken − Kanten + Flächen des Grundkörpers",
          p.baseVertices - p.baseEdges + p.baseFaces);
    // The value is the area of a single face; count says how many faces of that kind there are.
    for (std::size_t i = 0; i < p.faceKinds.size(); ++i) {
        const FaceKind &f = p.faceKinds[i];
        rows.append({"face_area", QStringLiteral("Inhalt einer Grundfläche"),
                     names[qsizetype(i)].key, names[qsizetype(i)].singular, f.count, f.area, true,
                     PropertyUnit::Area});
    }

    kinds("base_edge", "Grundkante", p.baseEdgeLengths, PropertyUnit::Length);
    kinds("side_edge", "Seitenkante", p.sideEdgeLengths, PropertyUnit::Length);
    kinds("apex_height", "Höhe der Pyramidenspitze", p.apexHeights, PropertyUnit::Length);
    value("circumradius", "Umkugelradius (größter Eckenabstand)", p.circumradius,
          PropertyUnit::Length);
    value("base_circumradius", "Umkugelradius des Grundkörpers", p.baseCircumradius,
          PropertyUnit::Length);
    // A radius that is not positive gets no row at all, here and for the insphere below. Readers
    // of the output must find rows by quantity, not by position.
    if (p.baseMidradius > 0.0)
        value("base_midradius", "Kantenkugelradius des Grundkörpers", p.baseMidradius,
              PropertyUnit::Length);
    if (p.baseInradius > 0.0)
        value("base_inradius", "Inkugelradius des Grundkörpers", p.baseInradius,
              PropertyUnit::Length);

    kinds("face_angle", "Winkel der Grundfläche", p.faceAngles, PropertyUnit::Degree);
    kinds("triangle_apex_angle", "Dreieckswinkel an der Spitze", p.triangleApexAngles,
          PropertyUnit::Degree);
    kinds("triangle_base_angle", "Dreieckswinkel an der Grundkante", p.triangleBaseAngles,
          PropertyUnit::Degree);
    kinds("base_dihedral", "Flächenwinkel des Grundkörpers", p.baseDihedrals, PropertyUnit::Degree);
    kinds("base_edge_dihedral", "Flächenwinkel an der Grundkante", p.baseEdgeDihedrals,
          PropertyUnit::Degree);
    kinds("side_edge_dihedral", "Flächenwinkel an der Seitenkante", p.sideEdgeDihedrals,
          PropertyUnit::Degree);

    value("base_area", "Oberfläche des Grundkörpers", p.baseArea, PropertyUnit::Area);
    value("area", "Oberfläche mit Pyramiden", p.area, PropertyUnit::Area);
    // Both areas grow alike with the edge length, so the ratio is the same at every size and
    // ValueAtUnitEdge passes it on unchanged.
    value("area_ratio", "Oberfläche mit / ohne Pyramiden", p.area / p.baseArea,
          PropertyUnit::Ratio);
    value("base_volume", "Volumen des Grundkörpers", p.baseVolume, PropertyUnit::Volume);
    value("volume", "Volumen mit Pyramiden", p.volume, PropertyUnit::Volume);
    value("volume_ratio", "Volumen mit / ohne Pyramiden", p.volume / p.baseVolume,
          PropertyUnit::Ratio);

    // The order of the group travels in count. For an unknown group only the label says
    // "unbekannt"; kind stays empty, which JSON writes as null.
    rows.append({"symmetry_group", QStringLiteral("Symmetriegruppe des Grundkörpers"),
                 p.symmetryGroup,
                 p.symmetryGroup.isEmpty() ? QStringLiteral("unbekannt") : p.symmetryGroup,
                 p.symmetryOrder, 0.0, false, PropertyUnit::Group});
    // Yes and no are stored as 1.0 and 0.0: PropertyCells turns them into "ja" and "nein", while
    // CSV and JSON carry the number.
    value("chiral", "chiral", p.chiral ? 1.0 : 0.0, PropertyUnit::Boolean);
    value("convex", "konvex", p.convex ? 1.0 : 0.0, PropertyUnit::Boolean);
    // Here 0 is a real limit and gets its row; only a negative value means that there is none.
    if (p.convexityLimit >= 0.0)
        value("convexity_limit", "konvex bis Pyramiden", p.convexityLimit, PropertyUnit::Percent);
    return rows;
}

// Returns false and leaves value untouched when the row has nothing to convert. Otherwise
// edgeScale is applied once per dimension: with edgeScale 0.5 a length of 3 becomes 1.5, an area
// of 8 becomes 2 and a volume of 8 becomes 1.
bool ValueAtUnitEdge(const SolidProperties &p, const PropertyRow &row, double &value)
{
    if (!row.hasValue)
        return false;
    switch (row.unit) {
    case PropertyUnit::Length:
        value = row.value * p.edgeScale;
        return true;
    case PropertyUnit::Area:
        value = row.value * p.edgeScale * p.edgeScale;
        return true;
    case PropertyUnit::Volume:
        value = row.value * p.edgeScale * p.edgeScale * p.edgeScale;
        return true;
    case PropertyUnit::Degree:
    case PropertyUnit::Percent:
    case PropertyUnit::Ratio:
        value = row.value;
        return true;
    // Yes/no rows have a value but end here, so their unit-edge cell stays empty in CSV and JSON.
    default:
        return false;
    }
}

// The captions must match the cells of PropertyCells in number and order, because PropertiesText
// sizes its columns by this row.
QStringList PropertyColumnCaptions()
{
    return {QStringLiteral("Größe"), QStringLiteral("Art"),     QStringLiteral("Anzahl"),
            QStringLiteral("Wert"),  QStringLiteral("Einheit"), QStringLiteral("bei Kante 1")};
}

// Every branch adds three cells to the first three, so a row has six whatever it holds.
QStringList PropertyCells(const SolidProperties &p, const PropertyRow &row)
{
    QStringList cells{row.label, row.kindLabel,
                      row.count >= 0 ? QString::number(row.count) : QString()};
    if (!row.hasValue) {
        cells << QString() << QString() << QString();
    } else if (row.unit == PropertyUnit::Boolean) {
        cells << (row.value != 0.0 ? QStringLiteral("ja") : QStringLiteral("nein")) << QString()
              << QString();
    } else {
        double scaled = 0.0;
        // Angles, percentages and ratios do not depend on the edge length, so the last cell stays
        // empty instead of repeating the value. ValueAtUnitEdge would return true for them, which
        // is why its result is not used to decide this.
        const bool scales = row.unit == PropertyUnit::Length || row.unit == PropertyUnit::Area ||
                            row.unit == PropertyUnit::Volume;
        ValueAtUnitEdge(p, row, scaled);
        cells << germanNumber(row.value, row.unit) << unitLabel(row.unit)
              << (scales ? germanNumber(scaled, row.unit) : QString());
    }
    return cells;
}

QString PropertiesTabSeparated(const SolidProperties &p, const QString &solidName)
{
    QStringList lines;
    // The last % has no digit after it, so arg() leaves it as the percent sign. With format 'g' a
    // percentage of 12.5 appears as 12,5 without trailing zeros.
    lines << QStringLiteral("%1 (Körper %2), Pyramiden %3 %")
                 .arg(solidName)
                 .arg(p.solidId)
                 .arg(german().toString(p.percent, 'g', 10));
    lines << PropertyColumnCaptions().join(u'\t');
    for (const PropertyRow &row : PropertyRows(p))
        lines << PropertyCells(p, row).join(u'\t');
    return lines.join(u'\n') + u'\n';
}

QString PropertiesText(const SolidProperties &p, const QString &solidName)
{
    // The captions are the first row of the table, so they count towards the column widths and are
    // aligned like the cells below them.
    QList<QStringList> table{PropertyColumnCaptions()};
    for (const PropertyRow &row : PropertyRows(p))
        table.append(PropertyCells(p, row));
    // All rows must be measured before the first is written, since a later row may widen a column.
    QList<qsizetype> widths(table.first().size(), 0);
    for (const QStringList &cells : table) {
        for (qsizetype i = 0; i < cells.size(); ++i)
            widths[i] = std::max(widths[i], cells[i].size());
    }
    QString text = QStringLiteral("%1 (Körper %2), Pyramiden %3 %\n\n")
                       .arg(solidName)
                       .arg(p.solidId)
                       .arg(german().toString(p.percent, 'g', 10));
    for (const QStringList &cells : table) {
        QString line;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            // Numbers right-aligned, words left-aligned.
            const bool number = i == 2 || i == 3 || i == 5;
            // In a column as wide as "Anzahl", a count of 12 gets four spaces in front.
            line += number ? cells[i].rightJustified(widths[i]) : cells[i].leftJustified(widths[i]);
            if (i + 1 < cells.size())
                line += QStringLiteral("  ");
        }
        // Padding also fills empty cells at the end of a row; it is removed here so that no line
        // ends in spaces.
        while (line.endsWith(u' '))
            line.chop(1);
        text += line + u'\n';
    }
    return text;
}

// Cells are joined without quoting, so none may contain a comma, a quotation mark or a line break.
// Numbers from cNumber and kinds joined by "|" keep to this, and a new text column must as well.
QByteArray PropertiesCsv(const SolidProperties &p)
{
    QByteArray csv = "quantity,kind,count,value,value_unit_edge,unit\n";
    for (const PropertyRow &row : PropertyRows(p)) {
        double scaled = 0.0;
        // Unlike the German tables, this repeats angles, percentages and ratios in
        // value_unit_edge, because ValueAtUnitEdge returns true for them.
        const bool scales = ValueAtUnitEdge(p, row, scaled);
        QStringList cells{QString::fromLatin1(row.quantity),
                          row.kind,
                          row.count >= 0 ? QString::number(row.count) : QString(),
                          row.hasValue ? cNumber(row.value) : QString(),
                          scales ? cNumber(scaled) : QString(),
                          QString::fromLatin1(unitKey(row.unit))};
        csv += cells.join(u',').toUtf8() + '\n';
    }
    return csv;
}

QByteArray PropertiesJson(const SolidProperties &p, const QString &solidName)
{
    QJsonArray quantities;
    for (const PropertyRow &row : PropertyRows(p)) {
        double scaled = 0.0;
        const bool scales = ValueAtUnitEdge(p, row, scaled);
        QJsonObject entry;
        entry.insert(QStringLiteral("quantity"), QString::fromLatin1(row.quantity));
        // Whatever a row lacks is written as null and not left out, so every entry has the same
        // six keys. An empty kind counts as lacking.
        entry.insert(QStringLiteral("kind"), row.kind.isEmpty() ? QJsonValue() : row.kind);
        entry.insert(QStringLiteral("count"),
                     row.count >= 0 ? QJsonValue(row.count) : QJsonValue());
        entry.insert(QStringLiteral("value"), row.hasValue ? QJsonValue(row.value) : QJsonValue());
        entry.insert(QStringLiteral("value_unit_edge"), scales ? QJsonValue(scaled) : QJsonValue());
        entry.insert(QStringLiteral("unit"), QString::fromLatin1(unitKey(row.unit)));
        quantities.append(entry);
    }
    QJsonObject root;
    root.insert(QStringLiteral("solid_id"), p.solidId);
    root.insert(QStringLiteral("solid_name"), solidName);
    root.insert(QStringLiteral("pyramid_percent"), p.percent);
    root.insert(QStringLiteral("edge_scale"), p.edgeScale);
    root.insert(QStringLiteral("quantities"), quantities);
    // QJsonObject keeps its keys sorted, so the order of the insert calls does not show in the
    // output; the quantities array does keep the row order.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}
