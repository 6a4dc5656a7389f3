#include "cli/CliText.h"
#include "codec/BitStream.h"

#include <QTest>

using Lines = QList<QByteArray>;

class TestCliText : public QObject {
    Q_OBJECT
private slots:
    void groupDigits_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("one digit") << qint64(7) << "7";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("four digits") << qint64(1000) << "1 000";
        QTest::newRow("six digits") << qint64(123456) << "123 456";
        QTest::newRow("seven digits") << qint64(1234567) << "1 234 567";
        QTest::newRow("beyond 32 bits") << qint64(3221225472) << "3 221 225 472";
        QTest::newRow("negative") << qint64(-1234) << "-1 234";
    }
    void groupDigits() {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(GroupDigits(value), text);
    }

    // The sizes the estimate window shows for depths 1 to 8.
    void estimateSize_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("one character") << 1 << QList<int>{742, 418, 310, 256, 223, 202, 186, 175};
        QTest::newRow("hundred characters")
            << 100 << QList<int>{1534, 814, 574, 454, 382, 334, 299, 274};
        QTest::newRow("12345 characters")
            << 12345 << QList<int>{99494, 49794, 33227, 24944, 19974, 16660, 14294, 12519};
    }
    void estimateSize() {
        QFETCH(int, total);
        QFETCH(QList<int>, sizes);
        for (int r = 1; r <= 8; ++r)
            QCOMPARE(NeededPictureSize(total, r), sizes[r - 1]);
    }

    // 32-bit wrap as in the window, instead of undefined overflow.
    void estimateSizeWrapsInThirtyTwoBits() {
        const int32_t total = 300000000; // (total + 80) * 8 passes 2^31
        const int32_t bits = int32_t(uint32_t(total + 80) * 8u);
        QCOMPARE(NeededPictureSize(total, 1), int32_t(uint32_t(bits) + 94u));
        QVERIFY(NeededPictureSize(total, 1) < 0);
    }

    // A picture of S(r) bytes takes the text at depth r or less with a 74-character password.
    void estimateSizeMatchesTheDepthRule() {
        for (int total : {3, 100, 12345, 1000000})
            for (int r = 1; r <= 8; ++r) {
                const int depth = ComputeDepth(NeededPictureSize(total, r), 74, total);
                QVERIFY2(depth >= 1 && depth <= r,
                         qPrintable(QString("%1 at %2").arg(total).arg(r)));
            }
    }

    // The largest count that fits and the next one, both checked against the codec's rule.
    void charsThatFit_data() {
        QTest::addColumn<qint64>("fileSize");
        QTest::newRow("just above the header") << qint64(95);
        QTest::newRow("small") << qint64(1000);
        QTest::newRow("odd size") << qint64(123457);
        QTest::newRow("one megabyte") << qint64(1 << 20);
        QTest::newRow("3 GiB, past 32 bits") << (qint64(3) << 30);
    }
    void charsThatFit() {
        QFETCH(qint64, fileSize);
        for (int d = 1; d <= 8; ++d) {
            const int64_t chars = CharsThatFit(fileSize, d);
            if (chars > 0) {
                const int depth = ComputeDepth(fileSize, 74, chars);
                QVERIFY2(depth >= 1 && depth <= d, qPrintable(QString::number(d)));
            }
            const int next = ComputeDepth(fileSize, 74, chars + 1);
            QVERIFY2(next == 0 || next > d, qPrintable(QString::number(d)));
        }
    }
    void charsThatFitSmallPictures() {
        QCOMPARE(CharsThatFit(94, 8), int64_t(0));
        QCOMPARE(CharsThatFit(50, 1), int64_t(0));
        // A one-character password: the documented 167-byte fit of three characters.
        QCOMPARE(CharsThatFit(167, 1, 1), int64_t(3));
        QCOMPARE(CharsThatFit(166, 1, 1), int64_t(2));
    }

    void measure_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<Lines>("kept");
        QTest::addColumn<QList<qint64>>("counts"); // printable, control, total, lines
        QTest::newRow("empty") << Lines{} << Lines{} << QList<qint64>{0, 0, 0, 0};
        QTest::newRow("blank lines only")
            << Lines{" \t", "", "\x01"} << Lines{} << QList<qint64>{0, 0, 0, 0};
        QTest::newRow("abc") << Lines{"abc"} << Lines{"abc"} << QList<qint64>{3, 2, 5, 1};
        QTest::newRow("inner empty line kept")
            << Lines{"abc", "", "de"} << Lines{"abc", "", "de"} << QList<qint64>{5, 4, 9, 3};
        QTest::newRow("trailing blanks dropped")
            << Lines{"abc", "  ", "\t"} << Lines{"abc"} << QList<qint64>{3, 2, 5, 1};
        QTest::newRow("no-break space is not blank")
            << Lines{"x", "\xA0"} << Lines{"x", "\xA0"} << QList<qint64>{2, 3, 5, 2};
    }
    void measure() {
        QFETCH(Lines, lines);
        QFETCH(Lines, kept);
        QFETCH(QList<qint64>, counts);
        const TextCounts c = MeasureLines(lines);
        QCOMPARE(lines, kept);
        QCOMPARE((QList<qint64>{c.printable, c.control, c.total, c.lines}), counts);
    }

    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<qint64>("badLine");
        QTest::newRow("cp1251 as it is") << QByteArray("\xCF\xF0\xE8\r\nb\rc\nd") << false
                                         << Lines{"\xCF\xF0\xE8", "b", "c", "d"} << qint64(0);
        QTest::newRow("cp1251 ends at zero")
            << QByteArray("a\nb\0c", 5) << false << Lines{"a", "b"} << qint64(0);
        QTest::newRow("utf-8 converted") << QByteArray("Привет\r\nё") << true
                                         << Lines{"\xCF\xF0\xE8\xE2\xE5\xF2", "\xB8"} << qint64(0);
        QTest::newRow("utf-8 byte order mark skipped")
            << QByteArray("\xEF\xBB\xBFok") << true << Lines{"ok"} << qint64(0);
        QTest::newRow("outside cp1251 on line 3, CR LF counted once")
            << QByteArray("a\r\nb\r\nc\xE4\xB8\xAD") << true << Lines{} << qint64(3);
        QTest::newRow("outside cp1251 after lone CR and LF")
            << QByteArray("a\rb\n\n\xE4\xB8\xAD") << true << Lines{} << qint64(4);
        QTest::newRow("character after the zero is not looked at")
            << QByteArray("a\0\xE4\xB8\xAD", 5) << true << Lines{"a"} << qint64(0);
        QTest::newRow("broken utf-8 refused")
            << QByteArray("ok\n\xFF") << true << Lines{} << qint64(2);
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(Lines, lines);
        QFETCH(qint64, badLine);
        const DecodedText text =
            DecodeText(bytes, utf8 ? TextEncoding::Utf8 : TextEncoding::Win1251);
        QCOMPARE(text.badLine, badLine);
        if (badLine == 0)
            QCOMPARE(text.lines, lines);
    }
    void decodeNamesTheCharacter_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<uint>("code");
        QTest::newRow("in the basic plane") << QByteArray("x\xE4\xB8\xAD") << 0x4E2Du;
        QTest::newRow("past the basic plane") << QByteArray("x\xF0\x9F\x98\x80") << 0x1F600u;
    }
    void decodeNamesTheCharacter() {
        QFETCH(QByteArray, bytes);
        QFETCH(uint, code);
        const DecodedText text = DecodeText(bytes, TextEncoding::Utf8);
        QCOMPARE(text.badLine, qint64(1));
        QCOMPARE(uint(text.badChar), code);
    }
};

QTEST_GUILESS_MAIN(TestCliText)
#include "test_cli_text.moc"
