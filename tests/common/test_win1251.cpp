/*
 * Checks the conversion between Unicode and Windows-1251, the search for characters the code page
 * lacks, and upper-casing and trimming of the converted bytes. Conversion to bytes has two forms:
 * given a pointer it reports the index of the first bad character, without one it throws
 * CommandFailure. The tests of bad characters put the same text through both forms and through the
 * search, so that all of them have to agree.
 */
#include "common/CommandFailure.h"
#include "common/Win1251.h"

#include <QTest>

class TestWin1251 : public QObject {
    Q_OBJECT
private slots:
    void everyCodeRoundTrips() {
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = static_cast<char>(b);
        const QString unicode = toUnicode(all);
        QCOMPARE(unicode.size(), 256);
        QCOMPARE(QSet<QChar>(unicode.begin(), unicode.end()).size(), 256); // no two alike
        // Preset to a value other than -1, so success must be reported by the call itself.
        qsizetype bad = 0;
        QCOMPARE(toWin1251(unicode, &bad), all);
        QCOMPARE(bad, qsizetype(-1));
    }

    void knownLetters() {
        // Literal bytes pin the table down: a round trip alone would accept two letters swapped in
        // both directions.
        QCOMPARE(toUnicode("\xC0\xFF\xA8\xB8\xB9"), QStringLiteral("АяЁё№"));
        QCOMPARE(toWin1251(QStringLiteral("Жёлтый")), QByteArray("\xC6\xB8\xEB\xF2\xFB\xE9"));
    }

    // Neither form ever hands back a shortened or patched text: the checked one reports the
    // index and returns nothing, the other throws.
    void unsupportedCharacterIsNeverDropped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qsizetype>("badIndex");
        QTest::addColumn<QString>("code");
        // The index counts UTF-16 units, so it points at the first half of the pair. The code
        // joins both halves: D83D and DE00 make 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600.
        QTest::newRow("emoji as a surrogate pair")
            << QStringLiteral("ab😀c") << qsizetype(2) << "U+1F600";
        QTest::newRow("chinese") << QStringLiteral("中") << qsizetype(0) << "U+4E2D";
        QTest::newRow("greek") << QStringLiteral("xyzα") << qsizetype(3) << "U+03B1";
        QTest::newRow("zero-width non-joiner")
            << QStringLiteral("a\u200Cb") << qsizetype(1) << "U+200C";
        QTest::newRow("private use") << QStringLiteral("\uE000") << qsizetype(0) << "U+E000";
        QTest::newRow("line separator") << QStringLiteral("x\u2028") << qsizetype(1) << "U+2028";
    }
    void unsupportedCharacterIsNeverDropped() {
        QFETCH(QString, text);
        QFETCH(qsizetype, badIndex);
        QFETCH(QString, code);
        qsizetype bad = -1;
        // Empty even when a good beginning exists: "ab" before the emoji must not come back.
        QVERIFY(toWin1251(text, &bad).isEmpty());
        QCOMPARE(bad, badIndex);
        QCOMPARE(findNonWin1251(text), badIndex);
        QVERIFY(!isWin1251(text));
        QCOMPARE(characterCode(text, bad), code);
        try {
            const QByteArray bytes = toWin1251(text);
            // Reached only if the call returned instead of throwing; the hex dump then shows what
            // it produced.
            QFAIL(qPrintable("converted to " + QString::fromLatin1(bytes.toHex())));
        } catch (const CommandFailure& e) {
            QVERIFY2(e.text.contains(code), qPrintable(e.text));
        }
    }

    void upperCase_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("upper");
        QTest::newRow("latin") << QByteArray("Form left=5") << QByteArray("FORM LEFT=5");
        QTest::newRow("cyrillic") << toWin1251(QStringLiteral("привет, мир"))
                                  << toWin1251(QStringLiteral("ПРИВЕТ, МИР"));
        QTest::newRow("yo") << toWin1251(QStringLiteral("ёж")) << toWin1251(QStringLiteral("ЁЖ"));
        QTest::newRow("other cyrillic")
            << toWin1251(QStringLiteral("ўїєіґ")) << toWin1251(QStringLiteral("ЎЇЄІҐ"));
        // Upper-casing µ (0xB5) by Unicode rules would give a Greek capital that the code page
        // lacks, so the byte has to stay.
        QTest::newRow("digits and signs stay")
            << QByteArray("[1=2]\xA0\xB5") << QByteArray("[1=2]\xA0\xB5");
    }
    void upperCase() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, upper);
        QCOMPARE(upperText(text), upper);
    }

    void trim_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("trimmed");
        QTest::newRow("blanks and controls")
            << QByteArray(" \t\x01 ab c \r\n\x1F") << QByteArray("ab c");
        QTest::newRow("only blanks") << QByteArray(" \t ") << QByteArray();
        QTest::newRow("empty") << QByteArray() << QByteArray();
        QTest::newRow("no-break space is not blank")
            << QByteArray("\xA0x\xA0") << QByteArray("\xA0x\xA0");
        QTest::newRow("code 33 stays") << QByteArray("!a!") << QByteArray("!a!");
    }
    void trim() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, trimmed);
        // The result is turned into a QByteArray because QCOMPARE here needs both sides of one
        // type.
        QCOMPARE(trimText(text).toByteArray(), trimmed);
    }
};

QTEST_GUILESS_MAIN(TestWin1251)
#include "test_win1251.moc"
