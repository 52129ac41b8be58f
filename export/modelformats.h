// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "export/formats.h"
#include "export/mesh.h"
#include "model/state.h"

#include <QByteArray>
#include <QString>
#include <optional>

// The format a file name asks for by its suffix (.off, .obj, .stl in any case).
std::optional<ModelFormat> ModelFormatFromSuffix(const QString &path);

// The file contents. Numbers are written with "." whatever the locale and with as many digits as
// it takes to read back the same double.
//
// OFF: "OFF", "V F 0", the vertices, then "3 a b c r g b" with the face's colour as 0..255.
QByteArray OffText(const Mesh &mesh);
// OBJ: a comment naming the solid, "mtllib", the vertices, then the faces grouped by colour
// under "usemtl Farbe01" .. "Farbe18", 1-based.
QByteArray ObjText(const Mesh &mesh, const QString &materialFileName, const QString &title);
// The PaletteSize (18) palette colours as OBJ materials Farbe01 .. Farbe18, lit by ambient and
// diffuse light.
QByteArray MaterialText();
// Binary STL, little-endian: an 80-byte header beginning with "Kantora", the triangle count, and
// per triangle the unit normal by the right-hand rule, the three corners as floats and 0.
QByteArray StlBytes(const Mesh &mesh, const QString &title);

// The material file an OBJ file names: the same path with the suffix ".mtl".
QString MaterialPath(const QString &objPath);

// "Kantora: <solid>, Pyramiden <p> %, Maßstab <s>", the title the files carry.
QString ModelTitle(const PolyState &state, double scale);

// Writes the solid as it is now (SolidMesh) to path; for OBJ the material file beside it first.
// Returns an empty string on success, otherwise the German message of the first failure. scale
// must be a positive finite number.
QString ExportModel(const PolyState &state, const QString &path, ModelFormat format,
                    double scale = 1.0);
