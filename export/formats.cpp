// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/formats.h"

#include <QFileInfo>

namespace {

template <typename Rows> auto rowFromSuffix(const Rows &rows, const QString &path)
{
    // The table rows keep their suffixes in lower case, so lowering the path's suffix makes the
    // match ignore case. Only the part after the last dot counts: "a.b.PNG" gives "png".
    const QString suffix = QFileInfo(path).suffix().toLower();
    for (const auto &row : rows) {
        if (suffix == QLatin1String(row.suffix))
            return &row;
    }
    // The return type is deduced, so the null must have the same pointer-to-const-row type as the
    // other return; a bare nullptr would not compile.
    return static_cast<decltype(&rows[0])>(nullptr);
}

template <typename Rows> QStringList suffixes(const Rows &rows)
{
    QStringList out;
    for (const auto &row : rows)
        out.append(QLatin1Char('.') + QLatin1String(row.suffix));
    return out;
}

template <typename Rows> QStringList filters(const Rows &rows)
{
    QStringList out;
    for (const auto &row : rows)
        out.append(QString::fromUtf8(row.filter));
    return out;
}

} // namespace

const PictureFormatRow *PictureFormatFromSuffix(const QString &path)
{
    return rowFromSuffix(PictureFormats, path);
}

const ModelFormatRow *ModelFormatRowFromSuffix(const QString &path)
{
    return rowFromSuffix(ModelFormats, path);
}

const ModelFormatRow &ModelFormatRowOf(ModelFormat format)
{
    for (const ModelFormatRow &row : ModelFormats) {
        if (row.format == format)
            return row;
    }
    // A value without a row falls back to the first one, so the returned reference is valid for
    // whatever is passed.
    return ModelFormats.front();
}

QStringList PictureSuffixes()
{
    return suffixes(PictureFormats);
}

QStringList ModelSuffixes()
{
    return suffixes(ModelFormats);
}

QStringList PictureFilters()
{
    return filters(PictureFormats);
}

QStringList ModelFilters()
{
    return filters(ModelFormats);
}

QString GermanList(const QStringList &items, const QString &conjunction)
{
    // An empty list gives an empty string and a single item comes back unchanged; last() below
    // needs a list that is not empty.
    if (items.size() < 2)
        return items.join(QString());
    // With two items the joined part holds just one, so no comma appears: ".png" and ".svg" with
    // "oder" give ".png oder .svg".
    return items.mid(0, items.size() - 1).join(QStringLiteral(", ")) + QLatin1Char(' ') +
           conjunction + QLatin1Char(' ') + items.last();
}
