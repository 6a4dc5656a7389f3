// The one routine through which the project writes files: what it does with links, nodes that
// are not regular files, descriptors, permissions, a folder that takes no new file, and a
// signal half-way.

#include "common/EndingSignals.h"
#include "common/SafeWrite.h"
#include "tests/support/Child.h"
#include "tests/support/FifoReader.h"
#include "tests/support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// Larger than every buffer on the way (the routine's 64 KiB, a pipe's 64 KiB).
const QByteArray kLarge = crLfLines(manyLines(4000, 62));
const QByteArray kSmall = QByteArrayLiteral("new text\r\n");
const QByteArray kOld = QByteArrayLiteral("precious old content\r\n");

} // namespace

class TestSafeWrite : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void init() { emptyFolder(dir_.path()); }

    void replacesAndKeepsPermissionsAndOwner() {
        const QString file = path("kept.txt");
        QVERIFY(writeWhole(file, kOld));
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(::chown(QFile::encodeName(file).constData(), kNobody, kNobody) == 0);
        const quint64 before = inodeOf(file);
        QString error;
        QVERIFY2(writeWholeFile(file, kLarge, &error), qPrintable(error));
        QCOMPARE(readWhole(file), kLarge);
        QVERIFY(inodeOf(file) != before); // a new file took its place
        QCOMPARE(modeOf(file), 0640u);
        QCOMPARE(QFileInfo(file).ownerId(), kNobody);
        QCOMPARE(QFileInfo(file).groupId(), kNobody);
        QCOMPARE(entriesOf(dir_.path()), QStringList{"kept.txt"});
    }

    // The link stays a link, and what it points to gets the text.
    void followsLinks_data() {
        QTest::addColumn<QStringList>("links"); // "name>target", made in this order
        QTest::addColumn<QString>("written");   // the name given to the routine
        QTest::addColumn<QString>("target");    // where the text must end up
        QTest::addColumn<bool>("targetExisted");
        QTest::newRow("link to a file") << QStringList{"link.txt>target.txt"} << "link.txt"
                                        << "target.txt" << true;
        QTest::newRow("chain of links") << QStringList{"b.txt>target.txt", "a.txt>b.txt"} << "a.txt"
                                        << "target.txt" << true;
        QTest::newRow("link into another folder")
            << QStringList{"link.txt>sub/target.txt"} << "link.txt"
            << "sub/target.txt" << true;
        QTest::newRow("absolute link") << QStringList{"link.txt>@/sub/target.txt"} << "link.txt"
                                       << "sub/target.txt" << true;
        QTest::newRow("dangling link: its target is created")
            << QStringList{"link.txt>sub/new.txt"} << "link.txt"
            << "sub/new.txt" << false;
    }
    void followsLinks() {
        QFETCH(QStringList, links);
        QFETCH(QString, written);
        QFETCH(QString, target);
        QFETCH(bool, targetExisted);
        QVERIFY(QDir(dir_.path()).mkdir("sub"));
        if (targetExisted)
            QVERIFY(writeWhole(path(target), kOld));
        QStringList kinds;
        for (const QString& l : links) {
            const QString name = l.section('>', 0, 0);
            QString to = l.section('>', 1);
            to.replace('@', dir_.path());
            QVERIFY(QFile::link(to, path(name)));
            kinds << nodeKind(path(name));
        }
        const QStringList top = entriesOf(dir_.path());
        QString error;
        QVERIFY2(writeWholeFile(path(written), kSmall, &error), qPrintable(error));
        QCOMPARE(readWhole(path(target)), kSmall);
        QStringList kindsAfter;
        for (const QString& l : links)
            kindsAfter << nodeKind(path(l.section('>', 0, 0)));
        QCOMPARE(kindsAfter, kinds);
        QCOMPARE(nodeKind(path(target)), QStringLiteral("file"));
        QCOMPARE(entriesOf(dir_.path()), top);
        QCOMPARE(entriesOf(path("sub")),
                 target.startsWith("sub/") ? QStringList{target.mid(4)} : QStringList());
    }

    // A node that is not a regular file is written as it is, never renamed over.
    void nonRegularTargetsAreWrittenDirectly_data() {
        QTest::addColumn<QString>("node"); // "null", "full" or "fifo"
        QTest::addColumn<bool>("reader");
        QTest::addColumn<QString>("failure"); // empty: the write succeeds
        QTest::newRow("device that takes everything") << "null" << false << QString();
        QTest::newRow("device that is always full") << "full" << false << qt_error_string(ENOSPC);
        QTest::newRow("FIFO with a reader") << "fifo" << true << QString();
        QTest::newRow("FIFO that nobody reads fails at once")
            << "fifo" << false << qt_error_string(ENXIO);
    }
    void nonRegularTargetsAreWrittenDirectly() {
        QFETCH(QString, node);
        QFETCH(bool, reader);
        QFETCH(QString, failure);
        const QString name = path(node);
        if (node == "fifo")
            QVERIFY(makeFifo(name));
        else
            QVERIFY(makeCharDevice(name, 1, node == "null" ? 3 : 7));
        const QString kind = nodeKind(name);
        std::unique_ptr<FifoReader> fifo;
        if (reader) {
            fifo = std::make_unique<FifoReader>(name);
            QVERIFY(fifo->opened());
        }
        SafeFile file(name);
        file.setNoWait(true);
        const bool ok = file.open() && file.write(kLarge) && file.commit();
        QCOMPARE(ok, failure.isEmpty());
        QCOMPARE(file.errorString(), failure);
        if (fifo)
            QCOMPARE(fifo->take(), kLarge);
        QCOMPARE(nodeKind(name), kind);
        QCOMPARE(entriesOf(dir_.path()), QStringList{node});
    }

    // A reader that goes away while the text is written: a failed write with its reason, not
    // a program ended by SIGPIPE.
    void fifoReaderThatGoesAway() {
        const QString name = path("fifo");
        QVERIFY(makeFifo(name));
        const int reader = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        SafeFile file(name);
        file.setNoWait(true);
        QVERIFY(file.open());
        ::close(reader);
        QVERIFY(!(file.write(kLarge) && file.commit()));
        QCOMPARE(file.errorString(), qt_error_string(EPIPE));
        QCOMPARE(nodeKind(name), QStringLiteral("fifo"));
    }

    // /dev/fd/N names a file that is open already: it is written through that name, with the
    // opener's choice of emptying (">") or appending (">>"), and never replaced.
    void descriptorNameIsWrittenWhereItPoints_data() {
        QTest::addColumn<bool>("append");
        QTest::newRow("opened to be emptied") << false;
        QTest::newRow("opened to append") << true;
    }
    void descriptorNameIsWrittenWhereItPoints() {
        QFETCH(bool, append);
        const QString file = path("redirected.txt");
        QVERIFY(writeWhole(file, kOld));
        const quint64 inode = inodeOf(file);
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
        QVERIFY(fd >= 0);
        SafeFile out(QStringLiteral("/dev/fd/%1").arg(fd));
        QVERIFY(out.open());
        QCOMPARE(out.way(), SafeFile::Way::Direct);
        QVERIFY(out.write(kSmall) && out.commit());
        ::close(fd);
        QCOMPARE(readWhole(file), append ? kOld + kSmall : kSmall);
        QCOMPARE(inodeOf(file), inode);
        QCOMPARE(entriesOf(dir_.path()), QStringList{"redirected.txt"});
    }

    // A folder that takes no new file: an existing target is not written in place, where a
    // write cut short would mix the new text and the old; a new one cannot be made.
    void folderWithoutRoomForATemporaryFile_data() {
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("failure");
        QTest::newRow("existing file is refused, not rewritten in place")
            << true
            << QStringLiteral("в папке \"%1\" нельзя создать временный файл (%2), а "
                              "переписывать файл на месте программа не станет: прерванная "
                              "запись смешала бы прежний текст с новым. Файл не изменен")
                   .arg(dir_.filePath("locked"), qt_error_string(EACCES));
        QTest::newRow("new file cannot be made") << false << qt_error_string(EACCES);
    }
    void folderWithoutRoomForATemporaryFile() {
        QFETCH(bool, exists);
        QFETCH(QString, failure);
        QVERIFY(openToEveryone(dir_.path()));
        const QString folder = path("locked");
        const QString file = folder + "/out.txt";
        QVERIFY(QDir().mkdir(folder));
        if (exists) {
            QVERIFY(writeWhole(file, kOld));
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
        }
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        const quint64 inode = inodeOf(file);
        const ChildOutcome child = runInChild({-1, true}, [&] {
            SafeFile out(file);
            return out.open() ? QByteArray("opened") : "open: " + out.errorString().toUtf8();
        });
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        QVERIFY(child.ran);
        QCOMPARE(QString::fromUtf8(child.report), "open: " + failure);
        QCOMPARE(readWhole(file), exists ? kOld : QByteArray("<missing>"));
        QCOMPARE(inodeOf(file), inode);
        QCOMPARE(entriesOf(folder), exists ? QStringList{"out.txt"} : QStringList());
    }

    // A signal that lands half-way through a write, as the programs set up their ending: the
    // command line's removes the temporary file at once and ends of the signal, whichever
    // thread takes it; the window's lets the write end and ends after it; one ignored when the
    // program started changes nothing. The old file stays whole unless the write ended.
    void signalHalfWayThroughAWrite_data() {
        QTest::addColumn<QString>("ending"); // "at once", "through the pipe" or "ignored"
        QTest::addColumn<int>("sig");
        QTest::addColumn<bool>("otherThread"); // the signal goes to a thread that does not write
        QTest::newRow("SIGINT") << "at once" << int(SIGINT) << false;
        QTest::newRow("SIGTERM") << "at once" << int(SIGTERM) << false;
        QTest::newRow("SIGHUP") << "at once" << int(SIGHUP) << false;
        QTest::newRow("SIGTERM taken by another thread") << "at once" << int(SIGTERM) << true;
        QTest::newRow("SIGTERM through the window's pipe")
            << "through the pipe" << int(SIGTERM) << false;
        QTest::newRow("SIGHUP ignored at the start (nohup)") << "ignored" << int(SIGHUP) << false;
    }
    void signalHalfWayThroughAWrite() {
        QFETCH(QString, ending);
        QFETCH(int, sig);
        QFETCH(bool, otherThread);
        const QString file = path("out.txt");
        QVERIFY(writeWhole(file, kOld));
        const ChildOutcome child = runInChild({}, [&] {
            if (ending == "ignored")
                ::signal(sig, SIG_IGN);
            const bool pipe = ending == "through the pipe";
            if (pipe)
                EndingSignals::endThroughPipe();
            else
                EndingSignals::endAtOnce();
            SafeFile out(file);
            if (!out.open() || !out.write(kLarge.left(kLarge.size() / 2)))
                return "write: " + out.errorString().toUtf8();
            if (otherThread) {
                // Only the other thread can take it; it ends the program while this one waits.
                std::thread taker([] { ::pause(); });
                sigset_t only;
                sigemptyset(&only);
                sigaddset(&only, sig);
                pthread_sigmask(SIG_BLOCK, &only, nullptr);
                ::kill(::getpid(), sig);
                taker.join();
            } else {
                ::raise(sig);
            }
            if (!out.write(kLarge.mid(kLarge.size() / 2)) || !out.commit())
                return "commit: " + out.errorString().toUtf8();
            if (pipe)
                EndingSignals::endNow(EndingSignals::takeNotedSignal());
            return QByteArray("committed");
        });
        const bool written = ending != "at once";
        if (ending == "ignored") {
            QVERIFY(child.ran);
            QCOMPARE(child.report, QByteArray("committed"));
        } else {
            QVERIFY2(WIFSIGNALED(child.status), child.report.constData());
            QCOMPARE(WTERMSIG(child.status), sig);
            QCOMPARE(shellStatus(child.status), 128 + sig);
        }
        QCOMPARE(readWhole(file), written ? kLarge : kOld);
        QCOMPARE(entriesOf(dir_.path()), QStringList{"out.txt"});
    }

    // A file of many megabytes is synced to the disk behind the writing: it still ends up
    // whole, and a write that fails once several of those syncs have run (a file-size limit)
    // leaves the old file and no temporary file.
    void longFileSyncedBehindTheWriting_data() {
        QTest::addColumn<qint64>("limit"); // file-size limit, -1 for none
        QTest::newRow("written whole") << qint64(-1);
        QTest::newRow("file-size limit at 13 MiB") << qint64(13) * 1024 * 1024;
    }
    void longFileSyncedBehindTheWriting() {
        QFETCH(qint64, limit);
        const QByteArray text = kLarge.repeated(16 * 1024 * 1024 / kLarge.size() + 1);
        const QString file = path("long.txt");
        QVERIFY(writeWhole(file, kOld));
        const ChildOutcome child = runInChild({limit, false}, [&] {
            EndingSignals::ignoreFileSizeLimitSignal(); // as the programs do
            SafeFile out(file);
            if (!out.open())
                return "open: " + out.errorString().toUtf8();
            // In the pieces extract writes.
            constexpr qsizetype kPiece = 256 * 1024;
            for (qsizetype at = 0; at < text.size(); at += kPiece)
                if (!out.write(text.constData() + at, std::min(kPiece, text.size() - at)))
                    return "write: " + out.errorString().toUtf8();
            return out.commit() ? QByteArray("done") : "commit: " + out.errorString().toUtf8();
        });
        QVERIFY(child.ran);
        QCOMPARE(child.report,
                 limit < 0 ? QByteArray("done") : "write: " + qt_error_string(EFBIG).toUtf8());
        QVERIFY(readWhole(file) == (limit < 0 ? text : kOld));
        QCOMPARE(entriesOf(dir_.path()), QStringList{"long.txt"});
    }

    // A file its owner made read-only is not replaced, although its folder would allow it.
    void readOnlyFileIsNotReplaced() {
        QVERIFY(openToEveryone(dir_.path()));
        const QString folder = path("open");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        const QString file = folder + "/kept.txt";
        QVERIFY(writeWhole(file, kOld));
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x4444)));
        const ChildOutcome child = runInChild({-1, true}, [&] {
            QString error;
            return writeWholeFile(file, kSmall, &error) ? QByteArray("written") : error.toUtf8();
        });
        QVERIFY(child.ran);
        QCOMPARE(child.report, qt_error_string(EACCES).toUtf8());
        QCOMPARE(readWhole(file), kOld);
        QCOMPARE(entriesOf(folder), QStringList{"kept.txt"});
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "test_safewrite.moc"
