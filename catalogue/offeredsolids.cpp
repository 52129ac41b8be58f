// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "catalogue/offeredsolids.h"

#include <QStringList>

const std::array<OfferedSolid, 24> OfferedSolids = {{
    {"Abgeschrägtes Dodekaeder", 4006},
    {"Abgeschrägtes Hexaeder", 4005},
    {"Deltoid-24-Flächner", 4019},
    {"Deltoid-60-Flächner", 4020},
    {"Dodekaederstumpf", 4013},
    {"Hexaeder, Würfel", 2},
    {"Hexaederstumpf", 4010},
    {"Ikosaeder", 4},
    {"Ikosaederstumpf", 4007},
    {"Ikosidodekaeder", 4002},
    {"Ikosidodekaederstumpf", 4008},
    {"Kuboktaeder", 4001},
    {"Kuboktaederstumpf", 4009},
    {"Oktaeder", 3},
    {"Oktaederstumpf", 4011},
    {"Pentagon-24-Flächner", 4023},
    {"Pentagon-60-Flächner", 4024},
    {"Pentagondodekaeder", 5},
    {"Rhomben-30-Flächner", 4021},
    {"Rhombendodekaeder", 4018},
    {"Rhombenikosidodekaeder", 4003},
    {"Rhombenkuboktaeder", 4004},
    {"Tetraeder", 1},
    {"Tetraederstumpf", 4012},
}};

QString OfferedSolidName(int id)
{
    for (const OfferedSolid &solid : OfferedSolids) {
        if (solid.id == id)
            return QString::fromUtf8(solid.name);
    }
    return QStringLiteral("Körper %1").arg(id);
}

QString ListEntryText(const OfferedSolid &solid)
{
    return QString::fromUtf8(solid.name) + QLatin1Char('\t') + QString::number(solid.id);
}

std::vector<const OfferedSolid *> FindOfferedSolids(const QString &text)
{
    const QString wanted = text.trimmed();
    std::vector<const OfferedSolid *> found;
    for (const OfferedSolid &solid : OfferedSolids) {
        const QString name = QString::fromUtf8(solid.name);
        bool named =
            wanted == QString::number(solid.id) || wanted.compare(name, Qt::CaseInsensitive) == 0;
        for (const QString &part : name.split(QLatin1Char(','))) {
            named = named || wanted.compare(part.trimmed(), Qt::CaseInsensitive) == 0;
        }
        if (named)
            found.push_back(&solid);
    }
    return found;
}
