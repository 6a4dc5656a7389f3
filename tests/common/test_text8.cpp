/*
 * Checks the code page conversion and the byte-level upper-casing and trimming that work on its
 * result. Both directions of the conversion are first proved against each other over all 256 byte
 * values, then against fixed letters. The upper-case rows build their Cyrillic input with
 * ToWin1251, so a broken conversion fails them as well.
 */
#include "common/Text8.h"

#include <QTest>

class TestText8 : public QObject {
    Q_OBJECT
private slots:
    void everyCodeRoundTrips() {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString unicode = ToUnicode(all);
        QCOMPARE(unicode.size(), 256);
        QCOMPARE(QSet<QChar>(unicode.begin(), unicode.end()).size(), 256); // no two alike
        // Starts at 0 so that the -1 expected below has to be written by the call.
        qsizetype bad = 0;
        QCOMPARE(ToWin1251(unicode, &bad), all);
        QCOMPARE(bad, qsizetype(-1));
    }

    void knownLetters() {
        // Fixed pairs are needed besides the round trip, which a table with two letters swapped in
        // both directions would still pass.
        QCOMPARE(ToUnicode("\xC0\xFF\xA8\xB8\xB9"), QStringLiteral("АяЁё№"));
        QCOMPARE(ToWin1251(QStringLiteral("Жёлтый")), QByteArray("\xC6\xB8\xEB\xF2\xFB\xE9"));
    }

    void unsupportedCharacterIsNeverReplaced_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("badIndex");
        QTest::newRow("emoji") << QStringLiteral("ab😀c") << qsizetype(2);
        QTest::newRow("chinese") << QStringLiteral("中") << qsizetype(0);
        QTest::newRow("greek") << QStringLiteral("xyzα") << qsizetype(3);
    }
    void unsupportedCharacterIsNeverReplaced() {
        QFETCH(QString, text);
        QFETCH(qsizetype, badIndex);
        qsizetype bad = -1;
        const QByteArray bytes = ToWin1251(text, &bad);
        QCOMPARE(bad, badIndex);
        // The text before the bad character is still returned: "ab😀c" gives index 2 and the bytes
        // of "ab".
        QCOMPARE(bytes, ToWin1251(text.left(badIndex)));
        QVERIFY(!IsWin1251(text));
        QVERIFY(!bytes.contains('\x1A') && !bytes.contains('?'));
    }

    void upperCase_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("upper");
        QTest::newRow("latin") << QByteArray("Form left=5") << QByteArray("FORM LEFT=5");
        QTest::newRow("cyrillic") << ToWin1251(QStringLiteral("привет, мир"))
                                  << ToWin1251(QStringLiteral("ПРИВЕТ, МИР"));
        QTest::newRow("yo") << ToWin1251(QStringLiteral("ёж")) << ToWin1251(QStringLiteral("ЁЖ"));
        // These pairs share no common distance: ў to Ў is 0xA2 to 0xA1, but ї to Ї is 0xBF to
        // 0xAF.
        QTest::newRow("other cyrillic")
            << ToWin1251(QStringLiteral("ўїєіґ")) << ToWin1251(QStringLiteral("ЎЇЄІҐ"));
        QTest::newRow("digits and signs stay")
            << QByteArray("[1=2]\xA0\xB5") << QByteArray("[1=2]\xA0\xB5");
    }
    void upperCase() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, upper);
        QCOMPARE(UpperText(text), upper);
    }

    void trim_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::newRow("blanks and controls")
            << QByteArray(" \t\x01 ab c \r\n\x1F") << QByteArray("ab c");
        QTest::newRow("only blanks") << QByteArray(" \t ") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        // As a signed char 0xA0 is -96, so a signed comparison with the blank would wrongly trim
        // it.
        QTest::newRow("no-break space is not blank")
            << QByteArray("\xA0x\xA0") << QByteArray("\xA0x\xA0");
        // The blank is code 32, so "!" is the first code that must survive.
        QTest::newRow("code 33 stays") << QByteArray("!a!") << QByteArray("!a!");
    }
    void trim() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, trimmed);
        QCOMPARE(TrimText(text), trimmed);
    }
};

QTEST_GUILESS_MAIN(TestText8)
#include "test_text8.moc"
