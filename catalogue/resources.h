// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <optional>

// The named data resources of a program: byte blocks looked up by name, letter case ignored.
class ResourceTable
{
public:
    struct Entry
    {
        QString name;
        QByteArrayView bytes;
    };

    ResourceTable() = default;
    explicit ResourceTable(QList<Entry> entries) : m_entries(std::move(entries)) {}

    void add(const QString &name, QByteArrayView bytes) { m_entries.append({name, bytes}); }
    std::optional<QByteArrayView> find(const QString &name) const;

private:
    QList<Entry> m_entries;
};

// The resources compiled into this program: MPOLY1 (vertex catalogue) and MPOLY2 (face
// catalogue), each a complete zlib stream.
const ResourceTable &programResources();
