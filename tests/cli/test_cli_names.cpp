// zorvel-cli takes file names as the bytes it was given, UTF-8 or not: the picture, the text,
// the password file and the output are those very files, nothing else is made beside them,
// and messages name them in UTF-8. Every run is the real program with its arguments as bytes.

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/RawNames.h"

#include <QStringDecoder>
#include <QTest>
#include <algorithm>

namespace {

const QByteArray kCli(ZORVEL_CLI);

bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() returns a lazy object, and turning it into a QString is what runs the decoder.
    // Without this variable hasError() would have nothing to report.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

} // namespace

class TestCliNames : public QObject {
    Q_OBJECT

private slots:
    // The second column is the name as messages must print it: bytes that are not valid UTF-8
    // become \xHH with capital digits, while ASCII and valid UTF-8 stay readable.
    void namesAreBytes_data() {
        QTest::addColumn<QByteArray>("stem");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0xFF 0xFE") << QByteArray("pic\xFF\xFE") << "pic\\xFF\\xFE";
        QTest::newRow("lone 0x80") << QByteArray("a\x80z") << "a\\x80z";
        QTest::newRow("Windows-1251 Cyrillic")
            << QByteArray("\xEE\xE1\xF0\xE0\xE7") << "\\xEE\\xE1\\xF0\\xE0\\xE7";
        QTest::newRow("Cyrillic UTF-8") << QByteArray("Картинка") << "Картинка";
    }
    void namesAreBytes() {
        QFETCH(QByteArray, stem);
        QFETCH(QString, shown);
        RawTempDir dir;
        QVERIFY(dir.isValid());
        const QByteArray picture = dir.filePath(stem + ".bmp");
        const QByteArray text = dir.filePath(stem + ".txt");
        const QByteArray password = dir.filePath(stem + ".pw");
        const QByteArray output = dir.filePath(stem + ".out");
        QVERIFY(writeRaw(picture, pictureBytes(20000)));
        QVERIFY(writeRaw(text, "first line\nsecond line\n"));
        QVERIFY(writeRaw(password, "not the built-in key\n"));
        // The output exists beforehand, so the extraction has to replace its content under the
        // very same name.
        QVERIFY(writeRaw(output, "old content\r\n"));

        const ProgramResult hide =
            runProgram(kCli, {"hide", picture, text, "--password-file", password});
        QVERIFY2(hide.code == 0, hide.err.constData());
        QVERIFY(hide.err.contains("Шифрование успешно завершено."));

        const ProgramResult info = runProgram(kCli, {"info", picture});
        QVERIFY2(info.code == 0, info.err.constData());
        QVERIFY(isUtf8(info.out));
        // Only the stem is given in escaped form; the directory's own path is taken to be UTF-8.
        const QString named = QString::fromUtf8(dir.path()) + '/' + shown;
        QVERIFY2(QString::fromUtf8(info.out).startsWith("Файл:\t" + named + ".bmp\n"),
                 info.out.constData());
        QVERIFY2(info.out.contains("Скрытая запись:\tесть"), info.out.constData());

        const ProgramResult extract =
            runProgram(kCli, {"extract", picture, "--password-file", password, "--output", output});
        QVERIFY2(extract.code == 0, extract.err.constData());
        // The text went in with bare line feeds and comes back with CR LF after each line.
        QCOMPARE(readRaw(output), QByteArray("first line\r\nsecond line\r\n"));
        QList<QByteArray> names{stem + ".bmp", stem + ".out", stem + ".pw", stem + ".txt"};
        std::sort(names.begin(), names.end());
        // Exactly the four files made above may be there. A name converted on the way would show
        // up as a fifth entry, or one of the four would be missing.
        QCOMPARE(rawEntries(dir.path()), names);

        // A name that is not there is said as it was given, in UTF-8.
        const QList<QList<QByteArray>> missing = {
            {"info", dir.filePath(stem + "-gone.bmp")},
            {"hide", picture, dir.filePath(stem + "-gone.txt"), "--no-password"},
            {"extract", picture, "--password-file", dir.filePath(stem + "-gone.pw")},
        };
        // Each run lacks a different file: the picture, the text or the password file. All must
        // end with code 3, and the check stops at "-gone." so that it fits the three extensions.
        for (const QList<QByteArray>& args : missing) {
            const ProgramResult r = runProgram(kCli, args);
            QCOMPARE(r.code, 3);
            QVERIFY(isUtf8(r.err));
            QVERIFY2(QString::fromUtf8(r.err).contains(named + "-gone."), r.err.constData());
        }
        // The failed runs must not have created the missing files or left anything else behind.
        QCOMPARE(rawEntries(dir.path()), names);
    }
};

// Runs without a GUI application, so no display is needed; the program under test is a separate
// process.
QTEST_GUILESS_MAIN(TestCliNames)
#include "test_cli_names.moc"
