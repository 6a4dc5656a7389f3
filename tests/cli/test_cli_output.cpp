// What `zorvel-cli extract --output FILE` leaves on disk when the output cannot be written, when
// it is a link, a device or a FIFO, when it is the picture itself, and when its folder takes no
// new file. Every run is a session of its own, without a terminal.

#include "tests/support/Child.h"
#include "tests/support/FifoReader.h"
#include "tests/support/Files.h"
#include "tests/support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <memory>
#include <optional>
#include <unistd.h>

namespace {

struct Result {
    int code = -1;
    QString err;
    QByteArray out;
};

Result Cli(const QStringList& args, const ChildLimits& limits = {},
           const QString& stdoutFile = QString()) {
    QProcess p;
    p.setProgram(QStringLiteral(ZORVEL_CLI));
    p.setArguments(args);
    if (!stdoutFile.isEmpty())
        p.setStandardOutputFile(stdoutFile, QIODevice::Append);
    p.setChildProcessModifier([limits] {
        setsid();
        if (!ApplyChildLimits(limits))
            _exit(126);
    });
    p.start();
    if (!p.waitForStarted())
        return {};
    p.closeWriteChannel();
    if (!p.waitForFinished(120000))
        p.kill();
    Result r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.err = QString::fromUtf8(p.readAllStandardError());
    r.out = p.readAllStandardOutput();
    return r;
}

// The texts as extract writes them: each line followed by CR LF. The large one is larger
// than any buffer on the way.
const QByteArray kSmall = QByteArrayLiteral("hidden line\r\n");
const QByteArray kLarge = CrLfLines(ManyLines(4000, 62));
const QByteArray kOld = QByteArrayLiteral("precious old content\r\n");

} // namespace

class TestCliOutput : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }
    QString picture(bool large) const { return path(large ? "large.bmp" : "small.bmp"); }

    // Runs an extraction of the small or the large text into `output`.
    Result extract(bool large, const QString& output, const ChildLimits& limits = {}) {
        return Cli({"extract", picture(large), "--no-password", "--output", output}, limits);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(OpenToEveryone(dir_.path())); // some runs are made as an ordinary user
        for (const bool large : {false, true}) {
            QByteArray noise(large ? 2200000 : 4000, Qt::Uninitialized);
            QRandomGenerator gen(large ? 2 : 1);
            for (char& c : noise)
                c = char(gen.generate() & 0xFF);
            QVERIFY(WriteWhole(picture(large), WithClassicHeader(noise)));
            QVERIFY(QFile::setPermissions(picture(large), QFileDevice::Permissions(0x6644)));
            const QString text = path("text.txt");
            QVERIFY(WriteWhole(text, large ? kLarge : kSmall));
            const Result hidden = Cli({"hide", picture(large), text, "--no-password"});
            QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        }
        QVERIFY(QFile::remove(path("text.txt")));
    }

    // Whatever a run left (also after a failed check), the pictures aside.
    void cleanup() {
        EmptyFolder(dir_.path(), [](const QString& p) {
            return p.endsWith(".bmp") && NodeKind(p) == QStringLiteral("file");
        });
    }

    // A full disk or a file-size limit: exit 3 with the system's reason, the old output whole.
    void failedOutputKeepsTheOldFile_data() { AddWriteFailureRows("text"); }
    void failedOutputKeepsTheOldFile() {
        QFETCH(bool, large);
        QFETCH(bool, fullDisk);
        SmallDisk disk("64k");
        if (fullDisk && !disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString folder = fullDisk ? disk.path() : path("limited");
        QDir().mkpath(folder);
        const QString output = folder + "/out.txt";
        QVERIFY(WriteWhole(output, kOld));
        if (fullDisk)
            QVERIFY(disk.fill());
        const QStringList before = Entries(folder);
        ChildLimits limits;
        if (!fullDisk)
            limits.fileSize = large ? 100000 : 4;
        const Result r = extract(large, output, limits);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(qt_error_string(fullDisk ? ENOSPC : EFBIG)), qPrintable(r.err));
        QVERIFY(!r.err.contains("Unknown error"));
        QVERIFY(!r.err.contains(QStringLiteral("Дешифрование завершено.")));
        QCOMPARE(ReadWhole(output), kOld);
        QCOMPARE(Entries(folder), before);
    }

    void outputThroughALinkWritesItsTarget() {
        const QString target = path("target.txt");
        const QString link = path("link.txt");
        QVERIFY(WriteWhole(target, kOld));
        QVERIFY(QFile::link("target.txt", link));
        const Result r = extract(true, link);
        QCOMPARE(r.code, 0);
        QCOMPARE(NodeKind(link), QStringLiteral("link to target.txt"));
        QCOMPARE(ReadWhole(target), kLarge);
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
            QVERIFY(MakeFifo(name));
        else
            QVERIFY(MakeCharDevice(name, 1, node == "null" ? 3 : 7));
        const QString kind = NodeKind(name);
        std::unique_ptr<FifoReader> reader;
        if (node == "fifo")
            reader = std::make_unique<FifoReader>(name);
        const Result r = extract(true, name);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(reason), qPrintable(r.err));
        if (reader)
            QCOMPARE(reader->take(), kLarge);
        QCOMPARE(NodeKind(name), kind);
        QCOMPARE(Entries(nodes.path()), QStringList{node});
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
        QVERIFY(WriteWhole(file, kOld));
        const quint64 inode = Inode(file);
        const Result r = Cli({"extract", picture(true), "--no-password", "--output", "/dev/stdout"},
                             {}, toFile ? file : QString());
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, toFile ? QByteArray() : kLarge);
        QCOMPARE(ReadWhole(file), toFile ? kOld + kLarge : kOld);
        QCOMPARE(Inode(file), inode);
        QCOMPARE(Entries(dir_.path()), (QStringList{"large.bmp", "small.bmp", "stdout.txt"}));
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
        const QByteArray bytes = ReadWhole(pic);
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
        QCOMPARE(ReadWhole(pic), bytes);
        QCOMPARE(Inode(output), Inode(pic));
    }

    // A folder that an ordinary user cannot add a file to, with an output file that user may
    // write: the file is written in place; when that fails its old bytes are put back.
    void folderWithoutRoomForATemporaryFile_data() {
        QTest::addColumn<bool>("large");
        QTest::addColumn<qint64>("limit");
        QTest::addColumn<int>("code");
        QTest::newRow("small text written in place") << false << qint64(-1) << 0;
        QTest::newRow("large text written in place") << true << qint64(-1) << 0;
        QTest::newRow("large text past a file-size limit") << true << qint64(100000) << 3;
    }
    void folderWithoutRoomForATemporaryFile() {
        QFETCH(bool, large);
        QFETCH(qint64, limit);
        QFETCH(int, code);
        const QString folder = path("locked");
        const QString output = folder + "/out.txt";
        QVERIFY(QDir().mkdir(folder));
        QVERIFY(WriteWhole(output, kOld));
        QVERIFY(QFile::setPermissions(output, QFileDevice::Permissions(0x6666)));
        QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x5555)));
        const quint64 inode = Inode(output);
        const Result r = extract(large, output, {limit, true});
        QCOMPARE(r.code, code);
        if (code != 0)
            QVERIFY2(r.err.contains(qt_error_string(EFBIG)), qPrintable(r.err));
        QCOMPARE(ReadWhole(output), code == 0 ? (large ? kLarge : kSmall) : kOld);
        QCOMPARE(Inode(output), inode);
        QCOMPARE(Entries(folder), QStringList{"out.txt"});
    }
};

QTEST_GUILESS_MAIN(TestCliOutput)
#include "test_cli_output.moc"
