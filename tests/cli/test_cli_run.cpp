// End-to-end runs of the built zorvel-cli: exit codes, messages and the files it leaves.
// Every run is started in a session of its own, so it has no terminal to ask on, as in a
// script or a CI job.

#include "codec/texts/Texts.h"
#include "tests/support/Figures.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/Process.h"
#include "tests/support/Pty.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SmallDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Result = ProgramResult;

// ZORVEL_CLI has to reach the compiler as a string literal holding the program's path. The tests
// that start ProgramRun wrap the same macro in QStringLiteral, which accepts nothing but a
// literal.
const QByteArray kCli(ZORVEL_CLI);

// Returns only after the program has ended, so tests that look at a hide or a reading half-way use
// ProgramRun instead. In the result `err` is decoded text, while `out` stays raw bytes because
// extract may write Windows-1251 there. A `stdoutFile` puts that path behind standard output,
// which is how /dev/full gets there.
Result runCli(const QStringList& args, const QByteArray& input = {},
              const QString& stdoutFile = {}) {
    return runProgram(kCli, utf8Arguments(args), {.input = input, .stdoutFile = stdoutFile});
}

// A run on a terminal of its own (a pseudo-terminal), for the questions asked there.
std::unique_ptr<PtyChild> onTerminal(const QStringList& args) {
    // The child is still running when this returns. The caller waits for a prompt, types an answer
    // and calls finish(), which gives a wait status and not an exit code: it has to be taken apart
    // with WIFEXITED and WEXITSTATUS, or WIFSIGNALED and WTERMSIG.
    return startOnPty(kCli, utf8Arguments(args));
}

// "Привет, мир" and friends in Windows-1251.
const QByteArray kCyrillic("\xCF\xF0\xE8\xE2\xE5\xF2, \xEC\xE8\xF0");

// Lines of `width` characters from 0x20 up, out of the noise of `seed`.
QByteArray noiseText(int lines, int width, quint32 seed, const QByteArray& lineEnd) {
    // One noise byte per character, for all lines at once. The product is taken in qint64 so that
    // it cannot overflow int; the largest use here, 1200 lines of 1000, needs 1 200 000 bytes.
    const QByteArray raw = Fixtures::noise(qint64(lines) * width, seed);
    QByteArray out;
    for (int l = 0; l < lines; ++l) {
        // Folds each noise byte into 0x20..0xFF: 0xDF gives 0xFF, and 0xE0 wraps round to 0x20. No
        // character can therefore be a CR, an LF or a zero byte, so the only line ends are the
        // ones added below and the text cannot stop early. The uint8_t cast keeps bytes from 0x80
        // up from being negative.
        for (int i = 0; i < width; ++i)
            out += char(0x20 + uint8_t(raw[qint64(l) * width + i]) % 0xE0);
        out += lineEnd;
    }
    return out;
}

// Gives an empty array when the file cannot be opened or the seek fails, and fewer than `n` bytes
// near the end of the file. The loops that poll a picture being written compare the result with
// earlier bytes, so a failed read counts as a change and ends the wait.
QByteArray fileBytes(const QString& path, qint64 at, qint64 n) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.seek(at) ? f.read(n) : QByteArray();
}

} // namespace

// QtTest finds the private slots through the meta-object and calls each one once, or once per row
// where a slot of the same name with _data fills a table. All of them share one temporary folder,
// and some reuse a file name, such as old.txt and small.txt, so a test has to write the files it
// reads and must not count on what an earlier one left.
class TestCliRun : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    QString filePath(const QString& name) const { return dir_.filePath(name); }

    // A classic BMP of `size` bytes with noise for pixels, and the text file beside it.
    QString fixturePicture(const QString& name, qint64 size, quint32 seed = 1) {
        // A failure here ends the whole run through qFatal. QVERIFY is no choice in this helper:
        // it expands to a plain return, which does not compile in a function that returns a
        // QString. The same noise comes back for the same seed, so writing the fixture again for
        // the next row also wipes out the record of the last one.
        const QString path = filePath(name);
        if (!writeWhole(path, Fixtures::noiseBmp(size, seed)))
            qFatal("cannot write a fixture");
        return path;
    }
    // Returns the path so that the call can stand inside an argument list. The file is then
    // written while the list is being built, which is before the program starts.
    QString fixtureText(const QString& name, const QByteArray& bytes) {
        const QString path = filePath(name);
        if (!writeWhole(path, bytes))
            qFatal("cannot write a fixture");
        return path;
    }

private slots:
    // QtTest calls this slot before the others, and when it fails it runs none of them, so no test
    // has to check the folder again.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Hide, then extract to a file: the same lines come back, each ended by CR LF, and the
    // picture keeps its length and its first 54 bytes.
    void roundTrip_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("hideKeys");
        QTest::addColumn<QStringList>("extractKeys");
        QTest::addColumn<QByteArray>("stdinHide");
        QTest::addColumn<QByteArray>("stdinExtract");
        QTest::addColumn<QByteArray>("expected");
        // A placeholder: the password file does not exist while the table is being filled, and
        // roundTrip() puts its real path in place of this word.
        const QString pw = "@PWFILE";
        // The text has four lines, the last two empty or blank, and only two come back: blank
        // lines at the end are dropped. The LF line ends come back as CR LF.
        QTest::newRow("password file, LF lines and trailing blanks")
            << QByteArray(kCyrillic + "\nsecond line\n\n \t\n")
            << QStringList{"--password-file", pw} << QStringList{"--password-file", pw}
            << QByteArray() << QByteArray() << QByteArray(kCyrillic + "\r\nsecond line\r\n");
        // An empty line between others is kept, unlike those at the end, and a last line without a
        // line end gets one on the way out.
        QTest::newRow("no password")
            << QByteArray("one\r\n\r\nthree") << QStringList{"--no-password"}
            << QStringList{"--no-password"} << QByteArray() << QByteArray()
            << QByteArray("one\r\n\r\nthree\r\n");
        // Hiding reads the password up to CR LF and extracting up to a lone LF, and both must give
        // the same key: the line end is no part of it, and "ignored" is not read into it. In the
        // text, a lone CR ends a line just as LF does.
        QTest::newRow("password on standard input, first line only")
            << QByteArray("x\ry") << QStringList{"--password-file", "-"}
            << QStringList{"--password-file", "-"} << QByteArray("p\xE0ss\r\nignored")
            << QByteArray("p\xE0ss\n") << QByteArray("x\r\ny\r\n");
        // The hide's input ends without a line end and the extract's has one. Both have to give
        // the password "k".
        QTest::newRow("one-character password")
            << QByteArray("abc") << QStringList{"--password-file", "-"}
            << QStringList{"--password-file", "-"} << QByteArray("k") << QByteArray("k\n")
            << QByteArray("abc\r\n");
        // The length 18 is given because the constructor would otherwise stop at the zero byte
        // inside the literal. Characters 0 to 8 are "kept", LF and "also"; the zero is the tenth,
        // and what follows it must not come back.
        QTest::newRow("text ends at the first zero byte")
            << QByteArray("kept\nalso\0dropped\n", 18) << QStringList{"--no-password"}
            << QStringList{"--no-password"} << QByteArray() << QByteArray()
            << QByteArray("kept\r\nalso\r\n");
    }
    void roundTrip() {
        QFETCH(QByteArray, text);
        QFETCH(QStringList, hideKeys);
        QFETCH(QStringList, extractKeys);
        QFETCH(QByteArray, stdinHide);
        QFETCH(QByteArray, stdinExtract);
        QFETCH(QByteArray, expected);
        // Only "Secret " and the two bytes after it are the password. The second line is there so
        // that a reader taking the whole file would be noticed by a hide and an extract that
        // disagree with the single-line rule.
        const QString pwFile = fixtureText("pw.txt", "Secret \xC0\xC1\nnot part of it\n");
        hideKeys.replaceInStrings("@PWFILE", pwFile);
        extractKeys.replaceInStrings("@PWFILE", pwFile);
        // Of the 20 000 bytes 19 906 lie past offset 94, and at one bit per byte they hold 2488
        // characters. The text of every row is far shorter, so each hide below must settle on
        // depth 1.
        const QString picture = fixturePicture("round.bmp", 20000);
        const QByteArray before = readWhole(picture);
        const QString textFile = fixtureText("round.txt", text);

        const Result hide = runCli(QStringList{"hide", picture, textFile} + hideKeys, stdinHide);
        QCOMPARE(hide.code, 0);
        QVERIFY2(hide.err.contains("Шифрование успешно завершено. Замещение бит: 1"),
                 qPrintable(hide.err));
        // The length and the 54 bytes of BMP header must stay, or viewers would read the picture
        // differently. The last check guards the other side: without it, a hide that reported
        // success and wrote nothing would pass up to this point.
        const QByteArray after = readWhole(picture);
        QCOMPARE(after.size(), before.size());
        QCOMPARE(after.left(54), before.left(54));
        QVERIFY(after != before);

        const QString output = filePath("round.out");
        // Without this the output of the row before could still be lying there, and a run that
        // wrote nothing might be taken for a good one.
        QFile::remove(output);
        const Result extract =
            runCli(QStringList{"extract", picture, "--output", output} + extractKeys, stdinExtract);
        QCOMPARE(extract.code, 0);
        QVERIFY2(extract.err.contains("Дешифрование завершено."), qPrintable(extract.err));
        QCOMPARE(readWhole(output), expected);
        QVERIFY(extract.out.isEmpty());
    }

    // UTF-8 in, UTF-8 out on standard output.
    void utf8ThroughAndThrough() {
        const QString picture = fixturePicture("utf8.bmp", 20000);
        const QByteArray text = QString("Съешь же ещё этих мягких\nфранцузских булок").toUtf8();
        const QString textFile = fixtureText("utf8.txt", text);
        QCOMPARE(runCli({"hide", picture, textFile, "--no-password", "--encoding", "utf-8"}).code,
                 0);
        // Without --encoding the text comes out as Windows-1251 bytes, one per letter, although it
        // went in as UTF-8: the first letter is 0xD1 here and two bytes in the source. The second
        // extract converts the same record back to UTF-8, and also covers the key written with "="
        // instead of a space.
        const Result raw = runCli({"extract", picture, "--no-password"});
        QCOMPARE(raw.code, 0);
        QCOMPARE(raw.out, QByteArray("\xD1\xFA\xE5\xF8\xFC \xE6\xE5 \xE5\xF9\xB8 \xFD\xF2\xE8\xF5 "
                                     "\xEC\xFF\xE3\xEA\xE8\xF5\r\n\xF4\xF0\xE0\xED\xF6\xF3\xE7\xF1"
                                     "\xEA\xE8\xF5 \xE1\xF3\xEB\xEE\xEA\r\n"));
        const Result utf8 = runCli({"extract", picture, "--no-password", "--encoding=utf-8"});
        QCOMPARE(utf8.code, 0);
        QCOMPARE(utf8.out, QString("Съешь же ещё этих мягких\r\nфранцузских булок\r\n").toUtf8());
    }

    void utf8OutsideWin1251IsRefusedWithItsLine() {
        const QString picture = fixturePicture("refuse.bmp", 20000);
        const QByteArray before = readWhole(picture);
        const QString textFile =
            fixtureText("refuse.txt", QString("один\r\nдва\nтри 中\n").toUtf8());
        const Result r =
            runCli({"hide", picture, textFile, "--no-password", "--encoding", "utf-8"});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains("Строка 3") && r.err.contains("U+4e2d"), qPrintable(r.err));
        QCOMPARE(readWhole(picture), before);
        // The same text is refused by estimate too, and no partial figures may have gone to
        // standard output before the bad character was met.
        const Result e = runCli({"estimate", textFile, "--encoding", "utf-8"});
        QCOMPARE(e.code, 3);
        QVERIFY(e.out.isEmpty());
    }

    void textFromStandardInput() {
        const QString picture = fixturePicture("stdin.bmp", 20000);
        const QString pw = fixtureText("stdin.pw", "pw");
        // The text comes from standard input here, so the password has to come from a file: both
        // from the same stream is a usage error, which usageErrors checks.
        QCOMPARE(runCli({"hide", picture, "-", "--password-file", pw}, "from\nstdin\n").code, 0);
        const Result r = runCli({"extract", picture, "--password-file", pw});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("from\r\nstdin\r\n"));
    }

    // The failures of extracting, each with its code and the program's message.
    void extractFailures_data() {
        QTest::addColumn<QString>("picture"); // "written", "fresh", "short", "missing"
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        // "wrong" has five letters like the true password "right", so this row needs the
        // characters compared, while the next one has a password of six and differs in length as
        // well.
        QTest::newRow("wrong password")
            << "written" << QByteArray("wrong\n") << 6 << "Не произошло совпадение паролей.";
        QTest::newRow("password of another length")
            << "written" << QByteArray("right1\n") << 6 << "Не произошло совпадение паролей.";
        QTest::newRow("case matters")
            << "written" << QByteArray("RIGHT\n") << 6 << "Не произошло совпадение паролей.";
        // The noise picture was never written to, so the format is refused with code 5 before the
        // password matters, although "right" is given.
        QTest::newRow("not a record")
            << "fresh" << QByteArray("right\n") << 5 << "Неверный формат открываемого файла.";
        // The picture is 60 bytes long, which is past the 54-byte BMP header but short of offset
        // 94, where the record's fields begin.
        QTest::newRow("shorter than a header")
            << "short" << QByteArray("right\n") << 5 << "Неверный формат открываемого файла.";
        QTest::newRow("missing picture")
            << "missing" << QByteArray("right\n") << 3 << "Ошибка открытия картинки.";
    }
    void extractFailures() {
        QFETCH(QString, picture);
        QFETCH(QByteArray, password);
        QFETCH(int, code);
        QFETCH(QString, message);
        // This picture gets its record anew for every row, and "right" is sent without a line end
        // while the rows add one.
        const QString written = fixturePicture("written.bmp", 5000, 7);
        QCOMPARE(runCli({"hide", written, fixtureText("w.txt", "hidden"), "--password-file", "-"},
                        "right")
                     .code,
                 0);
        const QString paths[] = {written, fixturePicture("fresh.bmp", 5000, 8),
                                 fixturePicture("short.bmp", 60), filePath("does-not-exist.bmp")};
        const QString chosen = picture == "written" ? paths[0]
                               : picture == "fresh" ? paths[1]
                               : picture == "short" ? paths[2]
                                                    : paths[3];
        const QString output = filePath("fail.out");
        // Content that must survive: the check after the run fails if the program empties or
        // replaces the output file before it knows that the picture holds a record and the
        // password fits.
        writeWhole(output, "earlier content");
        const Result r =
            runCli({"extract", chosen, "--password-file", "-", "--output", output}, password);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readWhole(output), QByteArray("earlier content"));
        QVERIFY(r.out.isEmpty());
    }

    // A picture cut off inside the text: the lines read so far are still written.
    void lengthMismatchKeepsTheLinesRead() {
        const QString picture = fixturePicture("cut.bmp", 20000);
        QCOMPARE(runCli({"hide", picture, fixtureText("cut.txt", "first\nsecond\nthird"),
                         "--no-password"})
                     .code,
                 0);
        // Depth 1, one-byte key: the fields end at 94 + 6 * 8, "first" and its 13 at 190.
        QVERIFY(QFile::resize(picture, 200));
        // Past 190 come only ten bytes, enough for one character of "second" and no CR to end it.
        // The first line is complete and is written; the begun one is left out. Code 7 tells this
        // from a full success, in the file as on standard output.
        const QString output = filePath("cut.out");
        const Result r = runCli({"extract", picture, "--no-password", "--output", output});
        QCOMPARE(r.code, 7);
        QVERIFY2(r.err.contains("Произошло несовпадение длин исходного и полученного текста."),
                 qPrintable(r.err));
        QCOMPARE(readWhole(output), QByteArray("first\r\n"));
        const Result toStdout = runCli({"extract", picture, "--no-password"});
        QCOMPARE(toStdout.code, 7);
        QCOMPARE(toStdout.out, QByteArray("first\r\n"));
    }

    // The depth questions: without a terminal a visible change needs --yes.
    void depthNeedsConfirmation_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("depth");
        QTest::addColumn<QString>("warning");
        // A 1000-character line with the one-byte default key: 8 * 1008 bits of fields.
        QTest::newRow("depth 3 asks nothing") << qint64(94 + 2700) << 3 << QString();
        // The program takes the smallest depth that holds the record. A 1000-character line counts
        // as 1002 with its two control characters, and six more for the fields make 1008, or 8064
        // bits. Here 2200 bytes give 6600 bits at depth 3, too few, and 8800 at depth 4. From this
        // depth on the program asks.
        QTest::newRow("depth 4") << qint64(94 + 2200) << 4
                                 << "Шифрование может повлиять на качество картинки.";
        // 1400 bytes give 7000 bits at depth 5, short of 8064, and 8400 at depth 6. It is the last
        // depth with the milder warning.
        QTest::newRow("depth 6") << qint64(94 + 1400) << 6
                                 << "Шифрование может повлиять на качество картинки.";
        // 1200 bytes give 7200 bits at depth 6 and 8400 at depth 7, where the stronger warning
        // begins.
        QTest::newRow("depth 7") << qint64(94 + 1200) << 7
                                 << "В результате шифрования картинка может быть полностью "
                                    "испорченной.";
        // 1009 bytes give 7063 bits at depth 7 and 8072 at depth 8, the greatest depth there is.
        // The row for 1007 bytes in tooSmallLeavesThePicture_data lies just below it.
        QTest::newRow("depth 8") << qint64(94 + 1009) << 8
                                 << "В результате шифрования картинка может быть полностью "
                                    "испорченной.";
    }
    void depthNeedsConfirmation() {
        QFETCH(qint64, size);
        QFETCH(int, depth);
        QFETCH(QString, warning);
        const QByteArray line(1000, 'z');
        const QString text = fixtureText("deep.txt", line);
        const QString picture = fixturePicture("deep.bmp", size);
        const QByteArray before = readWhole(picture);
        const QString done = QString("Замещение бит: %1").arg(depth);
        // An empty warning marks the row where the hide must go through without --yes; it ends
        // here because there is no refusal to look at.
        if (warning.isEmpty()) {
            const Result r = runCli({"hide", picture, text, "--no-password"});
            QCOMPARE(r.code, 0);
            QVERIFY2(r.err.contains(done), qPrintable(r.err));
            return;
        }
        // First without --yes: the question is printed, nobody can answer it, and code 8 has to
        // leave every byte as it was. Only then does the same hide run with --yes, on the
        // untouched picture, so its depth is figured from the same start.
        const Result refused = runCli({"hide", picture, text, "--no-password"});
        QCOMPARE(refused.code, 8);
        QVERIFY2(refused.err.contains(warning + "\nВсе равно продолжать?"),
                 qPrintable(refused.err));
        QCOMPARE(readWhole(picture), before);

        const Result yes = runCli({"hide", picture, text, "--no-password", "--yes"});
        QCOMPARE(yes.code, 0);
        QVERIFY2(yes.err.contains(done), qPrintable(yes.err));
        // Reads the line back, since a success message alone would not show that the bits at this
        // depth were stored and found in the same places. Then info must report the same depth
        // from the record itself.
        const Result back = runCli({"extract", picture, "--no-password"});
        QCOMPARE(back.code, 0);
        QCOMPARE(back.out, line + "\r\n");
        const Result info = runCli({"info", picture});
        QVERIFY2(info.out.contains(QString("есть, замещение бит %1").arg(depth).toUtf8()),
                 info.out.constData());
    }

    void tooSmallLeavesThePicture_data() {
        QTest::addColumn<qint64>("size");
        QTest::newRow("header size") << qint64(94);
        // 1007 bytes hold 8056 bits even at depth 8, and the record takes 8064. The run passes
        // --yes, so the refusal with code 4 cannot be a question left without an answer.
        QTest::newRow("depth 9 needed") << qint64(94 + 1008 - 1);
    }
    void tooSmallLeavesThePicture() {
        QFETCH(qint64, size);
        const QString picture = fixturePicture("small.bmp", size);
        const QByteArray before = readWhole(picture);
        const Result r = runCli({"hide", picture, fixtureText("small.txt", QByteArray(1000, 'z')),
                                 "--no-password", "--yes"});
        QCOMPARE(r.code, 4);
        QVERIFY2(r.err.contains("Картинка слишком маленькая."), qPrintable(r.err));
        QCOMPARE(readWhole(picture), before);
    }

    void emptyTextIsRefused_data() {
        QTest::addColumn<QByteArray>("text");
        // Three ways to end up with no text: no bytes at all, lines of blanks that are dropped
        // from the end until none is left, and a zero byte that ends the text before its first
        // character. The last needs its length given, as the literal would count as empty without
        // it.
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("blank lines only") << QByteArray("  \r\n\t\n\n");
        QTest::newRow("zero byte first") << QByteArray("\0text", 5);
    }
    void emptyTextIsRefused() {
        QFETCH(QByteArray, text);
        const QString picture = fixturePicture("empty.bmp", 5000);
        const QByteArray before = readWhole(picture);
        const QString textFile = fixtureText("empty.txt", text);
        const Result r = runCli({"hide", picture, textFile, "--no-password"});
        QCOMPARE(r.code, 9);
        QVERIFY2(r.err.contains("А что, собственно, ты собираешься записывать?"),
                 qPrintable(r.err));
        QCOMPARE(readWhole(picture), before);
        // Estimate has to judge the same text in the same way, though it has no picture to
        // protect.
        QCOMPARE(runCli({"estimate", textFile}).code, 9);
    }

    void fileFailures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing picture") << QStringList{"hide", "@NOPIC", "@TEXT", "--no-password"}
                                         << "Ошибка открытия картинки.";
        QTest::newRow("a directory as picture")
            << QStringList{"hide", "@DIR", "@TEXT", "--no-password"} << "Ошибка открытия картинки.";
        QTest::newRow("missing text") << QStringList{"hide", "@PIC", "@NOTEXT", "--no-password"}
                                      << "Не удается открыть текст";
        QTest::newRow("missing password file")
            << QStringList{"hide", "@PIC", "@TEXT", "--password-file", "@NOPW"} << "файл пароля";
        QTest::newRow("info on a missing picture")
            << QStringList{"info", "@NOPIC"} << "Ошибка открытия картинки.";
        // The picture holds a proper record by the time this runs, so the failure can only come
        // from the output path.
        QTest::newRow("output into a missing directory")
            << QStringList{"extract", "@PIC", "--no-password", "--output", "@NODIR/out.txt"}
            << "Не удается создать файл";
    }
    void fileFailures() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString picture = fixturePicture("files.bmp", 5000);
        const QString text = fixtureText("files.txt", "abc");
        // A record is written first so that the extract row gets past the format check; otherwise
        // it would end with code 5 before the output file mattered.
        QCOMPARE(runCli({"hide", picture, text, "--no-password"}).code, 0);
        const QByteArray before = readWhole(picture);
        // Every placeholder starts with @, and none is a part of another: "@NOPIC" does not
        // contain "@PIC". The replacements can therefore be made in any order, and they work
        // inside longer words such as "@NODIR/out.txt" too.
        args.replaceInStrings("@NOPIC", filePath("nopic.bmp"));
        args.replaceInStrings("@NOTEXT", filePath("notext.txt"));
        args.replaceInStrings("@NOPW", filePath("nopw"));
        args.replaceInStrings("@NODIR", filePath("nodir"));
        args.replaceInStrings("@PIC", picture);
        args.replaceInStrings("@TEXT", text);
        args.replaceInStrings("@DIR", dir_.path());
        const Result r = runCli(args);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readWhole(picture), before);
    }

    // A picture that ImageMagick made black and `cp --sparse=always` made sparse, on a full
    // small disk: a hide that needs blocks it has not got is refused before the old record is
    // touched (exit 3, the disk's reason), and the old text reads as before.
    void sparsePictureOnAFullDisk() {
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        SmallDisk disk("256k");
        if (!disk.mounted())
            QSKIP("cannot mount a small file system here");
        const QString made = filePath("black.bmp");
        QString error;
        QVERIFY2(convert({"-size", "400x300", "xc:black", "BMP3:" + made}, &error),
                 qPrintable(error));
        const QString picture = disk.path("sparse.bmp");
        QCOMPARE(runProgram(toolPath("cp"), utf8Arguments({"--sparse=always", made, picture})).code,
                 0);
        // st_blocks counts units of 512 bytes whatever the block size of the file system. Less
        // than half of the length being backed by blocks shows that cp really left holes; on a
        // file without them the full disk would not stop an overwrite, and the test would prove
        // nothing.
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(picture).constData(), &st), 0);
        QVERIFY(st.st_blocks * 512 < st.st_size / 2);
        // The old record goes in while the disk still has room, because it needs blocks of its
        // own. The disk is filled only afterwards, and the copy for comparison is taken after
        // that.
        QCOMPARE(
            runCli({"hide", picture, fixtureText("old.txt", "the old text\n"), "--no-password"})
                .code,
            0);
        QVERIFY(disk.fill());
        const QByteArray before = readWhole(picture);
        // A text of 50 000 characters reaches much further into the picture than the short old
        // one, into holes that need new blocks.
        const QString longer = fixtureText("longer.txt", QByteArray(50000, 'x') + "\n");
        const Result r = runCli({"hide", picture, longer, "--no-password"});
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains("На диске не хватает места для записи в картинку: картинка не "
                                "изменена.") &&
                     r.err.contains(QString::fromLocal8Bit(strerror(ENOSPC))),
                 qPrintable(r.err));
        // This word belongs to a message about a loss, which must not appear when the picture is
        // reported as unchanged.
        QVERIFY2(!r.err.contains("потерян"), qPrintable(r.err));
        QCOMPARE(readWhole(picture), before);
        QCOMPARE(runCli({"extract", picture, "--no-password"}).out, QByteArray("the old text\r\n"));
    }

    // A full disk behind standard output is an output failure, not a success.
    void fullStandardOutput() {
        if (!QFile::exists("/dev/full"))
            QSKIP("no /dev/full here");
        const QString picture = fixturePicture("full.bmp", 5000);
        QCOMPARE(runCli({"hide", picture, fixtureText("full.txt", "abc"), "--no-password"}).code,
                 0);
        // Writes to /dev/full fail with ENOSPC. Output may sit in a buffer and fail only when it
        // is flushed at the end, so the program has to check that last step as well to arrive at
        // code 3 for so short a text.
        const Result r = runCli({"extract", picture, "--no-password"}, {}, "/dev/full");
        QCOMPARE(r.code, 3);
        const Result info = runCli({"info", picture}, {}, "/dev/full");
        QCOMPARE(info.code, 3);
        QVERIFY2(info.err.contains(QString::fromLocal8Bit(strerror(ENOSPC))), qPrintable(info.err));
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << QByteArray() << "нужна команда";
        QTest::newRow("unknown command")
            << QStringList{"encrypt", "@PIC"} << QByteArray() << "неизвестная команда";
        QTest::newRow("password on the command line")
            << QStringList{"extract", "@PIC", "--password", "x"} << QByteArray()
            << "--password-file";
        QTest::newRow("password file and no password")
            << QStringList{"extract", "@PIC", "--no-password", "--password-file", "-"}
            << QByteArray("x") << "вместе";
        // A password waits on standard input here, yet it must not be taken: without a terminal it
        // is read from there only when --password-file - asks for it.
        QTest::newRow("no terminal to ask the password")
            << QStringList{"extract", "@PIC"} << QByteArray("typed\n") << "терминала";
        QTest::newRow("no terminal to ask, hiding")
            << QStringList{"hide", "@PIC", "@TEXT"} << QByteArray("typed\n") << "терминала";
        // One stream cannot give both, since there would be no rule for where the password ends
        // and the text begins. The input here would split neatly into a line and a rest, and is
        // refused all the same.
        QTest::newRow("text and password both from standard input")
            << QStringList{"hide", "@PIC", "-", "--password-file", "-"} << QByteArray("x\nabc")
            << "стандартного ввода";
        QTest::newRow("key of another command")
            << QStringList{"info", "@PIC", "--yes"} << QByteArray() << "не принимает";
        QTest::newRow("unknown encoding")
            << QStringList{"estimate", "@TEXT", "--encoding", "koi8-r"} << QByteArray()
            << "кодировка";
        QTest::newRow("missing argument")
            << QStringList{"hide", "@PIC", "--no-password"} << QByteArray() << "два аргумента";
        // One character over the limit of 255, which passwordOf255CharactersWorks takes from the
        // other side. It is refused and not cut, as a shortened key would be accepted silently.
        QTest::newRow("password of 256 characters")
            << QStringList{"hide", "@PIC", "@TEXT", "--password-file", "-"} << QByteArray(256, 'p')
            << "255";
        QTest::newRow("password of 256 characters, extracting")
            << QStringList{"extract", "@PIC", "--password-file", "-"} << QByteArray(300, 'p')
            << "255";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(QString, message);
        const QString picture = fixturePicture("usage.bmp", 5000);
        // Every row must end with code 2 and the same picture. Those with a hide have a good text
        // and a picture large enough for it, so it is the command line alone that stops them.
        const QByteArray before = readWhole(picture);
        args.replaceInStrings("@PIC", picture);
        args.replaceInStrings("@TEXT", fixtureText("usage.txt", "abc"));
        const Result r = runCli(args, input);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readWhole(picture), before);
    }

    // The password is typed with echo off and never shown; the terminal gets its echo back.
    void terminalPassword() {
        const QString picture = fixturePicture("tty.bmp", 5000);
        QCOMPARE(runCli({"hide", picture, fixtureText("tty.txt", "on a terminal"),
                         "--password-file", "-"},
                        "typed")
                     .code,
                 0);
        const auto run = onTerminal({"extract", picture, "--output", filePath("tty.out")});
        QVERIFY(run->started());
        // Typing has to wait for the prompt. The terminal itself echoes what arrives while echo is
        // on, so a password typed too early would show on the screen and break the check below,
        // though the program did nothing wrong.
        QVERIFY2(run->waitFor("Введите пароль:"), run->screen().constData());
        QVERIFY(run->waitForQuiet());
        run->type("typed\r");
        const int status = run->finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        // The screen holds everything the terminal showed from the start, so one look after the
        // end covers the whole run.
        QVERIFY(!run->screen().contains("typed"));
        QCOMPARE(readWhole(filePath("tty.out")), QByteArray("on a terminal\r\n"));
    }

    // Ended at the password prompt, echo off: the echo comes back, the output is not touched,
    // and the program ends of the signal.
    void terminalBackAfterASignal_data() {
        QTest::addColumn<int>("sig");
        QTest::newRow("Ctrl+C") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void terminalBackAfterASignal() {
        QFETCH(int, sig);
        const QString picture = fixturePicture("ctrlc.bmp", 5000);
        const QString output = fixtureText("ctrlc.out", "old output");
        const auto run = onTerminal({"extract", picture, "--output", output});
        QVERIFY(run->started());
        QVERIFY2(run->waitFor("Введите пароль:"), run->screen().constData());
        QVERIFY(run->waitForQuiet());
        // Ctrl+C goes in as the character 0x03 after half a password, and the terminal turns it
        // into SIGINT for the program. The other two signals have no key here and are sent
        // straight to the process.
        if (sig == SIGINT)
            run->type("half\x03");
        else
            QVERIFY(run->signal(sig));
        const int status = run->finish();
        // The program must end of the signal itself, not exit with a code of its own, so that a
        // shell or a script that started it can see the interruption. To get there it has to
        // restore the echo first and then let the signal take its default effect.
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);
        QVERIFY(run->echo());
        QCOMPARE(readWhole(output), QByteArray("old output"));
    }

    // On a terminal the depth question is asked, and only a yes writes.
    void terminalDepthQuestion_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("no") << QByteArray("нет\r") << 8;
        // An empty answer counts as a no, so pressing Enter by mistake writes nothing.
        QTest::newRow("just Enter") << QByteArray("\r") << 8;
        QTest::newRow("yes") << QByteArray("да\r") << 0;
    }
    void terminalDepthQuestion() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        // 2200 bytes past offset 94 with a line of 1000 characters is the depth 4 case of
        // depthNeedsConfirmation_data, the first depth that asks.
        const QString picture = fixturePicture("ttydeep.bmp", 94 + 2200);
        const QByteArray before = readWhole(picture);
        const auto run = onTerminal(
            {"hide", picture, fixtureText("ttydeep.txt", QByteArray(1000, 'z')), "--no-password"});
        QVERIFY(run->started());
        QVERIFY2(run->waitFor("Все равно продолжать?"), run->screen().constData());
        QVERIFY(run->screen().contains("Шифрование может повлиять на качество картинки."));
        run->type(answer);
        const int status = run->finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), code);
        // One comparison for both outcomes: the picture must be unchanged when the code is not 0,
        // and changed when it is.
        QCOMPARE(readWhole(picture) == before, code != 0);
    }

    // `info` names the kind of the picture and what a hide does there.
    void infoNamesTheKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("line");
        // Names the row after the kind and puts the label before the expected text, so each row
        // states only what follows the tab. The whole line is compared later, and a missing or
        // extra clause fails.
        const auto row = [](const char* kind, const char* line) {
            QTest::newRow(kind) << QString::fromUtf8(kind)
                                << QStringLiteral("Вид картинки:\t") + QString::fromUtf8(line);
        };
        row("classic 24", "обычный BMP, 24 бита на точку; шифрование незаметно: меняет только "
                          "младшие биты точек");
        row("V5 24", "BMP с заголовком V5, 24 бита на точку; шифрование незаметно: меняет только "
                     "младшие биты точек и неиспользуемые поля заголовка");
        row("OS/2 24", "BMP с заголовком OS/2 1.x, 24 бита на точку; шифрование незаметно: "
                       "меняет только младшие биты точек");
        row("V5 32 alpha", "BMP с масками цветов, 32 бита на точку, заголовок V5; шифрование "
                           "испортит маски цветов, а с ними цвета всех точек; без вреда меняет "
                           "неиспользуемые поля заголовка");
        row("RLE8", "сжатый BMP (RLE8), 8 бит на точку, заголовок 40 байт; шифрование испортит "
                    "сжатые данные (текст, в котором всего до 44 символов, при пароле до 74 "
                    "символов до них не дойдет); без вреда меняет младшие биты цветов палитры");
        row("V5 palette 4", "BMP с палитрой, 4 бита на точку, заголовок V5; шифрование испортит "
                            "номера цветов точек; без вреда меняет неиспользуемые поля заголовка "
                            "и младшие биты цветов палитры");
        row("PNG", "PNG, 200 x 150 точек; запись идет в младшие биты точек, картинка остается PNG "
                   "и записывается заново целиком");
        // The size is that of a new BMP with 24 bits per pixel: 200 x 150 x 3 = 90 000 bytes of
        // pixels and 54 of headers. Rows of 600 bytes divide by four and need no padding.
        row("JPEG", "JPEG, 200 x 150 точек; на месте запись невозможна; --to НОВАЯ.bmp запишет "
                    "ее в новую картинку BMP (90 054 байт), емкость ниже - ее");
    }
    void infoNamesTheKind() {
        QFETCH(QString, kind);
        QFETCH(QString, line);
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        // The PNG and JPEG rows are put under this .bmp name too, so the program has to tell the
        // kind from the content and not from the extension.
        const QString picture = filePath("kind.bmp");
        QString error;
        QVERIFY2(makePicture(kind, picture, &error), qPrintable(error));
        const Result r = runCli({"info", picture});
        QCOMPARE(r.code, 0);
        // Split into lines so that contains() looks for one equal line, not for a part of a longer
        // one.
        const QStringList lines = QString::fromUtf8(r.out).split('\n');
        QVERIFY2(lines.contains(line), r.out.constData());
    }

    // Pictures that look like the classic kinds but are not invisible: `info` says what a hide
    // spoils there, and a hide without a terminal asks, is refused and writes nothing. A real
    // alpha (every fourth byte 255) only moves by its low bits.
    void plainPixelsThatShow_data() {
        QTest::addColumn<int>("bits");
        QTest::addColumn<int>("fourth"); // 32 bits: every pixel's fourth byte
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("warning"); // empty: the hide asks nothing
        QTest::newRow("16 bits 5-5-5")
            << 16 << 0
            << "обычный BMP, 16 бит на точку; шифрование испортит зеленый цвет точек (средний его "
               "бит)"
            << Texts::greenBitsWarning();
        // Both 32-bit rows have the same size and header and differ only in the fourth bytes of
        // the pixels, so the program has to look at the pixels to tell them apart.
        QTest::newRow("32 bits, every fourth byte 0")
            << 32 << 0
            << "обычный BMP, 32 бита на точку; шифрование испортит прозрачность точек (четвертые "
               "байты, сейчас нулевые); без вреда меняет младшие биты точек"
            << Texts::alphaWarning();
        QTest::newRow("32 bits, every fourth byte 255")
            << 32 << 255
            << "обычный BMP, 32 бита на точку; шифрование незаметно: меняет только младшие биты "
               "точек"
            << QString();
    }
    void plainPixelsThatShow() {
        QFETCH(int, bits);
        QFETCH(int, fourth);
        QFETCH(QString, line);
        QFETCH(QString, warning);
        Fixtures::Bmp b;
        b.bits = bits;
        b.width = 100;
        b.height = 50;
        QByteArray bytes = b.bytes();
        // Pixels start at offset 54 and take four bytes each, so the fourth ones lie at 57, 61, 65
        // and so on. In the 16-bit row nothing is set, as there is no fourth byte.
        if (bits == 32)
            for (qsizetype at = 54 + 3; at < bytes.size(); at += 4)
                bytes[at] = char(fourth);
        const QString picture = filePath("plain.bmp");
        QVERIFY(writeWhole(picture, bytes));
        const Result info = runCli({"info", picture});
        QCOMPARE(info.code, 0);
        QVERIFY2(QString::fromUtf8(info.out).split('\n').contains(
                     QStringLiteral("Вид картинки:\t") + line),
                 info.out.constData());
        const Result hide =
            runCli({"hide", picture, fixtureText("plain.txt", "a short note\n"), "--no-password"});
        if (warning.isEmpty()) {
            QCOMPARE(hide.code, 0);
            return;
        }
        // The warning must open the error output, with the question right after it. The comparison
        // with `bytes` needs no second read beforehand, since they are what the test wrote.
        QCOMPARE(hide.code, 8);
        QVERIFY2(hide.err.startsWith(warning + QStringLiteral("\nВсе равно продолжать?\n")),
                 qPrintable(hide.err));
        QCOMPARE(readWhole(picture), bytes);
    }

    // Into a picture whose format a hide would spoil: without a terminal only --yes goes on,
    // and the refusal says why. The question comes before the depth's.
    void formatQuestionWithoutTerminal() {
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        const QString picture = filePath("palette.bmp");
        QString error;
        QVERIFY2(makePicture("palette 8", picture, &error), qPrintable(error));
        const QByteArray before = readWhole(picture);
        // Twelve lines make 12 000 characters, 12 line ends and one closing character; six for the
        // fields bring it to 12 019, or 96 152 bits. That takes 24 038 bytes at depth 4 and 32 051
        // at depth 3, and the length is chosen so that this picture falls between the two and the
        // depth question comes up as well.
        const QByteArray text = QByteArray(1000, 'z').append('\n').repeated(12); // depth 4
        const QString textFile = fixtureText("palette.txt", text);
        const QString warning = "Точки этой картинки - номера цветов палитры (8 бит на точку), и "
                                "шифрование изменит эти номера: точки станут совсем других "
                                "цветов.";

        const Result refused = runCli({"hide", picture, textFile, "--no-password"});
        // Only the format question may appear in this output. It is compared as a whole, so a
        // depth warning printed before the refusal would fail the test.
        QCOMPARE(refused.code, 8);
        QCOMPARE(refused.err, warning + "\nВсе равно продолжать?\n"
                                        "Нет терминала для ответа: запись в картинку такого вида "
                                        "(BMP с палитрой, 8 бит на точку, заголовок 40 байт) "
                                        "подтверждается ключом --yes.\n"
                                        "Запись в новую картинку BMP (--to НОВАЯ.bmp) ничего не "
                                        "испортит: картинка останется как есть.\n"
                                        "Картинка не изменена.\n");
        QCOMPARE(readWhole(picture), before);

        // One --yes answers both questions, and each is still printed with a note that the key
        // answered it, the format first.
        const Result yes = runCli({"hide", picture, textFile, "--no-password", "--yes"});
        QCOMPARE(yes.code, 0);
        QCOMPARE(yes.err, warning + " Вид картинки: BMP с палитрой, 8 бит на точку, заголовок 40 "
                                    "байт (--yes).\n"
                                    "Шифрование может повлиять на качество картинки. Замещение "
                                    "бит: 4 (--yes).\n"
                                    "Шифрование успешно завершено. Замещение бит: 4\n");
        QCOMPARE(runCli({"extract", picture, "--no-password"}).out,
                 QByteArray(text).replace("\n", "\r\n"));
    }

    // On a terminal the format question is asked, and only a yes writes.
    void terminalFormatQuestion_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("code");
        QTest::newRow("no") << QByteArray("нет\r") << 8;
        QTest::newRow("yes") << QByteArray("да\r") << 0;
    }
    void terminalFormatQuestion() {
        QFETCH(QByteArray, answer);
        QFETCH(int, code);
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        const QString picture = filePath("ttyformat.bmp");
        QString error;
        // Colour masks make a hide spoil the colours, which is what brings up the format question.
        // The text is only six letters long, so the depth gives no second question that would wait
        // for an answer nobody types.
        QVERIFY2(makePicture("V5 32 alpha", picture, &error), qPrintable(error));
        const QByteArray before = readWhole(picture);
        const auto run =
            onTerminal({"hide", picture, fixtureText("ttyformat.txt", "hidden"), "--no-password"});
        QVERIFY(run->started());
        QVERIFY2(run->waitFor("Все равно продолжать? (да/нет)"), run->screen().constData());
        QVERIFY(run->screen().contains("Цвета точек этой картинки читаются по маскам"));
        run->type(answer);
        const int status = run->finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), code);
        // Equal bytes are expected for a no, and different ones for a yes.
        QCOMPARE(readWhole(picture) == before, code != 0);
    }

    void passwordOf255CharactersWorks() {
        const QString picture = fixturePicture("long.bmp", 20000);
        // The greatest length allowed, made of a byte above 0x7F: both the length and the
        // characters would go wrong if they passed through a signed char on the way. The hide gets
        // it without a line end and the extract with one.
        const QByteArray pw(255, '\xE9');
        QCOMPARE(
            runCli({"hide", picture, fixtureText("long.txt", "abc"), "--password-file", "-"}, pw)
                .code,
            0);
        const Result r = runCli({"extract", picture, "--password-file", "-"}, pw + "\n");
        QCOMPARE(r.code, 0);
        QCOMPARE(r.out, QByteArray("abc\r\n"));
    }

    // Printable 95 + control 5 = 100 characters in four lines.
    void estimateOfHundredCharacters() {
        QByteArray text;
        // Three lines of 24 letters and one of 23 make 95. The control characters are one for each
        // line and one at the end, 4 + 1 = 5, though the file itself has CR LF after every line.
        // The empty and the blank line added below are dropped and change neither figure.
        for (int i = 0; i < 4; ++i)
            text += QByteArray(i == 3 ? 23 : 24, 'a' + i) + "\r\n";
        const Result r = runCli({"estimate", fixtureText("hundred.txt", text + "\r\n  \r\n")});
        QCOMPARE(r.code, 0);
        const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 13);
        QCOMPARE(lines[0], QString("Печатные символы:\t95"));
        QCOMPARE(lines[1], QString("Управляющие символы:\t5"));
        QCOMPARE(lines[2], QString("Всего символов:\t100"));
        QCOMPARE(lines[3], QString("Всего текстовых строк:\t4"));
        // Each size is (100 + 80) * 8 / depth + 94, the quotient rounded down: depth 1 gives 1440
        // + 94 = 1534, and depth 7 gives 205 + 94 = 299. The sign ">" means that the picture must
        // be larger than this.
        const QStringList sizes = {">1 534", ">814", ">574", ">454",
                                   ">382",   ">334", ">299", ">274"};
        for (int d = 1; d <= 8; ++d)
            QVERIFY2(lines[4 + d].endsWith(QString("(%1)\t").arg(d) + sizes[d - 1]),
                     qPrintable(lines[4 + d]));
    }

    void infoOnFreshAndWrittenPictures() {
        // 100 094 bytes leave exactly 100 000 past offset 94, which keeps the capacities easy to
        // check: depth 1 gives 99 999 div 8 = 12 499, less 79 is 12 420.
        const QString picture = fixturePicture("info.bmp", 100094);
        const Result fresh = runCli({"info", picture});
        QCOMPARE(fresh.code, 0);
        const QString f = QString::fromUtf8(fresh.out);
        QVERIFY2(f.contains("Размер файла, байт:\t100 094"), qPrintable(f));
        QVERIFY2(f.contains("Скрытая запись:\tнет"), qPrintable(f));
        // (depth * 100000 - 1) div 8 - 79
        QVERIFY2(f.contains("(1)\t12 420\n"), qPrintable(f));
        QVERIFY2(f.contains("(3)\t37 420\n"), qPrintable(f));
        QVERIFY2(f.contains("(8)\t99 920\n"), qPrintable(f));

        QCOMPARE(runCli({"hide", picture, fixtureText("info.txt", "abc"), "--no-password"}).code,
                 0);
        const Result written = runCli({"info", picture});
        QCOMPARE(written.code, 0);
        const QString w = QString::fromUtf8(written.out);
        QVERIFY2(w.contains("Скрытая запись:\tесть, замещение бит 1"), qPrintable(w));
        // The capacity must stay the same after the hide: it depends on the size of the picture
        // and not on the record already there, which the next hide replaces.
        QVERIFY2(w.contains("(1)\t12 420\n"), qPrintable(w));
    }

    void helpTellsCommandsAndExitCodes() {
        const Result r = runCli({"--help"});
        QCOMPARE(r.code, 0);
        const QString help = QString::fromUtf8(r.out);
        for (const char* word : {"hide", "extract", "estimate", "info", "--password-file",
                                 "--no-password", "--yes", "--output", "--encoding"})
            QVERIFY2(help.contains(word), word);
        // The line start with two blanks and the blank after the number tie the match to an entry
        // of the list, so a code is not found inside another number. There is no 1 among the codes
        // looked for.
        for (int code : {0, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})
            QVERIFY2(help.contains(QString("\n  %1 ").arg(code)),
                     qPrintable(QString::number(code)));
        QVERIFY(help.contains("\n  128+N "));
        // What a hide does to the picture and what an interruption leaves, what the password
        // check cannot see, and what an output in a locked folder or a signal leaves.
        for (const char* words :
             {"меняется на месте", "прервана", "не содержащая записи", "passwoXd", "secreX",
              "контрольной суммы", "не переписывается на месте", "удаляет свой"})
            QVERIFY2(help.contains(QString::fromUtf8(words)), words);
    }

    // What the toolkit's parser finds wrong is said in the program's words (it speaks
    // English), as a usage error, with nothing read or written.
    void parserErrorsInTheProgramsWords_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("value missing at the end")
            << QStringList{"extract", "@PIC", "--no-password", "--output"}
            << "после --output нужно значение";
        QTest::newRow("a key that takes no value given one")
            << QStringList{"hide", "@PIC", "@TEXT", "--yes=1", "--no-password"}
            << "ключ --yes пишется без значения";
        QTest::newRow("unknown key")
            << QStringList{"hide", "@PIC", "@TEXT", "--bogus"} << "неизвестный ключ \"--bogus\"";
        QTest::newRow("a word of letters after one dash")
            << QStringList{"hide", "@PIC", "@TEXT", "-yes"} << "неизвестный ключ \"-yes\"";
        QTest::newRow("password with its value after =")
            << QStringList{"extract", "@PIC", "--password=x"}
            << "пароль в командной строке не принимается";
        QTest::newRow("another command's key with a value")
            << QStringList{"info", "@PIC", "--output=x"}
            << "команда info не принимает ключ --output";
        QTest::newRow("output twice")
            << QStringList{"extract", "@PIC", "--no-password", "--output", "a", "--output", "b"}
            << "ключ --output указан дважды";
        QTest::newRow("empty value after =")
            << QStringList{"extract", "@PIC", "--no-password", "--output="}
            << "пустое значение ключа --output";
        QTest::newRow("a key before the command")
            << QStringList{"--yes", "hide", "@PIC", "@TEXT"} << "неизвестная команда \"--yes\"";
    }
    void parserErrorsInTheProgramsWords() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const QString picture = fixturePicture("parser.bmp", 5000);
        const QByteArray before = readWhole(picture);
        args.replaceInStrings("@PIC", picture);
        args.replaceInStrings("@TEXT", fixtureText("parser.txt", "abc"));
        const Result r = runCli(args);
        // All of these are code 2, and the message must come first on standard error. The English
        // words looked for below are ones the toolkit's parser uses in its own messages; one of
        // them in the output means such a message was passed on as it is.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.startsWith("zorvel-cli: " + message), qPrintable(r.err));
        QVERIFY2(r.err.contains("Подробнее: zorvel-cli --help"), qPrintable(r.err));
        for (const char* english : {"option", "value", "Unknown", "Missing", "Unexpected"})
            QVERIFY2(!r.err.contains(english), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(readWhole(picture), before);
    }

    // A command's --help: its parser's usage, keys and arguments, then the notes and exit
    // codes; it wins over any error in the rest of the line.
    void commandHelp_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("keys");   // its keys
        QTest::addColumn<QStringList>("others"); // keys it does not take
        const QStringList password{"--password-file <ФАЙЛ>", "--no-password"};
        QTest::newRow("hide --help")
            << QStringList{"hide", "--help"} << "hide"
            << password + QStringList{"--yes", "--encoding"} << QStringList{"--output"};
        QTest::newRow("help extract")
            << QStringList{"help", "extract"} << "extract"
            << password + QStringList{"--output <ФАЙЛ>", "--encoding"} << QStringList{"--yes"};
        QTest::newRow("estimate -h")
            << QStringList{"estimate", "-h"} << "estimate" << QStringList{"--encoding"}
            << QStringList{"--password-file", "--yes", "--output"};
        // The file x.bmp does not exist and --bogus is no key, yet help is printed with code 0 and
        // nothing on standard error, so neither may be looked at before --help is found.
        QTest::newRow("help after an error")
            << QStringList{"info", "x.bmp", "--bogus", "--help"} << "info" << QStringList{}
            << QStringList{"--password-file", "--yes", "--output", "--encoding"};
    }
    void commandHelp() {
        QFETCH(QStringList, args);
        QFETCH(QString, command);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, others);
        const Result r = runCli(args);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.isEmpty(), qPrintable(r.err));
        const QString help = QString::fromUtf8(r.out);
        QVERIFY2(help.startsWith("Использование: zorvel-cli " + command + " [ключи] "),
                 qPrintable(help));
        // Keys are looked for only between these two headings. The notes further down may well
        // mention a key of another command, and searching the whole help would then fail on the
        // list of keys that must be missing.
        const qsizetype from = help.indexOf("\nКлючи:\n");
        const qsizetype to = help.indexOf("\nАргументы:\n");
        QVERIFY2(from > 0 && to > from, qPrintable(help));
        const QString listed = help.mid(from, to - from);
        QVERIFY2(listed.contains("-h, --help"), qPrintable(listed));
        // The two blanks before the name require an entry of the list, where a mere mention in the
        // description of another key would not have them.
        for (const QString& key : keys)
            QVERIFY2(listed.contains("  " + key), qPrintable(key));
        for (const QString& key : others)
            QVERIFY2(!listed.contains(key), qPrintable(key));
        for (int code : {0, 2, 3, 5, 11})
            QVERIFY2(help.contains(QString("\n  %1 ").arg(code)),
                     qPrintable(QString::number(code)));
    }

    // After "--" every argument of any command is a name, one that starts with a dash too,
    // and "-" is still standard input.
    void doubleDashEndsTheKeys_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("out");
        QTest::newRow("a text named like a key")
            << QStringList{"estimate", "--", "--no-password"} << "Всего символов:\t5\n";
        QTest::newRow("standard input after it")
            << QStringList{"estimate", "--", "-"} << "Всего символов:\t10\n";
    }
    void doubleDashEndsTheKeys() {
        QFETCH(QStringList, args);
        QFETCH(QString, out);
        // The name has to start with a dash as the program sees it, and a full path would not. So
        // the file is made in the test folder, and the folder becomes the current one for the
        // program to find it by its bare name.
        fixtureText("--no-password", "abc");
        QDir::setCurrent(dir_.path());
        // Both rows get the same input, and the figures tell which source was read: "abc" counts 3
        // + 2 = 5, while "four" and "six" on standard input count 7 + 3 = 10.
        const Result r = runCli(args, "four\nsix\n");
        QCOMPARE(r.code, 0);
        QVERIFY2(QString::fromUtf8(r.out).contains(out), r.out.constData());
        // Removed right away, so that no later run in this folder can meet a file with the name of
        // a key.
        QVERIFY(QFile::remove(filePath("--no-password")));
    }

    // Only what comes before "--" is an option.
    void helpAfterDoubleDashIsAName() {
        // The file is made only further down, so this first run must fail to open a picture of
        // that name. Help would have given code 0 and text on standard output.
        const Result named = runCli({"info", "--", "--help"});
        QCOMPARE(named.code, 3);
        QVERIFY(named.out.isEmpty());
        QVERIFY2(named.err.contains("\"--help\": файл не найден."), qPrintable(named.err));
        const QString picture = fixturePicture("--help", 5000);
        QDir::setCurrent(dir_.path());
        const Result info = runCli({"info", "--", "--help"});
        QCOMPARE(info.code, 0);
        QVERIFY(info.out.contains("Размер файла, байт:\t5 000"));
        QVERIFY(QFile::remove(picture));
    }

    // A completed hide leaves exactly the bytes it left before the record was written in its
    // safe order: SHA-256 of the whole picture as the build before that change left it.
    void finalBytesAsBefore_data() {
        QTest::addColumn<int>("depth");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QByteArray>("sha256");
        // A password of `n` letters, the alphabet over and over: 255 letters run through it nine
        // times and end in "u". Each row can thus state a length instead of a long literal.
        auto letters = [](int n) {
            QByteArray p;
            for (int i = 0; i < n; ++i)
                p += char('a' + i % 26);
            return p;
        };
        // The sizes are the smallest at which the depth fits. Here 20 lines of 31 characters, one
        // closing character, five for the fields and one for the password make 627, which is 5016
        // bytes at depth 1; with the 94 in front that is 5110, and the picture has one byte more.
        QTest::newRow("depth 1, one-character password")
            << 1 << 1u << letters(1) << noiseText(20, 30, 3, "\n") << qint64(5111)
            << QByteArray("a9e66c386673dfbb304a88b7a5426f273b0ad31053135cdbf9f545af488b30da");
        QTest::newRow("depth 2, two-character password")
            << 2 << 3u << letters(2) << noiseText(50, 41, 5, "\r\n") << qint64(8527)
            << QByteArray("f7b1cd3f3211e0193002ba0507a18c9cd200aed0b0a37d2a52ef297ab1bc47d7");
        // Lines end in a lone CR here, in LF or CR LF in the other rows. Each is stored as one
        // character, so 300 * 18 + 1 + 5 + 8 = 5414 characters need 14 437.3 bytes at depth 3, and
        // with 94 more the first size that holds them is 14 532.
        QTest::newRow("depth 3, eight-character password")
            << 3 << 5u << QByteArray("password") << noiseText(300, 17, 7, "\r") << qint64(14532)
            << QByteArray("e0c7686c1a97b07eec3c92f66d1dd85f4e0da14c81c78c2b85f19ecf2e06bb33");
        QTest::newRow("depth 4, the built-in key's byte")
            << 4 << 7u << QByteArray("\xB5") << noiseText(64, 100, 9, "\n") << qint64(13037)
            << QByteArray("bf3880478b7dba18a814190abad4265c659b0c68acd404223e8a73a4660141d5");
        // The longest password and a depth that does not divide eight: 7011 characters of text, 5
        // and 255 make 7271, or 58 168 bits. Spread over seven bits a byte they end inside a byte,
        // 8309.7 past offset 94.
        QTest::newRow("depth 7, 255-character password")
            << 7 << 9u << letters(255) << noiseText(10, 700, 11, "\n") << qint64(8404)
            << QByteArray("3dc6fa34125fe91a45ce1e77106721b0ece3f1da4efda5876cd6b4596ee79e1d");
        QTest::newRow("depth 8, text over a megabyte")
            << 8 << 11u << QByteArray("k3y") << noiseText(1200, 1000, 13, "\r\n") << qint64(1201304)
            << QByteArray("0d55078804378ea74cc4d1c1e1fc1bf1e9817cd46cf8b5a1727032fb60c6e52b");
    }
    void finalBytesAsBefore() {
        QFETCH(int, depth);
        QFETCH(quint32, seed);
        QFETCH(QByteArray, password);
        QFETCH(QByteArray, text);
        QFETCH(qint64, size);
        QFETCH(QByteArray, sha256);
        const QString picture = filePath("golden.bmp");
        // Plain noise and no BMP header, so --yes is needed below for the format as well as for
        // the depths from 4 up. The same size, seed, password and text must give the same picture
        // every time, or a fixed hash could not be compared.
        QVERIFY(writeWhole(picture, Fixtures::noise(size, seed)));
        const Result r = runCli(
            {"hide", picture, fixtureText("golden.txt", text), "--password-file", "-", "--yes"},
            password);
        QCOMPARE(r.code, 0);
        QVERIFY2(r.err.contains(QString("Замещение бит: %1").arg(depth)), qPrintable(r.err));
        QCOMPARE(QCryptographicHash::hash(readWhole(picture), QCryptographicHash::Sha256).toHex(),
                 sha256);
    }

    // A hide of a large text over an older one, stopped by a signal half-way through its
    // body: the picture reads as no record, never as the new lines followed by the old.
    void interruptedHideReadsAsNoRecord_data() {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGKILL") << int(SIGKILL);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void interruptedHideReadsAsNoRecord() {
        QFETCH(int, sig);
        // Both texts have the same shape, 1000 bytes a line and the same number of lines, so the
        // new record covers the old one place by place. A mixture would look like a whole text,
        // which is the case this test has to exclude.
        const QByteArray oldLine = QByteArray(999, 'o') + '\n';
        const QByteArray newLine = QByteArray(999, 'n') + '\n';
        const int lines = 48 * 1024; // 48 MB of text at depth 8
        const QString oldText = fixtureText("old.txt", oldLine.repeated(lines));
        const QString newText = fixtureText("new.txt", newLine.repeated(lines));
        const QString picture = filePath("interrupted.bmp");
        QFile::remove(picture);
        // Makes an empty file; the temporary QFile closes it at the end of the statement, before
        // the resize.
        QVERIFY(QFile(picture).open(QIODevice::WriteOnly));
        // 49 152 lines of 1000 are multiplied by 8/7, giving 56 173 714 bytes. At depth 7 the 94
        // bytes in front and the few characters beside the lines no longer fit, so the hide needs
        // depth 8. The long body gives time to stop it half-way.
        QVERIFY(QFile::resize(picture, qint64(lines) * 1000 * 8 / 7)); // sparse, depth 8
        QCOMPARE(runCli({"hide", picture, oldText, "--no-password", "--yes"}).code, 0);
        // Bytes 200 to 3999 lie past the fields, so a change there means that the new text itself
        // is being written. They are read after the first hide has ended and hold the old text.
        const QByteArray early = fileBytes(picture, 200, 3800); // written by the first block

        ProgramRun hide(QStringLiteral(ZORVEL_CLI),
                        {"hide", picture, newText, "--no-password", "--yes"});
        QVERIFY(hide.started());
        // Stopped once the body has begun to change.
        QElapsedTimer waited;
        waited.start();
        // The wait also ends when the hide is over or a minute has passed, so that it cannot hang.
        // The checks after it then tell whether the hide was really caught in the middle.
        while (fileBytes(picture, 200, 3800) == early && !hide.ended() && waited.elapsed() < 60000)
            QThread::usleep(200);
        // Stopping comes before the checks: with the process held, the file cannot change between
        // the look at the header and the end of the run.
        QVERIFY(hide.signal(SIGSTOP));
        QVERIFY2(!hide.ended(), "the hide ended before it could be stopped");
        QVERIFY2(!Fixtures::headerIsRecord(picture), "half-way, and the header reads as a record");
        // SIGINT stays pending in a stopped process and takes effect once SIGCONT lets it go on,
        // while SIGKILL ends it at once. Sending the signal first leaves no moment for the hide to
        // write its text to the end.
        QVERIFY(hide.signal(sig));
        QVERIFY(hide.signal(SIGCONT));
        const int status = hide.wait();
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(WTERMSIG(status), sig);

        const Result read = runCli({"extract", picture, "--no-password"});
        // Code 5 and not 7: the picture must not count as a record that was cut short, because
        // lines read from it could be new ones followed by old ones.
        QCOMPARE(read.code, 5);
        QVERIFY2(read.err.contains("Неверный формат открываемого файла."), qPrintable(read.err));
        QVERIFY(read.out.isEmpty());
        QVERIFY(runCli({"info", picture}).out.contains("Скрытая запись:\tнет"));
        // The next hide that runs to its end makes a record again (the zeros are no BMP: --yes).
        QCOMPARE(
            runCli({"hide", picture, fixtureText("mend.txt", "mended"), "--no-password", "--yes"})
                .code,
            0);
        QCOMPARE(runCli({"extract", picture, "--no-password"}).out, QByteArray("mended\r\n"));
        QFile::remove(picture);
        QFile::remove(oldText);
        QFile::remove(newText);
    }

    // Two hides into one picture at once: the second is refused at once and writes nothing,
    // and so is a reading while the first runs; the first then ends as if alone.
    void secondHideWhileOneRuns() {
        // 32 768 lines of 1000 characters, in a picture sized as in
        // interruptedHideReadsAsNoRecord, so this hide also runs at depth 8 and takes long enough
        // to be caught.
        const int lines = 32 * 1024;
        const QByteArray firstText = (QByteArray(999, 'f') + '\n').repeated(lines);
        const QString text = fixtureText("first.txt", firstText);
        const QString picture = filePath("twice.bmp");
        QFile::remove(picture);
        QVERIFY(QFile(picture).open(QIODevice::WriteOnly));
        QVERIFY(QFile::resize(picture, qint64(lines) * 1000 * 8 / 7));
        ProgramRun first(QStringLiteral(ZORVEL_CLI),
                         {"hide", picture, text, "--no-password", "--yes"});
        QVERIFY(first.started());
        QElapsedTimer waited;
        waited.start();
        // The picture starts as zeros, so the first byte other than zero between offsets 54 and 93
        // shows that the hide has begun to write and must already hold the picture.
        while (fileBytes(picture, 54, 40) == QByteArray(40, '\0') && waited.elapsed() < 60000)
            QThread::usleep(200);
        QVERIFY(first.signal(SIGSTOP)); // holds the picture, half-way
        QVERIFY2(!first.ended(), "the first hide ended before it could be stopped");
        // Taken while the first hide is stopped. Whatever differs from it later, before SIGCONT,
        // could only have been written by one of the runs in between.
        const QByteArray during = readWhole(picture);

        const Result second = runCli(
            {"hide", picture, fixtureText("second.txt", "second"), "--no-password", "--yes"});
        // Code 11 comes at once: a second hide that waited for its turn would never end here, as
        // the first one stands still until the test lets it go on.
        QCOMPARE(second.code, 11);
        QVERIFY2(second.err.contains("Картинка занята другой программой."), qPrintable(second.err));
        const Result read = runCli({"extract", picture, "--no-password"});
        QCOMPARE(read.code, 11);
        QVERIFY(read.out.isEmpty());
        QCOMPARE(runCli({"info", picture}).code, 11);
        QVERIFY(readWhole(picture) == during);

        QVERIFY(first.signal(SIGCONT));
        const int status = first.wait();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
        const Result back =
            runCli({"extract", picture, "--no-password", "--output", filePath("b.out")});
        QCOMPARE(back.code, 0);
        // Each line comes back as 999 letters with CR LF, 1001 bytes, so the size alone shows that
        // no line was lost through the stop or the refused runs.
        QCOMPARE(readWhole(filePath("b.out")).size(), qint64(lines) * 1001);
        QFile::remove(picture);
        QFile::remove(filePath("b.out"));
    }

    // The lock is taken before the depth question: while the user thinks, nobody else
    // writes or reads, and a No leaves the picture as it was.
    void pictureHeldWhileTheDepthIsAsked() {
        const QString picture = fixturePicture("asked.bmp", 94 + 2200);
        const QByteArray before = readWhole(picture);
        const auto run = onTerminal(
            {"hide", picture, fixtureText("asked.txt", QByteArray(1000, 'z')), "--no-password"});
        QVERIFY(run->started());
        QVERIFY2(run->waitFor("Все равно продолжать?"), run->screen().constData());
        const Result other =
            runCli({"hide", picture, fixtureText("small.txt", "abc"), "--no-password"});
        // The other hide is short and would fit at depth 1 without a question, so only the lock
        // can refuse it. The extract likewise gives 11 and not the 5 of a picture without a
        // record, which means that the lock is tried before the format is judged.
        QCOMPARE(other.code, 11);
        QCOMPARE(runCli({"extract", picture, "--no-password"}).code, 11);
        QCOMPARE(readWhole(picture), before);
        run->type("нет\r");
        const int status = run->finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 8);
        QCOMPARE(readWhole(picture), before);
        // The same hide that got 11 now succeeds, which shows that the refusal at the question
        // gave the lock back.
        QCOMPARE(runCli({"hide", picture, fixtureText("small.txt", "abc"), "--no-password"}).code,
                 0);
    }

    // A reading in progress (stuck on a full output pipe) keeps hides out, not other readings.
    void hideRefusedWhileReading() {
        // Far more text than the pipe holds.
        const QString picture = fixturePicture("reading.bmp", 4 << 20);
        QByteArray text;
        // The lines come to 468 890 bytes with their CR LF, several times what a pipe holds on
        // Linux by default, so the reading cannot finish while nobody takes its output.
        for (int i = 0; i < 40000; ++i)
            text += "line " + QByteArray::number(i) + '\n';
        QCOMPARE(runCli({"hide", picture, fixtureText("reading.txt", text), "--no-password"}).code,
                 0);
        const QByteArray before = readWhole(picture);
        ProgramRun reading(QStringLiteral(ZORVEL_CLI), {"extract", picture, "--no-password"},
                           {.pipeStdout = true});
        QVERIFY(reading.started());
        QElapsedTimer waited;
        waited.start();
        // 32 KiB waiting in the pipe show that the program is past the opening and writing its
        // text. Nothing is read from the pipe yet, for that would let it run on to the end.
        while (reading.pending() < 32768 && waited.elapsed() < 60000)
            QThread::usleep(200);
        QVERIFY(reading.pending() >= 32768);
        const Result hide =
            runCli({"hide", picture, fixtureText("late.txt", "late"), "--no-password"});
        QCOMPARE(hide.code, 11);
        QVERIFY2(hide.err.contains("Картинка занята другой программой."), qPrintable(hide.err));
        QCOMPARE(readWhole(picture), before);
        // A second reading must run through while the first still holds the picture, so readers
        // share the lock and only a hide needs it alone.
        const Result alongside = runCli({"extract", picture, "--no-password"});
        QCOMPARE(alongside.code, 0);
        // Emptying the pipe lets the first reading finish, so this has to come before wait(),
        // which would otherwise never return. Its output is compared with that of the undisturbed
        // reading.
        QCOMPARE(reading.readAll(), alongside.out);
        const int status = reading.wait();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    // A folder, a FIFO or a device given as the picture: said so, and a FIFO nobody writes
    // into is not waited for.
    void pictureThatIsNoFile_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder"
                                << "это папка, а не обычный файл";
        QTest::newRow("FIFO") << "fifo"
                              << "это именованный канал, а не обычный файл";
        QTest::newRow("device node") << "device"
                                     << "это устройство, а не обычный файл";
    }
    void pictureThatIsNoFile() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = filePath("not-a-file");
        // Rows share one path, and what the last one left may be a folder or a single node. Each
        // of the two calls removes one sort and does nothing to the other, so mkdir, mkfifo and
        // mknod find the name free.
        QDir(path).removeRecursively();
        QFile::remove(path);
        const QByteArray name = QFile::encodeName(path);
        if (kind == "folder")
            QVERIFY(QDir().mkdir(path));
        else if (kind == "fifo")
            QVERIFY(mkfifo(name.constData(), 0600) == 0);
        else if (mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("cannot make a device node here");
        const QString text = fixtureText("nofile.txt", "abc");
        // Opening a FIFO to read normally blocks until somebody opens it to write, and nobody does
        // here. All three commands have to find out what the path is without being caught in that
        // wait.
        const QList<QStringList> runs = {{"hide", path, text, "--no-password"},
                                         {"extract", path, "--no-password"},
                                         {"info", path}};
        for (const QStringList& args : runs) {
            const Result r = runCli(args);
            QCOMPARE(r.code, 3);
            QVERIFY2(r.err.contains("Ошибка открытия картинки.") && r.err.contains(reason),
                     qPrintable(r.err));
            QVERIFY(r.out.isEmpty());
        }
        QDir(path).removeRecursively();
        QFile::remove(path);
    }

    // An empty password is the built-in key, no secret: taken only when named.
    void emptyPasswordRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("hide, empty first line on standard input")
            << QStringList{"hide", "@PIC", "@TEXT", "--password-file", "-"} << QByteArray("\nx\n");
        QTest::newRow("hide, empty password file")
            << QStringList{"hide", "@PIC", "@TEXT", "--password-file", "@EMPTY"} << QByteArray();
        // The first line is empty although CR LF and an "x" follow. The record was hidden with
        // --no-password, so taking the empty line as that key would make this extract succeed;
        // code 2 shows that it does not.
        QTest::newRow("extract, CR LF first")
            << QStringList{"extract", "@PIC", "--password-file", "-"} << QByteArray("\r\nx");
    }
    void emptyPasswordRefused() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        const QString picture = fixturePicture("emptypw.bmp", 5000);
        QCOMPARE(runCli({"hide", picture, fixtureText("e.txt", "kept"), "--no-password"}).code, 0);
        const QByteArray before = readWhole(picture);
        args.replaceInStrings("@PIC", picture);
        args.replaceInStrings("@TEXT", fixtureText("e2.txt", "lost"));
        args.replaceInStrings("@EMPTY", fixtureText("empty.pw", ""));
        const Result r = runCli(args, input);
        QCOMPARE(r.code, 2);
        // The message has to name the key that does what an empty password might have been meant
        // to do.
        QVERIFY2(r.err.contains("--no-password"), qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        QCOMPARE(readWhole(picture), before);
    }
    void emptyPasswordRefusedOnTheTerminal() {
        const QString picture = fixturePicture("ttyempty.bmp", 5000);
        const QByteArray before = readWhole(picture);
        const auto run = onTerminal({"hide", picture, fixtureText("ttyempty.txt", "text")});
        QVERIFY(run->started());
        QVERIFY2(run->waitFor("Введите пароль шифрования:"), run->screen().constData());
        QVERIFY(run->waitForQuiet());
        run->type("\r");
        // The empty password is not refused at the first prompt; it is asked for again as any
        // other, and the refusal comes after both entries agree. A test that typed only one Enter
        // would wait in vain.
        QVERIFY2(run->waitFor("Повторите ввод:"), run->screen().constData());
        QVERIFY(run->waitForQuiet());
        run->type("\r");
        QVERIFY2(run->waitFor("--no-password"), run->screen().constData());
        const int status = run->finish();
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 2);
        QCOMPARE(readWhole(picture), before);
    }

    // Larger than a record can count: its own exit code, before the picture is touched. A
    // regular file too long for any text is refused unread; an endless input ends.
    void textTooLarge_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("endless");
        QTest::newRow("hide, a file over the limit") << "hide" << false;
        QTest::newRow("estimate, a file over the limit") << "estimate" << false;
        QTest::newRow("estimate, endless input") << "estimate" << true;
    }
    void textTooLarge() {
        QFETCH(QString, command);
        QFETCH(bool, endless);
        const QString picture = fixturePicture("large.bmp", 5000);
        const QByteArray before = readWhole(picture);
        const QString huge = filePath("huge.txt");
        QFile::remove(huge);
        {
            // The inner block closes the file before the program starts, so its full length is on
            // the disk by then.
            QFile f(huge);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("text that goes on\n") > 0);
            // Only the 18 bytes written above are text, and the rest is a hole that reads as
            // zeros. Read up to its first zero, this would be a short and valid text, so code 10
            // can only come from the length of the file.
            if (!f.resize(qint64(4294967292) + 1)) // the most a text can take, and one byte
                QSKIP("no room for a sparse file of 4 GiB here");
        }
        QStringList args{command};
        if (command == "hide")
            args << picture;
        args << (endless ? QString("-") : huge);
        if (command == "hide")
            args << "--no-password";
        Result r;
        // An input without end has no length to look at, so the program must count while it reads
        // and stop at the limit. That takes billions of characters, hence the five minutes; a
        // program that never stopped would show up as timedOut.
        if (endless) {
            // Lines of 4 KiB, for ever.
            r = runProgram(
                kCli, utf8Arguments(args),
                {.input = QByteArray(4095, 'y') + '\n', .endless = true, .timeoutMs = 300000});
            QVERIFY(!r.timedOut);
        } else {
            r = runCli(args);
        }
        QCOMPARE(r.code, 10);
        QVERIFY2(r.err.contains("Текст слишком большой: больше 2 147 483 647 символов."),
                 qPrintable(r.err));
        QVERIFY(r.out.isEmpty());
        // The picture of 5000 bytes is also far too small for such a text, but code 10 and not 4
        // is expected: the text is judged before the room in the picture.
        QCOMPARE(readWhole(picture), before);
        QFile::remove(huge);
    }

    // The text ends at its first zero byte, and nothing after it is read: /dev/zero is an
    // empty text at once, and a 3 GiB file that holds "abc" and then zeros is measured and
    // hidden in a few megabytes of memory.
    void textEndsAtTheFirstZero() {
        // /dev/zero never ends, so this returns only because the first byte read is a zero and
        // closes the text.
        const Result zero = runCli({"estimate", "/dev/zero"});
        QCOMPARE(zero.code, 9);
        const QString sparse = filePath("sparse.txt");
        QFile::remove(sparse);
        {
            QFile f(sparse);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("abc\n") == 4);
            // At 3 GiB the file stays below the length that textTooLarge sees refused unread, so
            // here the program has to open it and stop at the zero after "abc" and its line end.
            if (!f.resize(qint64(3) << 30))
                QSKIP("no room for a sparse file of 3 GiB here");
        }
        const QString picture = fixturePicture("sparse.bmp", 5000);
        const QList<QStringList> runs = {{"estimate", sparse},
                                         {"hide", picture, sparse, "--no-password"}};
        for (const QStringList& args : runs) {
            // ProgramRun is used because its wait() also reports the peak memory of the run, in
            // KiB. The output is read before the wait, so the program cannot be held up by a full
            // pipe.
            ProgramRun run(QStringLiteral(ZORVEL_CLI), args, {.pipeStdout = true});
            QVERIFY(run.started());
            const QByteArray out = run.readAll();
            long maxRssKb = 0;
            const int status = run.wait(&maxRssKb);
            QVERIFY(WIFEXITED(status));
            QCOMPARE(WEXITSTATUS(status), 0);
            if (args.first() == "estimate")
                QVERIFY2(out.contains("Всего символов:\t5\n"), out.constData());
#if !defined(__SANITIZE_ADDRESS__)
            // 64 MiB is far above what the program needs for three letters and far below 3 GiB, so
            // only reading the file in whole, or a large part of it, fails here. The sanitizer
            // build is left out since it uses much more memory by itself.
            QVERIFY2(maxRssKb < 64 * 1024, qPrintable(QString("%1 KiB").arg(maxRssKb)));
#endif
        }
        QCOMPARE(runCli({"extract", picture, "--no-password"}).out, QByteArray("abc\r\n"));
        QFile::remove(sparse);
    }

    // Past 268 435 375 characters 32 bits no longer hold the sizes: they are figured in 64.
    void estimateBeyond32Bits() {
        // With its two control characters and the 80 of the formula this is 268 435 456, and times
        // eight it is 2 147 483 648, one more than a signed 32-bit number holds. One character
        // fewer would still fit.
        const qint64 chars = 268435374; // one line: 268 435 376 characters with its two
        const QString text = filePath("long.txt");
        {
            QFile f(text);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            const QByteArray block(1 << 20, 'a');
            // Written in blocks of 1 MiB, the last one cut to what is left, so that the test never
            // holds the whole text in memory. Real letters are needed: a file grown by resize
            // would read as zeros and end the text at once.
            for (qint64 left = chars; left > 0; left -= block.size())
                QVERIFY(f.write(block.constData(), qMin<qint64>(left, block.size())) > 0);
        }
        const Result r = runCli({"estimate", text});
        QFile::remove(text);
        QCOMPARE(r.code, 0);
        const QStringList lines = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines[2], QString("Всего символов:\t268 435 376"));
        for (int d = 1; d <= 8; ++d) {
            // The formula of estimateOfHundredCharacters in 64 bits: depth 1 gives 2 147 483 648 +
            // 94 = 2 147 483 742.
            const qint64 size = (chars + 2 + 80) * 8 / d + 94;
            QVERIFY2(lines[4 + d].endsWith(QString("(%1)\t>").arg(d) + groupedDigits(size)),
                     qPrintable(lines[4 + d]));
        }
    }

    // Bytes that are no UTF-8: said so, with their line.
    void bytesThatAreNoUtf8() {
        const QString picture = fixturePicture("notutf8.bmp", 20000);
        const QByteArray before = readWhole(picture);
        const QString text = fixtureText("notutf8.txt", "fine\r\nbroken \xD0\x28 here\nmore\n");
        const Result r = runCli({"hide", picture, text, "--no-password", "--encoding", "utf-8"});
        QCOMPARE(r.code, 3);
        // A decoder commonly puts U+FFFD in place of bytes it cannot read. Reporting that as a
        // character outside Windows-1251 would name something that is not in the file, so the
        // message must speak of UTF-8 instead.
        QVERIFY2(r.err.contains("Строка 2:") && r.err.contains("UTF-8") &&
                     !r.err.contains("U+fffd"),
                 qPrintable(r.err));
        QCOMPARE(readWhole(picture), before);
    }
};

QTEST_GUILESS_MAIN(TestCliRun)
#include "test_cli_run.moc"
