// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/modelformats.h"

#include "catalogue/offeredsolids.h"
#include "export/savefile.h"
#include "render/palette.h"

#include <QDataStream>
#include <QFileInfo>
#include <QLocale>
#include <QRgb>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// QByteArray::number ignores the locale; the shortest form reads back as the same double.
void appendNumber(QByteArray &out, double value)
{
    out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

void appendPoint(QByteArray &out, const Vec3 &p)
{
    appendNumber(out, p.x);
    out += ' ';
    appendNumber(out, p.y);
    out += ' ';
    appendNumber(out, p.z);
}

int paletteIndex(int color)
{
    // Keeps the palette lookup in range: 0 becomes 1, and anything above PaletteSize becomes
    // PaletteSize.
    return std::clamp(color, 1, PaletteSize);
}

QRgb rgb(int color)
{
    return toRgb32(Palette[std::size_t(paletteIndex(color))]);
}
int red(int color)
{
    return qRed(rgb(color));
}
int green(int color)
{
    return qGreen(rgb(color));
}
int blue(int color)
{
    return qBlue(rgb(color));
}

// ObjText and MaterialText both take their names from here, so each usemtl finds its newmtl.
// Colour 3 gives "Farbe03".
QByteArray materialName(int color)
{
    return "Farbe" + QByteArray::number(paletteIndex(color)).rightJustified(2, '0');
}

Vec3 difference(const Vec3 &a, const Vec3 &b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

// The largest absolute value over all axes, 0 for a mesh without vertices. One infinite coordinate
// makes the result infinite, which is how ExportModel notices an overflow.
double largestCoordinate(const Mesh &mesh)
{
    double largest = 0.0;
    for (const Vec3 &v : mesh.vertices)
        largest = std::max({largest, std::abs(v.x), std::abs(v.y), std::abs(v.z)});
    return largest;
}

} // namespace

std::optional<ModelFormat> ModelFormatFromSuffix(const QString &path)
{
    if (const ModelFormatRow *row = ModelFormatRowFromSuffix(path))
        return row->format;
    return std::nullopt;
}

QByteArray OffText(const Mesh &mesh)
{
    QByteArray out;
    // Only a guess of 64 bytes per line to save reallocations; the array still grows if the lines
    // are longer.
    out.reserve(int(64 * (mesh.vertices.size() + mesh.triangles.size())));
    out += "OFF\n";
    // The third number is the edge count, which the format expects in this place but readers
    // ignore, so it stays 0.
    out += QByteArray::number(qsizetype(mesh.vertices.size())) + ' ' +
           QByteArray::number(qsizetype(mesh.triangles.size())) + " 0\n";
    for (const Vec3 &v : mesh.vertices) {
        appendPoint(out, v);
        out += '\n';
    }
    for (const MeshTriangle &t : mesh.triangles) {
        // The leading 3 is the number of corners. The indices count from 0, as in the mesh, and
        // the colour follows as three integers from 0 to 255.
        out += "3 " + QByteArray::number(t.corners[0]) + ' ' + QByteArray::number(t.corners[1]) +
               ' ' + QByteArray::number(t.corners[2]) + ' ' + QByteArray::number(red(t.color)) +
               ' ' + QByteArray::number(green(t.color)) + ' ' + QByteArray::number(blue(t.color)) +
               '\n';
    }
    return out;
}

// Both names are written as they are into lines of their own, so they must not contain line
// breaks; writeObj checks the material name before it calls this.
QByteArray ObjText(const Mesh &mesh, const QString &materialFileName, const QString &title)
{
    QByteArray out;
    out.reserve(int(64 * (mesh.vertices.size() + mesh.triangles.size())));
    out += "# " + title.toUtf8() + "\n# y oben, Betrachter auf +z\n";
    out += "mtllib " + materialFileName.toUtf8() + '\n';
    for (const Vec3 &v : mesh.vertices) {
        out += "v ";
        appendPoint(out, v);
        out += '\n';
    }
    // One pass over the triangles per colour groups the faces, so each material is selected at
    // most once. The faces therefore leave the order of the mesh, while the vertices keep theirs.
    for (int color = 1; color <= PaletteSize; ++color) {
        bool named = false;
        for (const MeshTriangle &t : mesh.triangles) {
            // Comparing the clamped index puts every triangle into exactly one pass; a raw colour
            // of 0 would match none and its face would be missing.
            if (paletteIndex(t.color) != color)
                continue;
            // Written just before the first face of this colour, so a colour without faces leaves
            // no empty group.
            if (!named) {
                out += "usemtl " + materialName(color) + '\n';
                named = true;
            }
            // OBJ counts vertices from 1: corners 0, 4, 7 become "f 1 5 8".
            out += "f " + QByteArray::number(t.corners[0] + 1) + ' ' +
                   QByteArray::number(t.corners[1] + 1) + ' ' +
                   QByteArray::number(t.corners[2] + 1) + '\n';
        }
    }
    return out;
}

// Defines every palette colour whether or not a model uses it, so the text is the same for all
// models.
QByteArray MaterialText()
{
    QByteArray out = "# Kantora: die " + QByteArray::number(PaletteSize) + " Flächenfarben\n";
    for (int color = 1; color <= PaletteSize; ++color) {
        QByteArray rgb;
        // MTL wants colour parts from 0 to 1, so a channel of 51 is written as 0.2.
        appendNumber(rgb, red(color) / 255.0);
        rgb += ' ';
        appendNumber(rgb, green(color) / 255.0);
        rgb += ' ';
        appendNumber(rgb, blue(color) / 255.0);
        // Ambient as diffuse, so a scene lit only by ambient light still shows the colours.
        out += "\nnewmtl " + materialName(color) + "\nKa " + rgb + "\nKd " + rgb +
               "\nKs 0 0 0\nd 1\nillum 1\n";
    }
    return out;
}

// Binary STL: 80 bytes of header, a 32-bit triangle count, then 50 bytes per triangle. Vertices
// are not shared; each triangle repeats its three points.
QByteArray StlBytes(const Mesh &mesh, const QString &title)
{
    // Some readers take a header beginning with "solid" for a text file; this one begins with
    // the program's name. Cut at a character boundary.
    QByteArray header = title.toUtf8();
    if (header.size() > 80) {
        qsizetype cut = 80;
        // UTF-8 continuation bytes have the form 10xxxxxx. If a two-byte character occupies bytes
        // 79 and 80, byte 80 is such a byte, so the cut moves back to 79 and the character is
        // dropped whole.
        while (cut > 0 && (quint8(header[cut]) & 0xC0) == 0x80)
            --cut;
        header.truncate(cut);
    }
    // Pads with zero bytes to exactly 80, the length writeRawData reads below whatever the title's
    // length.
    header = header.leftJustified(80, '\0', true);

    QByteArray out;
    // 84 is the header plus the count; 50 is twelve 4-byte floats plus a 2-byte field. Twelve
    // triangles take 684 bytes.
    out.reserve(84 + 50 * qsizetype(mesh.triangles.size()));
    QDataStream stream(&out, QIODevice::WriteOnly);
    // QDataStream writes big-endian by default, and STL is little-endian.
    stream.setByteOrder(QDataStream::LittleEndian);
    // Without this the stream would widen each float to 8 bytes and break the 50-byte record.
    stream.setFloatingPointPrecision(QDataStream::SinglePrecision);
    stream.writeRawData(header.constData(), 80);
    stream << quint32(mesh.triangles.size());
    for (const MeshTriangle &t : mesh.triangles) {
        // The normal of the corners as the file holds them, so that a reader recomputing it
        // from the floats finds the same.
        Vec3 p[3];
        for (int k = 0; k < 3; ++k) {
            const Vec3 &v = mesh.vertices[std::size_t(t.corners[std::size_t(k)])];
            p[k] = {double(float(v.x)), double(float(v.y)), double(float(v.z))};
        }
        const Vec3 u = difference(p[1], p[0]);
        const Vec3 w = difference(p[2], p[0]);
        // Cross product of two edges from corner 0. As corners run counter-clockwise seen from
        // outside, it points outwards: edges (1,0,0) and (0,1,0) give (0,0,1).
        Vec3 n{u.y * w.z - u.z * w.y, u.z * w.x - u.x * w.z, u.x * w.y - u.y * w.x};
        const double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // A triangle without area, perhaps only after rounding to float, keeps the normal (0,0,0)
        // instead of dividing by zero.
        if (length > 0.0)
            n = {n.x / length, n.y / length, n.z / length};
        stream << float(n.x) << float(n.y) << float(n.z);
        for (const Vec3 &v : p)
            stream << float(v.x) << float(v.y) << float(v.z);
        // The attribute byte count that closes each record; no extra data follows.
        stream << quint16(0);
    }
    return out;
}

QString MaterialPath(const QString &objPath)
{
    const QFileInfo info(objPath);
    // Only the last suffix is replaced: "a.b.obj" gives "a.b.mtl", and a name without a suffix
    // just gains ".mtl".
    const QString name = info.suffix().isEmpty() ? info.fileName() : info.completeBaseName();
    // Taken from the text of the path, so the folder stays as the caller wrote it, relative or
    // absolute; "out/cube.obj" leaves "out/".
    const QString folder = objPath.left(objPath.size() - info.fileName().size());
    return folder + name + QStringLiteral(".mtl");
}

QString ModelTitle(const PolyState &state, double scale)
{
    // BuildFactor is a fraction shown as a whole percentage, so 0.5 reads "50 %". The percent sign
    // after %2 has no digit behind it, so arg() leaves it alone.
    return QStringLiteral("Kantora: %1, Pyramiden %2 %, Maßstab %3")
        .arg(OfferedSolidName(state.SelectedId))
        .arg(std::lround(state.BuildFactor * 100.0))
        .arg(QString::number(scale, 'g', QLocale::FloatingPointShortest));
}

namespace {

QString tooLarge()
{
    return QStringLiteral("der Maßstab ist zu groß.");
}

QString writeOff(const QString &path, const Mesh &mesh, const QString &)
{
    return SaveFile(path, OffText(mesh));
}

QString writeStl(const QString &path, const Mesh &mesh, const QString &title)
{
    // STL holds floats, so a coordinate such as 1e39 passes the finite check in ExportModel but
    // does not fit here. OFF and OBJ write decimal text of the doubles and need no such limit.
    if (largestCoordinate(mesh) > double(FLT_MAX))
        return CannotWriteText(path, tooLarge());
    return SaveFile(path, StlBytes(mesh, title));
}

QString writeObj(const QString &path, const Mesh &mesh, const QString &title)
{
    if (IsStandardOutput(path))
        return CannotWriteText(path, QStringLiteral("eine OBJ-Datei braucht ihre Materialdatei "
                                                    "daneben und kann nicht auf die "
                                                    "Standardausgabe geschrieben werden."));
    const QString materialPath = MaterialPath(path);
    // The format is chosen apart from the path, so an OBJ may be asked for as "a.mtl"; its
    // material path is then the same file, and the two outputs would collide.
    if (QFileInfo(materialPath).absoluteFilePath() == QFileInfo(path).absoluteFilePath())
        return CannotWriteText(
            path, QStringLiteral("die Materialdatei bekäme denselben Namen wie das Modell."));
    // The OBJ names its material file on a line of its own: a line break or another control
    // character in the name would end that line and turn the rest of the name into OBJ text.
    const QString materialName = QFileInfo(materialPath).fileName();
    if (std::any_of(materialName.begin(), materialName.end(),
                    [](QChar c) { return c.category() == QChar::Other_Control; }))
        return CannotWriteText(path, QStringLiteral("der Name enthält einen Zeilenumbruch oder "
                                                    "ein anderes Steuerzeichen, das in der "
                                                    "OBJ-Datei nicht stehen kann."));
    const QByteArray materials = MaterialText();
    const QByteArray model = ObjText(mesh, materialName, title);
    // Both files or neither: an OBJ on disk always finds the materials it names, and a failed
    // export leaves the old pair as it was.
    const auto bytes = [](const QByteArray &text) {
        // The inner lambda holds a reference, not a copy, so the byte array must outlive the
        // SaveFiles call, as the two locals above do. A short write counts as failure.
        return [&text](QIODevice &device) { return device.write(text) == text.size(); };
    };
    return SaveFiles({{materialPath, bytes(materials)}, {path, bytes(model)}});
}

} // namespace

QString ExportModel(const PolyState &state, const QString &path, ModelFormat format, double scale)
{
    // SolidMesh divides by Zoom, so this must come first. The negated comparison also rejects NaN,
    // which "Zoom <= 0.0" would let through.
    if (state.FaceCount <= 0 || !(state.Zoom > 0.0))
        return CannotWriteText(path, QStringLiteral("es ist kein Körper geladen."));
    if (!(scale > 0.0) || !std::isfinite(scale))
        return CannotWriteText(path, QStringLiteral("der Maßstab muss eine positive Zahl sein."));
    const Mesh mesh = SolidMesh(state, scale);
    // A finite scale can still overflow once multiplied: 1e308 with Zoom 1 and a coordinate of 20
    // gives infinity.
    if (!std::isfinite(largestCoordinate(mesh)))
        return CannotWriteText(path, tooLarge());
    return ModelFormatRowOf(format).write(path, mesh, ModelTitle(state, scale));
}

// The row order is the order of ModelSuffixes and ModelFilters, and the first row is the fallback
// of ModelFormatRowOf. The table stands after the writers because it takes their addresses.
const std::array<ModelFormatRow, 3> ModelFormats = {{
    {ModelFormat::Off, "off", "OFF-Datei (*.off)", &writeOff},
    {ModelFormat::Obj, "obj", "Wavefront OBJ (*.obj)", &writeObj},
    {ModelFormat::Stl, "stl", "STL-Datei (*.stl)", &writeStl},
}};
