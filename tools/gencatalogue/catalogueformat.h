// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "vec3.h"

#include <string>
#include <utility>
#include <vector>

namespace GenCat {

// Fixed point, at most 16 fractional digits, no exponent, no trailing zeros, never "-0"; the
// same digits under every locale.
std::string formatCoordinate(double value);
std::string vertexLine(Vec3 p);
// Inverse of vertexLine; throws std::runtime_error on anything else.
Vec3 parseVertexLine(const std::string &line);

std::string faceText(const std::vector<int> &face);
bool equalsIgnoringAsciiCase(const std::string &a, const std::string &b);
std::string keyLine(int id);

struct FaceLayout
{
    std::vector<std::string> texts;
    int colourClashes = 0; // edges whose two neighbouring triangles share a colour
};

// Picks each face's starting vertex and direction. The viewer fans every face into triangles
// (one per edge, in text order) and colours triangle j with j mod 18; the choice keeps the two
// triangles beside each edge apart in colour where it can, and never produces a line equal to
// one of avoidLines (keys of blocks standing later). Throws if a face cannot avoid them.
FaceLayout layOutFaces(const std::vector<std::vector<int>> &faces,
                       const std::vector<std::string> &avoidLines);

// One catalogue text: blocks of key line, count line and entries, closed by "[#]", CR LF after
// every line.
class CatalogueText
{
public:
    void addBlock(int id, const std::vector<std::string> &entries);
    // Throws unless the first line equal to each key is that block's own key line.
    void verifyLookups() const;
    std::string bytes() const;

private:
    std::vector<std::string> m_lines;
    std::vector<std::pair<int, std::size_t>> m_keyLines; // id, line index
};

} // namespace GenCat
