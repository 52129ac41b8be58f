// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Builds the vertex and face catalogues of the 24 offered solids from exact constructions.
//   kantora_gencat <out-dir>   writes <out-dir>/mpoly1.txt and <out-dir>/mpoly2.txt
//   kantora_gencat --help     prints the usage line
#include "catalogueformat.h"
#include "constructions.h"
#include "polyhedron.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace GenCat;

namespace {

enum class Scaling {
    EdgeLength,   // value = edge length
    Midradius,    // value = midradius
    Circumradius, // value = circumradius
    FitTable,     // largest and smallest distance must round to the table; value unused
};

struct Recipe
{
    int id;
    const char *name;
    std::function<Polyhedron()> build;
    Scaling scaling;
    double value;
    int vertexCount;
    int faceCount;
    std::map<int, int> faceSizes; // vertices per face -> number of faces
    double largest;               // table values, four decimals
    double smallest;
    bool uniform;
};

// Blocks that stand in the catalogue exactly as they were first published.
struct VerbatimBlock
{
    int id;
    std::vector<std::string> vertexLines;
    std::vector<std::string> faceLines;
};

struct Block
{
    int id;
    std::vector<std::string> vertexLines;
    std::vector<std::vector<int>> faces;
    std::vector<std::string> faceLines;
};

double round4(double v)
{
    return std::round(v * 1e4) / 1e4;
}

std::function<Polyhedron()> hullOf(std::vector<Vec3> (*points)())
{
    return [points] { return convexHull(points()); };
}

std::function<Polyhedron()> dualOf(std::vector<Vec3> (*points)())
{
    return [points] { return polarDual(convexHull(points())); };
}

std::vector<Recipe> recipes()
{
    namespace C = Constructions;
    const bool u = true;
    return {
        {3,
         "octahedron",
         hullOf(C::octahedron),
         Scaling::EdgeLength,
         2.0,
         6,
         8,
         {{3, 8}},
         1.4142,
         1.4142,
         u},
        {4,
         "icosahedron",
         hullOf(C::icosahedron),
         Scaling::EdgeLength,
         1.0,
         12,
         20,
         {{3, 20}},
         0.9511,
         0.9511,
         u},
        {5,
         "dodecahedron",
         hullOf(C::dodecahedron),
         Scaling::EdgeLength,
         1.0,
         20,
         12,
         {{5, 12}},
         1.4013,
         1.4013,
         u},
        {4001,
         "cuboctahedron",
         hullOf(C::cuboctahedron),
         Scaling::Midradius,
         1.0,
         12,
         14,
         {{3, 8}, {4, 6}},
         1.1547,
         1.1547,
         u},
        {4002,
         "icosidodecahedron",
         hullOf(C::icosidodecahedron),
         Scaling::Midradius,
         1.0,
         30,
         32,
         {{3, 20}, {5, 12}},
         1.0515,
         1.0515,
         u},
        // The published distances 1.0261/1.0260 cannot both hold on one sphere; the true value
        // at midradius 1 lies between them.
        {4003,
         "rhombicosidodecahedron",
         hullOf(C::rhombicosidodecahedron),
         Scaling::Circumradius,
         1.02605,
         60,
         62,
         {{3, 20}, {4, 30}, {5, 12}},
         1.02605,
         1.02605,
         u},
        {4004,
         "rhombicuboctahedron",
         hullOf(C::rhombicuboctahedron),
         Scaling::Midradius,
         1.0,
         24,
         26,
         {{3, 8}, {4, 18}},
         1.0707,
         1.0707,
         u},
        {4005,
         "snub cube",
         hullOf(C::snubCube),
         Scaling::Midradius,
         1.0,
         24,
         38,
         {{3, 32}, {4, 6}},
         1.0774,
         1.0774,
         u},
        {4006,
         "snub dodecahedron",
         hullOf(C::snubDodecahedron),
         Scaling::Midradius,
         1.0,
         60,
         92,
         {{3, 80}, {5, 12}},
         1.0280,
         1.0280,
         u},
        {4007,
         "truncated icosahedron",
         hullOf(C::truncatedIcosahedron),
         Scaling::Midradius,
         1.0,
         60,
         32,
         {{5, 12}, {6, 20}},
         1.0210,
         1.0210,
         u},
        {4008,
         "truncated icosidodecahedron",
         hullOf(C::truncatedIcosidodecahedron),
         Scaling::Midradius,
         1.0,
         120,
         62,
         {{4, 30}, {6, 20}, {10, 12}},
         1.0088,
         1.0088,
         u},
        {4009,
         "truncated cuboctahedron",
         hullOf(C::truncatedCuboctahedron),
         Scaling::Midradius,
         1.0,
         48,
         26,
         {{4, 12}, {6, 8}, {8, 6}},
         1.0241,
         1.0241,
         u},
        {4010,
         "truncated cube",
         hullOf(C::truncatedCube),
         Scaling::Midradius,
         1.0,
         24,
         14,
         {{3, 8}, {8, 6}},
         1.0420,
         1.0420,
         u},
        {4011,
         "truncated octahedron",
         hullOf(C::truncatedOctahedron),
         Scaling::Midradius,
         1.0,
         24,
         14,
         {{4, 6}, {6, 8}},
         1.0541,
         1.0541,
         u},
        {4012,
         "truncated tetrahedron",
         hullOf(C::truncatedTetrahedron),
         Scaling::Midradius,
         1.0,
         12,
         8,
         {{3, 4}, {6, 4}},
         1.1055,
         1.1055,
         u},
        {4013,
         "truncated dodecahedron",
         hullOf(C::truncatedDodecahedron),
         Scaling::Midradius,
         1.0,
         60,
         32,
         {{3, 20}, {10, 12}},
         1.0145,
         1.0145,
         u},
        {4018,
         "rhombic dodecahedron",
         dualOf(C::cuboctahedron),
         Scaling::FitTable,
         0.0,
         14,
         12,
         {{4, 12}},
         1.2247,
         1.0607,
         false},
        {4019,
         "deltoidal icositetrahedron",
         dualOf(C::rhombicuboctahedron),
         Scaling::FitTable,
         0.0,
         26,
         24,
         {{4, 24}},
         1.0824,
         1.0253,
         false},
        {4020,
         "deltoidal hexecontahedron",
         dualOf(C::rhombicosidodecahedron),
         Scaling::FitTable,
         0.0,
         62,
         60,
         {{4, 60}},
         1.0541,
         1.0089,
         false},
        {4021,
         "rhombic triacontahedron",
         dualOf(C::icosidodecahedron),
         Scaling::FitTable,
         0.0,
         32,
         30,
         {{4, 30}},
         1.1180,
         1.0181,
         false},
        {4023,
         "pentagonal icositetrahedron",
         dualOf(C::snubCube),
         Scaling::FitTable,
         0.0,
         38,
         24,
         {{5, 24}},
         1.0916,
         1.0279,
         false},
        {4024,
         "pentagonal hexecontahedron",
         dualOf(C::snubDodecahedron),
         Scaling::FitTable,
         0.0,
         92,
         60,
         {{5, 60}},
         1.0586,
         1.0096,
         false},
    };
}

std::vector<VerbatimBlock> verbatimBlocks()
{
    return {
        {1,
         {"0 0 1.732051", "1.632993 0 -0.5773503", "-0.8164966 1.414214 -0.5773503",
          "-0.8164966 -1.414214 -0.5773503"},
         {"012", "013", "123", "023"}},
        {2,
         {"-1 1 -1", "1 1 -1", "1 -1 -1", "-1 -1 -1", "-1 1 1", "1 1 1", "1 -1 1", "-1 -1 1"},
         {"0123", "0154", "1562", "0473", "3762", "6745"}},
    };
}

double edgeLength(const Polyhedron &solid)
{
    const auto &face = solid.faces.front();
    return length(solid.vertices[face[0]] - solid.vertices[face[1]]);
}

// The largest scale interval [lo, hi) whose distances both round to the table; the midpoint
// keeps the furthest from either rounding edge.
double fitScale(const Recipe &r, const Polyhedron &solid, std::ostream &log)
{
    const double maxD = largestDistance(solid);
    const double minD = smallestDistance(solid);
    const double lo = std::max((r.largest - 5e-5) / maxD, (r.smallest - 5e-5) / minD);
    const double hi = std::min((r.largest + 5e-5) / maxD, (r.smallest + 5e-5) / minD);
    if (!(lo < hi)) {
        throw std::runtime_error(std::string(r.name) + ": no scale meets both table distances");
    }
    char line[200];
    std::snprintf(line, sizeof line,
                  "    scale in [%.9f, %.9f) (width %.2e): largest in [%.7f, %.7f), smallest in "
                  "[%.7f, %.7f)\n",
                  lo, hi, hi - lo, lo * maxD, hi * maxD, lo * minD, hi * minD);
    log << line;
    return (lo + hi) / 2.0;
}

void scaleToRecipe(const Recipe &r, Polyhedron &solid, std::ostream &log)
{
    switch (r.scaling) {
    case Scaling::EdgeLength:
        scaleSolid(solid, r.value / edgeLength(solid));
        break;
    case Scaling::Midradius:
        scaleSolid(solid, r.value / midradius(solid));
        break;
    case Scaling::Circumradius:
        scaleSolid(solid, r.value / largestDistance(solid));
        break;
    case Scaling::FitTable:
        scaleSolid(solid, fitScale(r, solid, log));
        break;
    }
}

void require(bool ok, const std::string &what)
{
    if (!ok) {
        throw std::runtime_error(what);
    }
}

// Checks the block as the viewer will read it: the printed digits, not the doubles they came
// from.
void verifyBlock(const Recipe &r, const Block &b, std::ostream &log)
{
    const std::string tag = std::string(r.name) + ": ";
    Polyhedron read;
    for (const std::string &line : b.vertexLines) {
        read.vertices.push_back(parseVertexLine(line));
    }
    read.faces = b.faces;
    require(static_cast<int>(read.vertices.size()) == r.vertexCount, tag + "vertex count");
    require(static_cast<int>(read.faces.size()) == r.faceCount, tag + "face count");
    std::map<int, int> sizes;
    std::map<std::pair<int, int>, int> edges;
    std::set<int> used;
    for (const auto &face : read.faces) {
        ++sizes[static_cast<int>(face.size())];
        for (std::size_t i = 0; i < face.size(); ++i) {
            ++edges[std::minmax(face[i], face[(i + 1) % face.size()])];
            used.insert(face[i]);
        }
    }
    require(sizes == r.faceSizes, tag + "face make-up");
    require(static_cast<int>(used.size()) == r.vertexCount, tag + "unused vertex");
    for (const auto &[edge, count] : edges) {
        require(count == 2, tag + "edge not shared by exactly two faces");
    }
    require(r.vertexCount - static_cast<int>(edges.size()) + r.faceCount == 2, tag + "Euler");

    const double maxD = largestDistance(read);
    const double minD = smallestDistance(read);
    if (r.scaling == Scaling::Circumradius) {
        require(std::abs(maxD - r.value) < 1e-12 && std::abs(minD - r.value) < 1e-12,
                tag + "circumradius");
    } else {
        require(round4(maxD) == round4(r.largest), tag + "largest distance");
        require(round4(minD) == round4(r.smallest), tag + "smallest distance");
    }
    Vec3 mean;
    for (const Vec3 &p : read.vertices) {
        mean = mean + p;
    }
    require(length(mean) / static_cast<double>(read.vertices.size()) < 1e-12, tag + "centre");
    if (r.uniform) {
        const double edge = edgeLength(read);
        for (const auto &[e, count] : edges) {
            const double l = length(read.vertices[e.first] - read.vertices[e.second]);
            require(std::abs(l - edge) < 1e-12, tag + "unequal edges");
        }
    }
    char line[160];
    std::snprintf(line, sizeof line, "%5d %-28s largest %.6f smallest %.6f\n", r.id, r.name, maxD,
                  minD);
    log << line;
}

Block buildBlock(const Recipe &r, std::ostream &log)
{
    Polyhedron solid = r.build();
    require(static_cast<int>(solid.faces.size()) == r.faceCount,
            std::string(r.name) + ": construction gives " + std::to_string(solid.faces.size()) +
                " faces");
    scaleToRecipe(r, solid, log);
    snapTinyCoordinates(solid);
    renumberVertices(solid);
    sortFaces(solid);
    Block b{r.id, {}, solid.faces, {}};
    for (const Vec3 &p : solid.vertices) {
        b.vertexLines.push_back(vertexLine(p));
    }
    verifyBlock(r, b, log);
    return b;
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    require(static_cast<bool>(out), "cannot write " + path);
}

int run(const std::string &outDir)
{
    std::ostream &log = std::cout;
    std::vector<Block> blocks;
    for (const VerbatimBlock &v : verbatimBlocks()) {
        blocks.push_back({v.id, v.vertexLines, {}, v.faceLines});
    }
    for (const Recipe &r : recipes()) {
        blocks.push_back(buildBlock(r, log));
    }

    // Both texts list the blocks in the same order, so the keys standing later are the same.
    CatalogueText vertexText;
    CatalogueText faceText;
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        Block &b = blocks[i];
        if (b.faceLines.empty()) {
            std::vector<std::string> laterKeys;
            for (std::size_t j = i + 1; j < blocks.size(); ++j) {
                laterKeys.push_back(keyLine(blocks[j].id));
            }
            const FaceLayout layout = layOutFaces(b.faces, laterKeys);
            b.faceLines = layout.texts;
            if (layout.colourClashes > 0) {
                log << "  block " << b.id << ": " << layout.colourClashes
                    << " edges with one colour on both sides\n";
            }
        }
        vertexText.addBlock(b.id, b.vertexLines);
        faceText.addBlock(b.id, b.faceLines);
    }
    vertexText.verifyLookups();
    faceText.verifyLookups();
    writeFile(outDir + "/mpoly1.txt", vertexText.bytes());
    writeFile(outDir + "/mpoly2.txt", faceText.bytes());
    return 0;
}

} // namespace

const char Usage[] = "usage: kantora_gencat <out-dir>   writes mpoly1.txt and mpoly2.txt into "
                     "the existing folder <out-dir>\n";

int main(int argc, char **argv)
{
    const std::string argument = argc == 2 ? argv[1] : "";
    if (argument == "--help" || argument == "-h") {
        std::cout << Usage;
        return 0;
    }
    // A name starting with "-" is a mistyped option, never the folder meant.
    if (argc != 2 || argument.empty() || argument.front() == '-') {
        std::cerr << Usage;
        return 2;
    }
    try {
        return run(argv[1]);
    } catch (const std::exception &e) {
        std::cerr << "kantora_gencat: " << e.what() << "\n";
        return 1;
    }
}
