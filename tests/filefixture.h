// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once
// Reading back what a test wrote, and what a path is afterwards.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every entry of a folder, hidden ones included, by name.
inline QString listing(const QString &folder)
{
    return QDir(folder)
        .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                   QDir::Name)
        .join(QLatin1Char(','));
}

// "Datei 0644", "Pipe 0600", … or "fehlt"; with owner, "Datei 0644 0:0". A link is not followed.
inline QString kindOf(const QString &path, bool owner = false)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("fehlt");
    const QString kind = S_ISREG(st.st_mode)    ? QStringLiteral("Datei")
                         : S_ISLNK(st.st_mode)  ? QStringLiteral("Verweis")
                         : S_ISFIFO(st.st_mode) ? QStringLiteral("Pipe")
                         : S_ISCHR(st.st_mode)  ? QStringLiteral("Gerät")
                         : S_ISDIR(st.st_mode)  ? QStringLiteral("Ordner")
                                                : QStringLiteral("anderes");
    QString text = kind + QStringLiteral(" %1").arg(st.st_mode & 07777, 4, 8, QLatin1Char('0'));
    if (owner)
        text += QStringLiteral(" %1:%2").arg(st.st_uid).arg(st.st_gid);
    return text;
}

} // namespace
