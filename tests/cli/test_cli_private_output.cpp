// What `extract --output`, `extract --file-out` and `hide --to` leave for others to read: the
// permissions of a new output, and what a SIGKILL at an exact step of the write (the program
// traced, stopped at the entry of a system call) leaves in the output's folder, on the disk
// of the tests, on a tmpfs and on a FUSE file system, which makes no unnamed files.

#include "tests/support/Files.h"
#include "tests/support/FuseFolder.h"
#include "tests/support/Process.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TracedRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <optional>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>

namespace {

using Result = ProgramResult;

Result cli(const QStringList& args) {
    return runProgram(ZORVEL_CLI, utf8Arguments(args));
}

// 400 KB of text: --output writes it in more than one block.
const QByteArray kText = crLfLines(manyLines(6400, 62));
const QByteArray kBytes = Fixtures::noise(300000, 9);
const QByteArray kOld = QByteArrayLiteral("an older file of the same name\r\n");

// The umask of this process for the length of a scope.
struct Umask {
    explicit Umask(mode_t mask) : old(::umask(mask)) {}
    ~Umask() { ::umask(old); }
    mode_t old;
};

} // namespace

class TestCliPrivateOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString textPicture() const { return path("text.bmp"); }
    QString filePicture() const { return path("file.bmp"); }
    QString cover() const { return path("cover.bmp"); }

    // The command that writes `output`: "--output", "--file-out" or "--to" (with --force).
    QStringList commandFor(const QString& way, const QString& output) const {
        if (way == "--output")
            return {"extract", textPicture(), "--no-password", "--output", output};
        if (way == "--file-out")
            return {"extract", filePicture(), "--no-password", "--file-out", output};
        return {"hide", cover(), path("text.txt"), "--no-password", "--to", output, "--force"};
    }
    QByteArray expectedOf(const QString& way) const {
        if (way == "--output")
            return kText;
        if (way == "--file-out")
            return kBytes;
        return QByteArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(writeWhole(path("text.txt"), kText));
        QVERIFY(writeWhole(path("data.bin"), kBytes));
        QVERIFY(writeWhole(textPicture(), Fixtures::noiseBmp(4000000, 1)));
        QVERIFY(writeWhole(filePicture(), Fixtures::noiseBmp(4000000, 2)));
        QVERIFY(writeWhole(cover(), Fixtures::noiseBmp(4000000, 3)));
        QVERIFY(QFile::setPermissions(cover(), QFileDevice::Permissions(0x6644)));
        QCOMPARE(cli({"hide", textPicture(), path("text.txt"), "--no-password"}).code, 0);
        QCOMPARE(cli({"hide", filePicture(), "--file", path("data.bin")}).code, 0);
    }

    // A new output of extract is its reader's alone, whatever the umask lets through; an
    // existing one keeps its permissions; NEW of hide --to keeps taking the cover's.
    void permissionsOfTheOutput_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("umask");
        QTest::addColumn<int>("existing"); // its mode; -1: no file there yet
        QTest::addColumn<int>("mode");
        for (const char* way : {"--output", "--file-out"}) {
            QTest::addRow("%s, new, umask 022", way) << way << 022 << -1 << 0600;
            QTest::addRow("%s, new, umask 000", way) << way << 0 << -1 << 0600;
            QTest::addRow("%s, new, umask 077", way) << way << 077 << -1 << 0600;
            QTest::addRow("%s, existing 0644", way) << way << 022 << 0644 << 0644;
            QTest::addRow("%s, existing 0660", way) << way << 022 << 0660 << 0660;
        }
        QTest::newRow("--to, new, as the cover (0644)") << "--to" << 022 << -1 << 0644;
        QTest::newRow("--to, new, umask 077") << "--to" << 077 << -1 << 0600;
    }
    void permissionsOfTheOutput() {
        QFETCH(QString, way);
        QFETCH(int, umask);
        QFETCH(int, existing);
        QFETCH(int, mode);
        const QString folder = path("out");
        QVERIFY(QDir().mkpath(folder));
        const QString output = folder + "/out";
        QFile::remove(output);
        if (existing >= 0) {
            QVERIFY(writeWhole(output, kOld));
            QVERIFY(::chmod(QFile::encodeName(output).constData(), mode_t(existing)) == 0);
        }
        Result r;
        {
            Umask mask{mode_t(umask)};
            r = cli(commandFor(way, output));
        }
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(modeOf(output) & 07777, unsigned(mode));
        if (way != "--to")
            QCOMPARE(readWhole(output), expectedOf(way));
        QCOMPARE(entriesOf(folder), QStringList{"out"});
    }

    // SIGKILL, which no handler sees, at a step of the write: while it is written, once it is
    // synced, just before it gets its name. Where the file system makes unnamed files, nothing
    // is left but what was there before; on FUSE, which makes none, the file being written is
    // left, named, and for its owner alone.
    void killLeavesNothingNamed_data() {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("disk"); // "tests", "tmpfs", "fuse"
        QTest::addColumn<QString>("moment");
        QTest::addColumn<bool>("existing");
        for (const char* disk : {"tests", "tmpfs", "fuse"})
            for (const char* way : {"--output", "--file-out", "--to"})
                for (const char* moment : {"a block written", "synced", "about to be named"})
                    for (const bool existing : {false, true}) {
                        // The file comes out in one write.
                        if (QByteArray(way) == "--file-out" &&
                            QByteArray(moment) == "a block written")
                            continue;
                        QTest::addRow("%s, %s, %s, %s", disk, way, moment,
                                      existing ? "over a file" : "new")
                            << way << disk << moment << existing;
                    }
    }
    void killLeavesNothingNamed() {
        QFETCH(QString, way);
        QFETCH(QString, disk);
        QFETCH(QString, moment);
        QFETCH(bool, existing);
        std::optional<SmallDisk> tmpfs;
        std::optional<FuseFolder> fuse;
        QString folder = path("killed");
        if (disk == "tmpfs") {
            tmpfs.emplace("64m");
            if (!tmpfs->mounted())
                QSKIP("cannot mount a tmpfs here");
            folder = tmpfs->path();
        } else if (disk == "fuse") {
            fuse.emplace();
            if (!fuse->mounted())
                QSKIP("bindfs cannot mount a FUSE folder here");
            folder = fuse->path();
        } else {
            emptyFolder(folder);
            QVERIFY(QDir().mkpath(folder));
        }
        const QString output = folder + "/out";
        if (existing) {
            QVERIFY(writeWhole(output, kOld));
            QVERIFY(::chmod(QFile::encodeName(output).constData(), 0644) == 0);
        }

        TracedRun run(QStringLiteral(ZORVEL_CLI), commandFor(way, output));
        QVERIFY(run.started());
        const QByteArray inFolder = QFile::encodeName(folder) + '/';
        int writes = 0;
        const bool stopped = run.runUntil([&](const SystemCall& call) {
            const auto onFolder = [&] {
                return run.descriptorTarget(call.args[0]).startsWith(inFolder);
            };
            if (moment == "a block written")
                return call.number == SYS_write && onFolder() && ++writes == 2;
            if (moment == "synced")
                return call.number == SYS_fsync && onFolder();
            return call.number == SYS_linkat || call.number == SYS_renameat ||
                   call.number == SYS_renameat2;
        });
        QVERIFY2(stopped, "it ended before that step");
        QVERIFY(run.signalAndRelease(SIGKILL));
        const int status = run.wait();
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), SIGKILL);

        QStringList left = entriesOf(folder);
        if (existing) {
            QVERIFY(left.removeAll("out") == 1);
            QCOMPARE(readWhole(output), kOld);
        }
        if (disk != "fuse") {
            QCOMPARE(left, QStringList());
            return;
        }
        // Until it is whole, 0600; whole, about to take the name, the mode it is to have.
        QCOMPARE(left.size(), 1);
        QVERIFY2(left[0].startsWith(".out.") && left[0].endsWith('~'), qPrintable(left[0]));
        const QString kept = folder + '/' + left[0];
        unsigned mode = 0600;
        if (moment == "about to be named" && (existing || way == "--to"))
            mode = 0644;
        QCOMPARE(modeOf(kept) & 07777, mode);
        if (moment != "a block written" && way != "--to")
            QCOMPARE(readWhole(kept), expectedOf(way));
    }
};

QTEST_GUILESS_MAIN(TestCliPrivateOutput)
#include "test_cli_private_output.moc"
