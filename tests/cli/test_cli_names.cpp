// zorvel-cli takes file names as the bytes it was given, UTF-8 or not: the picture, the text,
// the password file and the output are those very files, nothing else is made beside them,
// and messages name them in UTF-8, with no control character that a terminal would obey. Every
// run is the real program with its arguments as bytes.

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/RawNames.h"

#include <QStringDecoder>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The path comes from a build macro and is kept as bytes, like the arguments, so a run's command
// line never passes through QString.
const QByteArray kCli(ZORVEL_CLI);

// True when the decoder met no invalid sequence. The text itself is not wanted, only the error
// state that decoding leaves behind.
bool isUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    // decode() returns a lazy object, and turning it into a QString is what runs the decoder.
    // Without this variable hasError() would be asked before any byte was read.
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// A byte a terminal takes as a command: C0 but the message's own line breaks and tabs, DEL,
// and C1 as UTF-8 writes it.
bool drivesTheTerminal(const QByteArray& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Plain char may be signed; uncast, each byte from 0x80 up would be negative and pass for
        // a control below 0x20.
        const auto b = uint8_t(bytes[i]);
        if ((b < 0x20 && b != '\n' && b != '\t') || b == 0x7F)
            return true;
        // C1 is U+0080 to U+009F, in UTF-8 0xC2 followed by 0x80 to 0x9F. Looking at the second
        // byte alone would condemn ordinary Cyrillic: "Л" is D0 9B. The no-break space, C2 A0,
        // lies just past the range. The size check keeps a final 0xC2 from reading beyond the end.
        if (b == 0xC2 && i + 1 < bytes.size() && uint8_t(bytes[i + 1]) >= 0x80 &&
            uint8_t(bytes[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// A name that retitles the terminal, rings its bell, clears it, breaks the line, and sends a
// C1 CSI and a DEL.
const QByteArray kHostile = "\x1B]0;pwned\x07\x1B[2J\n\xC2\x9B\x7Fx";
// The form expected in plain messages: every control byte becomes \x and two upper-case digits, so
// the C1 character takes two escapes, \xC2\x9B. The line break is escaped too, which keeps the
// name on one line.
const QByteArray kHostileShown = "\\x1B]0;pwned\\x07\\x1B[2J\\x0A\\xC2\\x9B\\x7Fx";
const QByteArray kHostileJson = "\\u001b]0;pwned\\u0007\\u001b[2J\\n\\u009b\\u007fx";

} // namespace

// The first test takes one name through a whole hide, info and extract; the second makes one
// checked run a row and compares its message. Each row builds its own folder, so rows share no
// files and can be run singly.
class TestCliNames : public QObject {
    Q_OBJECT

private slots:
    // "stem" is the name on disk without its suffix, "shown" the same name as messages must print
    // it: printable UTF-8 unchanged, every other byte escaped.
    void namesAreBytes_data() {
        QTest::addColumn<QByteArray>("stem");
        QTest::addColumn<QString>("shown");
        QTest::newRow("0xFF 0xFE") << QByteArray("pic\xFF\xFE") << "pic\\xFF\\xFE";
        QTest::newRow("lone 0x80") << QByteArray("a\x80z") << "a\\x80z";
        // Not UTF-8: 0xEE opens a three-byte sequence that 0xE1 cannot continue, so each byte is
        // expected escaped by itself.
        QTest::newRow("Windows-1251 Cyrillic")
            << QByteArray("\xEE\xE1\xF0\xE0\xE7") << "\\xEE\\xE1\\xF0\\xE0\\xE7";
        QTest::newRow("Cyrillic UTF-8") << QByteArray("Картинка") << "Картинка";
        QTest::newRow("escape sequences")
            << QByteArray("\x1B]0;pwned\x07\x1B[2Jx") << "\\x1B]0;pwned\\x07\\x1B[2Jx";
        // A tab inside a name is escaped, although drivesTheTerminal() lets tabs pass: that
        // allowance is for the messages' own, such as the one after "Файл:".
        QTest::newRow("a line break and a tab")
            << QByteArray("two\nli\tnes") << "two\\x0Ali\\x09nes";
        // 0x9B comes twice, first as the second half of a valid C1 character, then as a stray
        // byte; both must come out escaped.
        QTest::newRow("C1 and DEL beside a lone 0x9B")
            << QByteArray("\xC2\x9B\x9B\x7F") << "\\xC2\\x9B\\x9B\\x7F";
    }
    // The steps build on each other: hide makes the record that info reports and extract reads
    // back, and the failing runs come last, against the same files.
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
        // The output exists beforehand with other content, so the comparison after extract also
        // proves that the old text was replaced, not added to.
        QVERIFY(writeRaw(output, "old content\r\n"));

        const ProgramResult hide =
            runProgram(kCli, {"hide", picture, text, "--password-file", password});
        QVERIFY2(hide.code == 0, hide.errBytes.constData());
        QVERIFY(hide.errBytes.contains("Шифрование успешно завершено."));

        const ProgramResult info = runProgram(kCli, {"info", picture});
        QVERIFY2(info.code == 0, info.errBytes.constData());
        QVERIFY(isUtf8(info.out));
        // Only the stem is given in its shown form; the folder's path is expected as it is, so it
        // must itself be printable UTF-8.
        const QString named = QString::fromUtf8(dir.path()) + '/' + shown;
        QVERIFY2(QString::fromUtf8(info.out).startsWith("Файл:\t" + named + ".bmp\n"),
                 info.out.constData());
        QVERIFY2(info.out.contains("Скрытая запись:\tесть"), info.out.constData());

        const ProgramResult extract =
            runProgram(kCli, {"extract", picture, "--password-file", password, "--output", output});
        QVERIFY2(extract.code == 0, extract.errBytes.constData());
        // The text went in with bare line feeds and comes out with CR LF.
        QCOMPARE(readRaw(output), QByteArray("first line\r\nsecond line\r\n"));
        QList<QByteArray> names{stem + ".bmp", stem + ".out", stem + ".pw", stem + ".txt"};
        std::sort(names.begin(), names.end());
        // The whole folder is compared: a temporary file left behind, or a second file under a
        // re-encoded name, would be an extra entry.
        QCOMPARE(rawEntries(dir.path()), names);

        // A name that is not there is said as it was given, in UTF-8.
        const QList<QList<QByteArray>> missing = {
            {"info", dir.filePath(stem + "-gone.bmp")},
            {"hide", picture, dir.filePath(stem + "-gone.txt"), "--no-password"},
            {"extract", picture, "--password-file", dir.filePath(stem + "-gone.pw")},
        };
        // In each run just one file is missing, so the failure can only be about that name. The
        // final dot in "-gone." lets one check serve all three suffixes.
        for (const QList<QByteArray>& args : missing) {
            const ProgramResult r = runProgram(kCli, args);
            QCOMPARE(r.code, 3);
            QVERIFY(isUtf8(r.errBytes));
            QVERIFY2(QString::fromUtf8(r.errBytes).contains(named + "-gone."),
                     r.errBytes.constData());
            QVERIFY2(!drivesTheTerminal(r.errBytes), r.errBytes.constData());
        }
        QVERIFY2(!drivesTheTerminal(info.out), info.out.constData());
        // Failed runs must not leave anything in the folder either.
        QCOMPARE(rawEntries(dir.path()), names);
    }

    // Every message that names a file or repeats an argument, with a name that would drive the
    // terminal: the name shown whole on its line as \xHH, nothing the terminal obeys in either
    // stream; --json keeps the name exact in JSON's escapes.
    void controlsInEveryMessage_data() {
        // The rows are built before the folder exists, so paths are written as @ tokens. In "args"
        // a token becomes the real path, in "words" its escaped form; @name is the bare hostile
        // name, @shown and @json are its expected spellings.
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("onOutput"); // the words are on standard output, not error
        QTest::addColumn<QByteArray>("words");
        const QList<QByteArray> hide{"hide", "@pic", "@text", "--no-password"};
        QTest::newRow("info") << QList<QByteArray>{"info", "@pic"} << 0 << true
                              << QByteArray("Файл:\t@pic\n");
        QTest::newRow("info --json") << QList<QByteArray>{"info", "--json", "@pic"} << 0 << true
                                     << QByteArray("\"file\": \"@json\",");
        // The expected words stop after the colon; the reason that follows is not compared.
        QTest::newRow("info, a missing picture")
            << QList<QByteArray>{"info", "@gone"} << 3 << false << QByteArray("\"@gone\": ");
        QTest::newRow("hide, a missing text")
            << QList<QByteArray>{"hide", "@pic", "@gone", "--no-password"} << 3 << false
            << QByteArray("Не удается открыть текст \"@gone\": ");
        QTest::newRow("hide, a missing password file")
            << QList<QByteArray>{"hide", "@pic", "@text", "--password-file", "@gone"} << 3 << false
            << QByteArray("Не удается открыть файл пароля \"@gone\": ");
        QTest::newRow("hide, an empty password file")
            << QList<QByteArray>{"hide", "@pic", "@text", "--password-file", "@empty"} << 2 << false
            << QByteArray("первая строка файла пароля \"@empty\" пуста");
        QTest::newRow("hide --file, a missing file")
            << QList<QByteArray>{"hide", "@pic", "--file", "@gone"} << 3 << false
            << QByteArray("Не удается открыть файл \"@gone\": ");
        QTest::newRow("hide --to, an existing file")
            << hide + QList<QByteArray>{"--to", "@new"} << 2 << false
            << QByteArray("файл --to \"@new\" уже есть");
        QTest::newRow("hide --to, the picture itself")
            << hide + QList<QByteArray>{"--to", "@pic"} << 2 << false
            << QByteArray("файл --to \"@pic\" - это сама картинка \"@pic\"");
        // --force lifts the refusal of an existing file, so that what stops the run is the folder
        // itself.
        QTest::newRow("hide --to, a folder")
            << hide + QList<QByteArray>{"--to", "@dir", "--force"} << 3 << false
            << QByteArray("Файл --to \"@dir\" - не обычный файл");
        QTest::newRow("hide --to, in a missing folder")
            << hide + QList<QByteArray>{"--to", "@gone/new.bmp"} << 3 << false
            << QByteArray("Файл \"@gone/new.bmp\" не создан, картинка \"@pic\" не изменена.");
        // The words "in use" in the row's name make the test lock the picture; renaming the row
        // would drop the lock.
        QTest::newRow("hide, a picture in use")
            << hide << 11 << false << QByteArray("\"@pic\" сейчас записывают");
        QTest::newRow("extract --output, the picture itself")
            << QList<QByteArray>{"extract", "@pic", "--no-password", "--output", "@pic"} << 2
            << false << QByteArray("файл --output \"@pic\" - это сама картинка \"@pic\"");
        QTest::newRow("extract --output, in a missing folder")
            << QList<QByteArray>{"extract", "@pic", "--no-password", "--output", "@gone/out.txt"}
            << 3 << false << QByteArray("Не удается создать файл \"@gone/out.txt\": ");
        // "standard output on" in this name likewise makes the test send the run's output to the
        // picture.
        QTest::newRow("extract, standard output on the picture")
            << QList<QByteArray>{"extract", "@pic", "--no-password"} << 2 << false
            << QByteArray("стандартный вывод - это сама картинка \"@pic\"");
        QTest::newRow("estimate, a missing text")
            << QList<QByteArray>{"estimate", "@gone"} << 3 << false
            << QByteArray("Не удается открыть текст \"@gone\": ");
        QTest::newRow("an unknown command") << QList<QByteArray>{"@name"} << 2 << false
                                            << QByteArray("неизвестная команда \"@shown\"");
        QTest::newRow("an unknown key") << QList<QByteArray>{"info", "@pic", "--@name"} << 2
                                        << false << QByteArray("неизвестный ключ \"--@shown\"");
        QTest::newRow("--password-env, a variable not set")
            << QList<QByteArray>{"extract", "@pic", "--password-env", "@name"} << 2 << false
            << QByteArray("переменная окружения @shown для --password-env не задана");
        QTest::newRow("--encoding, an unknown one")
            << QList<QByteArray>{"estimate", "@text", "--encoding", "@name"} << 2 << false
            << QByteArray("кодировка \"@shown\" не поддерживается");
    }
    void controlsInEveryMessage() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(int, code);
        QFETCH(bool, onOutput);
        QFETCH(QByteArray, words);
        RawTempDir dir;
        QVERIFY(dir.isValid());
        const QByteArray stem = dir.filePath(kHostile);
        const QByteArray shownStem = dir.path() + '/' + kHostileShown;
        // Tokens are replaced one after another. None begins another and the hostile name holds no
        // @, so a later replacement leaves earlier ones intact. Nothing is ever created for @gone.
        const QList<std::pair<QByteArray, QByteArray>> names = {
            {"@pic", ".bmp"},     {"@text", ".txt"}, {"@empty", ".pw"},
            {"@new", ".new.bmp"}, {"@dir", ".dir"},  {"@gone", ".gone"}};
        QVERIFY(writeRaw(stem + ".bmp", pictureBytes(20000)));
        QVERIFY(writeRaw(stem + ".txt", "a line\n"));
        QVERIFY(writeRaw(stem + ".pw", ""));
        QVERIFY(writeRaw(stem + ".new.bmp", pictureBytes(20000)));
        QCOMPARE(::mkdir((stem + ".dir").constData(), 0755), 0);
        // Every row starts from a picture that already holds a record, so an extract row cannot
        // fail merely for want of one.
        QCOMPARE(runProgram(kCli, {"hide", stem + ".bmp", stem + ".txt", "--no-password"}).code, 0);
        for (QByteArray& a : args) {
            for (const auto& [token, suffix] : names)
                a.replace(token, stem + suffix);
            a.replace("@name", kHostile);
        }
        for (const auto& [token, suffix] : names)
            words.replace(token, shownStem + suffix);
        words.replace("@json", dir.path() + '/' + kHostileJson + ".bmp");
        words.replace("@shown", kHostileShown);

        int lock = -1;
        int out = -1;
        if (QByteArray(QTest::currentDataTag()).contains("in use")) {
            // The lock belongs to this open descriptor, so the run's own opening of the picture
            // meets it as another's. A read-only descriptor is enough for flock, and it must stay
            // open until the run has ended.
            lock = ::open((stem + ".bmp").constData(), O_RDONLY | O_CLOEXEC);
            QCOMPARE(::flock(lock, LOCK_EX), 0);
        }
        if (QByteArray(QTest::currentDataTag()).contains("standard output on"))
            out = ::open((stem + ".bmp").constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
        // With "out" at -1 the run's output is collected in r.out; otherwise it goes to the opened
        // picture.
        const ProgramResult r = runProgram(kCli, args, {.stdoutFd = out});
        if (lock >= 0)
            ::close(lock);
        if (out >= 0)
            ::close(out);
        QVERIFY2(r.code == code, r.errBytes.constData());
        const QByteArray& said = onOutput ? r.out : r.errBytes;
        QVERIFY2(said.contains(words), said.constData());
        // Both streams are checked, whichever of them carries the expected words.
        QVERIFY2(!drivesTheTerminal(r.out), r.out.constData());
        QVERIFY2(!drivesTheTerminal(r.errBytes), r.errBytes.constData());
    }
};

QTEST_GUILESS_MAIN(TestCliNames)
#include "test_cli_names.moc"
