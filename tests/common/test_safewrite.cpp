// The one routine through which the project writes files: what it does with links, nodes that
// are not regular files, descriptors, permissions, and a folder that takes no new file.

#include "common/SafeWrite.h"
#include "tests/support/Child.h"
#include "tests/support/FifoReader.h"
#include "tests/support/Files.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

// Larger than every buffer on the way (the routine's 64 KiB, a pipe's 64 KiB).
const QByteArray kLarge = CrLfLines(ManyLines(4000, 62));
const QByteArray kSmall = QByteArrayLiteral("new text\r\n");
const QByteArray kOld = QByteArrayLiteral("precious old content\r\n");

} // namespace

class TestSafeWrite : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

private slots:
    void init() { EmptyFolder(dir_.path()); }

    void replacesAndKeepsPermissionsAndOwner() {
        const QString file = path("kept.txt");
        QVERIFY(WriteWhole(file, kOld));
        QVERIFY(
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QVERIFY(::chown(QFile::encodeName(file).constData(), kNobody, kNobody) == 0);
        const quint64 before = Inode(file);
        QString error;
        QVERIFY2(WriteWholeFile(file, kLarge, &error), qPrintable(error));
        QCOMPARE(ReadWhole(file), kLarge);
        QVERIFY(Inode(file) != before); // a new file took its place
        QCOMPARE(Mode(file), 0640u);
        QCOMPARE(QFileInfo(file).ownerId(), kNobody);
        QCOMPARE(QFileInfo(file).groupId(), kNobody);
        QCOMPARE(Entries(dir_.path()), QStringList{"kept.txt"});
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
            QVERIFY(WriteWhole(path(target), kOld));
        QStringList kinds;
        for (const QString& l : links) {
            const QString name = l.section('>', 0, 0);
            QString to = l.section('>', 1);
            to.replace('@', dir_.path());
            QVERIFY(QFile::link(to, path(name)));
            kinds << NodeKind(path(name));
        }
        const QStringList top = Entries(dir_.path());
        QString error;
        QVERIFY2(WriteWholeFile(path(written), kSmall, &error), qPrintable(error));
        QCOMPARE(ReadWhole(path(target)), kSmall);
        QStringList kindsAfter;
        for (const QString& l : links)
            kindsAfter << NodeKind(path(l.section('>', 0, 0)));
        QCOMPARE(kindsAfter, kinds);
        QCOMPARE(NodeKind(path(target)), QStringLiteral("file"));
        QCOMPARE(Entries(dir_.path()), top);
        QCOMPARE(Entries(path("sub")),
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
            QVERIFY(MakeFifo(name));
        else
            QVERIFY(MakeCharDevice(name, 1, node == "null" ? 3 : 7));
        const QString kind = NodeKind(name);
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
        QCOMPARE(NodeKind(name), kind);
        QCOMPARE(Entries(dir_.path()), QStringList{node});
    }

    // A reader that goes away while the text is written: a failed write with its reason, not
    // a program ended by SIGPIPE.
    void fifoReaderThatGoesAway() {
        const QString name = path("fifo");
        QVERIFY(MakeFifo(name));
        const int reader = ::open(QFile::encodeName(name).constData(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        SafeFile file(name);
        file.setNoWait(true);
        QVERIFY(file.open());
        ::close(reader);
        QVERIFY(!(file.write(kLarge) && file.commit()));
        QCOMPARE(file.errorString(), qt_error_string(EPIPE));
        QCOMPARE(NodeKind(name), QStringLiteral("fifo"));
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
        QVERIFY(WriteWhole(file, kOld));
        const quint64 inode = Inode(file);
        const int fd =
            ::open(QFile::encodeName(file).constData(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
        QVERIFY(fd >= 0);
        SafeFile out(QStringLiteral("/dev/fd/%1").arg(fd));
        QVERIFY(out.open());
        QCOMPARE(out.way(), SafeFile::Way::Direct);
        QVERIFY(out.write(kSmall) && out.commit());
        ::close(fd);
        QCOMPARE(ReadWhole(file), append ? kOld + kSmall : kSmall);
        QCOMPARE(Inode(file), inode);
        QCOMPARE(Entries(dir_.path()), QStringList{"redirected.txt"});
    }

    // A folder that takes no new file, with a target that may be written: the target is
    // written in place, and on any failure its old bytes are put back.
    void folderWithoutRoomForATemporaryFile_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("limit"); // file-size limit, -1 for none
        QTest::addColumn<bool>("fullDisk");
        QTest::addColumn<bool>("discarded"); // the writer gives up after writing
        QTest::addColumn<QString>("failure");
        const QString tooLarge = qt_error_string(EFBIG);
        QTest::newRow("small text written in place")
            << kSmall << qint64(-1) << false << false << QString();
        QTest::newRow("large text written in place")
            << kLarge << qint64(-1) << false << false << QString();
        QTest::newRow("small text past a file-size limit: old bytes back")
            << QByteArray("a new text that is longer than the old one\r\n") << qint64(30) << false
            << false << tooLarge;
        QTest::newRow("large text past a file-size limit: old bytes back")
            << kLarge << qint64(100000) << false << false << tooLarge;
        QTest::newRow("large text on a full disk: old bytes back")
            << kLarge << qint64(-1) << true << false << qt_error_string(ENOSPC);
        QTest::newRow("given up after writing: old bytes back")
            << kLarge << qint64(-1) << false << true << QString();
    }
    void folderWithoutRoomForATemporaryFile() {
        QFETCH(QByteArray, text);
        QFETCH(qint64, limit);
        QFETCH(bool, fullDisk);
        QFETCH(bool, discarded);
        QFETCH(QString, failure);
        std::optional<SmallDisk> disk;
        if (fullDisk) {
            disk.emplace("1m");
            if (!disk->mounted())
                QSKIP("cannot mount a small file system here");
        }
        const QString base = fullDisk ? disk->path() : dir_.path();
        QVERIFY(OpenToEveryone(dir_.path()));
        QVERIFY(OpenToEveryone(base));
        const QString folder = base + "/locked";
        const QString file = folder + "/out.txt";
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(WriteWhole(file, kOld));
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        if (fullDisk)
            QVERIFY(disk->fill());
        const quint64 inode = Inode(file);

        const ChildOutcome child = RunInChild({limit, true}, [&] {
            SafeFile out(file);
            if (!out.open())
                return "open: " + out.errorString().toUtf8();
            const QByteArray way = out.way() == SafeFile::Way::InPlace ? "in place" : "other";
            if (discarded)
                return way + (out.write(text) && out.discard() ? " discarded" : " not put back");
            if (!out.write(text) || !out.commit())
                return way + " failed: " + out.errorString().toUtf8();
            return way + " done";
        });
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        QVERIFY(child.ran);
        const QByteArray report = discarded           ? "in place discarded"
                                  : failure.isEmpty() ? "in place done"
                                                      : "in place failed: " + failure.toUtf8();
        QCOMPARE(child.report, report);
        QCOMPARE(ReadWhole(file), failure.isEmpty() && !discarded ? text : kOld);
        QCOMPARE(Inode(file), inode);
        QCOMPARE(Entries(folder), QStringList{"out.txt"});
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
        QVERIFY(WriteWhole(file, kOld));
        const ChildOutcome child = RunInChild({limit, false}, [&] {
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
        QVERIFY(ReadWhole(file) == (limit < 0 ? text : kOld));
        QCOMPARE(Entries(dir_.path()), QStringList{"long.txt"});
    }

    // A file its owner made read-only is not replaced, although its folder would allow it.
    void readOnlyFileIsNotReplaced() {
        QVERIFY(OpenToEveryone(dir_.path()));
        const QString folder = path("open");
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7777)));
        const QString file = folder + "/kept.txt";
        QVERIFY(WriteWhole(file, kOld));
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x4444)));
        const ChildOutcome child = RunInChild({-1, true}, [&] {
            QString error;
            return WriteWholeFile(file, kSmall, &error) ? QByteArray("written") : error.toUtf8();
        });
        QVERIFY(child.ran);
        QCOMPARE(child.report, qt_error_string(EACCES).toUtf8());
        QCOMPARE(ReadWhole(file), kOld);
        QCOMPARE(Entries(folder), QStringList{"kept.txt"});
    }
};

QTEST_GUILESS_MAIN(TestSafeWrite)
#include "test_safewrite.moc"
