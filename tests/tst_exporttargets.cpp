// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// The command line writing pictures and models onto every kind of target a user may name: the
// exit status, the message on standard error, what the target is afterwards and that nothing
// else appears beside it; and the limits of the machine (a file size limit, too little memory).
#include "export/savefile.h"
#include "filefixture.h"
#include "isolation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include <signal.h>
#include <sys/stat.h>

namespace {

enum class Target {
    NewFile,
    ExistingFile,
    ReadOnlyFile,
    LinkToFile,
    LinkToDevice,
    FifoWithReader,
    Device,
    StandardOutput,
    Folder,
    MissingFolder,
    FileAsParent,
    FullDisk,
};

enum class Limit { None, FileSize, Memory, OneImage };

struct Run
{
    int status = -1;
    QByteArray out;
    QString err;
};

// The program run directly (fork and exec), so that the child can be given limits, another user
// or a small disk first. Standard output and error go to files in logs.
Run runKantora(const QStringList &arguments, const QString &logs,
               Isolation isolation = Isolation::None, const QString &disk = QString(),
               Limit limit = Limit::None)
{
    const QByteArray outPath = QFile::encodeName(logs + "/out");
    const QByteArray errPath = QFile::encodeName(logs + "/err");
    // Another user gets a copy of the program beside the logs: it may not reach the build
    // folder (a clone inside a folder only its owner may enter).
    const QByteArray binary = isolation == Isolation::Nobody ? QFile::encodeName(logs + "/kantora")
                                                             : QByteArray(KANTORA_BINARY);
    std::vector<QByteArray> args{binary};
    for (const QString &argument : arguments)
        args.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const QByteArray diskFolder = QFile::encodeName(disk);
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (out < 0 || err < 0 || ::dup2(out, 1) < 0 || ::dup2(err, 2) < 0)
            ::_exit(120);
        if (isolation != Isolation::None && isolate(isolation, diskFolder) != nullptr)
            ::_exit(121);
        if (limit == Limit::Memory || limit == Limit::OneImage) {
            // Memory: far below the 1 GiB a 16384 × 16384 frame takes, far above what the
            // program needs otherwise (under 100 MiB). OneImage: room for one 8192 × 8192 frame
            // (256 MiB) and the program, not for a second copy of the frame.
            const rlim_t megabytes = limit == Limit::Memory ? 600 : 450;
            const rlimit memory{megabytes << 20, megabytes << 20};
            if (::setrlimit(RLIMIT_AS, &memory) != 0)
                ::_exit(122);
        }
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("LANG", "C.UTF-8", 1);
        ::execv(argv[0], argv.data());
        ::_exit(123);
    }
    Run run;
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid)
        return run;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 1000 + WTERMSIG(status);
    run.out = readAll(QFile::decodeName(outPath));
    run.err = QString::fromUtf8(readAll(QFile::decodeName(errPath)));
    return run;
}

bool sanitized()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

} // namespace

class TestExportTargets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void targets_data();
    void targets();
    void limits_data();
    void limits();
    void oneImageOfMemory();

private:
    QTemporaryDir m_logs;
    // What a plain export of each format writes, to compare with what arrives elsewhere.
    QMap<QString, QByteArray> m_expected;
};

void TestExportTargets::initTestCase()
{
    QVERIFY(m_logs.isValid());
    // The runs below may be another user's: they must reach their log files.
    QVERIFY(::chmod(QFile::encodeName(m_logs.path()).constData(), 0777) == 0);
    QVERIFY(QFile::copy(QStringLiteral(KANTORA_BINARY), m_logs.filePath("kantora")));
    QVERIFY(::chmod(QFile::encodeName(m_logs.filePath("kantora")).constData(), 0755) == 0);
    for (const QString suffix : {"png", "stl"}) {
        const QString path = m_logs.filePath("referenz." + suffix);
        const Run run = runKantora({"--export", path}, m_logs.path());
        QCOMPARE(run.status, 0);
        m_expected[suffix] = readAll(path);
        QVERIFY(m_expected[suffix].size() > 1000);
    }
}

void TestExportTargets::targets_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason"); // %1: the folder of the test
    struct Row
    {
        const char *name;
        Target target;
        int status;
        const char *reason;
    };
    const Row rows[] = {
        {"new file", Target::NewFile, 0, ""},
        {"existing file", Target::ExistingFile, 0, ""},
        {"read-only file", Target::ReadOnlyFile, 1, "keine Berechtigung."},
        {"link to a regular file", Target::LinkToFile, 0, ""},
        {"link to a device", Target::LinkToDevice, 0, ""},
        {"pipe with a reader", Target::FifoWithReader, 0, ""},
        {"device", Target::Device, 0, ""},
        {"standard output", Target::StandardOutput, 0, ""},
        {"folder", Target::Folder, 1, "unter diesem Namen gibt es schon einen Ordner."},
        {"missing folder", Target::MissingFolder, 1, "der Ordner existiert nicht."},
        {"file as parent", Target::FileAsParent, 1, "„%1/datei“ ist kein Ordner."},
        {"full disk", Target::FullDisk, 1, "kein Platz auf dem Datenträger."},
    };
    for (const QString suffix : {"png", "stl"}) {
        for (const Row &row : rows) {
            QTest::addRow("%s, %s", row.name, qPrintable(suffix))
                << int(row.target) << suffix << row.status << QString::fromUtf8(row.reason);
        }
    }
}

void TestExportTargets::targets()
{
    QFETCH(int, target);
    QFETCH(QString, suffix);
    QFETCH(int, status);
    QFETCH(QString, reason);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    QString folder = temp.path();
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
    const QByteArray old = "alter Inhalt";
    QString path = folder + "/ziel." + suffix;
    QString receiver = path; // the regular file that must hold the export
    Isolation isolation = Isolation::None;
    switch (Target(target)) {
    case Target::NewFile:
        break;
    case Target::ExistingFile:
        QVERIFY(writeFile(path, old));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        break;
    case Target::ReadOnlyFile:
        QVERIFY(writeFile(path, old));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        if (::geteuid() == 0)
            isolation = Isolation::Nobody; // root may replace a read-only file
        break;
    case Target::LinkToFile:
        QVERIFY(QDir(folder).mkdir("echt"));
        receiver = folder + "/echt/datei";
        QVERIFY(writeFile(receiver, old));
        QVERIFY(QFile::link("echt/datei", path));
        break;
    case Target::LinkToDevice:
        QVERIFY(QFile::link("/dev/null", path));
        receiver.clear();
        break;
    case Target::FifoWithReader:
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0666) == 0);
        receiver.clear();
        break;
    case Target::Device:
        path = QStringLiteral("/dev/null");
        receiver.clear();
        break;
    case Target::StandardOutput:
        path = QStringLiteral("-");
        receiver.clear();
        break;
    case Target::Folder:
        QVERIFY(QDir(folder).mkdir("ziel." + suffix));
        break;
    case Target::MissingFolder:
        path = folder + "/fehlt/ziel." + suffix;
        break;
    case Target::FileAsParent:
        QVERIFY(writeFile(folder + "/datei", old));
        path = folder + "/datei/ziel." + suffix;
        break;
    case Target::FullDisk:
        // A 16 KiB disk of the program's own, with an old file on it.
        folder = temp.filePath("platte");
        QVERIFY(QDir().mkdir(folder));
        path = folder + "/ziel." + suffix;
        isolation = Isolation::SmallDisk;
        break;
    }
    const QString kindBefore = kindOf(path);
    const QString listed = listing(folder);
    QStringList arguments{"--export", path};
    // Neither names its format.
    if (Target(target) == Target::StandardOutput || Target(target) == Target::Device)
        arguments << "--format" << suffix;

    Run run;
    QByteArray arrived;
    if (Target(target) == Target::FifoWithReader) {
        std::thread reader([&] {
            QFile pipe(path);
            if (pipe.open(QIODevice::ReadOnly))
                arrived = pipe.readAll();
        });
        run = runKantora(arguments, m_logs.path(), isolation);
        reader.join();
    } else if (Target(target) == Target::FullDisk) {
        // The program itself runs in the namespace: a shell there makes the old file and fills
        // the disk first, then becomes the program.
        const QString script = QStringLiteral(
            "printf 'alter Inhalt' > \"$1\" && (cat /dev/zero > \"$2/fueller\") 2>/dev/null; "
            "shift 2; exec \"$@\"");
        const QStringList shell{
            "-c", script, "sh", path, folder, QStringLiteral(KANTORA_BINARY), "--export", path};
        // runKantora execs the program; for this row the program is the shell.
        const QByteArray binary = QByteArrayLiteral("/bin/sh");
        std::vector<QByteArray> args{binary};
        for (const QString &argument : shell)
            args.push_back(QFile::encodeName(argument));
        std::vector<char *> argv;
        for (QByteArray &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const QByteArray errPath = QFile::encodeName(m_logs.filePath("err"));
        const QByteArray listPath = QFile::encodeName(m_logs.filePath("listing"));
        const QByteArray disk = QFile::encodeName(folder);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int err = ::open(errPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (err < 0 || ::dup2(err, 2) < 0)
                ::_exit(120);
            if (isolate(Isolation::SmallDisk, disk) != nullptr)
                ::_exit(77);
            const pid_t program = ::fork();
            if (program == 0) {
                ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
                ::execv(argv[0], argv.data());
                ::_exit(123);
            }
            int ended = 0;
            ::waitpid(program, &ended, 0);
            // What the disk holds afterwards, seen from inside the namespace.
            const QByteArray seen =
                (listing(folder) + '\n' + QString::fromLatin1(readAll(path))).toUtf8();
            const int list = ::open(listPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (list < 0 || ::write(list, seen.constData(), size_t(seen.size())) != seen.size())
                ::_exit(124);
            ::_exit(WIFEXITED(ended) ? WEXITSTATUS(ended) : 125);
        }
        int ended = 0;
        ::waitpid(pid, &ended, 0);
        if (WIFEXITED(ended) && WEXITSTATUS(ended) == 77)
            QSKIP("a private user and mount namespace is not available here");
        run.status = WIFEXITED(ended) ? WEXITSTATUS(ended) : -1;
        run.err = QString::fromUtf8(readAll(QFile::decodeName(errPath)));
        const QStringList seen =
            QString::fromUtf8(readAll(m_logs.filePath("listing"))).split(QLatin1Char('\n'));
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0], QStringLiteral("fueller,ziel.") + suffix); // nothing left behind
        QCOMPARE(seen[1], QString::fromLatin1(old));                 // the old file untouched
    } else {
        run = runKantora(arguments, m_logs.path(), isolation);
    }

    const QString reasonText = reason.contains(QLatin1String("%1")) ? reason.arg(folder) : reason;
    QCOMPARE(run.err, status == 0 ? QString()
                                  : QStringLiteral("kantora: ") +
                                        CannotWriteText(path, reasonText) + QLatin1Char('\n'));
    QCOMPARE(run.status, status);
    if (Target(target) == Target::FullDisk)
        return;
    QCOMPARE(kindOf(path), kindBefore.startsWith(QLatin1String("fehlt")) && status == 0
                               ? kindOf(receiver)
                               : kindBefore);
    QStringList names = listed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (status == 0 && Target(target) == Target::NewFile)
        names << QFileInfo(path).fileName();
    names.sort();
    QCOMPARE(listing(folder), names.join(QLatin1Char(',')));
    if (status != 0) {
        if (QFileInfo(path).isFile())
            QCOMPARE(readAll(path), old);
        return;
    }
    if (!receiver.isEmpty())
        QCOMPARE(readAll(receiver), m_expected[suffix]);
    if (Target(target) == Target::ExistingFile)
        QCOMPARE(kindOf(path), QStringLiteral("Datei 0640"));
    if (Target(target) == Target::LinkToFile)
        QCOMPARE(listing(folder + "/echt"), QStringLiteral("datei"));
    if (Target(target) == Target::FifoWithReader)
        QCOMPARE(arrived, m_expected[suffix]);
    if (Target(target) == Target::StandardOutput)
        QCOMPARE(run.out, m_expected[suffix]);
    if (Target(target) == Target::LinkToDevice || Target(target) == Target::Device)
        QCOMPARE(kindOf(QStringLiteral("/dev/null")), QStringLiteral("Gerät 0666"));
}

void TestExportTargets::limits_data()
{
    QTest::addColumn<int>("limit");
    QTest::addColumn<QStringList>("arguments"); // %1: the folder of the test
    QTest::addColumn<QString>("message");
    QTest::newRow("file size limit")
        << int(Limit::FileSize) << QStringList{"--export", "%1/bild.png", "--ratio", "2"}
        << "kantora: Die Datei „%1/bild.png“ konnte nicht geschrieben werden: die Datei würde "
           "größer, als erlaubt ist.\n";
    QTest::newRow("too little memory")
        << int(Limit::Memory) << QStringList{"--export", "%1/bild.png", "--size", "16384x16384"}
        << "kantora: Für ein Bild von 16384 × 16384 Pixeln reicht der Arbeitsspeicher nicht: es "
           "braucht 1.024 MiB.\n";
    QTest::newRow("line break in an OBJ name")
        << int(Limit::None) << QStringList{"--export", "%1/mo\ndell.obj"}
        << "kantora: Die Datei „%1/mo\ndell.obj“ konnte nicht geschrieben werden: der Name "
           "enthält einen Zeilenumbruch oder ein anderes Steuerzeichen, das in der OBJ-Datei "
           "nicht stehen kann.\n";
    QTest::newRow("OBJ to standard output")
        << int(Limit::None) << QStringList{"--export", "-", "--format", "obj"}
        << "kantora: Die Datei „-“ konnte nicht geschrieben werden: eine OBJ-Datei braucht ihre "
           "Materialdatei daneben und kann nicht auf die Standardausgabe geschrieben werden.\n";
}

// A limit of the machine or a name the format cannot hold ends with one German line, exit
// status 1 (not a signal) and nothing written.
void TestExportTargets::limits()
{
    QFETCH(int, limit);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    if (Limit(limit) == Limit::Memory && sanitized())
        QSKIP("the address sanitizer needs more address space than the limit allows");
    QTemporaryDir temp;
    for (QString &argument : arguments)
        argument.replace(QLatin1String("%1"), temp.path());
    const Run run =
        runKantora(arguments, m_logs.path(),
                   Limit(limit) == Limit::FileSize ? Isolation::FileLimit : Isolation::None,
                   QString(), Limit(limit));
    QCOMPARE(run.err, QString(message).replace(QLatin1String("%1"), temp.path()));
    QCOMPARE(run.status, 1);
    QCOMPARE(listing(temp.path()), QString());
}

// A large picture is drawn and saved within the memory of one frame.
void TestExportTargets::oneImageOfMemory()
{
    if (sanitized())
        QSKIP("the address sanitizer needs more address space than the limit allows");
    QTemporaryDir temp;
    const QString path = temp.filePath("gross.png");
    const Run run = runKantora({"--export", path, "--size", "8192x8192", "--markers"},
                               m_logs.path(), Isolation::None, QString(), Limit::OneImage);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QImageReader reader(path);
    reader.setAllocationLimit(0); // Qt reads at most 256 MiB by default
    const QImage picture = reader.read();
    QCOMPARE(picture.size(), QSize(8192, 8192));
    QCOMPARE(picture.format(), QImage::Format_ARGB32);
    QCOMPARE(picture.pixel(0, 0), qRgb(255, 255, 255));
    QCOMPARE(listing(temp.path()), QStringLiteral("gross.png"));
}

QTEST_GUILESS_MAIN(TestExportTargets)
#include "tst_exporttargets.moc"
