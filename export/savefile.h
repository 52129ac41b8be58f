#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QImage;
class QIODevice;

// Writes bytes to path so that there is never a partial file: the bytes go to a temporary file
// beside it, which replaces the target only once it is complete. Returns an empty string on
// success, otherwise a German message naming the file and the reason, for a message box or
// standard error.
QString SaveFile(const QString &path, const QByteArray &bytes);

// The same for a writer that streams into a device (QImage::save, a QDataStream, ...). Its
// output is collected in memory first; if it returns false nothing is written.
QString SaveFile(const QString &path, const std::function<bool(QIODevice &)> &writer);

// A picture as a PNG file, written as above.
QString SavePng(const QString &path, const QImage &image);

// "Die Datei „path“ konnte nicht geschrieben werden: reason", for failures found before writing.
QString CannotWriteText(const QString &path, const QString &reason);
