// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
#pragma once
// Running a piece of a test where it must fail on purpose: as another user (root ignores
// permission bits), on a tiny disk of its own, or under a file size limit, each in a forked
// child so that the test process itself stays as it was.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <string>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Where a write attempt runs: here; in a child that dropped root's rights (root ignores
// permission bits); in a child with a 16 KiB disk of its own, a tmpfs in a private user and
// mount namespace, which needs no root; or in a child that may write no file beyond 1000 bytes.
enum class Isolation { None, Nobody, SmallDisk, FileLimit };

inline bool writeText(const char *path, const std::string &text)
{
    const int fd = open(path, O_WRONLY);
    if (fd < 0)
        return false;
    const bool ok = write(fd, text.data(), text.size()) == ssize_t(text.size());
    close(fd);
    return ok;
}

// nullptr on success, otherwise what failed.
inline const char *isolate(Isolation isolation, const QByteArray &diskFolder)
{
    if (isolation == Isolation::Nobody) {
        if (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)
            return "dropping root's rights";
        return nullptr;
    }
    if (isolation == Isolation::FileLimit) {
        const rlimit limit{1000, 1000};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0 ? nullptr : "a file size limit";
    }
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return "a private user and mount namespace";
    if (!writeText("/proc/self/setgroups", "deny") ||
        !writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1"))
        return "the namespace's id maps";
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return "private mounts";
    if (mount("kantora-test", diskFolder.constData(), "tmpfs", 0, "size=16k,mode=0777") != 0)
        return "a 16 KiB tmpfs";
    return nullptr;
}

// Runs work in a forked child and returns what it returned, or "SKIP: ..." when the child could
// not be isolated as asked.
inline QString runIsolated(Isolation isolation, const QString &diskFolder,
                           const std::function<QString()> &work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return QStringLiteral("SKIP: no pipe");
    const QByteArray folder = QFile::encodeName(diskFolder);
    const pid_t pid = fork();
    if (pid < 0)
        return QStringLiteral("SKIP: no fork");
    if (pid == 0) {
        close(fds[0]);
        alarm(60);
        const char *failed = isolate(isolation, folder);
        const QString result =
            failed ? QStringLiteral("SKIP: %1 is not available here (%2)")
                         .arg(QString::fromLatin1(failed), QString::fromLocal8Bit(strerror(errno)))
                   : work();
        const QByteArray bytes = result.toUtf8();
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fds[1], bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                break;
            done += n;
        }
        _exit(0);
    }
    close(fds[1]);
    QByteArray bytes;
    char chunk[4096];
    ssize_t n;
    while ((n = read(fds[0], chunk, sizeof chunk)) > 0)
        bytes.append(chunk, n);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return QStringLiteral("the child ended with status %1").arg(status);
    return QString::fromUtf8(bytes);
}

} // namespace
