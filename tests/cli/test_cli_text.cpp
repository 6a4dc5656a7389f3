/*
 * Checks the path from raw text bytes to the form a record stores: lines each closed by a CR, in
 * Windows-1251, with their counts. The parser is run over the same input whole, cut into blocks,
 * with and without keeping the body, and under a limit of room, and its results must agree. Plain
 * cp1251 texts are also held against the separate reader behind "Открыть", so the two cannot drift
 * apart unnoticed. The rest covers the grouping of digits in numbers, the UTF-8 output of stored
 * bytes, and the opening of odd files such as devices, FIFOs and folders.
 */
#include "cli/TextInput.h"
#include "common/Estimate.h"
#include "common/TextFile.h"
#include "common/Win1251.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <sys/stat.h>

using Lines = QList<QByteArray>;

// Qt Test calls a slot's _data twin first and then runs the slot once for each row it added; only
// utf8OfEveryCode has no rows. The class has no fields, so no test depends on another having run.
class TestCliText : public QObject {
    Q_OBJECT
private slots:
    void digitGrouping_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << qint64(0) << "0";
        QTest::newRow("one digit") << qint64(7) << "7";
        QTest::newRow("three digits") << qint64(999) << "999";
        QTest::newRow("four digits") << qint64(1000) << "1 000";
        QTest::newRow("six digits") << qint64(123456) << "123 456";
        QTest::newRow("seven digits") << qint64(1234567) << "1 234 567";
        // 3 * 2^30, which a 32-bit integer cannot hold, so a narrowing anywhere on the way would
        // show here.
        QTest::newRow("beyond 32 bits") << qint64(3221225472) << "3 221 225 472";
        // The minus sign stays outside the groups of three.
        QTest::newRow("negative") << qint64(-1234) << "-1 234";
    }
    void digitGrouping() {
        QFETCH(qint64, value);
        QFETCH(QString, text);
        QCOMPARE(groupDigits(value), text);
    }

    // The lines in the record's form and the counts, trailing blank lines (every byte <= 32)
    // dropped.
    void measure_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("body");
        // The counts are tied together: control is lines + 1, and total is printable + control.
        // For "abc" that is 3 printable, 1 + 1 control, 5 in all. A text with no lines left counts
        // 0 everywhere, without the extra one.
        QTest::addColumn<QList<qint64>>("counts"); // printable, control, total, lines
        QTest::newRow("empty") << QByteArray() << QByteArray() << QList<qint64>{0, 0, 0, 0};
        // The byte 1 is no whitespace to most libraries, yet it is at most 32 and so makes a blank
        // line here.
        QTest::newRow("blank lines only")
            << QByteArray(" \t\n\n\x01") << QByteArray() << QList<qint64>{0, 0, 0, 0};
        QTest::newRow("abc") << QByteArray("abc") << QByteArray("abc\r")
                             << QList<qint64>{3, 2, 5, 1};
        QTest::newRow("inner empty line kept")
            << QByteArray("abc\n\nde") << QByteArray("abc\r\rde\r") << QList<qint64>{5, 4, 9, 3};
        QTest::newRow("trailing blanks dropped")
            << QByteArray("abc\r\n  \n\t") << QByteArray("abc\r") << QList<qint64>{3, 2, 5, 1};
        // The line of one space and the empty line stay because b follows them. The space counts
        // as printable, giving 3 printable and 4 lines, so 5 control and 8 in all.
        QTest::newRow("blank lines inside kept")
            << QByteArray("a\n \n\nb\n\n") << QByteArray("a\r \r\rb\r")
            << QList<qint64>{3, 5, 8, 4};
        // 0xA0 is above 32, so its line survives at the end of the text. A blank test on signed
        // chars would see a negative number and drop it.
        QTest::newRow("no-break space is not blank")
            << QByteArray("x\n\xA0") << QByteArray("x\r\xA0\r") << QList<qint64>{2, 3, 5, 2};
    }
    void measure() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, body);
        QFETCH(QList<qint64>, counts);
        // With keep false the text is only measured: the body must stay empty while the counts
        // come out the same.
        for (bool keep : {true, false}) {
            const TextInput in = parseTextInput(text, TextEncoding::Win1251, keep);
            QCOMPARE(in.status, TextInput::Status::Ok);
            QCOMPARE(in.body, keep ? body : QByteArray());
            const TextCounts& c = in.counts;
            QCOMPARE((QList<qint64>{c.printable, c.control, c.total, c.lines}), counts);
        }
    }

    // The same text handed over in blocks of every size from 1 byte gives what the whole text
    // gives: a CR LF, a UTF-8 character or a byte order mark cut by a block's end included.
    void blocksDoNotMatter_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("utf8");
        // CR LF, lone CR and lone LF stand next to each other here, so a block's end can fall
        // between a CR and its LF, or between two breaks that must stay two.
        QTest::newRow("cp1251, every line end")
            << QByteArray("ab\r\ncd\re\n\r\n\rf\r\n\r\r\n\n  \r\n") << false;
        QTest::newRow("utf-8 with a mark and characters of 2 and 3 bytes")
            << QString("\uFEFFПривет,\r\nмир… №1\r\r\n€").toUtf8() << true;
        // П converts, then U+4E2D has no place in Windows-1251. The status, the line number and
        // the body must not depend on where the blocks cut those three bytes.
        QTest::newRow("utf-8 refused in the middle")
            << QByteArray("ok\r\n\xD0\x9F\xE4\xB8\xAD\n") << true;
        // 0xD0 opens a character of two bytes but a CR comes next. When a block ends right after
        // 0xD0, the unfinished character has to be remembered into the next block to be refused on
        // the same line.
        QTest::newRow("utf-8 cut off by a line end") << QByteArray("ok\r\nab\xD0\r\nz") << true;
    }
    void blocksDoNotMatter() {
        QFETCH(QByteArray, text);
        QFETCH(bool, utf8);
        const TextEncoding e = utf8 ? TextEncoding::Utf8 : TextEncoding::Win1251;
        const TextInput whole = parseTextInput(text, e);
        // The loop stops short of the text's size, since a block that long cuts nothing.
        for (qsizetype block = 1; block < text.size(); ++block) {
            const TextInput in = parseTextInput(text, e, true, block);
            QCOMPARE(in.status, whole.status);
            QCOMPARE(in.line, whole.line);
            QCOMPARE(in.body, whole.body);
            QCOMPARE(in.counts.total, whole.counts.total);
        }
        // The lines "Открыть" gets from the same bytes, the blank ones at the end dropped.
        if (!utf8) {
            // trimmed() is enough to find blank lines here, because the one cp1251 row has nothing
            // but spaces in them. Rows with other control bytes would need the test of byte <= 32
            // used for the generated texts.
            QList<QByteArray> lines = parseText(text).lines;
            while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
                lines.removeLast();
            QCOMPARE(lines.join('\r') + '\r', whole.body);
        }
    }

    // Generated texts of many lines, every line break mixed with blank lines inside and at
    // the end, read in blocks that cut lines and breaks anywhere: the body and every count as
    // the lines "Открыть" gets from the same bytes give them.
    void generatedTextsInBlocks_data() {
        QTest::addColumn<int>("seed");
        QTest::addColumn<int>("lineLength"); // the longest line
        QTest::newRow("short lines") << 1 << 12;
        QTest::newRow("short lines, other draws") << 2 << 5;
        QTest::newRow("lines longer than the blocks") << 3 << 300;
    }
    void generatedTextsInBlocks() {
        QFETCH(int, seed);
        QFETCH(int, lineLength);
        // A fixed seed gives the same texts in every run, so a failure can be repeated. An added
        // or moved draw changes all the texts after it.
        QRandomGenerator random{quint32(seed)};
        static const char* const kBreaks[] = {"\r\n", "\r", "\n"};
        for (int round = 0; round < 20; ++round) {
            QByteArray text;
            const int lines = random.bounded(1, 60);
            for (int i = 0; i < lines; ++i) {
                const int length = random.bounded(lineLength + 1);
                const bool blank = random.bounded(3) == 0;
                QByteArray line;
                // The upper bound of bounded() is exclusive: blank lines get bytes 1 to 32, the
                // others 1 to 255. Zero is left out because reading stops at it and the rest of
                // the text would go untested.
                for (int c = 0; c < length; ++c)
                    line += char(blank ? random.bounded(1, 33) : random.bounded(1, 256));
                text += line.replace('\r', ' ').replace('\n', ' '); // breaks only from the list
                // The last line gets a break only half the time, so texts with an unclosed last
                // line are covered too.
                if (i + 1 < lines || random.bounded(2) == 0)
                    text += kBreaks[random.bounded(3)];
            }
            // The expected lines are parsed back from the text, not collected in the loop above: a
            // CR break, an empty line and an LF break run together into one CR LF, so the text can
            // have fewer lines than were drawn.
            QList<QByteArray> expected = parseText(text).lines;
            // The cast matters where char is signed: without it the bytes from 128 up, Cyrillic
            // letters among them, would be negative and pass for blank.
            const auto blankLine = [](const QByteArray& l) {
                return std::all_of(l.begin(), l.end(), [](char c) { return uint8_t(c) <= 32; });
            };
            while (!expected.isEmpty() && blankLine(expected.last()))
                expected.removeLast();
            qint64 printable = 0;
            for (const QByteArray& l : expected)
                printable += l.size();
            // A text with no lines left gives an empty body, not a lone CR.
            const QByteArray body = expected.isEmpty() ? QByteArray() : expected.join('\r') + '\r';
            for (const qsizetype block : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(7),
                                          qsizetype(64), qsizetype(random.bounded(3, 200))}) {
                const TextInput in = parseTextInput(text, TextEncoding::Win1251, true, block);
                QCOMPARE(in.status, TextInput::Status::Ok);
                QCOMPARE(in.body, body);
                QCOMPARE(in.counts.lines, qint64(expected.size()));
                QCOMPARE(in.counts.printable, printable);
                // One for each line's CR and one more for the whole text, which the body does not
                // contain. Two lines "ab" and "c" give 3 + 2 + 1 = 6.
                QCOMPARE(in.counts.total, expected.isEmpty() ? 0 : printable + expected.size() + 1);
                const TextInput measured =
                    parseTextInput(text, TextEncoding::Win1251, false, block);
                QCOMPARE(measured.counts.total, in.counts.total);
                QCOMPARE(measured.counts.lines, in.counts.lines);
            }
        }
    }

    // A picture's room, in characters of the record's count: a text past it is too small as
    // soon as a line with text in it goes past, in blocks of any size; blank lines past it
    // are the trailing ones, dropped, and never kept in the body.
    void room_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<qint64>("room");
        // An empty body doubles as the expected refusal, so this table cannot hold a row for a
        // blank text that is accepted.
        QTest::addColumn<QByteArray>("body"); // empty: too small
        // Four characters, the line's CR and the closing one make exactly 6; the next row's fifth
        // character makes 7.
        QTest::newRow("the room filled")
            << QByteArray("abcd\n") << false << qint64(6) << QByteArray("abcd\r");
        QTest::newRow("one past") << QByteArray("abcde\n") << false << qint64(6) << QByteArray();
        QTest::newRow("one past, no line break at the end")
            << QByteArray("abcde") << false << qint64(6) << QByteArray();
        // The result needs only 4 of the 6. The blank lines run past the room while being read,
        // and refusing at that moment would be wrong, since no text follows them.
        QTest::newRow("blank lines past the room")
            << QByteArray("ab\n\n\n\n\n\n\n\n") << false << qint64(6) << QByteArray("ab\r");
        QTest::newRow("a line of spaces past the room")
            << QByteArray("ab\n           ") << false << qint64(6) << QByteArray("ab\r");
        // The c turns the blank lines before it into inner ones, which count, and the total goes
        // past 6.
        QTest::newRow("text after blank lines past the room")
            << QByteArray("ab\n\n\n\n\n\nc") << false << qint64(6) << QByteArray();
        // The spaces alone would be dropped; the x after them makes the whole line count, so the
        // decision has to wait until the line shows text.
        QTest::newRow("text at the end of a line of spaces past the room")
            << QByteArray("ab\n          x\n") << false << qint64(6) << QByteArray();
        // The input is 5 bytes, but the room is measured after conversion: 2 letters, a CR and the
        // closing one fill it at 4.
        QTest::newRow("UTF-8 counted as converted")
            << QByteArray("Жж\n") << true << qint64(4) << QByteArray("\xC6\xE6\r");
        QTest::newRow("no room, a text") << QByteArray("a") << false << qint64(0) << QByteArray();
    }
    void room() {
        QFETCH(QByteArray, text);
        QFETCH(bool, utf8);
        QFETCH(qint64, room);
        QFETCH(QByteArray, body);
        const TextEncoding e = utf8 ? TextEncoding::Utf8 : TextEncoding::Win1251;
        for (qsizetype block = 0; block < text.size(); ++block) {
            const TextInput in = parseTextInput(text, e, true, block, room);
            QCOMPARE(int(in.status),
                     int(body.isEmpty() ? TextInput::Status::TooSmall : TextInput::Status::Ok));
            // For a text that is too small a room for, the body must come back empty, with nothing
            // of the part already read.
            QCOMPARE(in.body, body);
            if (!body.isEmpty())
                QCOMPARE(in.counts.total, body.size() + 1);
        }
    }

    void decode_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("utf8");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // Line and character are 0 on success. Broken UTF-8 gives a line but no character, and a
        // character outside Windows-1251 gives both.
        QTest::addColumn<qint64>("line");
        QTest::addColumn<uint>("character");
        const int ok = int(TextInput::Status::Ok);
        const int notUtf8 = int(TextInput::Status::NotUtf8);
        const int not1251 = int(TextInput::Status::NotWin1251);
        QTest::newRow("cp1251 as it is")
            << QByteArray("\xCF\xF0\xE8\r\nb\rc\nd") << false << ok
            << QByteArray("\xCF\xF0\xE8\rb\rc\rd\r") << qint64(0) << 0u;
        // The size is passed because a QByteArray made from the literal alone would end at the
        // zero, and the c after it would never reach the parser.
        QTest::newRow("cp1251 ends at zero")
            << QByteArray("a\nb\0c", 5) << false << ok << QByteArray("a\rb\r") << qint64(0) << 0u;
        QTest::newRow("utf-8 converted")
            << QByteArray("Привет\r\nё") << true << ok
            << QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2\r\xB8\r") << qint64(0) << 0u;
        QTest::newRow("ASCII runs between letters")
            << QByteArray("ok, Привет - ok!\nz") << true << ok
            << QByteArray("ok, \xCF\xF0\xE8\xE2\xE5\xF2 - ok!\rz\r") << qint64(0) << 0u;
        QTest::newRow("utf-8 byte order mark skipped")
            << QByteArray("\xEF\xBB\xBFok") << true << ok << QByteArray("ok\r") << qint64(0) << 0u;
        QTest::newRow("a byte order mark later is a character")
            << QByteArray("ok\n\xEF\xBB\xBF") << true << not1251 << QByteArray() << qint64(2)
            << 0xFEFFu;
        QTest::newRow("outside cp1251 on line 3, CR LF counted once")
            << QByteArray("a\r\nb\r\nc\xE4\xB8\xAD") << true << not1251 << QByteArray() << qint64(3)
            << 0x4E2Du;
        QTest::newRow("outside cp1251 after lone CR and LF")
            << QByteArray("a\rb\n\n\xE4\xB8\xAD") << true << not1251 << QByteArray() << qint64(4)
            << 0x4E2Du;
        // Four bytes must come back as one code point, not as the surrogate half that a QChar
        // would hold.
        QTest::newRow("past the basic plane") << QByteArray("x\xF0\x9F\x98\x80") << true << not1251
                                              << QByteArray() << qint64(1) << 0x1F600u;
        // Decoders commonly put U+FFFD in place of broken bytes, so looking for it in decoded text
        // would confuse this valid character with NotUtf8.
        QTest::newRow("a real U+FFFD is a character, not broken bytes")
            << QByteArray("\xEF\xBF\xBD") << true << not1251 << QByteArray() << qint64(1)
            << 0xFFFDu;
        QTest::newRow("character after the zero is not looked at")
            << QByteArray("a\0\xE4\xB8\xAD", 5) << true << ok << QByteArray("a\r") << qint64(0)
            << 0u;
        QTest::newRow("a byte that starts nothing")
            << QByteArray("ok\n\xFF") << true << notUtf8 << QByteArray() << qint64(2) << 0u;
        QTest::newRow("a bad byte after a run of ASCII")
            << QByteArray("fine\nabc\xFF") << true << notUtf8 << QByteArray() << qint64(2) << 0u;
        QTest::newRow("a continuation byte alone")
            << QByteArray("ok\n\n\x80") << true << notUtf8 << QByteArray() << qint64(3) << 0u;
        // The two bytes would decode to 0x2F, a slash, which UTF-8 allows only as a single byte.
        QTest::newRow("an overlong form")
            << QByteArray("\xC0\xAF") << true << notUtf8 << QByteArray() << qint64(1) << 0u;
        // These bytes spell U+D800, half of a UTF-16 pair, which is not valid in UTF-8.
        QTest::newRow("a surrogate")
            << QByteArray("a\n\xED\xA0\x80") << true << notUtf8 << QByteArray() << qint64(2) << 0u;
        QTest::newRow("a character cut off by the line end")
            << QByteArray("ab\xD0\ncd") << true << notUtf8 << QByteArray() << qint64(1) << 0u;
        // Two bytes of three: nothing follows to show the fault, so the end of the text itself has
        // to check for an unfinished character.
        QTest::newRow("a character cut off by the text end")
            << QByteArray("ab\n\xE2\x82") << true << notUtf8 << QByteArray() << qint64(2) << 0u;
        // Without the zero, 0xD0 0x9F would be П. The zero ends the text, so the character stays
        // unfinished and the 0x9F must not complete it.
        QTest::newRow("a character cut off by the zero")
            << QByteArray("ab\xD0\0\x9F", 5) << true << notUtf8 << QByteArray() << qint64(1) << 0u;
    }
    void decode() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, utf8);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(qint64, line);
        QFETCH(uint, character);
        const TextInput in =
            parseTextInput(bytes, utf8 ? TextEncoding::Utf8 : TextEncoding::Win1251);
        QCOMPARE(int(in.status), status);
        QCOMPARE(in.body, body);
        QCOMPARE(in.line, line);
        QCOMPARE(uint(in.character), character);
    }

    // extract's UTF-8 output: every code a line can hold, as the toolkit converts it.
    void utf8OfEveryCode() {
        QByteArray line;
        for (int b = 1; b < 256; ++b)
            line += char(b);
        // The text already in the buffer shows that appendUtf8 adds to its output and does not
        // replace it.
        QByteArray out("kept ");
        appendUtf8(line, &out);
        QCOMPARE(out, "kept " + toUnicode(line).toUtf8());
    }

    // "Открыть" reads the same way: up to the first zero byte, a text too large refused
    // before it is read, a FIFO nobody writes into not waited for, and the system's reason
    // for a failure.
    void programOpenIsBounded_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("error");
        QTest::newRow("3 GiB of zeros after the text")
            << "sparse" << true << Lines{"abc"} << QString();
        QTest::newRow("one byte more than any text takes")
            << "huge" << false << Lines{}
            << "Текст слишком большой: больше 2 147 483 647 символов.";
        // The device never ends, but its first byte is zero, so the text is empty and reading
        // stops at once.
        QTest::newRow("/dev/zero") << "zero" << true << Lines{} << QString();
        QTest::newRow("FIFO without a writer") << "fifo" << true << Lines{} << QString();
        // The expected reason comes from strerror in the same process, so the row holds whatever
        // language the system's messages are in.
        QTest::newRow("a folder") << "folder" << false << Lines{}
                                  << QString::fromLocal8Bit(strerror(EISDIR));
        QTest::newRow("missing") << "missing" << false << Lines{}
                                 << QString::fromLocal8Bit(strerror(ENOENT));
    }
    void programOpenIsBounded() {
        QFETCH(QString, kind);
        QFETCH(bool, ok);
        QFETCH(Lines, lines);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QString path = dir.filePath("text");
        // Both files hold "abc", a line end and then zeros, and differ only in size, so the
        // refusal of the larger rests on its size alone. The kind "missing" matches no branch, and
        // its path is left without a file.
        if (kind == "sparse" || kind == "huge") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.write("abc\n") == 4);
            if (!f.resize(kind == "sparse" ? qint64(3) << 30 : kMaxTextBytes + 1))
                QSKIP("no room for a large sparse file here");
        } else if (kind == "zero") {
            path = "/dev/zero";
        } else if (kind == "fifo") {
            QVERIFY(mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
        } else if (kind == "folder") {
            QVERIFY(QDir().mkdir(path));
        }
        // The old line shows whether a load replaces the content: for /dev/zero and the FIFO the
        // result must be no lines, not "before".
        TextContent text{{"before"}, true};
        QString why;
        QCOMPARE(loadTextFile(path, &text, &why), ok);
        if (ok) {
            QCOMPARE(text.lines, lines);
        } else {
            // The message is searched, not compared whole: it has to hold both the reason and the
            // path, in whatever wording surrounds them.
            QVERIFY2(why.contains(error), qPrintable(why));
            QVERIFY2(why.contains(path), qPrintable(why));
        }
    }
};

// This main makes a QCoreApplication, so the tests need no display. The .moc include after it is
// required because a Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCliText)
#include "test_cli_text.moc"
