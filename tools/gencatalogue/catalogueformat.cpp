// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "catalogueformat.h"

#include "model/state.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <map>
#include <stdexcept>
#include <system_error>

namespace GenCat {

namespace {

// The colour the program gives triangle j: j mod PaletteSize + 1.
constexpr int paletteSize = PaletteSize;

unsigned char asciiLower(unsigned char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

std::vector<int> startingAtSmallest(std::vector<int> face)
{
    std::rotate(face.begin(), std::min_element(face.begin(), face.end()), face.end());
    return face;
}

} // namespace

std::string formatCoordinate(double value)
{
    std::array<char, 64> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                            std::chars_format::fixed, 16);
    if (error != std::errc()) {
        throw std::runtime_error("coordinate does not format");
    }
    std::string text(buffer.data(), end);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0') {
            text.pop_back();
        }
        if (text.back() == '.') {
            text.pop_back();
        }
    }
    if (text == "-0") {
        text = "0";
    }
    return text;
}

std::string vertexLine(Vec3 p)
{
    return formatCoordinate(p.x) + ' ' + formatCoordinate(p.y) + ' ' + formatCoordinate(p.z);
}

Vec3 parseVertexLine(const std::string &line)
{
    std::array<double, 3> c{};
    const char *pos = line.data();
    const char *end = line.data() + line.size();
    for (std::size_t i = 0; i < c.size(); ++i) {
        const auto [next, error] = std::from_chars(pos, end, c[i], std::chars_format::fixed);
        const bool last = i + 1 == c.size();
        if (error != std::errc() || (last ? next != end : next == end || *next != ' ')) {
            throw std::runtime_error("malformed vertex line: " + line);
        }
        pos = next + 1;
    }
    return {c[0], c[1], c[2]};
}

std::string faceText(const std::vector<int> &face)
{
    std::string text;
    for (int v : face) {
        if (v < 0 || v > 207) {
            throw std::runtime_error("vertex index beyond one byte");
        }
        text.push_back(static_cast<char>(48 + v));
    }
    return text;
}

bool equalsIgnoringAsciiCase(const std::string &a, const std::string &b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return asciiLower(static_cast<unsigned char>(x)) ==
                      asciiLower(static_cast<unsigned char>(y));
           });
}

std::string keyLine(int id)
{
    return '[' + std::to_string(id) + ']';
}

FaceLayout layOutFaces(const std::vector<std::vector<int>> &faces,
                       const std::vector<std::string> &avoidLines)
{
    FaceLayout layout;
    std::map<std::pair<int, int>, int> edgeColour;
    int firstTriangle = 0;
    for (const auto &face : faces) {
        const int n = static_cast<int>(face.size());
        std::vector<std::vector<int>> candidates;
        std::vector<int> reversed(face.rbegin(), face.rend());
        for (const auto &base : {startingAtSmallest(face), startingAtSmallest(reversed)}) {
            for (int r = 0; r < n; ++r) {
                std::vector<int> c = base;
                std::rotate(c.begin(), c.begin() + r, c.end());
                candidates.push_back(c);
            }
        }
        int bestClashes = std::numeric_limits<int>::max();
        const std::vector<int> *best = nullptr;
        for (const auto &c : candidates) {
            const std::string text = faceText(c);
            const bool collides =
                std::any_of(avoidLines.begin(), avoidLines.end(), [&](const std::string &key) {
                    return equalsIgnoringAsciiCase(text, key);
                });
            if (collides) {
                continue;
            }
            int clashes = 0;
            for (int p = 0; p < n; ++p) {
                const auto edge = std::minmax(c[p], c[(p + 1) % n]);
                const auto other = edgeColour.find(edge);
                clashes +=
                    other != edgeColour.end() && other->second == (firstTriangle + p) % paletteSize;
            }
            if (clashes < bestClashes) {
                bestClashes = clashes;
                best = &c;
            }
        }
        if (best == nullptr) {
            throw std::runtime_error("every rotation of a face reads as a later key line");
        }
        for (int p = 0; p < n; ++p) {
            edgeColour[std::minmax((*best)[p], (*best)[(p + 1) % n])] =
                (firstTriangle + p) % paletteSize;
        }
        layout.texts.push_back(faceText(*best));
        layout.colourClashes += bestClashes;
        firstTriangle += n;
    }
    return layout;
}

void CatalogueText::addBlock(int id, const std::vector<std::string> &entries)
{
    m_keyLines.emplace_back(id, m_lines.size());
    m_lines.push_back(keyLine(id));
    m_lines.push_back(std::to_string(entries.size()));
    m_lines.insert(m_lines.end(), entries.begin(), entries.end());
}

void CatalogueText::verifyLookups() const
{
    for (const auto &[id, keyIndex] : m_keyLines) {
        const std::string key = keyLine(id);
        const auto found = std::find_if(m_lines.begin(), m_lines.end(), [&](const std::string &l) {
            return equalsIgnoringAsciiCase(l, key);
        });
        if (static_cast<std::size_t>(found - m_lines.begin()) != keyIndex) {
            throw std::runtime_error("a line before block " + key + " reads as its key");
        }
    }
}

std::string CatalogueText::bytes() const
{
    std::string text;
    for (const std::string &line : m_lines) {
        text += line;
        text += "\r\n";
    }
    text += "[#]\r\n";
    return text;
}

} // namespace GenCat
