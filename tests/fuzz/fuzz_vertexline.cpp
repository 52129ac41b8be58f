// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Vertex lines and their numbers: never an exception, never anything but a finite coordinate,
// and the same answer whatever the locale of the C library says about decimal points.
#include "catalogue/conversions.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

bool sameNumber(double a, double b)
{
    return a == b && std::signbit(a) == std::signbit(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView line(reinterpret_cast<const char *>(data), qsizetype(size));
    double x = -1.0, y = -1.0, z = -1.0;
    ParseVertexLine(line, x, y, z);
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
        std::abort();
    const double whole = VertexNumber(line);
    if (!std::isfinite(whole))
        std::abort();

    // A German locale reads "," as the decimal point in the C library; the catalogue must not.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) {
        double lx = 0.0, ly = 0.0, lz = 0.0;
        ParseVertexLine(line, lx, ly, lz);
        const bool same = sameNumber(lx, x) && sameNumber(ly, y) && sameNumber(lz, z) &&
                          sameNumber(VertexNumber(line), whole);
        std::setlocale(LC_NUMERIC, "C");
        if (!same)
            std::abort();
    }
    return 0;
}
