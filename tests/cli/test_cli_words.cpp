// zorvel-cli says each result of the codec in the program's own words, the sentence the window's
// box shows: the first line of its message is resultText's, and the exit code is the result's.

#include "codec/Record.h"
#include "codec/texts/ResultText.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/RecordFixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

namespace {

// Runs the command line program as a child process on pictures built in a temporary folder, and
// checks its exit code and the first line of its error output. A table names for each case a kind
// of picture, the arguments and the expected result; the test body builds that picture, fills in
// the paths and runs the program. A second test takes the password limit from both sides: one byte
// over is refused, the exact limit is accepted.
const QByteArray kCli(ZORVEL_CLI);

// With no newline in the output, indexOf gives -1 and left(-1) an empty array, so a message
// without a line end fails the comparison.
QString firstLine(const QByteArray& err) {
    return QString::fromUtf8(err.left(err.indexOf('\n')));
}

} // namespace

class TestCliWords : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }

private slots:
    // Qt Test pairs this table with the function of the same name without _data and runs that once
    // per row.
    void resultsInTheProgramsWords_data() {
        QTest::addColumn<QString>("picture"); // what the picture holds, see below
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("task");
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("depth");
        QTest::addColumn<int>("code");
        const auto hide = int(CodecTask::Hide);
        const auto extract = int(CodecTask::Extract);
        // The @ words stand in for paths that the test body puts in before the run.
        const QStringList hideArgs{"hide", "@PIC", "@TEXT", "--password-file", "@PW"};
        const QStringList extractArgs{"extract", "@PIC", "--password-file", "@PW"};
        QTest::newRow("hidden") << "plain" << hideArgs << hide << int(CodecResult::Ok) << 1 << 0;
        QTest::newRow("read back")
            << "record" << extractArgs << extract << int(CodecResult::Ok) << 0 << 0;
        // This row and the next share exit code 3, so only the sentence tells their results apart.
        QTest::newRow("no such picture, hiding")
            << "missing" << hideArgs << hide << int(CodecResult::OpenFailed) << 0 << 3;
        QTest::newRow("a folder, reading")
            << "folder" << extractArgs << extract << int(CodecResult::NotRegular) << 0 << 3;
        QTest::newRow("too small")
            << "tiny" << hideArgs << hide << int(CodecResult::TooSmall) << 0 << 4;
        QTest::newRow("no record")
            << "plain" << extractArgs << extract << int(CodecResult::NotARecord) << 0 << 5;
        QTest::newRow("another password")
            << "other" << extractArgs << extract << int(CodecResult::PasswordMismatch) << 0 << 6;
        QTest::newRow("length mismatch")
            << "short" << extractArgs << extract << int(CodecResult::LengthMismatch) << 0 << 7;
        QTest::newRow("busy, hiding")
            << "busy" << hideArgs << hide << int(CodecResult::Busy) << 0 << 11;
        // info takes no password here, and its refusal is worded as that of a reading.
        QTest::newRow("busy, reading") << "busy" << QStringList{"info", "@PIC"} << extract
                                       << int(CodecResult::Busy) << 0 << 11;
    }
    void resultsInTheProgramsWords() {
        QFETCH(QString, picture);
        QFETCH(QStringList, args);
        QFETCH(int, task);
        QFETCH(int, result);
        QFETCH(int, depth);
        QFETCH(int, code);
        QVERIFY(dir_.isValid());
        const QString pic = path("words.bmp");
        // Rows share one picture path. QFile::remove clears a file and removeRecursively a folder;
        // without them "missing" would find an earlier row's picture.
        QFile::remove(pic);
        QDir(pic).removeRecursively();
        const QByteArray password = "the password";
        QByteArray bytes = Fixtures::noiseBmp(20000, 41);
        if (picture == "record" || picture == "other" || picture == "busy")
            Fixtures::refWrite(bytes, {"QZMR", 1, picture == "other" ? "another" : password, -1, -1,
                                       Fixtures::bodyOf({"text"})});
        if (picture == "short") // the count promises more than the body holds
            Fixtures::refWrite(bytes, {"QZMR", 1, password, -1, 9, Fixtures::bodyOf({"ab"})});
        if (picture == "tiny")
            bytes = Fixtures::noiseBmp(90, 41);
        // "missing" passes both branches, so nothing is created at the path.
        if (picture == "folder")
            QVERIFY(QDir().mkdir(pic));
        else if (picture != "missing")
            QVERIFY(writeWhole(pic, bytes));
        QVERIFY(writeWhole(path("words.txt"), "some text\n"));
        // The record was written with the bare password, so "read back" passes only if the program
        // drops this newline.
        QVERIFY(writeWhole(path("words.pw"), password + '\n'));
        // A hide in the test's own process holds the picture as the window would.
        std::optional<RecordWriter> holder;
        if (picture == "busy") {
            holder.emplace();
            QCOMPARE(holder->open(pic, password, 6), CodecResult::Ok);
        }

        args.replaceInStrings("@PIC", pic);
        args.replaceInStrings("@TEXT", path("words.txt"));
        args.replaceInStrings("@PW", path("words.pw"));
        const ProgramResult r = runProgram(kCli, utf8Arguments(args));
        // Cancelled before the comparisons, because a failing QCOMPARE returns from the function
        // at once.
        if (holder)
            holder->cancel();
        QCOMPARE(r.code, code);
        QCOMPARE(firstLine(r.errBytes), resultText(CodecTask(task), CodecResult(result), depth));
    }

    // The limit is said as a usage error on the command line, in the words the window's
    // sentence is made of, with the record's own limit in it.
    void passwordLimit() {
        QVERIFY(dir_.isValid());
        const QString pic = path("limit.bmp");
        QVERIFY(writeWhole(pic, Fixtures::noiseBmp(20000, 42)));
        QVERIFY(writeWhole(path("limit.txt"), "text\n"));
        QVERIFY(writeWhole(path("limit.pw"), QByteArray(Record::kMaxPassword + 1, 'p') + '\n'));
        // Kept to show that the refused hide leaves the picture's bytes unchanged.
        const QByteArray before = readWhole(pic);
        const ProgramResult r = runProgram(
            kCli,
            utf8Arguments({"hide", pic, path("limit.txt"), "--password-file", path("limit.pw")}));
        QCOMPARE(r.code, 2);
        // Unlike the table's sentences, a usage error carries the program's name in front.
        QCOMPARE(firstLine(r.errBytes), QStringLiteral("zorvel-cli: ") + passwordTooLongUsage());
        const QString limit = QString::number(Record::kMaxPassword);
        QVERIFY(passwordTooLongUsage().contains(limit));
        QVERIFY(passwordTooLongText().contains(limit));
        QCOMPARE(readWhole(pic), before);

        // Exactly the limit, plus a newline that must not count towards it. This comes after the
        // byte comparison because a successful hide changes the picture.
        QVERIFY(writeWhole(path("limit.pw"), QByteArray(Record::kMaxPassword, 'p') + '\n'));
        QCOMPARE(runProgram(kCli, utf8Arguments({"hide", pic, path("limit.txt"), "--password-file",
                                                 path("limit.pw")}))
                     .code,
                 0);
    }
};

// Starts a QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(TestCliWords)
#include "test_cli_words.moc"
