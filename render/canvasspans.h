// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

// What every part of the canvas draws with: the pixels of the bitmap and filling and copying runs
// of them.

#include "render/canvas.h"

#include <algorithm>
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define KANTORA_WIDE_STORES 1
#endif
#include <cstring>

namespace CanvasPrivate {

using Int = std::int64_t;

constexpr std::uint32_t PenPixel = toRgb32(clBlack);

// Callers keep coordinates within +-2^24; this bound only keeps every 64-bit product below
// overflow for whatever int reaches the canvas.
constexpr Int CoordinateLimit = Int(1) << 26;

inline Int clampCoordinate(int value)
{
    return std::clamp<Int>(value, -CoordinateLimit, CoordinateLimit);
}

// Division rounding toward minus and plus infinity; the divisor is positive.
inline Int floorDiv(Int a, Int b)
{
    const Int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

inline Int ceilDiv(Int a, Int b)
{
    return -floorDiv(-a, b);
}

// Spans are mostly short (a dozen pixels), so what counts is the number of unpredictable
// branches: up to 16 pixels take four overlapping 16-byte stores whatever the count, longer runs
// blocks of four. A byte-uniform pixel (the white of the clearing) over a long run goes to memset,
// whose full-line stores skip reading the lines first. The count is at least 1.
[[gnu::always_inline]] inline void fillPixels(std::uint32_t *pixels, Int count, std::uint32_t pixel)
{
    if (count < 4) {
        pixels[0] = pixel;
        pixels[count >> 1] = pixel;
        pixels[count - 1] = pixel;
        return;
    }
    const std::uint32_t four[4] = {pixel, pixel, pixel, pixel};
    const auto store = [&four](std::uint32_t *at) { std::memcpy(at, four, sizeof four); };
    if (count <= 16) {
        store(pixels);
        store(pixels + std::min<Int>(4, count - 4));
        store(pixels + std::min<Int>(8, count - 4));
        store(pixels + count - 4);
        return;
    }
    if (count >= 64 && (pixel & 0xFFu) * 0x01010101u == pixel) {
        std::memset(pixels, int(pixel & 0xFFu), std::size_t(count) * 4);
        return;
    }
    for (Int i = 0; i + 16 < count; i += 16) {
        store(pixels + i);
        store(pixels + i + 4);
        store(pixels + i + 8);
        store(pixels + i + 12);
    }
    store(pixels + count - 16);
    store(pixels + count - 12);
    store(pixels + count - 8);
    store(pixels + count - 4);
}

// Where the processor has them (checked once), 64-byte stores that write only the pixels of a
// mask: a span of up to 16 pixels then takes one store whatever its length, up to 32 two. Longer
// runs of them were slower here than the 16-byte stores. The same pixels as without them.
bool wideStoresAvailable();
// Whether the triangle rows use them now; set once at start-up and by setWideStores.
extern bool g_wideStores;

#ifdef KANTORA_WIDE_STORES
// The first count pixels, 0 <= count <= 16.
[[gnu::always_inline]] __attribute__((target("avx512f"))) inline __mmask16 lowPixels(Int count)
{
    return __mmask16((1u << unsigned(count)) - 1u);
}

[[gnu::always_inline]] __attribute__((target("avx512f"))) inline void
fillPixelsWide(std::uint32_t *pixels, Int count, std::uint32_t pixel)
{
    const __m512i value = _mm512_set1_epi32(int(pixel));
    if (count <= 16) {
        _mm512_mask_storeu_epi32(pixels, lowPixels(count), value);
        return;
    }
    if (count <= 32) {
        _mm512_storeu_si512(pixels, value);
        _mm512_mask_storeu_epi32(pixels + 16, lowPixels(count - 16), value);
        return;
    }
    fillPixels(pixels, count, pixel);
}
#endif

// The pixels of the image, written directly: a QPainter per primitive costs more than the
// primitive itself at marker size.
class Surface
{
public:
    explicit Surface(QImage &image)
    {
        if (image.isNull() || image.depth() != 32)
            return;
        m_bits = reinterpret_cast<std::uint32_t *>(image.bits());
        m_stride = image.bytesPerLine() / 4;
        m_width = image.width();
        m_height = image.height();
    }

    explicit Surface(const CanvasPrivate::Pixels &pixels)
        : m_bits(pixels.bits), m_stride(pixels.stride), m_width(pixels.width),
          m_height(pixels.height)
    {
    }

    CanvasPrivate::Pixels pixels() const { return {m_bits, m_stride, m_width, m_height}; }
    bool isNull() const { return m_bits == nullptr; }
    Int width() const { return m_width; }
    Int height() const { return m_height; }
    Int stride() const { return m_stride; }
    std::uint32_t *bits() const { return m_bits; }
    bool contains(Int x, Int y) const { return x >= 0 && x < m_width && y >= 0 && y < m_height; }

    // Pixels x1 <= x < x2, y1 <= y < y2, clipped.
    void fill(Int x1, Int y1, Int x2, Int y2, std::uint32_t pixel) const
    {
        x1 = std::max<Int>(x1, 0);
        y1 = std::max<Int>(y1, 0);
        x2 = std::min(x2, m_width);
        y2 = std::min(y2, m_height);
        if (x1 >= x2 || y1 >= y2)
            return;
        if (x1 == 0 && x2 == m_width && m_stride == m_width) {
            fillPixels(m_bits + y1 * m_stride, (y2 - y1) * m_stride, pixel);
            return;
        }
        for (Int y = y1; y < y2; ++y)
            fillPixels(m_bits + y * m_stride + x1, x2 - x1, pixel);
    }

    // Pixels x1 <= x <= x2 of row y, clipped.
    void span(Int y, Int x1, Int x2, std::uint32_t pixel) const
    {
        if (y < 0 || y >= m_height)
            return;
        x1 = std::max<Int>(x1, 0);
        x2 = std::min(x2, m_width - 1);
        if (x1 <= x2)
            fillPixels(m_bits + y * m_stride + x1, x2 - x1 + 1, pixel);
    }

private:
    std::uint32_t *m_bits = nullptr;
    Int m_stride = 0;
    Int m_width = 0;
    Int m_height = 0;
};

// count >= 1 pixels from a row of the same layout; as fillPixels, four overlapping 16-byte
// copies up to 16 pixels.
[[gnu::always_inline]] inline void copyPixels(std::uint32_t *to, const std::uint32_t *from,
                                              Int count)
{
    if (count < 4) {
        to[0] = from[0];
        to[count >> 1] = from[count >> 1];
        to[count - 1] = from[count - 1];
        return;
    }
    const auto copy = [to, from](Int i) { std::memcpy(to + i, from + i, 16); };
    if (count <= 16) {
        copy(0);
        copy(std::min<Int>(4, count - 4));
        copy(std::min<Int>(8, count - 4));
        copy(count - 4);
        return;
    }
    for (Int i = 0; i + 16 < count; i += 16) {
        copy(i);
        copy(i + 4);
        copy(i + 8);
        copy(i + 12);
    }
    copy(count - 16);
    copy(count - 12);
    copy(count - 8);
    copy(count - 4);
}

} // namespace CanvasPrivate
