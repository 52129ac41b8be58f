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
// read it through const.
struct PolyState
{
    bool Ready = false;
    std::int32_t LineCursor = 0;
    bool Loading = false;
    std::int32_t BaseVertexCount = 0;
    double BuildFactor = 0.0;
    std::int32_t CurrentColor = 0;
    bool Dragging = false;
    std::int32_t DragX = 0;
    std::int32_t DragY = 0;
    bool ShowPoints = false;
    bool Shrinking = false;
    std::int32_t SelectedId = 0;
    double StepXY = 0.0;
    double StepYZ = 0.0;
    double StepXZ = 0.0;
    double Zoom = 0.0;
    // Enlargements minus shrinks since the zoom was last set or reset; it bounds Zoom.
    std::int32_t ZoomSteps = 0;
    std::int32_t FaceCount = 0;
    std::int32_t VertexCount = 0;
    std::int32_t CenterX = 0;
    std::int32_t CenterY = 0;
    std::array<FaceText, FaceTextCapacity> Faces{};
    std::array<FaceRecord, FaceInfoCapacity> FaceInfo{};
    // Catalogue vertices followed by the pyramid apexes, in pixels relative to the centre of the
    // drawing area.
    std::array<Vec3, VertexCapacity> Vertices{};
};
