#include "common/FileName.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <unistd.h>

// File names as bytes: every name goes to a QString and back unchanged, names that are UTF-8
// come out as the toolkit decodes them, and what a message shows is UTF-8 on one line, with no
// control character a terminal would obey.
class TestFileName : public QObject {
    Q_OBJECT
private slots:
    void names_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("picture.bmp") << true << "picture.bmp";
        QTest::newRow("Cyrillic UTF-8") << QByteArray("Картинка.bmp") << true << "Картинка.bmp";
        QTest::newRow("a character beyond the basic plane")
            << QByteArray("\xF0\x9F\x98\x80.txt") << true << "😀.txt";
        QTest::newRow("U+FFFD itself") << QByteArray("o\xEF\xBF\xBD.txt") << true << "o\uFFFD.txt";
        QTest::newRow("0xFF 0xFE") << QByteArray("pic\xFF\xFE.bmp") << false << "pic\\xFF\\xFE.bmp";
        QTest::newRow("lone 0x80") << QByteArray("a\x80z") << false << "a\\x80z";
        QTest::newRow("Windows-1251 Cyrillic")
            << QByteArray("\xCA\xE0\xF0\xF2\xE8\xED\xEA\xE0") << false
            << "\\xCA\\xE0\\xF0\\xF2\\xE8\\xED\\xEA\\xE0";
        QTest::newRow("a sequence cut short at the end")
            << QByteArray("x\xD0") << false << "x\\xD0";
        QTest::newRow("a sequence cut short by ASCII")
            << QByteArray("\xE2\x82z") << false << "\\xE2\\x82z";
        QTest::newRow("overlong slash") << QByteArray("\xC0\xAF") << false << "\\xC0\\xAF";
        // What would be the escape U+DC80 itself written as UTF-8: bytes, not a surrogate.
        QTest::newRow("an encoded surrogate")
            << QByteArray("\xED\xB2\x80") << false << "\\xED\\xB2\\x80";
        QTest::newRow("past U+10FFFF")
            << QByteArray("\xF4\x90\x80\x80") << false << "\\xF4\\x90\\x80\\x80";
        QTest::newRow("a terminal's title and a clear screen")
            << QByteArray("\x1B]0;pwned\x07\x1B[2J.bmp") << true
            << "\\x1B]0;pwned\\x07\\x1B[2J.bmp";
        QTest::newRow("line breaks and a tab")
            << QByteArray("a\nb\rc\td") << true << "a\\x0Ab\\x0Dc\\x09d";
        QTest::newRow("NUL's neighbour and DEL") << QByteArray("\x01\x7F") << true << "\\x01\\x7F";
        QTest::newRow("C1 CSI and NEL as UTF-8") << QByteArray("\xC2\x9B"
                                                               "2J\xC2\x85")
                                                 << true
                                                 << "\\xC2\\x9B"
                                                    "2J\\xC2\\x85";
        QTest::newRow("the same bytes alone, not UTF-8")
            << QByteArray("\x9B\x85") << false << "\\x9B\\x85";
        QTest::newRow("U+00A0 after C1 is no control")
            << QByteArray("\xC2\xA0") << true << "\u00A0";
    }
    void names() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(QString, shown);
        const QString name = fileNameFromBytes(bytes);
        QCOMPARE(fileNameBytes(name), bytes);
        QCOMPARE(hasRawBytes(name), !utf8);
        if (utf8)
            QCOMPARE(name, QString::fromUtf8(bytes));
        QCOMPARE(shownFileName(name), shown);
        QCOMPARE(lossyFileName(name), QFile::decodeName(bytes));
        // A whole message keeps its own line breaks and controls; only the bytes go.
        QCOMPARE(shownRawBytes("\n\x1B" + name), "\n\x1B" + shownRawBytes(name));
        QVERIFY(!hasRawBytes(shownRawBytes(name)));
    }

    // Any bytes at all, drawn mostly from pieces of UTF-8 and bytes that break it: the name
    // comes back byte for byte, and its shown form is UTF-8 that decodes without a loss and
    // holds no control character.
    void anyBytesComeBack() {
        const QList<QByteArray> pieces = {"a",        "/",    ".",    " ",        "\xD0\x96",
                                          "\xE2\x82", "\xAC", "\xFF", "\x80",     "\xF0\x9F\x98",
                                          "\x80",     "\xED", "\xBF", "\xC3\xA9", "\xF4\x8F",
                                          "\x1B",     "\n",   "\x7F", "\xC2\x9B", "\xC2"};
        QRandomGenerator gen(16);
        for (int round = 0; round < 5000; ++round) {
            QByteArray bytes;
            const int n = int(gen.bounded(1, 12));
            for (int i = 0; i < n; ++i)
                bytes += gen.bounded(4) == 0 ? QByteArray(1, char(gen.bounded(1, 256)))
                                             : pieces[gen.bounded(int(pieces.size()))];
            const QString name = fileNameFromBytes(bytes);
            QCOMPARE(fileNameBytes(name), bytes);
            const QByteArray shown = shownFileName(name).toUtf8();
            QCOMPARE(fileNameBytes(fileNameFromBytes(shown)), shown);
            QVERIFY(!hasRawBytes(fileNameFromBytes(shown)));
            for (const QChar c : QString::fromUtf8(shown))
                QVERIFY2(c.unicode() >= 0x20 && (c.unicode() < 0x7F || c.unicode() > 0x9F),
                         shown.constData());
        }
    }

    // The name reaches the real file, which the toolkit looks for under its lossy name.
    void reachesTheRealFile() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QByteArray real = QFile::encodeName(dir.path()) + "/o\xFF.txt";
        const int fd = ::open(real.constData(), O_CREAT | O_WRONLY | O_EXCL, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        const QString name = fileNameFromBytes(real);
        QVERIFY(fileExists(name));
        QVERIFY(isRegularFile(name));
        QVERIFY(!isRegularFile(fileNameFromBytes(QFile::encodeName(dir.path()))));
        QVERIFY(!fileExists(fileNameFromBytes(QFile::encodeName(dir.path()) + "/o\xFE.txt")));
    }
};

QTEST_APPLESS_MAIN(TestFileName)
#include "test_filename.moc"
