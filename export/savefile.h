// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

class QImage;
class QIODevice;

// Writes bytes to path so that there is never a partial file: the bytes go to a temporary file
// in the target's own folder, which replaces the target only once it is complete and takes over
// its permissions (and its owner, where the user may give it). A symbolic link is followed to
// the regular file it names, which is replaced; a link that leads nowhere or in a circle is
// refused. A named pipe or a device is written directly and never replaced, and "-" stands for
// standard output. Returns an empty string on success, otherwise a German message naming the
// file and the reason, for a message box or standard error.
QString SaveFile(const QString &path, const QByteArray &bytes);

// The same for a writer that streams into a device (QImage::save, a QDataStream, ...), straight
// into the temporary file. If it returns false nothing is replaced.
QString SaveFile(const QString &path, const std::function<bool(QIODevice &)> &writer);

// One of several files that are saved together.
struct SavePart
{
    QString path;
    std::function<bool(QIODevice &)> writer;
};

// Saves every part or none: all are written to their temporary files first, and only when all
// are complete do they replace their targets; a failure while replacing puts back what was
// replaced already (where the file system can swap two names in one step). Named pipes and
// devices among them receive their bytes as they are made.
QString SaveFiles(const std::vector<SavePart> &parts);

// A picture as a PNG file, written as above.
QString SavePng(const QString &path, const QImage &image);

// Whether path stands for standard output.
bool IsStandardOutput(const QString &path);

// "Die Datei „path“ konnte nicht geschrieben werden: reason", for failures found before writing.
QString CannotWriteText(const QString &path, const QString &reason);

// The German reason for a system error number, ending with a full stop.
QString SystemErrorReason(int error);
