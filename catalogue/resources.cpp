// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "catalogue/resources.h"

#include <cstddef>

extern const unsigned char MPOLY1_data[];
extern const std::size_t MPOLY1_size;
extern const unsigned char MPOLY2_data[];
extern const std::size_t MPOLY2_size;

std::optional<QByteArrayView> ResourceTable::find(const QString &name) const
{
    for (const Entry &entry : m_entries) {
        if (entry.name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.bytes;
    }
    return std::nullopt;
}

const ResourceTable &programResources()
{
    static const ResourceTable table({
        {QStringLiteral("MPOLY1"), QByteArrayView(reinterpret_cast<const char *>(MPOLY1_data),
                                                  static_cast<qsizetype>(MPOLY1_size))},
        {QStringLiteral("MPOLY2"), QByteArrayView(reinterpret_cast<const char *>(MPOLY2_data),
                                                  static_cast<qsizetype>(MPOLY2_size))},
    });
    return table;
}
