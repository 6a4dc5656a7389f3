// `zorvel-cli hide --to NEW`: the cover stays as it was, and NEW appears whole, holding the
// record, or not at all: on a refusal, a declined question, a full disk, a file-size limit or a
// signal half-way nothing is left in NEW's folder. Every run is a session of its own, without a
// terminal, its signals at their default dispositions.

#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/Process.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = ProgramResult;

Result cli(const QStringList& args, const ChildLimits& limits = {}) {
    return runProgram(ZORVEL_CLI, utf8Arguments(args), {.limits = limits});
}

const QByteArray kText = QByteArrayLiteral("the hidden line\r\nand one more\r\n");
const QByteArray kOld = QByteArrayLiteral("an older file at the new name");

} // namespace

class TestCliNewPicture : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QByteArray smallCover_;
    QByteArray largeCover_;

    QString path(const QString& name) const { return dir_.filePath(name); }
    QString cover(bool large) const { return path(large ? "large.bmp" : "small.bmp"); }
    QString text() const { return path("text.txt"); }
    // What lies in the folder of the covers besides them and the text.
    QStringList leftOver() const {
        QStringList names = entriesOf(dir_.path());
        for (const char* keep : {"large.bmp", "small.bmp", "text.txt"})
            names.removeAll(QLatin1String(keep));
        return names;
    }
    void coversUntouched() const {
        QVERIFY(readWhole(cover(false)) == smallCover_);
        QVERIFY(readWhole(cover(true)) == largeCover_);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        smallCover_ = Fixtures::noiseBmp(6000, 1);
        largeCover_ = Fixtures::noiseBmp(3000000, 2);
        QVERIFY(writeWhole(cover(false), smallCover_));
        QVERIFY(writeWhole(cover(true), largeCover_));
        QVERIFY(QFile::setPermissions(cover(true), QFileDevice::Permissions(0x6640)));
        QVERIFY(writeWhole(text(), kText));
    }

    void cleanup() {
        emptyFolder(dir_.path(), [&](const QString& p) {
            return p == cover(false) || p == cover(true) || p == text();
        });
    }

    // The record goes into NEW, the cover keeps every byte, and nothing else is left.
    void hideIntoANewFile_data() {
        QTest::addColumn<bool>("large");
        QTest::newRow("small picture") << false;
        QTest::newRow("picture larger than any block") << true;
    }
    void hideIntoANewFile() {
        QFETCH(bool, large);
        const QString made = path("new.bmp");
        const Result r = cli({"hide", cover(large), text(), "--no-password", "--to", made});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(QStringLiteral("Шифрование успешно завершено")), qPrintable(r.err));
        coversUntouched();
        QCOMPARE(leftOver(), QStringList{"new.bmp"});
        const QByteArray result = readWhole(made);
        const QByteArray original = large ? largeCover_ : smallCover_;
        QCOMPARE(result.size(), original.size());
        QVERIFY(result.left(54) == original.left(54));
        QVERIFY(result != original);
        const Result back = cli({"extract", made, "--no-password"});
        QCOMPARE(back.code, 0);
        QCOMPARE(back.out, kText);
        // The cover's permissions, as far as the umask lets them (the set-id bits never).
        const mode_t mask = ::umask(0);
        ::umask(mask);
        QCOMPARE(modeOf(made), unsigned((large ? 0640 : modeOf(cover(false)) & 0777) & ~mask));
    }

    // An existing NEW is replaced only with --force, and never when it is no regular file.
    void existingNewFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("force");
        QTest::addColumn<int>("code");
        QTest::newRow("a file, without --force") << "file" << false << 2;
        QTest::newRow("a file, with --force") << "file" << true << 0;
        QTest::newRow("a link to another file, without --force") << "link" << false << 2;
        QTest::newRow("a dangling link, without --force") << "dangling" << false << 2;
        QTest::newRow("a folder, with --force") << "folder" << true << 3;
        QTest::newRow("a FIFO, with --force") << "fifo" << true << 3;
    }
    void existingNewFile() {
        QFETCH(QString, kind);
        QFETCH(bool, force);
        QFETCH(int, code);
        const QString made = path("new.bmp");
        if (kind == "file")
            QVERIFY(writeWhole(made, kOld));
        else if (kind == "link")
            QVERIFY(writeWhole(path("other.txt"), kOld) && QFile::link("other.txt", made));
        else if (kind == "dangling")
            QVERIFY(QFile::link("nowhere.bmp", made));
        else if (kind == "folder")
            QVERIFY(QDir().mkdir(made));
        else
            QVERIFY(makeFifo(made));
        const QString before = nodeKind(made);
        const QStringList entries = leftOver();
        QStringList args{"hide", cover(false), text(), "--no-password", "--to", made};
        if (force)
            args << "--force";
        const Result r = cli(args);
        QCOMPARE(r.code, code);
        coversUntouched();
        if (code == 0) {
            QCOMPARE(nodeKind(made), QStringLiteral("file"));
            QCOMPARE(cli({"extract", made, "--no-password"}).out, kText);
            return;
        }
        QVERIFY2(r.err.contains(code == 2 ? QStringLiteral("--force")
                                          : QStringLiteral("не обычный файл")),
                 qPrintable(r.err));
        QCOMPARE(nodeKind(made), before);
        if (kind == "file")
            QCOMPARE(readWhole(made), kOld);
        QCOMPARE(leftOver(), entries);
    }

    // NEW that is the cover under another name is refused before anything is read.
    void newFileThatIsTheCover_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("force");
        QTest::newRow("the same name") << "same" << false;
        QTest::newRow("the same name, with --force") << "same" << true;
        QTest::newRow("another spelling of its path") << "dot" << true;
        QTest::newRow("a link to it") << "link" << true;
        QTest::newRow("a second hard link of it") << "hard" << true;
    }
    void newFileThatIsTheCover() {
        QFETCH(QString, how);
        QFETCH(bool, force);
        QString made = cover(false);
        if (how == "dot") {
            made = dir_.path() + "/./small.bmp";
        } else if (how == "link") {
            made = path("link.bmp");
            QVERIFY(QFile::link("small.bmp", made));
        } else if (how == "hard") {
            made = path("hard.bmp");
            QCOMPARE(::link(QFile::encodeName(cover(false)).constData(),
                            QFile::encodeName(made).constData()),
                     0);
        }
        const QStringList entries = leftOver();
        QStringList args{"hide", cover(false), text(), "--no-password", "--to", made};
        if (force)
            args << "--force";
        const Result r = cli(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(QStringLiteral("это сама картинка")), qPrintable(r.err));
        coversUntouched();
        QCOMPARE(leftOver(), entries);
    }

    // The depth question is asked as for a hide in place; declined, nothing is made.
    void declinedQuestionLeavesNothing() {
        const QString deep = path("deep.bmp");
        QVERIFY(writeWhole(deep, Fixtures::noiseBmp(94 + 2200, 3)));
        const QByteArray before = readWhole(deep);
        const QString longText = path("long.txt");
        QVERIFY(writeWhole(longText, QByteArray(1000, 'z')));
        const Result r = cli({"hide", deep, longText, "--no-password", "--to", path("new.bmp")});
        QCOMPARE(r.code, 8);
        QVERIFY2(r.err.contains(QStringLiteral("не создан")), qPrintable(r.err));
        QCOMPARE(readWhole(deep), before);
        QCOMPARE(leftOver(), (QStringList{"deep.bmp", "long.txt"}));
    }

    // A cover that a hide holds is not copied half-written: refused at once, nothing made.
    void busyCoverIsNotCopied() {
        const int fd = ::open(QFile::encodeName(cover(false)).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        const Result r =
            cli({"hide", cover(false), text(), "--no-password", "--to", path("new.bmp")});
        ::close(fd);
        QCOMPARE(r.code, 11);
        coversUntouched();
        QCOMPARE(leftOver(), QStringList());
    }

    // A full disk or a file-size limit during the copy: exit 3 with the system's reason, and
    // no NEW, no temporary file.
    void failedCopyLeavesNothing_data() { addWriteFailureRows("picture"); }
    void failedCopyLeavesNothing() {
        QFETCH(bool, large);
        QFETCH(bool, fullDisk);
        SmallDisk disk("1m");
        if (fullDisk && !disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString folder = fullDisk ? disk.path() : path("limited");
        QDir().mkpath(folder);
        if (fullDisk && !large)
            QVERIFY(disk.fill());
        const QStringList before = entriesOf(folder);
        ChildLimits limits;
        if (!fullDisk)
            limits.fileSize = large ? 1000000 : 4000;
        const Result r = cli(
            {"hide", cover(large), text(), "--no-password", "--to", folder + "/new.bmp"}, limits);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(qt_error_string(fullDisk ? ENOSPC : EFBIG)), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Шифрование успешно завершено")));
        coversUntouched();
        QCOMPARE(entriesOf(folder), before);
    }

    // A signal while the copy is written or hidden into: the program ends of it and leaves
    // nothing.
    void signalBeforeTheRename_data() {
        QTest::addColumn<int>("sig");
        QTest::addColumn<uint32_t>("moment");
        for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
            QTest::addRow("SIG%s, the copy made, with no name yet", sigabbrev_np(sig))
                << sig << uint32_t(IN_OPEN);
            QTest::addRow("SIG%s, first block written", sigabbrev_np(sig))
                << sig << uint32_t(IN_MODIFY);
            QTest::addRow("SIG%s, the hide into the copy done, not yet renamed", sigabbrev_np(sig))
                << sig << uint32_t(IN_CLOSE_WRITE);
        }
    }
    void signalBeforeTheRename() {
        QFETCH(int, sig);
        QFETCH(uint32_t, moment);
        const QString folder = path("signalled");
        QVERIFY(QDir().mkdir(folder));
        FolderWatch watch(folder, moment);
        QVERIFY(watch.watching());
        ProgramRun run(QStringLiteral(ZORVEL_CLI),
                       {"hide", cover(true), text(), "--no-password", "--to", folder + "/new.bmp"});
        QVERIFY(run.started());
        QVERIFY(watch.waitFor(
            moment, [](const QByteArray& name) { return isBeingWritten(name, "new.bmp"); },
            [&] { return run.ended(); }));
        const bool landed = run.signalWhereItIs(sig);
        const int status = run.wait();
        coversUntouched();
        if (!landed) {
            // It had ended first: then NEW is there, whole.
            QCOMPARE(shellStatus(status), 0);
            QCOMPARE(entriesOf(folder), QStringList{"new.bmp"});
            return;
        }
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), sig);
        // The stop comes a little after the moment: the rename may have been made meanwhile,
        // and then NEW is whole. A temporary file is never left.
        const QStringList left = entriesOf(folder);
        if (left.isEmpty())
            return;
        QCOMPARE(left, QStringList{"new.bmp"});
        QCOMPARE(moment, uint32_t(IN_CLOSE_WRITE));
        const Result back = cli({"extract", folder + "/new.bmp", "--no-password"});
        QCOMPARE(back.code, 0);
        QCOMPARE(back.out, kText);
    }
};

QTEST_GUILESS_MAIN(TestCliNewPicture)
#include "test_cli_new_picture.moc"
