// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#include "export/savefile.h"

#include "export/pngwriter.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QImage>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

QString quoted(const QByteArray &localPath)
{
    return QStringLiteral("„%1“").arg(QDir::toNativeSeparators(QFile::decodeName(localPath)));
}

const QString NoPermission = QStringLiteral("keine Berechtigung.");
const QString MissingFolder = QStringLiteral("der Ordner existiert nicht.");
const QString IsFolder = QStringLiteral("unter diesem Namen gibt es schon einen Ordner.");
const QString Circle = QStringLiteral("die Verweise führen im Kreis.");

// Writes to a file descriptor through a buffer of its own. After the first failed write it
// takes and drops everything, so that the writer ends without error paths of its own (an
// encoder would report in English); the failure is read afterwards.
class DescriptorDevice : public QIODevice
{
public:
    explicit DescriptorDevice(int fd) : m_fd(fd)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    int failure() const { return m_failure; }
    bool isSequential() const override { return true; }

    void flushBuffer()
    {
        writeOut(m_buffer.constData(), m_buffer.size());
        m_buffer.clear();
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        if (m_buffer.size() + size > BufferSize)
            flushBuffer();
        if (size >= BufferSize)
            writeOut(data, size); // large blocks go straight through, uncopied
        else if (m_failure == 0)
            m_buffer.append(data, size);
        return size;
    }

private:
    static constexpr qint64 BufferSize = qint64(1) << 18;

    void writeOut(const char *data, qint64 size)
    {
        while (size > 0 && m_failure == 0) {
            const ssize_t n = ::write(m_fd, data, size_t(std::min<qint64>(size, qint64(1) << 30)));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_failure = n < 0 ? errno : EIO;
                break;
            }
            data += n;
            size -= n;
        }
    }

    const int m_fd;
    int m_failure = 0;
    QByteArray m_buffer;
};

// One file of a save, from the checks before writing to its place on disk.
struct Target
{
    enum class Way { Replace, Direct };
    enum class Placed { No, Renamed, Swapped };

    QString path;    // as asked, for the messages
    QByteArray file; // what is written: the path, or the regular file a link leads to
    Way way = Way::Replace;
    bool exists = false;
    struct stat old = {};
    int fd = -1;
    bool ownDescriptor = true;
    QByteArray temporary; // until it has taken the target's place; after a swap, the old file
    Placed placed = Placed::No;

    Target() = default;
    Target(const Target &) = delete;
    Target &operator=(const Target &) = delete;
    ~Target()
    {
        if (fd >= 0 && ownDescriptor)
            ::close(fd);
        if (!temporary.isEmpty())
            ::unlink(temporary.constData());
    }
};

// Why the folders leading to path do not take a file: the first that is missing, is no folder or
// may not be searched. Empty when the way is clear.
QString wayReason(const QByteArray &path)
{
    const QList<QByteArray> parts = path.split('/');
    QByteArray prefix = path.startsWith('/') ? QByteArray("/") : QByteArray();
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i].isEmpty())
            continue;
        prefix += parts[i];
        struct stat st;
        if (::stat(prefix.constData(), &st) != 0) {
            if (errno == ENOENT)
                return MissingFolder;
            return errno == EACCES ? QString() : SystemErrorReason(errno);
        }
        if (!S_ISDIR(st.st_mode))
            return QStringLiteral("%1 ist kein Ordner.").arg(quoted(prefix));
        if (::faccessat(AT_FDCWD, prefix.constData(), X_OK, AT_EACCESS) != 0 && errno == EACCES)
            return QStringLiteral("der Ordner %1 darf nicht durchsucht werden.")
                .arg(quoted(prefix));
        prefix += '/';
    }
    return QString();
}

// Decides how the target is written; empty, or why it cannot be.
QString resolve(Target &target)
{
    if (target.path.isEmpty())
        return QStringLiteral("es wurde kein Dateiname angegeben.");
    if (IsStandardOutput(target.path)) {
        target.way = Target::Way::Direct;
        target.fd = STDOUT_FILENO;
        target.ownDescriptor = false;
        return QString();
    }
    target.file = QFile::encodeName(target.path);
    struct stat st;
    if (::lstat(target.file.constData(), &st) != 0) {
        const int error = errno;
        const QString way = wayReason(target.file);
        if (!way.isEmpty())
            return way;
        if (error == ENOENT)
            return QString(); // a new file in a folder that is there
        return SystemErrorReason(error);
    }
    if (S_ISLNK(st.st_mode)) {
        char *real = ::realpath(target.file.constData(), nullptr);
        if (!real) {
            const int error = errno;
            if (error == ENOENT) {
                QByteArray to(PATH_MAX, '\0');
                const ssize_t n = ::readlink(target.file.constData(), to.data(), size_t(to.size()));
                to.resize(std::max<ssize_t>(n, 0));
                return QStringLiteral("der Verweis zeigt auf %1, das es nicht gibt.")
                    .arg(quoted(to));
            }
            return error == ELOOP ? Circle : SystemErrorReason(error);
        }
        target.file = QByteArray(real);
        std::free(real);
        if (::stat(target.file.constData(), &st) != 0)
            return SystemErrorReason(errno);
    }
    if (S_ISDIR(st.st_mode))
        return IsFolder;
    if (S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
        target.way = Target::Way::Direct;
        return QString();
    }
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("unter diesem Namen liegt eine Datei, die keine Daten aufnimmt.");
    target.exists = true;
    target.old = st;
    if (::faccessat(AT_FDCWD, target.file.constData(), W_OK, AT_EACCESS) != 0)
        return SystemErrorReason(errno);
    return QString();
}

// Opens where the bytes go: the device itself, or a new temporary file beside the target that
// already has the target's owner and permissions.
QString openTarget(Target &target)
{
    if (target.fd >= 0)
        return QString();
    if (target.way == Target::Way::Direct) {
        target.fd = ::open(target.file.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        return target.fd < 0 ? SystemErrorReason(errno) : QString();
    }
    const qsizetype slash = target.file.lastIndexOf('/');
    const QByteArray folder = slash < 0 ? QByteArray() : target.file.left(slash + 1);
    // Short enough that the temporary name stays within the system's limit.
    const QByteArray base = target.file.mid(slash + 1).left(200);
    static const char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = folder + '.' + base + '.';
        for (int i = 0; i < 8; ++i)
            name += Letters[QRandomGenerator::global()->bounded(int(sizeof Letters) - 1)];
        // 0666: the user's umask decides for a new file, as for any program.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return SystemErrorReason(errno);
        target.fd = fd;
        target.temporary = name;
        break;
    }
    if (target.fd < 0)
        return SystemErrorReason(EEXIST);
    if (target.exists) {
        // The owner first: giving a file away clears its set-id bits. Only root may give it to
        // another user; a user may still hand it to another of their groups.
        if ((target.old.st_uid != ::geteuid() || target.old.st_gid != ::getegid()) &&
            ::fchown(target.fd, target.old.st_uid, target.old.st_gid) != 0 &&
            ::fchown(target.fd, uid_t(-1), target.old.st_gid) != 0) {
            // Neither: the new file belongs to the user and the user's group.
        }
        if (::fchmod(target.fd, target.old.st_mode & 07777) != 0)
            return SystemErrorReason(errno);
    }
    return QString();
}

// Writes the part's bytes; for a temporary file also to the disk, so that a rename later never
// puts a file in place whose contents are still missing.
QString writeTarget(Target &target, const std::function<bool(QIODevice &)> &writer)
{
    bool made = false;
    int failure = 0;
    {
        DescriptorDevice device(target.fd);
        made = writer(device);
        device.flushBuffer();
        failure = device.failure();
    }
    if (failure != 0)
        return SystemErrorReason(failure);
    if (!made)
        return QStringLiteral("die Daten konnten nicht erzeugt werden.");
    if (target.way == Target::Way::Replace && ::fdatasync(target.fd) != 0)
        return SystemErrorReason(errno);
    if (target.ownDescriptor) {
        const int fd = std::exchange(target.fd, -1);
        if (::close(fd) != 0 && errno != EINTR)
            return SystemErrorReason(errno);
    }
    return QString();
}

// Puts the temporary file in the target's place. An existing target is swapped with it, so
// that it can be put back.
QString place(Target &target)
{
    if (target.way != Target::Way::Replace)
        return QString();
    if (target.exists) {
        if (::renameat2(AT_FDCWD, target.temporary.constData(), AT_FDCWD, target.file.constData(),
                        RENAME_EXCHANGE) == 0) {
            target.placed = Target::Placed::Swapped;
            return QString();
        }
        if (errno != EINVAL && errno != ENOSYS)
            return SystemErrorReason(errno);
    }
    if (::rename(target.temporary.constData(), target.file.constData()) != 0)
        return SystemErrorReason(errno);
    target.temporary.clear();
    target.placed = Target::Placed::Renamed;
    return QString();
}

// Undoes place() as far as the file system allows.
void putBack(Target &target)
{
    if (target.placed == Target::Placed::Swapped) {
        ::renameat2(AT_FDCWD, target.temporary.constData(), AT_FDCWD, target.file.constData(),
                    RENAME_EXCHANGE);
    } else if (target.placed == Target::Placed::Renamed && !target.exists) {
        ::unlink(target.file.constData());
    }
    target.placed = Target::Placed::No;
}

} // namespace

QString SystemErrorReason(int error)
{
    switch (error) {
    case EACCES:
        return NoPermission;
    case EPERM:
        return QStringLiteral("der Vorgang ist nicht erlaubt.");
    case ENOSPC:
        return QStringLiteral("kein Platz auf dem Datenträger.");
    case EDQUOT:
        return QStringLiteral("das Speicherkontingent auf dem Datenträger ist erschöpft.");
    case EROFS:
        return QStringLiteral("der Datenträger ist schreibgeschützt.");
    case EFBIG:
        return QStringLiteral("die Datei würde größer, als erlaubt ist.");
    case ENAMETOOLONG:
        return QStringLiteral("der Name ist zu lang.");
    case ENOENT:
        return MissingFolder;
    case ENOTDIR:
        return QStringLiteral("ein Teil des Pfades ist kein Ordner.");
    case EISDIR:
        return IsFolder;
    case ELOOP:
        return Circle;
    case EIO:
        return QStringLiteral("Ein-/Ausgabefehler des Datenträgers.");
    case EPIPE:
        return QStringLiteral("der Empfänger hat die Verbindung geschlossen.");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("zu viele offene Dateien.");
    case ENOMEM:
        return QStringLiteral("nicht genug Arbeitsspeicher.");
    case ENXIO:
    case ENODEV:
        return QStringLiteral("das Gerät ist nicht vorhanden.");
    case EBUSY:
    case ETXTBSY:
        return QStringLiteral("die Datei ist gerade belegt.");
    case EAGAIN:
        return QStringLiteral("das Ziel nimmt gerade nichts an.");
    case EEXIST:
        return QStringLiteral("es ließ sich kein freier Name für die Zwischendatei finden.");
    case EOPNOTSUPP:
        return QStringLiteral("der Datenträger unterstützt das nicht.");
    default:
        return QStringLiteral("Systemfehler Nummer %1.").arg(error);
    }
}

bool IsStandardOutput(const QString &path)
{
    return path == QLatin1String("-");
}

QString CannotWriteText(const QString &path, const QString &reason)
{
    return QStringLiteral("Die Datei „%1“ konnte nicht geschrieben werden: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString SaveFiles(const std::vector<SavePart> &parts)
{
    // A file size limit (ulimit -f) and a reader that went away end a write with an error
    // instead of ending the program.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    std::vector<std::unique_ptr<Target>> targets;
    for (const SavePart &part : parts) {
        auto target = std::make_unique<Target>();
        target->path = part.path;
        const QString reason = resolve(*target);
        if (!reason.isEmpty())
            return CannotWriteText(part.path, reason);
        targets.push_back(std::move(target));
    }
    try {
        for (std::size_t i = 0; i < parts.size(); ++i) {
            QString reason = openTarget(*targets[i]);
            if (reason.isEmpty())
                reason = writeTarget(*targets[i], parts[i].writer);
            if (!reason.isEmpty())
                return CannotWriteText(parts[i].path, reason);
        }
    } catch (const std::bad_alloc &) {
        return CannotWriteText(parts.front().path, SystemErrorReason(ENOMEM));
    }
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const QString reason = place(*targets[i]);
        if (!reason.isEmpty()) {
            for (std::size_t j = 0; j < i; ++j)
                putBack(*targets[j]);
            return CannotWriteText(parts[i].path, reason);
        }
    }
    return QString();
}

QString SaveFile(const QString &path, const std::function<bool(QIODevice &)> &writer)
{
    return SaveFiles({{path, writer}});
}

QString SaveFile(const QString &path, const QByteArray &bytes)
{
    return SaveFile(path,
                    [&bytes](QIODevice &device) { return device.write(bytes) == bytes.size(); });
}

QString SavePng(const QString &path, const QImage &image)
{
    return SaveFile(path, [&image](QIODevice &device) { return WritePng(image, device); });
}
