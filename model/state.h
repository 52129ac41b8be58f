// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>

struct Vec3
{
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// The number of face colours; a rebuild colours triangle j with j mod PaletteSize + 1.
constexpr int PaletteSize = 18;

struct FaceRecord
{
    Vec3 Center;
    std::int32_t Color = 0; // palette index, 1..PaletteSize
};

// Table capacities; a face text names a vertex by one byte (index = byte - 48), so no index above
// 207 can be written.
constexpr int VertexCapacity = 261;
constexpr int FaceTextCapacity = 502;
constexpr int FaceInfoCapacity = 501;
constexpr int HighestVertexIndex = 207;
// The painter's working capacities: the longest face its point buffer takes and the most faces
// its depth order takes.
constexpr int FaceTextMaxLength = 101;
constexpr int PaintCapacity = 401;

// A face text: one byte per vertex, held in place so that a rebuild allocates nothing.
class FaceText
{
public:
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    // Vertex index of character i.
    int vertex(int i) const { return int(m_chars[i]) - 48; }
    unsigned char at(int i) const { return m_chars[i]; }
    const unsigned char *data() const { return m_chars.data(); }

    // Callers keep length within 0..FaceTextMaxLength.
    void assign(const unsigned char *chars, int length)
    {
        std::memcpy(m_chars.data(), chars, std::size_t(length));
        m_size = std::uint8_t(length);
    }
    void setTriangle(unsigned char a, unsigned char b, unsigned char apex)
    {
        m_chars[0] = a;
        m_chars[1] = b;
        m_chars[2] = apex;
        m_size = 3;
    }
    bool operator==(const char *text) const
    {
        return std::strlen(text) == std::size_t(m_size) &&
               std::memcmp(text, m_chars.data(), m_size) == 0;
    }

private:
    std::array<unsigned char, FaceTextMaxLength> m_chars{};
    std::uint8_t m_size = 0;
};

// The model and view state of the viewer, under the names every routine uses. Only the viewer
// core owns one; model routines take it by reference and change nothing else, render routines
// read it through const. Each field: meaning, unit, and who writes it.
struct PolyState
{
    // The model: written only by the model routines, reached through Viewer's operations.
    std::int32_t VertexCount = 0;     // used rows of Vertices; rebuild, pyramids
    std::int32_t BaseVertexCount = 0; // the catalogue's vertices, before the apexes; pyramids
    std::int32_t FaceCount = 0;       // used rows of Faces and FaceInfo; rebuild, pyramids
    // Pyramid height, the apex's distance beyond the face centre over the centre's distance from
    // the middle: 0.5 for 50 %; pyramids.
    double BuildFactor = 0.0;
    double Zoom = 0.0; // pixels per catalogue unit; the zoom steps, setZoom
    // Enlargements minus shrinks since the zoom was last set or reset; it bounds Zoom.
    std::int32_t ZoomSteps = 0;
    std::array<FaceText, FaceTextCapacity> Faces{};      // vertex indices per face; rebuild
    std::array<FaceRecord, FaceInfoCapacity> FaceInfo{}; // centre (pixels) and colour; rebuild
    // Catalogue vertices followed by the pyramid apexes, in pixels relative to the centre of the
    // drawing area; rebuild, pyramids, rotation and zoom.
    std::array<Vec3, VertexCapacity> Vertices{};

    // The catalogue cursor: where a rebuild is reading.
    std::int32_t LineCursor = 0; // line index into the list being read; rebuild
    bool Loading = false;        // a rebuild is under way; rebuild

    // Interaction: set by whoever handles the user's actions (the window, a scene set-up).
    bool Ready = false;          // the window has its start values; the window's FormCreate
    std::int32_t SelectedId = 0; // catalogue id of the solid to build; list, scene set-up
    bool ShowPoints = false;     // vertex markers drawn; check box CB2, scene set-up
    double StepXY = 0.0;         // degrees per rotation tick in the x-y plane; angle fields
    double StepYZ = 0.0;         // the same in the y-z plane
    double StepXZ = 0.0;         // the same in the x-z plane
    bool Dragging = false;       // the left button turns the solid; paint box mouse handlers
    std::int32_t DragX = 0;      // last drag position, drawing-area pixels; the same
    std::int32_t DragY = 0;      // the same
    bool Shrinking = false;      // the deformation lowers the pyramids; the deformation timer

    // The last frame: what drawing it worked out, written by Viewer::compose.
    std::int32_t CenterX = 0;      // centre of the drawing area, its pixels from the left
    std::int32_t CenterY = 0;      // the same from its top
    std::int32_t CurrentColor = 0; // palette index of the last face painted by depth, 0 before
};
