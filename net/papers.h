// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QPageSize>
#include <QString>
#include <array>

// One paper a net can be printed on, portrait, in millimetres.
struct Paper
{
    const char *key;   // command-line value
    const char *label; // as the dialog shows it
    double width;
    double height;
    QPageSize::PageSizeId pageSize;
};

extern const std::array<Paper, 3> Papers;

// The paper with this command-line key, or nullptr.
const Paper *PaperByKey(const QString &key);

// The blank border on every side of a page, in millimetres.
constexpr double NetMargin = 10.0;
