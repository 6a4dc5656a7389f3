/*
 * Checks how bytes become lines and lines become a file again. parseText splits at CR LF, a lone
 * CR or a lone LF and stops at a zero byte; formatText joins the lines with CR LF and adds a last
 * break only when endsWithBreak is set. saveTextFile and loadTextFile are then tried on real
 * files, including replacement, names that are not UTF-8 and failures. The parse rows serve twice,
 * for formatting in memory and for saving to disk.
 */
#include "common/FileName.h"
#include "common/TextFile.h"
#include "tests/support/Files.h"
#include "tests/support/RawNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using Lines = QList<QByteArray>;

class TestTextFile : public QObject {
    Q_OBJECT
private slots:
    void parse_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<bool>("endsWithBreak");
        QTest::addColumn<QByteArray>("saved");
        // No bytes give no lines at all, unlike a lone break, which gives one empty line.
        QTest::newRow("empty") << QByteArray() << Lines{} << false << QByteArray();
        QTest::newRow("one line, no break")
            << QByteArray("abc") << Lines{"abc"} << false << QByteArray("abc");
        // Differs from the row above only in endsWithBreak; without that flag the final break
        // would be lost on saving.
        QTest::newRow("one line and a break")
            << QByteArray("abc\r\n") << Lines{"abc"} << true << QByteArray("abc\r\n");
        QTest::newRow("a lone break is one empty line")
            << QByteArray("\n") << Lines{""} << true << QByteArray("\r\n");
        QTest::newRow("LF lines come back as CR LF")
            << QByteArray("a\nb\n") << Lines{"a", "b"} << true << QByteArray("a\r\nb\r\n");
        QTest::newRow("lone CR ends a line")
            << QByteArray("a\rb") << Lines{"a", "b"} << false << QByteArray("a\r\nb");
        // Only CR followed by LF counts as one end. Here LF ends "a" and CR ends an empty line, so
        // three lines come out.
        QTest::newRow("LF then CR ends two lines")
            << QByteArray("a\n\rb") << Lines{"a", "", "b"} << false << QByteArray("a\r\n\r\nb");
        // The length 8 is given because the literal holds a zero byte, where a constructor without
        // a length would stop. The cut falls right after "b", so the break behind "c" does not
        // count and endsWithBreak is false.
        QTest::newRow("text ends at the first zero")
            << QByteArray("a\r\nb\0c\r\n", 8) << Lines{"a", "b"} << false << QByteArray("a\r\nb");
        QTest::newRow("bytes kept as they are")
            << QByteArray("\xE0\xFF\t\x01 \xA0") << Lines{"\xE0\xFF\t\x01 \xA0"} << false
            << QByteArray("\xE0\xFF\t\x01 \xA0");
    }
    void parse() {
        QFETCH(QByteArray, bytes);
        QFETCH(Lines, lines);
        QFETCH(bool, endsWithBreak);
        QFETCH(QByteArray, saved);
        const TextContent text = parseText(bytes);
        QCOMPARE(text.lines, lines);
        QCOMPARE(text.endsWithBreak, endsWithBreak);
        QCOMPARE(formatText(text), saved);
        // Saving may change the bytes but not the content: "a\nb\n" is saved as "a\r\nb\r\n", and
        // both parse to the same lines and flag.
        QCOMPARE(parseText(saved), text);
    }

    // Lines are looked for many bytes at a time: a line end or a zero byte at any place of
    // such a step, and just after it, is still where the text says.
    void longLinesEndWhereTheyEnd_data() {
        QTest::addColumn<QByteArray>("lineEnd");
        QTest::newRow("CR LF") << QByteArray("\r\n");
        QTest::newRow("lone CR") << QByteArray("\r");
        QTest::newRow("lone LF") << QByteArray("\n");
    }
    void longLinesEndWhereTheyEnd() {
        QFETCH(QByteArray, lineEnd);
        // Starts at 0 so that empty first lines are covered too. With first = 3 the four lines are
        // 3, 10, 17 and 24 bytes long.
        for (int first = 0; first <= 40; ++first) {
            // Lines of several lengths, so the ends fall on every place of the steps.
            Lines lines;
            QByteArray bytes;
            for (int k = 0; k < 4; ++k) {
                const QByteArray line(first + 7 * k, char('a' + k));
                lines << line;
                bytes += line + lineEnd;
            }
            const TextContent text = parseText(bytes);
            QCOMPARE(text.lines, lines);
            QVERIFY(text.endsWithBreak);
            // A zero byte cuts the second line short, wherever it is.
            const qsizetype second = first + lineEnd.size();
            // The second line is first + 7 bytes long, so the last value of at puts the zero on
            // the first byte of its line end, and the whole line is still kept.
            for (int at = 0; at <= first + 7; ++at) {
                // A fresh copy each time, so that every text holds just one zero byte.
                QByteArray cut = bytes;
                cut[second + at] = '\0';
                const Lines kept = parseText(cut).lines;
                // A zero right at the start of the second line leaves nothing after the first
                // break, and that yields no empty second line. With at = 2 the second line
                // "bbbbbbb" becomes "bb".
                const Lines expected =
                    at == 0 ? Lines{lines[0]} : Lines{lines[0], lines[1].left(at)};
                QCOMPARE(kept, expected);
            }
        }
    }

    // The file is written line by line; it must hold exactly what formatText gives.
    void saveWritesTheFormattedText_data() { parse_data(); }
    // Only two of the columns are fetched; the line columns of the shared rows are not needed
    // here.
    void saveWritesTheFormattedText() {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, saved);
        QTemporaryDir dir;
        const QString path = dir.filePath("t.txt");
        QString error;
        QVERIFY2(saveTextFile(path, parseText(bytes), &error), qPrintable(error));
        QCOMPARE(readWhole(path), saved);
    }

    void saveReplacesAndLoadReads() {
        QTemporaryDir dir;
        const QString path = dir.filePath("t.txt");
        QString error;
        QVERIFY(saveTextFile(path, TextContent{{"old"}, true}, &error));
        // The new text takes 4 bytes and the old one 5, so a leftover tail of the old file would
        // show in the comparison below.
        QVERIFY(saveTextFile(path, TextContent{{"x", "y"}, false}, &error));
        QCOMPARE(readWhole(path), QByteArray("x\r\ny"));
        TextContent back;
        QVERIFY(loadTextFile(path, &back, &error));
        QCOMPARE(back.lines, (Lines{"x", "y"}));
    }

    // A name that is not UTF-8 is saved under, replaced and read from exactly its bytes, and
    // named in the failure's text as \xHH.
    void nameThatIsNoUtf8() {
        RawTempDir dir;
        QVERIFY(dir.isValid());
        // The path is put together as bytes and only then turned into a QString, so 0xFF and 0x80
        // reach the file calls unchanged.
        const QString path = fileNameFromBytes(dir.filePath("t\xFF\x80.txt"));
        QString error;
        QVERIFY2(saveTextFile(path, TextContent{{"old"}, true}, &error), qPrintable(error));
        QVERIFY2(saveTextFile(path, TextContent{{"x", "y"}, false}, &error), qPrintable(error));
        // The folder is listed as bytes: a single entry shows that the second save hit the same
        // name and that no temporary file stayed behind.
        QCOMPARE(rawEntries(dir.path()), QList<QByteArray>{"t\xFF\x80.txt"});
        QCOMPARE(readRaw(dir.filePath("t\xFF\x80.txt")), QByteArray("x\r\ny"));
        TextContent back;
        QVERIFY2(loadTextFile(path, &back, &error), qPrintable(error));
        QCOMPARE(back.lines, (Lines{"x", "y"}));
        // The name in the error is the shown form, so the test looks for a backslash, x, F and E
        // as four characters.
        QVERIFY(!loadTextFile(fileNameFromBytes(dir.filePath("gone\xFE.txt")), &back, &error));
        QVERIFY2(error.contains("gone\\xFE.txt"), qPrintable(error));
    }

    void failuresAreDescribedAndKeepTheOldFile() {
        QTemporaryDir dir;
        TextContent back;
        QString error;
        QVERIFY(!loadTextFile(dir.filePath("missing.txt"), &back, &error));
        QVERIFY(error.contains("missing.txt"));
        // a folder in the way of the file: nothing can be written there
        QVERIFY(QDir(dir.path()).mkdir("busy.txt"));
        // The failed load above has filled error; without clearing it, the check for a non-empty
        // text would pass even if the save gave no reason.
        error.clear();
        QVERIFY(!saveTextFile(dir.filePath("busy.txt"), TextContent{{"x"}, false}, &error));
        QVERIFY(!error.isEmpty());
        // A failed save must leave what stood under the name, here the folder, in its place.
        QVERIFY(QFileInfo(dir.filePath("busy.txt")).isDir());
    }
};

QTEST_GUILESS_MAIN(TestTextFile)
#include "test_textfile.moc"
