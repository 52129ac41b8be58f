// SPDX-License-Identifier: GPL-3.0-or-later
// Licensed under the GNU General Public License, version 3 or later.
// Writing files as users expect: what each kind of target is afterwards (a regular file replaced
// whole with its permissions and owner, a link still a link, a pipe or a device still what it
// was and given the bytes), the German reason for every refusal, and no stray file in any case;
// the OBJ and its material file saved together or not at all.
#include "export/modelformats.h"
#include "export/pngwriter.h"
#include "export/savefile.h"
#include "filefixture.h"
#include "isolation.h"
#include "modelfixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <thread>

#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {

// Picks the situation that targets() builds on disk before saving, how the written bytes are
// collected, and which checks follow. The value crosses the test table as an int and is cast back
// there.
enum class Target {
    NewFile,
    ExistingFile,
    ReadOnlyFile,
    ForeignFile,
    LinkToFile,
    LinkToDevice,
    FifoWithReader,
    Device,
    StandardOutput,
    Folder,
    MissingFolder,
    FileAsParent,
    UnsearchableFolder,
    DanglingLink,
    LinkLoop,
    FullDisk,
    SizeLimit,
    LongName,
};

// Bytes hands SaveFile a finished array, while Png lets SavePng produce the picture's bytes
// itself.
enum class Writer { Bytes, Png };

// Twelve bytes, fewer than the 20 that the isolated branch of targets() reads back, so a longer
// file cannot pass for the old one.
const QByteArray OldContent = "alter Inhalt";

QImage sampleImage()
{
    // Noise, so that even the compressed picture is larger than the small limits below.
    QImage image(200, 150, QImage::Format_ARGB32);
    // The fixed seed makes each call return the same picture. expectedBytes() and save() build
    // their own copies, and the comparison depends on these being equal.
    quint32 seed = 12345;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Unsigned 32-bit arithmetic, so the overflow wraps by definition and the sequence is
            // the same everywhere.
            seed = seed * 1664525u + 1013904223u;
            image.setPixel(x, y, qRgba(int(seed >> 24), int(seed >> 16) & 255, x, 255));
        }
    }
    return image;
}

// What the writer of the row writes, and the bytes that must arrive.
QByteArray expectedBytes(Writer writer)
{
    // 70004 bytes in all. The different tail shows that the last piece arrived too, in its place.
    if (writer == Writer::Bytes)
        return QByteArray(70000, 'n') + "Ende"; // more than one buffer
    // The PNG rows pass only if SavePng puts out the very bytes that EncodePng returns for the
    // same image.
    return EncodePng(sampleImage());
}

// Returns the message for the user. The tests take an empty string as success.
QString save(Writer writer, const QString &path)
{
    if (writer == Writer::Bytes)
        return SaveFile(path, expectedBytes(Writer::Bytes));
    return SavePng(path, sampleImage());
}

// Reads everything that arrives on fd until the writing end closes.
struct Drain
{
    // Starts reading at once on its own thread, which also closes readEnd. The thread holds
    // `this`, so the object must stay where it is until finish() has returned.
    explicit Drain(int readEnd)
        : thread([this, readEnd] {
              char chunk[4096];
              ssize_t n;
              // read() gives 0 once the last writing descriptor is closed and a negative value on
              // an error; both end the loop.
              while ((n = ::read(readEnd, chunk, sizeof chunk)) > 0)
                  bytes.append(chunk, n);
              ::close(readEnd);
          })
    {
    }
    // Waits for the end of the stream, so each copy of the writing end must be closed first or
    // this blocks. Only after the join may `bytes` be read here without racing the thread. Call it
    // exactly once: destroying a std::thread that was not joined ends the program.
    QByteArray finish()
    {
        thread.join();
        return bytes;
    }
    // Must stay declared before `thread`: members are initialised in this order, and the thread
    // appends to `bytes` as soon as it runs.
    QByteArray bytes;
    std::thread thread;
};

} // namespace

class TestSaveFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test; modelPair() then rebuilds its solid from the
    // loaded catalogue.
    void initTestCase() { m_viewer.loadCatalogue(); }
    // Qt Test finds the table for a test by the suffix _data, so the two names must change
    // together.
    void targets_data();
    void targets();
    void modelPair_data();
    void modelPair();

private:
    // Shared by the rows of modelPair(). Its state survives from row to row, which is why that
    // test sets the solid and the zoom anew each time.
    Viewer m_viewer;
};

// Crosses the 17 situations with both writers, giving 34 rows, or 36 as root with the two for
// another user's file.
void TestSaveFile::targets_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<int>("writer");
    // Empty for success; %1 stands for the folder of the test.
    QTest::addColumn<QString>("reason");
    struct Row
    {
        const char *name;
        Target target;
        QString reason;
    };
    // The effective user decides what the system permits: it changes the expected answer for the
    // read-only file and decides whether the rows with a foreign owner can be set up.
    const bool root = ::geteuid() == 0;
    const Row rows[] = {
        {"new file", Target::NewFile, {}},
        {"existing file keeps its permissions", Target::ExistingFile, {}},
        // root may replace a read-only file, as with any program, and it stays read-only.
        {"read-only file", Target::ReadOnlyFile,
         root ? QString() : QStringLiteral("keine Berechtigung.")},
        {"link to a regular file", Target::LinkToFile, {}},
        {"link to a device", Target::LinkToDevice, {}},
        {"pipe with a reader", Target::FifoWithReader, {}},
        {"device", Target::Device, {}},
        {"standard output", Target::StandardOutput, {}},
        {"folder", Target::Folder,
         QStringLiteral("unter diesem Namen gibt es schon einen Ordner.")},
        {"missing folder", Target::MissingFolder, QStringLiteral("der Ordner existiert nicht.")},
        {"file as parent", Target::FileAsParent, QStringLiteral("„%1/datei.png“ ist kein Ordner.")},
        {"folder that may not be searched", Target::UnsearchableFolder,
         QStringLiteral("der Ordner „%1/verschlossen“ darf nicht durchsucht werden.")},
        {"dangling link", Target::DanglingLink,
         QStringLiteral("der Verweis zeigt auf „%1/nirgends/ziel“, das es nicht gibt.")},
        {"link loop", Target::LinkLoop, QStringLiteral("die Verweise führen im Kreis.")},
        {"full disk", Target::FullDisk, QStringLiteral("kein Platz auf dem Datenträger.")},
        {"name too long", Target::LongName, QStringLiteral("der Name ist zu lang.")},
        {"file size limit", Target::SizeLimit,
         QStringLiteral("die Datei würde größer, als erlaubt ist.")},
    };
    for (const Writer writer : {Writer::Bytes, Writer::Png}) {
        for (const Row &row : rows) {
            QTest::addRow("%s, %s", row.name, writer == Writer::Bytes ? "bytes" : "PNG")
                << int(row.target) << int(writer) << row.reason;
        }
        // Giving a file to another user takes root's rights, so an ordinary run leaves these rows
        // out instead of failing in the set-up.
        if (root) {
            QTest::addRow("another user's file keeps its owner, %s",
                          writer == Writer::Bytes ? "bytes" : "PNG")
                << int(Target::ForeignFile) << int(writer) << QString();
        }
    }
}

// Each kind of target, written with bytes and with a streaming writer: the message, what the
// target is afterwards, and nothing else left in its folder.
void TestSaveFile::targets()
{
    QFETCH(int, target);
    QFETCH(int, writer);
    QFETCH(QString, reason);
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString folder = temp.path();
    // Other users must reach what lies below.
    QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0755) == 0);
    const QByteArray bytes = expectedBytes(Writer(writer));
    QString path = folder + "/bild.png";
    QString written = path; // the regular file that receives the bytes, if any
    QString before;         // what `path` is before, where it stays that kind of thing
    Isolation isolation = Isolation::None;
    // Creates `link` with the text `to` stored as given, so a relative `to` counts from the link's
    // own folder, not from the working directory.
    const auto make = [](const QString &to, const QString &link) {
        return ::symlink(QFile::encodeName(to).constData(), QFile::encodeName(link).constData()) ==
               0;
    };

    switch (Target(target)) {
    case Target::NewFile:
        break;
    case Target::ExistingFile:
        QVERIFY(writeFile(path, OldContent));
        // Differs from the 0644 that a new file gets under the common umask 022, so a replacement
        // with default permissions would show.
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
        break;
    case Target::ReadOnlyFile:
        QVERIFY(writeFile(path, OldContent));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
        break;
    case Target::ForeignFile:
        QVERIFY(writeFile(path, OldContent));
        QVERIFY(::chown(QFile::encodeName(path).constData(), 65534, 65534) == 0);
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0604) == 0);
        break;
    case Target::LinkToFile:
        QVERIFY(QDir(folder).mkdir("echt"));
        // The real file lies in a folder of its own, so that a temporary file left beside the link
        // or beside its target can be noticed separately.
        written = folder + "/echt/ziel.png";
        QVERIFY(writeFile(written, OldContent));
        QVERIFY(::chmod(QFile::encodeName(written).constData(), 0600) == 0);
        QVERIFY(make("echt/ziel.png", path));
        break;
    case Target::LinkToDevice:
        QVERIFY(make("/dev/null", path));
        written.clear();
        break;
    case Target::FifoWithReader:
        // Only the pipe is made here. Opening it for writing would block until a reader appears,
        // so the reader starts just before the save.
        QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        written.clear();
        break;
    case Target::Device:
        path = QStringLiteral("/dev/null");
        written.clear();
        break;
    case Target::StandardOutput:
        path = QStringLiteral("-");
        written.clear();
        break;
    case Target::Folder:
        QVERIFY(QDir(folder).mkdir("bild.png"));
        break;
    case Target::MissingFolder:
        path = folder + "/fehlt/bild.png";
        break;
    case Target::FileAsParent:
        QVERIFY(writeFile(folder + "/datei.png", OldContent));
        path = folder + "/datei.png/bild.png";
        break;
    case Target::UnsearchableFolder:
        QVERIFY(QDir(folder).mkdir("verschlossen"));
        // Read and write but no search bit: the folder can be found, yet nothing below it can be
        // looked up.
        QVERIFY(::chmod(QFile::encodeName(folder + "/verschlossen").constData(), 0666) == 0);
        path = folder + "/verschlossen/bild.png";
        // Root is not stopped by a missing search bit, so for root the save runs isolated; an
        // ordinary user meets the refusal in this process.
        if (::geteuid() == 0)
            isolation = Isolation::Nobody;
        break;
    case Target::DanglingLink:
        QVERIFY(make(folder + "/nirgends/ziel", path));
        break;
    case Target::LinkLoop:
        QVERIFY(make(folder + "/b.png", path));
        // bild.png leads to b.png and b.png back to bild.png, so following the links never reaches
        // a file.
        QVERIFY(make(folder + "/bild.png", folder + "/b.png"));
        break;
    case Target::LongName:
        // 304 characters, beyond the 255 bytes that common Linux file systems allow for one name.
        path = folder + '/' + QString(300, QLatin1Char('n')) + ".png";
        break;
    case Target::FullDisk:
        isolation = Isolation::SmallDisk;
        break;
    case Target::SizeLimit:
        QVERIFY(writeFile(path, OldContent));
        isolation = Isolation::FileLimit;
        break;
    }
    // QString::arg() warns when the text has no place marker, hence the test for %1 first.
    const QString reasonText = reason.contains(QLatin1String("%1")) ? reason.arg(folder) : reason;
    // Uses the path as the switch left it. The full-disk row moves `path` afterwards, so the
    // isolated branch builds its message again.
    const QString expected = reason.isEmpty() ? QString() : CannotWriteText(path, reasonText);
    // Taken after the set-up and before the save, as the reference for what must not change.
    const QString kindBefore = kindOf(path, true);

    if (isolation != Isolation::None) {
        // In a child: the message, the target's contents and the folder afterwards.
        const QString disk = folder + "/platte";
        if (isolation == Isolation::SmallDisk) {
            QVERIFY(QDir(folder).mkdir("platte"));
            // The target moves onto the small disk; otherwise the save would go to the roomy
            // temporary folder and succeed.
            path = disk + "/bild.png";
        }
        const QString where = path;
        // The lambda only collects text and the comparisons wait until it is back. Its four lines
        // are the message, the start of the target, and the folder's listing after and before the
        // save.
        const QString outcome = runIsolated(isolation, disk, [&]() -> QString {
            if (isolation == Isolation::SmallDisk) {
                // The old file has to be written while there is still room; the filler then takes
                // the rest.
                if (!writeFile(where, OldContent))
                    return QStringLiteral("SKIP: cannot write on the private disk");
                QFile filler(disk + "/fueller");
                // Unbuffered, so that a write reports the full disk itself. With a buffer, write()
                // could succeed for bytes that never reach the disk.
                filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
                const QByteArray page(4096, 'f');
                while (filler.write(page) > 0) {
                }
            }
            const QString parent = QFileInfo(where).absolutePath();
            // Listed after the filler exists, so that it appears in both listings and cancels out.
            const QString listed = listing(parent);
            const QString error = save(Writer(writer), where);
            return QStringList{error, QString::fromLatin1(readAll(where).left(20)), listing(parent),
                               listed}
                .join('\n');
        });
        // The prefix is six characters long, and mid(6) leaves the bare reason.
        if (outcome.startsWith(QLatin1String("SKIP: ")))
            QSKIP(qPrintable(outcome.mid(6)));
        const QStringList seen = outcome.split('\n');
        QCOMPARE(seen.size(), 4);
        QCOMPARE(seen[0], CannotWriteText(path, reasonText));
        // Below the unsearchable folder there was no old file, and none could be read back.
        if (Target(target) != Target::UnsearchableFolder)
            QCOMPARE(seen[1], QString::fromLatin1(OldContent));
        QCOMPARE(seen[2], seen[3]);
        ::chmod(QFile::encodeName(folder + "/verschlossen").constData(), 0755);
        return;
    }

    const QString listed = listing(folder);
    QByteArray arrived;
    QString error;
    if (Target(target) == Target::FifoWithReader) {
        // The reader opens the pipe as the writer does; each waits for the other.
        std::thread reader([&] {
            QFile pipe(path);
            if (pipe.open(QIODevice::ReadOnly))
                arrived = pipe.readAll();
        });
        error = save(Writer(writer), path);
        // readAll() ends when the save closes the pipe; `arrived` may be touched here only after
        // the join.
        reader.join();
    } else if (Target(target) == Target::StandardOutput) {
        int fds[2];
        QVERIFY(::pipe(fds) == 0);
        // Keeps the real standard output for putting back after the save. Until then descriptor 1
        // is the pipe, and whatever is printed there would count as saved bytes.
        const int saved = ::dup(STDOUT_FILENO);
        // Empties stdio's buffer first, or earlier test output could be flushed into the pipe and
        // mix with the file.
        std::fflush(stdout);
        ::dup2(fds[1], STDOUT_FILENO);
        ::close(fds[1]);
        // Must run before the save: 70004 bytes exceed the 65536 that a Linux pipe holds by
        // default, so without a reader the write would block for good.
        Drain drain(fds[0]);
        error = save(Writer(writer), path);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        // Works only after the real output is restored, since that closes the last writing end and
        // lets the reader see the end.
        arrived = drain.finish();
    } else {
        error = save(Writer(writer), path);
    }

    QCOMPARE(error, expected);
    // Nothing new beside the target, nothing gone.
    QStringList names = listed.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Only a successful save to a new name may add an entry; for other rows the listing must stay
    // as it was.
    if (expected.isEmpty() && Target(target) == Target::NewFile)
        names << QFileInfo(path).fileName();
    names.sort();
    QCOMPARE(listing(folder), names.join(QLatin1Char(',')));
    // Applies to the link to a regular file, whose target lies in "echt": that folder must hold
    // the target and nothing else.
    if (QFileInfo(written).dir() != QDir(folder) && !written.isEmpty())
        QCOMPARE(listing(QFileInfo(written).absolutePath()), QFileInfo(written).fileName());
    // After a refusal the target must be the same kind of thing as before, and an old file must
    // keep its contents.
    if (!expected.isEmpty()) {
        QCOMPARE(kindOf(path, true), kindBefore);
        if (QFileInfo(path).isFile())
            QCOMPARE(readAll(path), OldContent);
        return;
    }
    switch (Target(target)) {
    case Target::FifoWithReader:
    case Target::StandardOutput:
        // The sizes come first, so that lost or extra bytes are reported as two plain numbers.
        QCOMPARE(arrived.size(), bytes.size());
        QCOMPARE(arrived, bytes);
        break;
    default:
        break;
    }
    if (!written.isEmpty())
        QCOMPARE(readAll(written), bytes);
    switch (Target(target)) {
    case Target::NewFile: {
        // As any program makes a file: 0666 less the umask.
        const mode_t mask = ::umask(022);
        ::umask(mask);
        // Compares the first two words only, kind and permissions. With umask 022, 0666 & ~022 is
        // 0644, padded to four octal digits: "Datei 0644".
        QCOMPARE(kindOf(path, true).section(QLatin1Char(' '), 0, 1),
                 QStringLiteral("Datei %1").arg(0666 & ~mask, 4, 8, QLatin1Char('0')));
        break;
    }
    case Target::ExistingFile:
    case Target::ReadOnlyFile:
    case Target::ForeignFile:
        QCOMPARE(kindOf(path, true), kindBefore);
        break;
    case Target::LinkToFile:
        QCOMPARE(kindOf(path, true), kindBefore);
        // The link was stored as a relative path, but symLinkTarget() returns an absolute one, so
        // it can be compared with `written`.
        QCOMPARE(QFile::symLinkTarget(path), written);
        QCOMPARE(kindOf(written, true).left(11), QStringLiteral("Datei 0600 "));
        break;
    case Target::LinkToDevice:
        QCOMPARE(kindOf(path, true), kindBefore);
        // The device behind the link must still be a device with its permissions. As root, a save
        // that replaced the link's target would destroy it.
        QCOMPARE(kindOf(QStringLiteral("/dev/null"), true).left(10), QStringLiteral("Gerät 0666"));
        break;
    case Target::FifoWithReader:
    case Target::Device:
        QCOMPARE(kindOf(path, true), kindBefore);
        break;
    default:
        break;
    }
}

void TestSaveFile::modelPair_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("reason"); // %1: the folder
    QTest::newRow("disk full for the OBJ after its materials")
        << "modell.obj" << true << "kein Platz auf dem Datenträger.";
    QTest::newRow("line break in the name")
        << "mod\nell.obj" << false
        << "der Name enthält einen Zeilenumbruch oder ein anderes Steuerzeichen, das in der "
           "OBJ-Datei nicht stehen kann.";
    QTest::newRow("standard output")
        << "-" << false
        << "eine OBJ-Datei braucht ihre Materialdatei daneben und kann nicht auf die "
           "Standardausgabe geschrieben werden.";
}

// A failed OBJ export changes neither the OBJ nor its material file.
void TestSaveFile::modelPair()
{
    QFETCH(QString, name);
    QFETCH(bool, fullDisk);
    QFETCH(QString, reason);
    PolyState &state = m_viewer.state();
    // The selection and the zoom must be set before rebuild(), which computes the model that
    // ExportModel then writes.
    state.SelectedId = 4008;
    state.Zoom = StartZoom;
    FakeHost host(state, 50);
    m_viewer.rebuild(host);
    QTemporaryDir temp;
    const QString folder = fullDisk ? temp.filePath("platte") : temp.path();
    QVERIFY(QDir().mkpath(folder));
    // A bare "-" means standard output; with the folder in front it would be an ordinary file
    // name.
    const QString path = name == QLatin1String("-") ? name : folder + '/' + name;
    // Runs in the isolated child for the full disk and directly otherwise, so it reports by text
    // alone and leaves the checks to the caller.
    const auto attempt = [&]() -> QString {
        // The pair has these names in each row. For the full disk they are the export's own
        // targets; in the other two rows they are neighbours that a refused export must not touch.
        if (!writeFile(folder + "/modell.obj", OldContent) ||
            !writeFile(folder + "/modell.mtl", OldContent))
            return QStringLiteral("SKIP: cannot write the old pair");
        if (fullDisk) {
            // One page free: room for the materials (about 2 KB) but not for the model.
            QFile filler(folder + "/fueller");
            filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            const QByteArray page(4096, 'f');
            while (filler.write(page) > 0) {
            }
            filler.close();
            // Fills the disk, then gives back exactly 4096 bytes: a filler of 40960 bytes shrinks
            // to 36864. The materials can then be written and the failure comes at the OBJ, when
            // half the pair is already there.
            if (filler.size() < 4096 || !filler.resize(filler.size() - 4096))
                return QStringLiteral("SKIP: the private disk is too small");
        }
        const QString listed = listing(folder);
        const QString error = ExportModel(state, path, ModelFormat::Obj);
        // Joined with '|' and not with a line break, because one row has a line break in its file
        // name and a message quoting it would yield extra parts.
        return QStringList{error, QString::fromLatin1(readAll(folder + "/modell.obj")),
                           QString::fromLatin1(readAll(folder + "/modell.mtl")), listing(folder),
                           listed}
            .join(QLatin1Char('|'));
    };
    const QString outcome =
        fullDisk ? runIsolated(Isolation::SmallDisk, folder, attempt) : attempt();
    if (outcome.startsWith(QLatin1String("SKIP: ")))
        QSKIP(qPrintable(outcome.mid(6)));
    const QStringList seen = outcome.split(QLatin1Char('|'));
    QCOMPARE(seen.size(), 5);
    QCOMPARE(seen[0], CannotWriteText(path, reason));
    QCOMPARE(seen[1], QString::fromLatin1(OldContent));
    QCOMPARE(seen[2], QString::fromLatin1(OldContent));
    // The listings after and before must agree, so no temporary file of either half is left
    // behind.
    QCOMPARE(seen[3], seen[4]);
}

// Runs without a display: QImage and the PNG code need no GUI application object.
QTEST_GUILESS_MAIN(TestSaveFile)
#include "tst_savefile.moc"
