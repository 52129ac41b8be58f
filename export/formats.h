// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "export/mesh.h"
#include "viewer/picture.h"

#include <QImage>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

// The files the program writes, one row per format: the suffix that chooses it (lower case, no
// dot), the filter text of the save dialog, and the writer. Both front ends take their choices,
// their dialog filters and their messages from these tables.

enum class PictureFormat { Png, Svg };

// What a picture is drawn from: the model and how it is shown; frame, when not null, is the
// frame as the window showed it, which a pixel format saves as it is.
struct PictureSource
{
    const PolyState *state = nullptr;
    PictureRequest request;
    QImage frame;
};

struct PictureFormatRow
{
    PictureFormat format;
    const char *suffix;
    const char *filter; // UTF-8
    // Returns an empty string on success, otherwise the German message.
    QString (*write)(const QString &path, const PictureSource &source);
};

extern const std::array<PictureFormatRow, 2> PictureFormats;

enum class ModelFormat { Off, Obj, Stl };

struct ModelFormatRow
{
    ModelFormat format;
    const char *suffix;
    const char *filter; // UTF-8
    // Writes mesh, titled title, to path; returns as above.
    QString (*write)(const QString &path, const Mesh &mesh, const QString &title);
};

extern const std::array<ModelFormatRow, 3> ModelFormats;

// The row a file name asks for by its suffix (in any case); null when none does.
const PictureFormatRow *PictureFormatFromSuffix(const QString &path);
const ModelFormatRow *ModelFormatRowFromSuffix(const QString &path);
const ModelFormatRow &ModelFormatRowOf(ModelFormat format);

// ".png", ".svg", … in table order.
QStringList PictureSuffixes();
QStringList ModelSuffixes();
// The dialog filters in table order.
QStringList PictureFilters();
QStringList ModelFilters();

// "a, b und c" with the given conjunction ("und", "oder").
QString GermanList(const QStringList &items, const QString &conjunction);
