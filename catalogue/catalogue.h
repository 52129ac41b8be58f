// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include "catalogue/linelist.h"
#include "catalogue/resources.h"

#include <array>

class QBuffer;
class QIODevice;

// Inflates everything from source's position to its end as one complete zlib stream and appends
// the result to target, which is left positioned at its start. Damaged data, a wrong checksum or
// a truncated stream fail with "Fehler" and leave target as it was.
void InflateResourceToStream(QIODevice &source, QBuffer &target);

// Replaces list by the lines of the inflated data resource called name (letter case ignored).
// A missing resource fails with "Ressource <name> wurde nicht gefunden"; on any failure list keeps
// its previous content.
void LoadCatalogueResource(LineList &list, const QString &name,
                           const ResourceTable &resources = programResources());

// The key line of a solid's blocks in both catalogue texts: "[" id "]". Built in place, since
// every rebuild looks it up.
class CatalogueKey
{
public:
    explicit CatalogueKey(int id);
    operator QByteArrayView() const { return QByteArrayView(m_text.data(), m_size); }

private:
    std::array<char, 16> m_text{};
    qsizetype m_size = 0;
};
