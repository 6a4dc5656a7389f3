// What `zorvel-cli extract --output FILE` leaves on disk when the output cannot be written, when
// it is a link, a device or a FIFO, when it is the picture itself, when its folder takes no new
// file, and when a signal ends the run half-way; and a hide past a file-size limit. Every run is
// a session of its own, without a terminal, its signals at their default dispositions.

#include "tests/support/Child.h"
#include "tests/support/FifoReader.h"
#include "tests/support/Files.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/Noise.h"
#include "tests/support/Process.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = ProgramResult;

Result cli(const QStringList& args, const ChildLimits& limits = {},
           const QString& stdoutFile = QString()) {
    return runProgram(ZORVEL_CLI, utf8Arguments(args),
                      {.limits = limits, .stdoutFile = stdoutFile, .appendStdout = true});
}

// The texts as extract writes them: each line followed by CR LF. The large one is larger
// than any buffer on the way.
const QByteArray kSmall = QByteArrayLiteral("hidden line\r\n");
const QByteArray kLarge = crLfLines(manyLines(4000, 62));
const QByteArray kOld = QByteArrayLiteral("precious old content\r\n");

} // namespace

class TestCliOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString picture(bool large) const { return path(large ? "large.bmp" : "small.bmp"); }

    // Runs an extraction of the small or the large text into `output`.
    Result extract(bool large, const QString& output, const ChildLimits& limits = {}) {
        return cli({"extract", picture(large), "--no-password", "--output", output}, limits);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(openToEveryone(dir_.path())); // some runs are made as an ordinary user
        for (const bool large : {false, true}) {
            const QByteArray noise = Fixtures::noise(large ? 2200000 : 4000, large ? 2 : 1);
            QVERIFY(writeWhole(picture(large), withClassicHeader(noise)));
            QVERIFY(QFile::setPermissions(picture(large), QFileDevice::Permissions(0x6644)));
            const QString text = path("text.txt");
            QVERIFY(writeWhole(text, large ? kLarge : kSmall));
            const Result hidden = cli({"hide", picture(large), text, "--no-password"});
            QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        }
        QVERIFY(QFile::remove(path("text.txt")));
    }

    // Whatever a run left (also after a failed check), the pictures aside.
    void cleanup() {
        emptyFolder(dir_.path(), [](const QString& p) {
            return p.endsWith(".bmp") && nodeKind(p) == QStringLiteral("file");
        });
    }

    // A full disk or a file-size limit: exit 3 with the system's reason, the old output whole.
    void failedOutputKeepsTheOldFile_data() { addWriteFailureRows("text"); }
    void failedOutputKeepsTheOldFile() {
        QFETCH(bool, large);
        QFETCH(bool, fullDisk);
        SmallDisk disk("64k");
        if (fullDisk && !disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString folder = fullDisk ? disk.path() : path("limited");
        QDir().mkpath(folder);
        const QString output = folder + "/out.txt";
        QVERIFY(writeWhole(output, kOld));
        if (fullDisk)
            QVERIFY(disk.fill());
        const QStringList before = entriesOf(folder);
        ChildLimits limits;
        if (!fullDisk)
            limits.fileSize = large ? 100000 : 4;
        const Result r = extract(large, output, limits);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(qt_error_string(fullDisk ? ENOSPC : EFBIG)), qPrintable(r.err));
        QVERIFY(!r.err.contains("Unknown error"));
        QVERIFY(!r.err.contains(QStringLiteral("Дешифрование завершено.")));
        QCOMPARE(readWhole(output), kOld);
        QCOMPARE(entriesOf(folder), before);
    }

    void outputThroughALinkWritesItsTarget() {
        const QString target = path("target.txt");
        const QString link = path("link.txt");
        QVERIFY(writeWhole(target, kOld));
        QVERIFY(QFile::link("target.txt", link));
        const Result r = extract(true, link);
        QCOMPARE(r.code, 0);
        QCOMPARE(nodeKind(link), QStringLiteral("link to target.txt"));
        QCOMPARE(readWhole(target), kLarge);
    }

    // Written as they are, never renamed over: the node is still there afterwards.
    void nonRegularOutputIsWrittenDirectly_data() {
        QTest::addColumn<QString>("node");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        QTest::newRow("device that takes everything") << "null" << 0 << QString();
        QTest::newRow("device that is always full") << "full" << 3 << qt_error_string(ENOSPC);
        QTest::newRow("FIFO") << "fifo" << 0 << QString();
    }
    void nonRegularOutputIsWrittenDirectly() {
        QFETCH(QString, node);
        QFETCH(int, code);
        QFETCH(QString, reason);
        QTemporaryDir nodes;
        const QString name = nodes.filePath(node);
        if (node == "fifo")
            QVERIFY(makeFifo(name));
        else
            QVERIFY(makeCharDevice(name, 1, node == "null" ? 3 : 7));
        const QString kind = nodeKind(name);
        std::unique_ptr<FifoReader> reader;
        if (node == "fifo")
            reader = std::make_unique<FifoReader>(name);
        const Result r = extract(true, name);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        if (reader)
            QCOMPARE(reader->take(), kLarge);
        QCOMPARE(nodeKind(name), kind);
        QCOMPARE(entriesOf(nodes.path()), QStringList{node});
    }

    // "--output /dev/stdout" writes where standard output goes, and replaces no file there: a
    // file that standard output appends to keeps its inode and its earlier lines.
    void outputNamedStandardOutput_data() {
        QTest::addColumn<bool>("toFile");
        QTest::newRow("a pipe") << false;
        QTest::newRow("a file appended to") << true;
    }
    void outputNamedStandardOutput() {
        QFETCH(bool, toFile);
        const QString file = path("stdout.txt");
        QVERIFY(writeWhole(file, kOld));
        const quint64 inode = inodeOf(file);
        const Result r = cli({"extract", picture(true), "--no-password", "--output", "/dev/stdout"},
                             {}, toFile ? file : QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, toFile ? QByteArray() : kLarge);
        QCOMPARE(readWhole(file), toFile ? kOld + kLarge : kOld);
        QCOMPARE(inodeOf(file), inode);
        QCOMPARE(entriesOf(dir_.path()), (QStringList{"large.bmp", "small.bmp", "stdout.txt"}));
    }

    // The output is the picture under another name: refused before anything is written.
    void outputThatIsThePictureIsRefused_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("same name") << "same";
        QTest::newRow("spelt another way") << "spelt";
        QTest::newRow("symlink to the picture") << "symlink";
        QTest::newRow("hard link to the picture") << "hardlink";
    }
    void outputThatIsThePictureIsRefused() {
        QFETCH(QString, how);
        const QString pic = picture(false);
        const QByteArray bytes = readWhole(pic);
        QString output = pic;
        if (how == "spelt") {
            output = dir_.path() + "/./" + QFileInfo(pic).fileName();
        } else if (how == "symlink") {
            output = path("alias.out");
            QVERIFY(QFile::link(pic, output));
        } else if (how == "hardlink") {
            output = path("alias.out");
            QVERIFY(::link(QFile::encodeName(pic).constData(),
                           QFile::encodeName(output).constData()) == 0);
        }
        const Result r = extract(false, output);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("это сама картинка")), qPrintable(r.err));
        QCOMPARE(readWhole(pic), bytes);
        QCOMPARE(inodeOf(output), inodeOf(pic));
    }

    // A folder that an ordinary user cannot add a file to, with an output file that user may
    // write: not rewritten in place, where a kill half-way would leave the new text's start over
    // the old text's end. Refused with the reason, exit 3, the old file whole.
    void folderWithoutRoomForATemporaryFile() {
        const QString folder = path("locked");
        const QString output = folder + "/out.txt";
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(writeWhole(output, kOld));
        QVERIFY(QFile::setPermissions(output, QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        const quint64 inode = inodeOf(output);
        const Result r = extract(true, output, {-1, true});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(QStringLiteral("в папке \"%1\" нельзя создать временный файл (%2)")
                                    .arg(folder, qt_error_string(EACCES))),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains(QStringLiteral("Файл не изменен")), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Дешифрование завершено.")));
        QCOMPARE(readWhole(output), kOld);
        QCOMPARE(inodeOf(output), inode);
        QCOMPARE(entriesOf(folder), QStringList{"out.txt"});
    }

    // A hide past a file-size limit, the signal of the limit at its default: never the end of
    // the program. Written with plain writes, the picture's bytes past the limit fail with the
    // system's reason, exit 3, and the picture reads as no record; written through a mapping,
    // which no file-size limit concerns, the hide ends well and the text reads back whole.
    void hidePastAFileSizeLimit() {
        const QString pic = path("limited.bmp");
        QVERIFY(QFile::copy(picture(false), pic));
        QVERIFY(writeWhole(path("new.txt"), QByteArray("a new line\r\n").repeated(20)));
        const Result r =
            cli({"hide", pic, path("new.txt"), "--no-password"}, ChildLimits{1000, false});
        QVERIFY2(r.code == 3 || r.code == 0, qPrintable(QString::number(r.code) + r.err));
        const Result back = cli({"extract", pic, "--no-password"});
        if (r.code == 3) {
            QVERIFY2(r.err.contains(qt_error_string(EFBIG)), qPrintable(r.err));
            QVERIFY2(!r.err.contains(QStringLiteral("Шифрование успешно завершено")),
                     qPrintable(r.err));
            QCOMPARE(back.code, 5);
        } else {
            QCOMPARE(back.code, 0);
            QCOMPARE(back.out, QByteArray("a new line\r\n").repeated(20));
        }
        QCOMPARE(entriesOf(dir_.path()),
                 (QStringList{"large.bmp", "limited.bmp", "new.txt", "small.bmp"}));
    }

    // SIGINT, SIGTERM or SIGHUP at a moment of the write of --output, as the kernel reports it:
    // the file being written opened (it has no name yet), its first block written, it given
    // its permissions (complete, not yet in place), linked under a temporary name, or renamed
    // into place. Whatever the moment, no temporary file stays, the output is the old text
    // whole or the new one whole, and the program ends of the signal, which a shell reads as
    // 128 + its number.
    void signalDuringTheOutput_data() {
        QTest::addColumn<int>("sig");
        QTest::addColumn<uint32_t>("moment");
        const struct {
            const char* name;
            uint32_t mask;
        } moments[] = {{"being written, opened", IN_OPEN},
                       {"first block written", IN_MODIFY},
                       {"complete, given its permissions", IN_ATTRIB},
                       {"linked under a temporary name", IN_CREATE},
                       {"renamed into place", IN_MOVED_TO}};
        for (const int sig : {SIGINT, SIGTERM, SIGHUP})
            for (const auto& m : moments)
                QTest::addRow("SIG%s, %s", sigabbrev_np(sig), m.name) << sig << m.mask;
    }
    void signalDuringTheOutput() {
        QFETCH(int, sig);
        QFETCH(uint32_t, moment);
        const QString folder = path("signalled");
        QVERIFY(QDir().mkdir(folder));
        const QString output = folder + "/out.txt";
        QVERIFY(writeWhole(output, kOld));
        FolderWatch watch(folder, moment);
        QVERIFY(watch.watching());
        ProgramRun run(QStringLiteral(ZORVEL_CLI),
                       {"extract", picture(true), "--no-password", "--output", output});
        QVERIFY(run.started());
        const bool renamed = moment == IN_MOVED_TO;
        QVERIFY(watch.waitFor(
            moment,
            [&](const QByteArray& name) {
                if (renamed)
                    return name == "out.txt";
                if (moment == IN_CREATE)
                    return isTemporaryOf(name, "out.txt");
                return isBeingWritten(name, "out.txt");
            },
            [&] { return run.ended(); }));
        const bool landed = run.signalWhereItIs(sig);
        const int status = run.wait();
        const QByteArray now = readWhole(output);
        if (landed) {
            QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
            QCOMPARE(WTERMSIG(status), sig);
            QCOMPARE(shellStatus(status), 128 + sig);
        } else {
            QCOMPARE(shellStatus(status), 0); // it had ended, with the text written
        }
        // The stop comes a little after the moment: the write may have gone on meanwhile.
        if (renamed || !landed)
            QVERIFY(now == kLarge);
        else
            QVERIFY(now == kOld || now == kLarge);
        QCOMPARE(entriesOf(folder), QStringList{"out.txt"});
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "test_cli_output.moc"
