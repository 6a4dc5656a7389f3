// zorvel-cli's standard streams as a shell sets them up: a hide that reads an endless or huge
// pipe stops as soon as the text can no longer fit in the picture, in memory near the
// picture's room; a command whose standard output or error is one of its own files is refused
// before anything is written. Every run is the real program, in a session of its own.

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/RawNames.h"

#include <QCryptographicHash>
#include <QMap>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const QByteArray kCli(ZORVEL_CLI);

// The most characters that a picture of `size` bytes takes, at depth 8 with a one-character
// password (the built-in key): 8 * (1 + count + 5) < 8 * (size - 94).
qint64 room(qint64 size) {
    return (8 * (size - 94) - 1) / 8 - 6;
}

// Long enough that a text written over the picture from its start reaches the record at 54.
const QByteArray kText = QByteArray(80, 'a') + "\n" + QByteArray(80, 'b') + "\n";
const QByteArray kExtracted = QByteArray(80, 'a') + "\r\n" + QByteArray(80, 'b') + "\r\n";

QByteArray digest(const QByteArray& path) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return "<missing>";
    std::vector<char> block(1 << 20);
    for (ssize_t n; (n = ::read(fd, block.data(), block.size())) > 0;)
        hash.addData(QByteArrayView(block.data(), n));
    ::close(fd);
    return hash.result().toHex();
}

// Every file of a folder with its bytes: what a run left there, new files included.
QMap<QByteArray, QByteArray> filesIn(const QByteArray& dir) {
    QMap<QByteArray, QByteArray> files;
    for (const QByteArray& name : rawEntries(dir))
        files.insert(name, readRaw(dir + '/' + name));
    return files;
}

// zorvel-cli run by a real shell in `dir`, with `redirections` after its arguments.
ProgramResult inShell(const QByteArray& dir, const QList<QByteArray>& args,
                      const QByteArray& redirections) {
    return runProgram("/bin/sh",
                      QList<QByteArray>{"-c", "cd \"$1\" && shift && exec \"$@\" " + redirections,
                                        "sh", dir, kCli} +
                          args);
}

} // namespace

class TestCliStreams : public QObject {
    Q_OBJECT
    RawTempDir dir_;

private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // A stream the shell opened on the picture, the text, the password file or an output, under
    // its name or a link: refused with exit 2 before anything is read or written, every file
    // as it was. Where standard error is that file nothing is said, for anything said would
    // go into it; where standard output is, the reason goes to standard error.
    void streamOnAFileOfTheCommand_data() {
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("redirections");
        QTest::addColumn<bool>("silent");
        const QList<QByteArray> hide{"hide", "p.bmp", "t.txt", "--no-password"};
        const QList<QByteArray> extract{"extract", "p.bmp", "--no-password"};
        QTest::newRow("hide, 2<> the picture") << hide << QByteArray("2<>p.bmp") << true;
        QTest::newRow("hide, 2>> the picture") << hide << QByteArray("2>>p.bmp") << true;
        QTest::newRow("hide, 2>> a link to the picture")
            << hide << QByteArray("2>>link.bmp") << true;
        QTest::newRow("hide, 1<> the picture") << hide << QByteArray("1<>p.bmp") << false;
        QTest::newRow("hide, 2>> the text") << hide << QByteArray("2>>t.txt") << true;
        QTest::newRow("hide, 2>> the password file")
            << QList<QByteArray>{"hide", "p.bmp", "t.txt", "--password-file", "k.txt"}
            << QByteArray("2>>k.txt") << true;
        QTest::newRow("hide --file, 2>> the data")
            << QList<QByteArray>{"hide", "p.bmp", "--file", "t.txt"} << QByteArray("2>>t.txt")
            << true;
        QTest::newRow("hide --to --force, 2>> the new picture")
            << hide + QList<QByteArray>{"--to", "n.bmp", "--force"} << QByteArray("2>>n.bmp")
            << true;
        QTest::newRow("extract, 2>> the picture") << extract << QByteArray("2>>p.bmp") << true;
        QTest::newRow("extract --output, 2>> the output")
            << extract + QList<QByteArray>{"--output", "o.txt"} << QByteArray("2>>o.txt") << true;
        QTest::newRow("extract --file-out, 2<> the output")
            << extract + QList<QByteArray>{"--file-out", "o.txt"} << QByteArray("2<>o.txt") << true;
        QTest::newRow("info --json, >> the picture")
            << QList<QByteArray>{"info", "--json", "p.bmp"} << QByteArray(">>p.bmp") << false;
        QTest::newRow("info, 2>> the picture")
            << QList<QByteArray>{"info", "p.bmp"} << QByteArray("2>>p.bmp") << true;
        QTest::newRow("info, both streams >> the picture")
            << QList<QByteArray>{"info", "p.bmp"} << QByteArray(">>p.bmp 2>&1") << true;
        QTest::newRow("estimate, >> the text")
            << QList<QByteArray>{"estimate", "t.txt"} << QByteArray(">>t.txt") << false;
        QTest::newRow("estimate of standard input, 2>> the file it is")
            << QList<QByteArray>{"estimate", "-"} << QByteArray("<t.txt 2>>t.txt") << true;
        QTest::newRow("a usage error, 2>> the picture")
            << QList<QByteArray>{"info", "p.bmp", "--bogus"} << QByteArray("2>>p.bmp") << true;
        QTest::newRow("the help, >> the picture")
            << QList<QByteArray>{"info", "p.bmp", "--help"} << QByteArray(">>p.bmp") << false;
        QTest::newRow("an unknown command, 2>> the picture")
            << QList<QByteArray>{"hdie", "p.bmp"} << QByteArray("2>>p.bmp") << true;
    }
    void streamOnAFileOfTheCommand() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, redirections);
        QFETCH(bool, silent);
        RawTempDir dir;
        QVERIFY(writeRaw(dir.filePath("p.bmp"), pictureBytes(20000)));
        QVERIFY(writeRaw(dir.filePath("t.txt"), kText));
        QCOMPARE(runProgram(kCli,
                            {"hide", dir.filePath("p.bmp"), dir.filePath("t.txt"), "--no-password"})
                     .code,
                 0);
        QVERIFY(writeRaw(dir.filePath("t.txt"), "another text\n"));
        QVERIFY(writeRaw(dir.filePath("k.txt"), "secret\n"));
        QVERIFY(writeRaw(dir.filePath("o.txt"), "an earlier output\r\n"));
        QVERIFY(writeRaw(dir.filePath("n.bmp"), pictureBytes(20000)));
        QCOMPARE(::symlink("p.bmp", dir.filePath("link.bmp").constData()), 0);
        const QMap<QByteArray, QByteArray> before = filesIn(dir.path());

        const ProgramResult r = inShell(dir.path(), args, redirections);
        QVERIFY2(r.code == 2, r.errBytes.constData());
        QCOMPARE(filesIn(dir.path()), before);
        QCOMPARE(r.out, QByteArray());
        if (silent)
            QCOMPARE(r.errBytes, QByteArray());
        else
            QVERIFY2(r.errBytes.contains("стандартный вывод - это ") &&
                         r.errBytes.contains("ничего не сделано"),
                     r.errBytes.constData());
        QCOMPARE(runProgram(kCli, {"extract", dir.filePath("p.bmp"), "--no-password"}).out,
                 kExtracted);
    }

    // A stream that cannot write, or that goes elsewhere, takes what it always did.
    void streamsElsewhereAreWritten_data() {
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("redirections");
        QTest::addColumn<QByteArray>("log");
        QTest::newRow("hide, 2< the picture")
            << QList<QByteArray>{"hide", "p.bmp", "t.txt", "--no-password"} << QByteArray("2<p.bmp")
            << QByteArray();
        QTest::newRow("hide, 2>> a log beside the picture")
            << QList<QByteArray>{"hide", "p.bmp", "t.txt", "--no-password"}
            << QByteArray("2>>log.txt") << QByteArray("Шифрование успешно завершено.");
        QTest::newRow("extract --output /dev/stdout, both streams >> a log")
            << QList<QByteArray>{"extract", "p.bmp", "--no-password", "--output", "/dev/stdout"}
            << QByteArray(">>log.txt 2>&1") << kExtracted + "Дешифрование завершено.\n";
    }
    void streamsElsewhereAreWritten() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, redirections);
        QFETCH(QByteArray, log);
        RawTempDir dir;
        QVERIFY(writeRaw(dir.filePath("p.bmp"), pictureBytes(20000)));
        QVERIFY(writeRaw(dir.filePath("t.txt"), kText));
        QVERIFY(writeRaw(dir.filePath("log.txt"), "earlier\n"));
        if (args.first() == "extract")
            QCOMPARE(runProgram(kCli, {"hide", dir.filePath("p.bmp"), dir.filePath("t.txt"),
                                       "--no-password"})
                         .code,
                     0);
        const ProgramResult r = inShell(dir.path(), args, redirections);
        QVERIFY2(r.code == 0, r.errBytes.constData());
        QCOMPARE(runProgram(kCli, {"extract", dir.filePath("p.bmp"), "--no-password"}).out,
                 kExtracted);
        const QByteArray written = readRaw(dir.filePath("log.txt"));
        QVERIFY2(written.startsWith("earlier\n") && written.mid(8).startsWith(log),
                 written.constData());
    }

    void hideBoundedByThePicture_data() {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<bool>("endless");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("extracted");
        const qint64 big = qint64(48) << 20;
        const qint64 small = 1000; // room for 899 characters: one line of 897
        const QByteArray fits = QByteArray(897, 'x') + "\n";
        const QByteArray blanks(2000, '\n');
        QTest::newRow("endless lines")
            << QByteArray("y\n") << true << false << false << big << 4 << QByteArray();
        QTest::newRow("one endless line")
            << QByteArray("y") << true << false << false << big << 4 << QByteArray();
        QTest::newRow("endless UTF-8 lines")
            << QByteArray("Жизнь\n") << true << false << true << big << 4 << QByteArray();
        QTest::newRow("exactly the room")
            << fits << false << false << false << small << 0 << QByteArray(897, 'x') + "\r\n";
        QTest::newRow("exactly the room, from a file")
            << fits << false << true << false << small << 0 << QByteArray(897, 'x') + "\r\n";
        QTest::newRow("one character past the room")
            << QByteArray(898, 'x') + "\n"
            << false << false << false << small << 4 << QByteArray();
        QTest::newRow("blank lines past the room")
            << "a\n" + blanks << false << false << false << small << 0 << QByteArray("a\r\n");
        QTest::newRow("a line of spaces past the room")
            << "a\n" + QByteArray(2000, ' ') + "\n"
            << false << false << false << small << 0 << QByteArray("a\r\n");
        QTest::newRow("text after blank lines past the room")
            << "a\n" + blanks + "b\n"
            << false << false << false << small << 4 << QByteArray();
    }
    // Refused as too small as soon as that is certain, having read a block past the room at
    // most; blank lines past the room may still be the trailing ones, which are dropped.
    void hideBoundedByThePicture() {
        QFETCH(QByteArray, input);
        QFETCH(bool, endless);
        QFETCH(bool, fromFile);
        QFETCH(bool, utf8);
        QFETCH(qint64, size);
        QFETCH(int, code);
        QFETCH(QByteArray, extracted);
        // Made and compared without holding it: the peak memory of a child counts what this
        // process held when it forked.
        const QByteArray picture = dir_.filePath("bound.bmp");
        QVERIFY(writeRaw(picture, pictureBytes(int(std::min<qint64>(size, 1 << 20)))));
        QCOMPARE(::truncate(picture.constData(), size), 0);
        const QByteArray before = digest(picture);
        QList<QByteArray> args{"hide", picture, "-", "--no-password", "--yes"};
        if (fromFile) {
            args[2] = dir_.filePath("bound.txt");
            QVERIFY(writeRaw(args[2], input));
        }
        if (utf8)
            args << "--encoding"
                 << "utf-8";
        const ProgramResult r =
            runProgram(kCli, args, {.input = fromFile ? QByteArray() : input, .endless = endless});
        QVERIFY2(r.code == code, r.errBytes.constData());
        if (code == 4) {
            QVERIFY2(r.errBytes.contains("Картинка слишком маленькая."), r.errBytes.constData());
            QCOMPARE(digest(picture), before);
        } else {
            QCOMPARE(runProgram(kCli, {"extract", picture, "--no-password"}).out, extracted);
        }
        if (endless) {
            // A character takes at most two bytes of these inputs; the reading goes on for a
            // block of 1 MiB and what the pipe holds.
            QVERIFY2(r.fed < 2 * room(size) + (4 << 20), QByteArray::number(r.fed));
#if !defined(__SANITIZE_ADDRESS__)
            QVERIFY2(r.peakKiB * 1024 < room(size) + (24 << 20),
                     QByteArray::number(qint64(r.peakKiB)) + " KiB");
#endif
        }
    }

    // Standard output opened on the picture by the shell, under its name or another: refused
    // with exit 2 and nothing written, the record whole. Standard output onto another file is
    // written as ever.
    void extractOntoThePictureIsRefused_data() {
        QTest::addColumn<QByteArray>("redirection");
        QTest::addColumn<QList<QByteArray>>("keys");
        QTest::addColumn<int>("code");
        QTest::newRow("1<> the picture") << QByteArray("1<>") << QList<QByteArray>() << 2;
        QTest::newRow(">> the picture") << QByteArray(">>") << QList<QByteArray>() << 2;
        QTest::newRow("> a link to the picture")
            << QByteArray("> link") << QList<QByteArray>() << 2;
        QTest::newRow("--output - with 1<> the picture")
            << QByteArray("1<>") << QList<QByteArray>{"--output", "-"} << 2;
        QTest::newRow("--output /dev/stdout with >> the picture")
            << QByteArray(">>") << QList<QByteArray>{"--output", "/dev/stdout"} << 2;
        QTest::newRow("> another file") << QByteArray("> other") << QList<QByteArray>() << 0;
    }
    void extractOntoThePictureIsRefused() {
        QFETCH(QByteArray, redirection);
        QFETCH(QList<QByteArray>, keys);
        QFETCH(int, code);
        const QByteArray picture = dir_.filePath("o.bmp");
        const QByteArray link = dir_.filePath("link.bmp");
        const QByteArray other = dir_.filePath("other.txt");
        ::unlink(link.constData());
        ::unlink(other.constData());
        QVERIFY(writeRaw(picture, pictureBytes(20000)));
        QVERIFY(writeRaw(dir_.filePath("t.txt"), kText));
        QCOMPARE(runProgram(kCli, {"hide", picture, dir_.filePath("t.txt"), "--no-password"}).code,
                 0);
        QByteArray before = readRaw(picture);
        int out = -1;
        if (redirection == "1<>") {
            out = ::open(picture.constData(), O_RDWR | O_CLOEXEC);
        } else if (redirection == ">>") {
            out = ::open(picture.constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        } else if (redirection == "> link") {
            QCOMPARE(::symlink("o.bmp", link.constData()), 0);
            out = ::open(link.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            before = QByteArray(""); // what the shell's ">" leaves of the picture
        } else {
            out = ::open(other.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        }
        QVERIFY(out >= 0);
        const ProgramResult r = runProgram(
            kCli, QList<QByteArray>{"extract", picture, "--no-password"} + keys, {.stdoutFd = out});
        ::close(out);
        QVERIFY2(r.code == code, r.errBytes.constData());
        QCOMPARE(readRaw(picture), before);
        if (code == 0) {
            QCOMPARE(readRaw(other), kExtracted);
            return;
        }
        QVERIFY2(r.errBytes.contains("это сама картинка"), r.errBytes.constData());
        QVERIFY(!r.errBytes.contains("Дешифрование завершено."));
        if (redirection != "> link")
            QCOMPARE(runProgram(kCli, {"extract", picture, "--no-password"}).out, kExtracted);
    }
};

QTEST_GUILESS_MAIN(TestCliStreams)
#include "test_cli_streams.moc"
