/*
 * Checks how a Document reads and edits the text of a QPlainTextEdit as a list of Windows-1251
 * lines, and how measureDocument() drops the blank lines at the end and counts what is left. One
 * text area and one Document over it serve nearly all the tests, and nothing resets them in
 * between, so each test begins by setting the text it needs. Text goes in through the widget or
 * through the Document, and the checks read it back as lines, as raw text and as the modified
 * flag. The undo test builds a pair of its own, because it counts steps and change signals from a
 * fresh state.
 */
#include "app/Document.h"
#include "app/MeasureDocument.h"
#include "common/ErrorReport.h"
#include "common/Win1251.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

using Lines = QList<QByteArray>;

class TestDocument : public QObject {
    Q_OBJECT
    QPlainTextEdit edit_;
    // Takes the address of edit_, so edit_ must stay declared above it: members are built in that
    // order and destroyed in the reverse one.
    Document doc_{&edit_};

private slots:
    // A break ends a line rather than parting two: "abc" and "abc\n" are both one line, and only
    // endsWithBreak() tells them apart. Text after the last break is a line too, so "a\nb" has
    // two.
    void lineRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<bool>("endsWithBreak");
        QTest::newRow("empty text has no lines") << QString() << Lines{} << false;
        QTest::newRow("abc is one line") << "abc" << Lines{"abc"} << false;
        QTest::newRow("abc and a break is still one line") << "abc\n" << Lines{"abc"} << true;
        QTest::newRow("a lone break is one empty line") << "\n" << Lines{""} << true;
        QTest::newRow("two breaks, two lines") << "a\n\n" << Lines{"a", ""} << true;
        QTest::newRow("no break at the end, one line more") << "a\nb" << Lines{"a", "b"} << false;
        // In Windows-1251 Ё is A8, ж is E6 and the no-break space is A0; the last must not come
        // back as the plain space 20.
        QTest::newRow("cyrillic and no-break space kept")
            << QStringLiteral("Ёж\u00A0") << Lines{"\xA8\xE6\xA0"} << false;
    }
    void lineRules() {
        QFETCH(QString, text);
        QFETCH(Lines, lines);
        QFETCH(bool, endsWithBreak);
        edit_.setPlainText(text);
        // A failed QCOMPARE leaves the function, so the loop below asks only for lines that exist.
        QCOMPARE(doc_.count(), lines.size());
        QCOMPARE(doc_.lines(), lines);
        for (int i = 0; i < lines.size(); ++i)
            QCOMPARE(doc_.line(i), lines[i]);
        QCOMPARE(doc_.endsWithBreak(), endsWithBreak);
    }

    // A line that Windows-1251 cannot hold is never handed out shortened: reading it throws
    // a failure that names it, and a snapshot fails when it is taken, before anyone writes.
    void unconvertibleLineIsAFailure() {
        edit_.setPlainText(QStringLiteral("ok\nx\u200Cy\nтоже"));
        QCOMPARE(doc_.line(0), QByteArray("ok"));
        QCOMPARE(doc_.line(2), toWin1251(QStringLiteral("тоже")));
        const QString named = QStringLiteral("В строке 2 (позиция 2) есть символ U+200C");
        // Gives the text of the failure, or an empty string when nothing was thrown, which then
        // fails the startsWith() check.
        auto failure = [](auto&& read) {
            try {
                read();
            } catch (const CommandFailure& e) {
                return e.text;
            }
            return QString();
        };
        QVERIFY(failure([&] { doc_.line(1); }).startsWith(named));
        QVERIFY(failure([&] { doc_.lines(); }).startsWith(named));
        QVERIFY(failure([&] { doc_.snapshot(); }).startsWith(named));
        edit_.setPlainText(QStringLiteral("ok\nтоже"));
        const TextSnapshot snapshot = doc_.snapshot();
        QCOMPARE(snapshot.count(), 2);
        QCOMPARE(snapshot.line(1), toWin1251(QStringLiteral("тоже")));
    }

    void editsSetTheModifiedFlagAndClearResetsIt() {
        doc_.setLines({"b", "d"}, true);
        QVERIFY(!doc_.modified());
        // The flag is lowered before each kind of edit, so that a check sees the effect of that
        // edit alone. The lines grow from b, d to a, b, d, then c goes in at index 2 and e at the
        // end.
        doc_.insert(0, "a");
        QVERIFY(doc_.modified());
        doc_.setModified(false);
        doc_.insert(2, "c");
        QVERIFY(doc_.modified());
        doc_.setModified(false);
        doc_.add("e");
        QVERIFY(doc_.modified());
        QCOMPARE(doc_.lines(), (Lines{"a", "b", "c", "d", "e"}));
        doc_.setModified(false);
        doc_.remove(4);
        doc_.remove(0);
        QVERIFY(doc_.modified());
        QCOMPARE(doc_.lines(), (Lines{"b", "c", "d"}));
        // Unlike remove(), clear() leaves the flag down even though it takes away text.
        doc_.clear();
        QVERIFY(!doc_.modified());
        QCOMPARE(doc_.count(), 0);
    }

    void addAfterAnUnfinishedLastLine() {
        // "a" has no break after it, so addLines() has to end that line first; otherwise the first
        // new line would run on from it as "ab".
        edit_.setPlainText("a");
        doc_.addLines({"b", "c"});
        QCOMPARE(doc_.lines(), (Lines{"a", "b", "c"}));
        QVERIFY(doc_.endsWithBreak());
        doc_.clear();
        // An empty text has no lines, so one added empty line has to show up as a break of its
        // own.
        doc_.add("");
        QCOMPARE(doc_.lines(), (Lines{""}));
    }

    void deleteTheLastLineWithoutABreak() {
        edit_.setPlainText("a\nb");
        // The last line has no break of its own. Only the lines are compared, so the break after
        // "a" may stay or go.
        doc_.remove(1);
        QCOMPARE(doc_.lines(), (Lines{"a"}));
        edit_.setPlainText("only");
        doc_.remove(0);
        QCOMPARE(doc_.count(), 0);
    }

    // The lines the measure keeps, the text area as it leaves it and the counters, twice in a
    // row: the second run finds nothing to remove.
    void measure_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Lines>("kept");
        QTest::addColumn<QString>("after");
        // In every row Total is Printable plus Control, and Control is LineCount plus one, or 0
        // when no line is kept. Four lines of 5, 0, 12 and 1 characters give 18 printable, 5
        // control and 23 in total.
        QTest::addColumn<QList<int>>("counters"); // Total, Printable, Control, LineCount
        QTest::newRow("empty") << QString() << Lines{} << QString() << QList<int>{0, 0, 0, 0};
        // A control character such as \x01 makes a line no less blank than spaces and tabs do.
        QTest::newRow("all blank lines go")
            << " \t\n  \n\t\x01" << Lines{} << QString() << QList<int>{0, 0, 0, 0};
        QTest::newRow("all blank, final break") << "\n\n \n"
                                                << Lines{} << QString() << QList<int>{0, 0, 0, 0};
        QTest::newRow("one blank line") << " " << Lines{} << QString() << QList<int>{0, 0, 0, 0};
        QTest::newRow("abc") << "abc" << Lines{"abc"} << "abc" << QList<int>{5, 3, 2, 1};
        QTest::newRow("inner empty line counts")
            << "abc\n\nde" << Lines{"abc", "", "de"} << "abc\n\nde" << QList<int>{9, 5, 4, 3};
        QTest::newRow("trailing blanks removed")
            << "abc\n  \n\t" << Lines{"abc"} << "abc" << QList<int>{5, 3, 2, 1};
        QTest::newRow("empty line before the blank one")
            << "AB\n\n " << Lines{"AB"} << "AB" << QList<int>{4, 2, 2, 1};
        QTest::newRow("empty lines inside and at the end")
            << QStringLiteral("Hello\n\nПривет мир  \nx\n\n   ")
            << Lines{"Hello", "", toWin1251(QStringLiteral("Привет мир  ")), "x"}
            << QStringLiteral("Hello\n\nПривет мир  \nx") << QList<int>{23, 18, 5, 4};
        // A text that ended with a break still does after the trimming, while "abc\n  \n\t" above,
        // which did not, ends as "abc".
        QTest::newRow("the final break stays") << "a\n\n\t\n"
                                               << Lines{"a"} << "a\n"
                                               << QList<int>{3, 1, 2, 1};
        QTest::newRow("one empty line after, final break") << "a\n\n"
                                                           << Lines{"a"} << "a\n"
                                                           << QList<int>{3, 1, 2, 1};
        // Only blank lines after the last line with text are dropped. The three spaces here stay
        // and count as printable: 3 + 1 = 4.
        QTest::newRow("leading blank line stays")
            << "   \nx" << Lines{"   ", "x"} << "   \nx" << QList<int>{7, 4, 3, 2};
        QTest::newRow("last line kept whole")
            << "x  " << Lines{"x  "} << "x  " << QList<int>{5, 3, 2, 1};
        QTest::newRow("no-break space is not blank")
            << QStringLiteral("a\n\u00A0\n ") << Lines{"a", "\xA0"} << QStringLiteral("a\n\u00A0")
            << QList<int>{5, 2, 3, 2};
        QTest::newRow("final break adds nothing") << "ab\n"
                                                  << Lines{"ab"} << "ab\n"
                                                  << QList<int>{4, 2, 2, 1};
    }
    void measure() {
        QFETCH(QString, text);
        QFETCH(Lines, kept);
        QFETCH(QString, after);
        QFETCH(QList<int>, counters);
        edit_.setPlainText(text);
        // Lowered after the text is set, so that the flag at the end tells of the measuring alone.
        doc_.setModified(false);
        for (int round = 0; round < 2; ++round) {
            const MeasuredDocument measured = measureDocument(doc_);
            // the raw text: the plain one shows a no-break space as a space
            QCOMPARE(edit_.document()->toRawText().replace(QChar::ParagraphSeparator, u'\n'),
                     after);
            QCOMPARE(doc_.lines(), kept);
            QCOMPARE(measured.lines.count(), kept.size());
            for (int i = 0; i < kept.size(); ++i)
                QCOMPARE(measured.lines.line(i), kept[i]);
            const TextCounts& c = measured.counts;
            QCOMPARE((QList<int>{int(c.total), int(c.printable), int(c.control), int(c.lines)}),
                     counters);
        }
        // Measuring a text with nothing to drop must not mark it as changed.
        QCOMPARE(doc_.modified(), after != text);
    }

    // The blank lines go in one edit: one step for the user to undo, which brings them all
    // back, and one change for the text area to lay out.
    void keepFirstLinesIsOneEdit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keep");
        QTest::addColumn<QString>("after");
        QTest::newRow("three lines after, no final break") << "a\n\n \n\t" << 1 << "a";
        QTest::newRow("three lines after, final break") << "a\n\n \n\t\n" << 1 << "a\n";
        // With no line kept the final break goes as well, since there is no line left for it to
        // end.
        QTest::newRow("none kept") << "\n \n" << 0 << QString();
        QTest::newRow("nothing after the kept lines") << "a\nb" << 2 << "a\nb";
    }
    void keepFirstLinesIsOneEdit() {
        QFETCH(QString, text);
        QFETCH(int, keep);
        QFETCH(QString, after);
        QPlainTextEdit area;
        area.setPlainText(text);
        Document lines(&area);
        QTextDocument* d = area.document();
        // setPlainText() leaves no undo history, so a step found later belongs to
        // keepFirstLines().
        QVERIFY(!d->isUndoAvailable());
        int changes = 0;
        connect(d, &QTextDocument::contentsChange, this, [&] { ++changes; });
        lines.keepFirstLines(keep);
        QCOMPARE(area.toPlainText(), after);
        const bool edited = after != text;
        QCOMPARE(changes, edited ? 1 : 0);
        QCOMPARE(lines.modified(), edited);
        QCOMPARE(d->isUndoAvailable(), edited);
        if (edited) {
            // One undo has to bring the whole text back and use up the history; lines removed one
            // by one would need several.
            d->undo();
            QCOMPARE(area.toPlainText(), text);
            QVERIFY(!d->isUndoAvailable());
        }
    }
};

QTEST_MAIN(TestDocument)
#include "test_document.moc"
