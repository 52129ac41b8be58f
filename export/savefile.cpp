#include "export/savefile.h"

#include "export/pngwriter.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QStorageInfo>

namespace {

// The reason in German: the system's own texts may be English, and the user should learn what
// to change (the folder, the rights, the medium).
QString reasonFor(const QSaveFile &file, const QString &path, bool opened)
{
    // Before opening, a resource error means too many open files, not a full disk.
    if (opened && file.error() == QFileDevice::ResourceError)
        return QStringLiteral("kein Platz auf dem Datenträger.");
    if (path.isEmpty())
        return QStringLiteral("es wurde kein Dateiname angegeben.");
    const QFileInfo target(path);
    const QFileInfo folder(target.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("der Ordner existiert nicht.");
    if (target.isDir())
        return QStringLiteral("unter diesem Namen gibt es schon einen Ordner.");
    if (QStorageInfo(folder.absoluteFilePath()).isReadOnly())
        return QStringLiteral("der Datenträger ist schreibgeschützt.");
    // QFileInfo asks the system (access()), so this is what the kernel decides for this user.
    if (!folder.isWritable() || (target.exists() && !target.isWritable()))
        return QStringLiteral("keine Berechtigung.");
    return file.errorString() + QLatin1Char('.');
}

} // namespace

QString CannotWriteText(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString SaveFile(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // Unbuffered: a buffered QSaveFile reports a short write on a full disk as success and
    // commits the truncated file. Written directly, the rest is retried below and the retry
    // fails with the real error.
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return CannotWriteText(path, reasonFor(file, path, false));
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += n;
    }
    if (done < bytes.size()) {
        const QString reason = reasonFor(file, path, true);
        file.cancelWriting();
        file.commit(); // removes the temporary file
        return CannotWriteText(path, reason);
    }
    if (!file.commit())
        return CannotWriteText(path, reasonFor(file, path, true));
    return QString();
}

QString SaveFile(const QString &path, const std::function<bool(QIODevice &)> &writer)
{
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!writer(buffer))
            return CannotWriteText(path, QStringLiteral("die Daten konnten nicht erzeugt werden."));
    }
    return SaveFile(path, bytes);
}

QString SavePng(const QString &path, const QImage &image)
{
    return SaveFile(path, [&image](QIODevice &device) { return WritePng(image, device); });
}
