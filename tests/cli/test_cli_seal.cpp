// zorvel-cli with sealed texts and carried files, as real processes with the product's own key
// derivation: round trips, wrong passwords, damage, what a text or a file record refuses, and
// the outputs that must stay whole.

#include "codec/Carrier.h"
#include "codec/Record.h"
#include "tests/support/CarrierFixtures.h"
#include "tests/support/Figures.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/Process.h"
#include "tests/support/RecordFixtures.h"
#include "tests/support/SmallDisk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <unistd.h>

Q_DECLARE_METATYPE(KeyCosts)

namespace {

using Result = ProgramResult;

Result cli(const QStringList& args, const QByteArray& input = {}, const ChildLimits& limits = {}) {
    return runProgram(ZORVEL_CLI, utf8Arguments(args),
                      {.limits = limits, .input = input, .timeoutMs = 300000});
}

// Says that the passwords did not match and asks for the password again. The check looks for it
// inside the error output, so other text may stand around it, but the wording itself must match
// the program's exactly.
const QString kPasswordMessage =
    QStringLiteral("Не произошло совпадение паролей. Попробуйте ввести пароль еще раз.");

} // namespace

class TestCliSeal : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString path(const QString& name) const { return dir_.filePath(name); }

    // A classic 24-bit BMP of `bytes` or more made by convert.
    bool makePictureOf(const QString& name, qint64 bytes) {
        // Three bytes a pixel, so the side is the root of bytes / 3. The cast drops the fraction,
        // which the added 2 more than makes up: for 400000 bytes the root is 365.1, the side 367,
        // and the pixels take 3 * 367 * 367 = 404067 bytes before row padding.
        const qint64 side = qint64(std::sqrt(double(bytes) / 3)) + 2;
        QString error;
        // The BMP3 prefix asks for the old format with a 40-byte info header, so the pixels start
        // at byte 54. damageIsTold() counts on that offset.
        const bool made = convert({QStringLiteral("-size"), QStringLiteral("%1x%1").arg(side),
                                   QStringLiteral("xc:gray"), QStringLiteral("+noise"),
                                   QStringLiteral("Random"), QStringLiteral("BMP3:") + path(name)},
                                  &error);
        if (!made)
            qWarning("%s", qPrintable(error));
        return made;
    }
    QString passwordFile(const QByteArray& password) {
        // The name comes from the password's hash, so the right and the wrong password of one test
        // lie in separate files, and asking again for the same password gives the same path.
        const QString name = path("pw-" + QString::number(qHash(password)));
        // The line end is not part of the password: sealedIntoANewPicture() passes the same word
        // through the environment without one.
        writeWhole(name, password + '\n');
        return name;
    }

private slots:
    void initTestCase() {
        // A skip here skips the whole class, since every picture but the ones built from noise
        // comes from convert.
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed");
        // Made once for all tests. It has about 405,000 bytes of pixels, so at depth 1, with 8
        // bytes a character, it holds some 50,000 characters; the larger files need more depth.
        QVERIFY(makePictureOf("small.bmp", 400000));
    }
    void cleanup() {
        // Runs after every row, not just every test, so a row never finds an output left by the
        // row before it. The checks for a "missing" file rely on this. The predicate names what
        // stays: small.bmp is made only in initTestCase().
        emptyFolder(dir_.path(), [](const QString& p) { return p.endsWith("small.bmp"); });
    }

    // A sealed text whose header asks for more than a reading spends, as a stranger's
    // picture may: refused with its costs named before any key is derived (under a data limit
    // far below them, a derivation would have failed for memory), and shown by info, which
    // shows a sound one's costs too.
    void costsAReadingSpends_data() {
        QTest::addColumn<KeyCosts>("costs");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sealing's own")
            << kSealingCosts << true << QStringLiteral("3 прохода по 256 МиБ");
        QTest::newRow("4 passes over 4 GiB")
            << KeyCosts{4, 4096 * 1024} << false << QStringLiteral("4 прохода по 4096 МиБ");
        QTest::newRow("21 passes over 64 MiB")
            << KeyCosts{21, 64 * 1024} << false << QStringLiteral("21 проход по 64 МиБ");
    }
    void costsAReadingSpends() {
        QFETCH(KeyCosts, costs);
        QFETCH(bool, opens);
        QFETCH(QString, shown);
        SealingSeam::Guard cheap(KeyCosts{1, 8});
        const QList<QByteArray> carrier =
            CarrierFixtures::withCosts(sealText({"the secret"}, "password").carrier, costs);
        QVERIFY(writeWhole(path("carrier.txt"), crLfLines(carrier)));
        QVERIFY(QFile::copy(path("small.bmp"), path("costly.bmp")));
        QVERIFY(cli({"hide", path("costly.bmp"), path("carrier.txt"), "--no-password"}).code == 0);

        const Result info = cli({"info", path("costly.bmp")});
        QCOMPARE(info.code, 0);
        QVERIFY2(QString::fromUtf8(info.out).contains(QStringLiteral("Вывод ключа:\tArgon2id, ") +
                                                      shown),
                 info.out.constData());
        QCOMPARE(QString::fromUtf8(info.out).contains(QStringLiteral("не открывается")), !opens);
        const QJsonObject json =
            QJsonDocument::fromJson(cli({"info", "--json", path("costly.bmp")}).out)
                .object()
                .value("carrier")
                .toObject();
        QCOMPARE(json.value("kind").toString(), QStringLiteral("sealed_text"));
        QCOMPARE(json.value("key_passes").toInteger(), qint64(costs.passes));
        QCOMPARE(json.value("key_memory_kib").toInteger(), qint64(costs.memoryKiB));
        QCOMPARE(json.value("opens").toBool(), opens);

        ChildLimits limits;
#if !defined(__SANITIZE_ADDRESS__) // whose own mappings do not fit under a data-size limit
        if (!opens)
            limits.dataSize = qint64(192) << 20; // less than sealing's own costs
#endif
        const Result read = cli({"extract", path("costly.bmp"), "--password-file",
                                 passwordFile("password"), "--output", path("out.txt")},
                                {}, limits);
        if (opens) {
            // Its header's key check is the cheap costs' own: another key, a wrong password.
            QCOMPARE(read.code, 6);
            return;
        }
        QCOMPARE(read.code, 12);
        QVERIFY2(read.err.contains(QStringLiteral("требует на вывод ключа (Argon2id) ") + shown +
                                   QStringLiteral(" памяти")),
                 qPrintable(read.err));
        QVERIFY2(read.err.contains(QStringLiteral("не больше 6 проходов, 512 МиБ памяти")),
                 qPrintable(read.err));
        QVERIFY(!QFile::exists(path("out.txt")));
    }

    void roundTrips_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("sealed");
        for (bool sealed : {false, true}) {
            const char* how = sealed ? "sealed" : "unsealed";
            QTest::addRow("%s, one line", how)
                << QList<QByteArray>{"\xD2\xE0\xE9\xED\xE0"} << sealed;
            // The empty line between two full ones checks that an empty line survives, neither
            // dropped nor joined to its neighbour.
            QTest::addRow("%s, every Windows-1251 character", how)
                << QList<QByteArray>{Fixtures::everyLineCharacter(), "",
                                     Fixtures::everyLineCharacter()}
                << sealed;
            QTest::addRow("%s, 300,000 lines", how) << manyLines(300000, 12) << sealed;
        }
    }
    void roundTrips() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, sealed);
        const QByteArray text = crLfLines(lines);
        // Sized for the sealed rows. Sealing turns three bytes into four characters, so 8/3
        // picture bytes for each byte of text leaves about two for each character, which is depth
        // 4. The 4096 covers the fixed parts, which outweigh the text itself in the one-line rows.
        QVERIFY(makePictureOf("round.bmp", text.size() * 8 / 3 + 4096));
        QVERIFY(writeWhole(path("text.txt"), text));
        const QString pw = passwordFile("correct horse");
        QStringList hide{"hide", path("round.bmp"), path("text.txt"), "--password-file", pw,
                         "--yes"};
        if (sealed)
            hide << "--seal";
        const Result hidden = cli(hide);
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        const Result back = cli(
            {"extract", path("round.bmp"), "--password-file", pw, "--output", path("back.txt")});
        QVERIFY2(back.code == 0, qPrintable(back.err));
        QVERIFY(back.err.contains(QStringLiteral("Дешифрование завершено.")));
        // The comparison is byte for byte, so the line ends have to come back as CR LF too.
        QVERIFY(readWhole(path("back.txt")) == text);
        // Sealed, the record under the built-in key is the carrier's ASCII, nothing of the text.
        const Result info = cli({"info", path("round.bmp")});
        QCOMPARE(info.code, 0);
        // The phrase means "sealed text". info gets no password, so it can name the kind only when
        // the record opens under the built-in key. In the unsealed rows the record is under the
        // given password, and info must not claim a sealed text there.
        QCOMPARE(QString::fromUtf8(info.out).contains(QStringLiteral("запечатанный текст")),
                 sealed);
    }

    // Each wrong password, the ones that pass the record's own check among them: exit 6, the
    // password message, nothing written.
    void wrongPasswords_data() {
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<QByteArray>("typed"); // empty: --no-password
        QTest::newRow("passwoXd for password") << QByteArray("password") << QByteArray("passwoXd");
        QTest::newRow("secreX for secret") << QByteArray("secret") << QByteArray("secreX");
        QTest::newRow("another length") << QByteArray("password") << QByteArray("password1");
        QTest::newRow("one character") << QByteArray("password") << QByteArray("p");
        QTest::newRow("the built-in key") << QByteArray("password") << QByteArray();
    }
    // The text is sealed under one password and extracted with another. An empty typed value
    // selects --no-password, the built-in key, which does open the outer record; the seal inside
    // must still refuse it with the same exit code and message as any other wrong password.
    void wrongPasswords() {
        QFETCH(QByteArray, right);
        QFETCH(QByteArray, typed);
        QVERIFY(writeWhole(path("text.txt"), "the secret\r\n"));
        const Result hidden = cli({"hide", path("small.bmp"), path("text.txt"), "--seal",
                                   "--password-file", passwordFile(right)});
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        QStringList extract{"extract", path("small.bmp"), "--output", path("out.txt")};
        extract << (typed.isEmpty() ? QStringList{"--no-password"}
                                    : QStringList{"--password-file", passwordFile(typed)});
        const Result r = cli(extract);
        QCOMPARE(r.code, 6);
        QVERIFY2(r.err.contains(kPasswordMessage), qPrintable(r.err));
        QCOMPARE(nodeKind(path("out.txt")), QStringLiteral("missing"));
        // The output went to a file, so standard output must stay empty as well: no part of a
        // wrongly opened text may leak there.
        QVERIFY(r.out.isEmpty());
    }

    // A bit of the carrier's body changed in the picture: exit 12, nothing written. The text
    // starts after the header (40 bytes) and the fields (6 values of 8 bytes at depth 1).
    void damageIsTold() {
        QVERIFY(writeWhole(path("text.txt"), "the secret\r\n"));
        const QString pw = passwordFile("password");
        QVERIFY(cli({"hide", path("small.bmp"), path("text.txt"), "--seal", "--password-file", pw})
                    .code == 0);
        QByteArray picture = readWhole(path("small.bmp"));
        // 54 bytes of BMP headers, the 40 and the 6 fields of the comment above, then 100
        // characters of 8 bytes each: 54 + 40 + 848 = 942. The sum holds only at depth 1, which so
        // short a text gets in small.bmp.
        const qsizetype ofChar100 = 54 + 40 + (6 + 100) * 8;
        // The lowest bit is the one a record at depth 1 occupies, so flipping it is sure to change
        // the stored character.
        picture[ofChar100] = char(picture[ofChar100] ^ 1);
        QVERIFY(writeWhole(path("small.bmp"), picture));
        const Result r =
            cli({"extract", path("small.bmp"), "--password-file", pw, "--output", path("out.txt")});
        // The password is the right one, so exit 12 also shows that damage is told apart from a
        // wrong password, which gives 6.
        QCOMPARE(r.code, 12);
        QVERIFY2(r.err.contains(QStringLiteral("повреждена")), qPrintable(r.err));
        QCOMPARE(nodeKind(path("out.txt")), QStringLiteral("missing"));
    }

    void files_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("sealed");
        QTest::addColumn<bool>("throughPipes"); // --file - and --file-out -
        for (bool sealed : {false, true}) {
            const char* how = sealed ? "sealed" : "plain";
            QTest::addRow("%s, 0 bytes", how) << qint64(0) << sealed << false;
            QTest::addRow("%s, 1 byte", how) << qint64(1) << sealed << false;
            QTest::addRow("%s, 64 KiB through pipes", how) << qint64(65536) << sealed << true;
        }
        QTest::newRow("sealed, 100 MB") << qint64(100000000) << true << false;
    }
    void files() {
        QFETCH(qint64, size);
        QFETCH(bool, sealed);
        QFETCH(bool, throughPipes);
        const QByteArray data = Fixtures::noise(size, quint32(size));
        QString picture = path("small.bmp");
        if (size > 100000) {
            // At 8 bits a byte, the carrier's four characters for three bytes and a little more.
            picture = path("large.bmp");
            QVERIFY(writeWhole(picture, Fixtures::noiseBmp(size * 4 / 3 + size / 50, 3)));
        }
        QVERIFY(writeWhole(path("data.bin"), data));
        const QString pw = passwordFile("password");
        QStringList hide{"hide", picture, "--file", throughPipes ? "-" : path("data.bin"), "--yes"};
        if (sealed)
            hide << "--seal"
                 << "--password-file" << pw;
        const Result hidden = cli(hide, throughPipes ? data : QByteArray());
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        QStringList extract{"extract", picture, "--file-out",
                            throughPipes ? "-" : path("back.bin")};
        extract << (sealed ? QStringList{"--password-file", pw} : QStringList{"--no-password"});
        const Result back = cli(extract);
        QVERIFY2(back.code == 0, qPrintable(back.err));
        const QByteArray got = throughPipes ? back.out : readWhole(path("back.bin"));
        QCOMPARE(got.size(), data.size());
        QVERIFY(got == data);
        // The carrier is under the built-in key: info names it without a password.
        const Result info = cli({"info", picture});
        QCOMPARE(info.code, 0);
        const QString kind = sealed ? QStringLiteral("запечатанный файл, %1 байт")
                                    : QStringLiteral("файл без пароля, %1 байт");
        QVERIFY2(QString::fromUtf8(info.out).contains(kind.arg(groupedDigits(size))),
                 info.out.constData());
        // A text reading of a file record, and a file reading of a text record, are refused.
        const Result asText = cli({"extract", picture, "--password-file", pw});
        QCOMPARE(asText.code, 13);
        QVERIFY(asText.out.isEmpty());
        if (sealed) {
            const Result wrong = cli({"extract", picture, "--password-file",
                                      passwordFile("passwoXd"), "--file-out", path("wrong.bin")});
            QCOMPARE(wrong.code, 6);
            QCOMPARE(nodeKind(path("wrong.bin")), QStringLiteral("missing"));
        }
    }

    // A file that cannot fit even at 8 bits a byte is refused before the picture changes,
    // from a regular file by its size, from a pipe as soon as it has passed the room.
    void fileTooLargeForThePicture_data() {
        QTest::addColumn<bool>("throughAPipe");
        QTest::newRow("a regular file") << false;
        QTest::newRow("a pipe") << true;
    }
    void fileTooLargeForThePicture() {
        QFETCH(bool, throughAPipe);
        const QByteArray before = readWhole(path("small.bmp"));
        const QByteArray data = Fixtures::noise(before.size() + 1, 12);
        QVERIFY(writeWhole(path("data.bin"), data));
        const Result r = cli(
            {"hide", path("small.bmp"), "--file", throughAPipe ? "-" : path("data.bin"), "--yes"},
            throughAPipe ? data : QByteArray());
        QCOMPARE(r.code, 4);
        QVERIFY2(r.err.contains(QStringLiteral("Картинка слишком маленькая.")), qPrintable(r.err));
        QCOMPARE(readWhole(path("small.bmp")), before);
    }

    // Sealing goes through --to like any hide: the cover stays as it was, the new picture
    // holds the sealed text, the password taken from the environment as from a file.
    void sealedIntoANewPicture_data() {
        QTest::addColumn<bool>("file");
        QTest::newRow("a sealed text") << false;
        QTest::newRow("a sealed file") << true;
    }
    void sealedIntoANewPicture() {
        QFETCH(bool, file);
        QVERIFY(writeWhole(path("text.txt"), "the secret\r\n"));
        const QByteArray cover = readWhole(path("small.bmp"));
        // Both runs read the password from this variable, which the child processes inherit, so it
        // has to be set before the hide and stay until the extraction has finished.
        qputenv("ZORVEL_TEST_PASSWORD", "password");
        QStringList hide{"hide", path("small.bmp")};
        hide << (file ? QStringList{"--file", path("text.txt")} : QStringList{path("text.txt")})
             << "--seal"
             << "--password-env"
             << "ZORVEL_TEST_PASSWORD"
             << "--to" << path("new.bmp");
        const Result hidden = cli(hide);
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        QCOMPARE(readWhole(path("small.bmp")), cover);
        QStringList extract{"extract", path("new.bmp"), "--password-env", "ZORVEL_TEST_PASSWORD"};
        // The text row and the file row hide the same twelve bytes and write to the same name, so
        // one comparison at the end serves both.
        extract << (file ? "--file-out" : "--output") << path("back.bin");
        const Result back = cli(extract);
        qunsetenv("ZORVEL_TEST_PASSWORD");
        QVERIFY2(back.code == 0, qPrintable(back.err));
        QCOMPARE(readWhole(path("back.bin")), QByteArray("the secret\r\n"));
    }

    // The opposite case to the text reading in files(). The output exists beforehand, so the test
    // also shows that the refusal comes before the old file is touched.
    void textIsNoFile() {
        QVERIFY(writeWhole(path("text.txt"), "a text\r\n"));
        QVERIFY(cli({"hide", path("small.bmp"), path("text.txt"), "--no-password"}).code == 0);
        QVERIFY(writeWhole(path("old.bin"), "old"));
        const Result r =
            cli({"extract", path("small.bmp"), "--no-password", "--file-out", path("old.bin")});
        QCOMPARE(r.code, 13);
        QCOMPARE(readWhole(path("old.bin")), QByteArray("old"));
    }

    // A carrier's lines given as an ordinary text with a password (a carried file's lines saved
    // from the program and hidden again) go under the built-in key, where their known marker
    // line gives the password nothing away, and still carry the same bytes: to --no-password,
    // since that is all that protects them.
    void carrierTextGoesUnderTheBuiltInKey() {
        const QByteArray data = Fixtures::noise(1000, 41);
        const SealOutcome wrapped = wrapFile(data);
        QCOMPARE(wrapped.result, SealResult::Ok);
        QVERIFY(writeWhole(path("carrier.txt"), wrapped.carrier.join("\r\n") + "\r\n"));
        const QString pw = passwordFile("password");
        const Result hidden =
            cli({"hide", path("small.bmp"), path("carrier.txt"), "--password-file", pw, "--yes"});
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        const Result info = cli({"info", path("small.bmp")});
        QVERIFY2(
            QString::fromUtf8(info.out).contains(QStringLiteral("файл без пароля, 1 000 байт")),
            info.out.constData());
        const Result back =
            cli({"extract", path("small.bmp"), "--no-password", "--file-out", path("carried.bin")});
        QVERIFY2(back.code == 0, qPrintable(back.err));
        QVERIFY(readWhole(path("carried.bin")) == data);
    }

    // A sealed file replaced by a plain one of somebody else's bytes (its checksum is no key:
    // anybody works it out), under the built-in key or, by one who knows the password, under
    // the password: extracted with the password, it is refused with exit 14 and nothing is
    // written, an earlier file stays as it was; only --no-password takes it.
    void unsealedFileIsNotTakenForTheSealedOne_data() {
        QTest::addColumn<bool>("underThePassword");
        QTest::addColumn<bool>("earlierFile");
        for (const bool under : {false, true})
            for (const bool earlier : {false, true})
                QTest::addRow("%s, %s", under ? "under the password" : "under the built-in key",
                              earlier ? "over an earlier file" : "no earlier file")
                    << under << earlier;
    }
    void unsealedFileIsNotTakenForTheSealedOne() {
        QFETCH(bool, underThePassword);
        QFETCH(bool, earlierFile);
        const QString pw = passwordFile("password");
        QVERIFY(writeWhole(path("data.bin"), Fixtures::noise(2000, 42)));
        QVERIFY(cli({"hide", path("small.bmp"), "--file", path("data.bin"), "--seal",
                     "--password-file", pw})
                    .code == 0);
        const QByteArray forged = QByteArrayLiteral("the forger's own bytes\x00\x01");
        QVERIFY(writeWhole(path("forged.bin"), forged));
        if (underThePassword) {
            QCOMPARE(hideLines(path("small.bmp"), "password", wrapFile(forged).carrier).result,
                     CodecResult::Ok);
        } else {
            QVERIFY(cli({"hide", path("small.bmp"), "--file", path("forged.bin")}).code == 0);
        }
        const QString out = path("out.bin");
        if (earlierFile)
            QVERIFY(writeWhole(out, "earlier"));
        const Result r =
            cli({"extract", path("small.bmp"), "--password-file", pw, "--file-out", out});
        QCOMPARE(r.code, 14);
        QVERIFY2(r.err.contains(QStringLiteral("Файл в картинке не запечатан: пароль его не "
                                               "защищает, и записать его мог кто угодно.")),
                 qPrintable(r.err));
        QVERIFY2(r.err.contains("--no-password"), qPrintable(r.err));
        QVERIFY(!r.err.contains(QStringLiteral("Файл восстановлен.")));
        QVERIFY(r.out.isEmpty());
        if (earlierFile)
            QCOMPARE(readWhole(out), QByteArray("earlier"));
        else
            QVERIFY(!QFile::exists(out));
        // To standard output just the same.
        const Result toStdout =
            cli({"extract", path("small.bmp"), "--password-file", pw, "--file-out", "-"});
        QCOMPARE(toStdout.code, 14);
        QVERIFY(toStdout.out.isEmpty());

        if (underThePassword)
            return; // not under the built-in key: --no-password finds no record of its own
        const Result asked =
            cli({"extract", path("small.bmp"), "--no-password", "--file-out", out});
        QVERIFY2(asked.code == 0, qPrintable(asked.err));
        QCOMPARE(readWhole(out), forged);
    }

    // Texts that only begin like a carrier: hidden with a password, they go under it as the
    // ordinary texts they are. The right password reads them back whole; the built-in key,
    // which anybody has, finds no record of its own.
    void carrierLookalikesStayUnderThePassword_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("a first line that decodes to the magic")
            << QByteArray("WlJWQwEB is how my notes start\r\nmy real secret: PIN 4711\r\n");
        QTest::newRow("the sealed marker over a broken body")
            << QByteArray("ZORVEL SEALED TEXT 1\r\nWlJWQwEB, and no body after it\r\n"
                          "my real secret: PIN 4711\r\n");
        QTest::newRow("the sealed marker over a 76-character base64 line") << QByteArray(
            "ZORVEL SEALED TEXT 1\r\n" + QByteArray(76, 'Q') + "\r\nmy real secret: PIN 4711\r\n");
        QTest::newRow("a sealed text's lines and one added")
            << QByteArray(sealText({"inner"}, "password").carrier.join("\r\n") +
                          "\r\nmy real secret: PIN 4711\r\n");
    }
    void carrierLookalikesStayUnderThePassword() {
        QFETCH(QByteArray, text);
        QVERIFY(writeWhole(path("t.txt"), text));
        const QString pw = passwordFile("password");
        const Result hidden =
            cli({"hide", path("small.bmp"), path("t.txt"), "--password-file", pw, "--yes"});
        QVERIFY2(hidden.code == 0, qPrintable(hidden.err));
        const Result back = cli({"extract", path("small.bmp"), "--password-file", pw});
        QVERIFY2(back.code == 0, qPrintable(back.err));
        QVERIFY(back.err.contains(QStringLiteral("Дешифрование завершено.")));
        QCOMPARE(back.out, text);
        const Result anybody = cli({"extract", path("small.bmp"), "--no-password"});
        QCOMPARE(anybody.code, 6);
        QVERIFY(!anybody.out.contains("PIN 4711"));
        const Result info = cli({"info", path("small.bmp")});
        QVERIFY(!QString::fromUtf8(info.out).contains(QStringLiteral("Содержимое записи")));
    }

    // The same guarantees as --output: a write that fails leaves the old file whole.
    void failedFileOutKeepsTheOldFile_data() {
        addWriteFailureRows("file");
    }
    void failedFileOutKeepsTheOldFile() {
        QFETCH(bool, large);
        QFETCH(bool, fullDisk);
        SmallDisk disk("64k");
        if (fullDisk && !disk.mounted())
            QSKIP("cannot mount a small file system here");
        QVERIFY(writeWhole(path("data.bin"), Fixtures::noise(large ? 150000 : 3, 5)));
        QVERIFY(cli({"hide", path("small.bmp"), "--file", path("data.bin"), "--yes"}).code == 0);
        const QString folder = fullDisk ? disk.path() : path("limited");
        QDir().mkpath(folder);
        const QString output = folder + "/out.bin";
        QVERIFY(writeWhole(output, "precious"));
        if (fullDisk)
            QVERIFY(disk.fill());
        const QStringList before = entriesOf(folder);
        ChildLimits limits;
        if (!fullDisk)
            limits.fileSize = large ? 100000 : 2;
        const Result r =
            cli({"extract", path("small.bmp"), "--no-password", "--file-out", output}, {}, limits);
        QCOMPARE(r.code, 3);
        QVERIFY2(r.err.contains(qt_error_string(fullDisk ? ENOSPC : EFBIG)), qPrintable(r.err));
        QCOMPARE(readWhole(output), QByteArray("precious"));
        QCOMPARE(entriesOf(folder), before);
    }

    // The single letters stand for paths that the test never creates. Exit 2 with the option's
    // name in the message therefore shows that the arguments are refused for their combination,
    // not because a file could not be opened.
    void usageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("says");
        QTest::newRow("sealing with the built-in key")
            << QStringList{"hide", "P", "T", "--seal", "--no-password"} << "--seal";
        QTest::newRow("a password for an unsealed file")
            << QStringList{"hide", "P", "--file", "D", "--password-file", "W"} << "--seal";
        QTest::newRow("a text beside a file")
            << QStringList{"hide", "P", "T", "--file", "D"} << "--file";
        QTest::newRow("both outputs")
            << QStringList{"extract", "P", "--output", "A", "--file-out", "B"} << "--file-out";
        QTest::newRow("--file-out to another command")
            << QStringList{"hide", "P", "T", "--file-out", "B"} << "--file-out";
        QTest::newRow("--seal to info") << QStringList{"info", "P", "--seal"} << "--seal";
    }
    void usageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, says);
        const Result r = cli(args);
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains(says), qPrintable(r.err));
    }

    void fileOutThatIsThePictureIsRefused() {
        QVERIFY(writeWhole(path("data.bin"), "bytes"));
        QVERIFY(cli({"hide", path("small.bmp"), "--file", path("data.bin")}).code == 0);
        const QByteArray before = readWhole(path("small.bmp"));
        // The output is named through a symbolic link, so comparing the two paths as text would
        // not reveal that they are one file.
        QVERIFY(QFile::link(path("small.bmp"), path("link.bmp")));
        const Result r =
            cli({"extract", path("small.bmp"), "--no-password", "--file-out", path("link.bmp")});
        QCOMPARE(r.code, 2);
        QCOMPARE(readWhole(path("small.bmp")), before);
    }

    // The estimate's sealed count is the one the hide takes: a picture of exactly that room
    // takes depth 1, one byte less depth 2.
    void estimateCountsWhatTheHideTakes() {
        QVERIFY(writeWhole(path("text.txt"), crLfLines(manyLines(50, 40))));
        const Result e = cli({"estimate", path("text.txt"), "--seal"});
        QCOMPARE(e.code, 0);
        static const QRegularExpression kCount(
            QStringLiteral("Символов запечатанного текста:\\t([0-9 ]+)\\n"));
        const auto m = kCount.match(QString::fromUtf8(e.out));
        QVERIFY2(m.hasMatch(), e.out.constData());
        const qint64 chars = m.captured(1).remove(' ').toLongLong();
        QVERIFY(chars > 50 * 41);
        const QString pw = passwordFile("password");
        for (const qint64 shortBy : {0, 1}) {
            const qint64 size = 8 * (1 + chars + 5) + 95 - shortBy;
            QVERIFY(writeWhole(path("exact.bmp"), Fixtures::noiseBmp(size, 9)));
            const Result r =
                cli({"hide", path("exact.bmp"), path("text.txt"), "--seal", "--password-file", pw});
            QVERIFY2(r.code == 0, qPrintable(r.err));
            QVERIFY2(r.err.contains(QStringLiteral("Замещение бит: %1").arg(shortBy ? 2 : 1)),
                     qPrintable(r.err));
        }
    }
};

// Starts the tests with a core application and no GUI, so they need no display. The moc include
// after it is required because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestCliSeal)
#include "test_cli_seal.moc"
