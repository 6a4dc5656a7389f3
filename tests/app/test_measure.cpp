// The measure of the real text area: texts of many shapes, loaded through "Открыть" or typed
// key by key, then hidden through "Шифровать". Exactly the trailing blank lines go, the
// counters and the record's count agree with the lines that stay, the record reads back as
// those lines, and zorvel-cli counts and hides the same text alike.

#include "app/FileDialogs.h"
#include "app/MainWindow.h"
#include "app/TextArea.h"
#include "cli/Cli.h"
#include "codec/Record.h"
#include "common/MessageBox.h"
#include "dialogs/EstimateWindow.h"
#include "tests/support/Drive.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"
#include "tests/support/SmallDisk.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextDocument>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

using Lines = QList<QByteArray>;

namespace {

// A line as the file holds it (Windows-1251) and as the text area shows it, written out
// here so that nothing of the program's own conversion is used to judge it.
struct Shape {
    QByteArray bytes;
    QString shown;
    bool blank; // every byte 32 or less
};

const QList<Shape>& shapeTable() {
    static const QList<Shape> kShapes = {
        {"", QString(), true},
        {" ", QStringLiteral(" "), true},
        {"\t", QStringLiteral("\t"), true},
        {"  ", QStringLiteral("  "), true},
        {" \t", QStringLiteral(" \t"), true},
        {"a", QStringLiteral("a"), false},
        {"AB", QStringLiteral("AB"), false},
        {"\xDF", QStringLiteral("Я"), false},
        {"\xA0", QStringLiteral("\u00A0"), false}, // the no-break space is not blank
        {"a  ", QStringLiteral("a  "), false},
    };
    return kShapes;
}

// Text for a failure message: control characters as escapes; bytes from 0x80 on as \xHH, or
// left as they are in UTF-8 text.
QByteArray escaped(const QByteArray& text, bool utf8 = true) {
    QByteArray out;
    for (char c : text) {
        const auto b = uint8_t(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '"' || c == '\\')
            out += QByteArray("\\") + c;
        else if (b < 0x20 || (b >= 0x80 && !utf8))
            out += "\\x" + QByteArray::number(b, 16).rightJustified(2, '0');
        else
            out += c;
    }
    return out;
}

enum class Feed { Loaded, Typed };

struct Sample {
    QList<int> shapes; // one a line, into shapeTable()
    bool finalBreak = false;
    QByteArray eol = "\n"; // what ends a line in the file: CR LF, LF or CR; typed, LF
    Feed feed = Feed::Loaded;

    QByteArray fileBytes() const {
        QByteArray bytes;
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            if (i > 0)
                bytes += eol;
            bytes += shapeTable()[shapes[i]].bytes;
        }
        if (finalBreak && !shapes.isEmpty())
            bytes += eol;
        return bytes;
    }
    bool endsWithBreak() const {
        const QByteArray bytes = fileBytes();
        return !bytes.isEmpty() && (bytes.endsWith('\n') || bytes.endsWith('\r'));
    }
    // The lines left once every blank line at the end is gone.
    QList<int> keptShapes() const {
        QList<int> kept = shapes;
        while (!kept.isEmpty() && shapeTable()[kept.last()].blank)
            kept.removeLast();
        return kept;
    }
    Lines keptLines() const {
        Lines lines;
        for (int s : keptShapes())
            lines << shapeTable()[s].bytes;
        return lines;
    }
    // The text area before the measure.
    QString shownBefore() const {
        QString text;
        for (qsizetype i = 0; i < shapes.size(); ++i) {
            if (i > 0)
                text += u'\n';
            text += shapeTable()[shapes[i]].shown;
        }
        if (finalBreak && !shapes.isEmpty())
            text += u'\n';
        return text;
    }
    // The text area afterwards: the kept lines, and a final line break where the text had one.
    QString shownAfter() const {
        QString text;
        const QList<int> kept = keptShapes();
        for (qsizetype i = 0; i < kept.size(); ++i) {
            if (i > 0)
                text += u'\n';
            text += shapeTable()[kept[i]].shown;
        }
        if (!kept.isEmpty() && endsWithBreak())
            text += u'\n';
        return text;
    }
    // Printable, control, total, lines.
    QList<qint64> counts() const {
        qint64 printable = 0;
        const Lines kept = keptLines();
        for (const QByteArray& l : kept)
            printable += l.size();
        const qint64 control = kept.isEmpty() ? 0 : kept.size() + 1;
        return {printable, control, printable + control, kept.size()};
    }

    QByteArray describe() const {
        QByteArray lines;
        for (int s : shapes)
            lines +=
                (lines.isEmpty() ? "\"" : ", \"") + escaped(shapeTable()[s].bytes, false) + '"';
        const QByteArray ends = eol == "\r\n" ? "CR LF" : eol == "\n" ? "LF" : "CR";
        return (feed == Feed::Typed ? "typed: " : "loaded, " + ends + ": ") + "[" + lines + "]" +
               (finalBreak ? " and a final line break" : " and no final line break");
    }
};

Sample generate(QRandomGenerator& rng, Feed feed) {
    Sample s;
    s.feed = feed;
    const int lines = rng.bounded(0, 9);
    for (int i = 0; i < lines; ++i) {
        int shape = rng.bounded(int(shapeTable().size()));
        // The Tab key is not typed into the text area.
        while (feed == Feed::Typed && shapeTable()[shape].bytes.contains('\t'))
            shape = rng.bounded(int(shapeTable().size()));
        s.shapes << shape;
    }
    s.finalBreak = rng.bounded(2) == 1;
    static const QByteArray kEols[] = {"\r\n", "\n", "\r"};
    s.eol = feed == Feed::Typed ? QByteArray("\n") : kEols[rng.bounded(3)];
    return s;
}

QByteArray join(const QList<qint64>& values) {
    QByteArray out;
    for (qint64 v : values)
        out += (out.isEmpty() ? "" : " ") + QByteArray::number(v);
    return out;
}

// Standard output and standard error into files while it lives, for runCli.
class CapturedOutput {
public:
    CapturedOutput(const QString& out, const QString& err) {
        std::fflush(stdout);
        std::fflush(stderr);
        savedOut_ = ::dup(STDOUT_FILENO);
        savedErr_ = ::dup(STDERR_FILENO);
        redirect(out, STDOUT_FILENO);
        redirect(err, STDERR_FILENO);
    }
    ~CapturedOutput() {
        std::fflush(stdout);
        std::fflush(stderr);
        ::dup2(savedOut_, STDOUT_FILENO);
        ::dup2(savedErr_, STDERR_FILENO);
        ::close(savedOut_);
        ::close(savedErr_);
    }
    CapturedOutput(const CapturedOutput&) = delete;
    CapturedOutput& operator=(const CapturedOutput&) = delete;

private:
    static void redirect(const QString& path, int to) {
        const int fd = ::open(QFile::encodeName(path).constData(),
                              O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        ::dup2(fd, to);
        ::close(fd);
    }
    int savedOut_ = -1;
    int savedErr_ = -1;
};

// The four counts of an estimate's output, in the order printable, control, total, lines;
// empty when one is missing.
QList<qint64> estimateCounts(const QByteArray& out) {
    const QStringList labels = {
        QStringLiteral("Печатные символы:"), QStringLiteral("Управляющие символы:"),
        QStringLiteral("Всего символов:"), QStringLiteral("Всего текстовых строк:")};
    const QStringList lines = QString::fromUtf8(out).split(u'\n');
    QList<qint64> counts;
    for (const QString& label : labels) {
        for (const QString& line : lines)
            if (line.startsWith(label + u'\t'))
                counts << line.mid(label.size() + 1).remove(u' ').toLongLong();
    }
    return counts.size() == labels.size() ? counts : QList<qint64>{};
}

// The stored count of the record in `picture`, or -1 when there is none to read.
qint64 storedCount(const QString& picture, const QByteArray& password) {
    RecordReader reader;
    if (reader.open(picture, password) != CodecResult::Ok)
        return -1;
    const qint64 count = reader.count();
    reader.close();
    return count;
}

const QByteArray kPassword = "measure-pw";

} // namespace

class TestMeasure : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    // The files of the thousands of runs: a memory disk, where the machine allows one, keeps
    // the disk's own flushes and trims out of the run time.
    std::optional<SmallDisk> disk_;
    QByteArray blankPicture_;

    QString path(const char* name) const {
        const QString file = QString::fromUtf8(name);
        return disk_ && disk_->mounted() ? disk_->path(file) : program_->path(file);
    }
    Document& doc() { return mainWindow->document(); }
    TextArea* edit() { return mainWindow->textArea; }

    // What the text area holds, a no-break space as itself (the plain text shows a space).
    QString shownText() const {
        return mainWindow->textArea->document()->toRawText().replace(QChar::ParagraphSeparator,
                                                                     u'\n');
    }

    // Puts the sample's text into the real window: the file through "Открыть", or each
    // character as a key press and release, Enter as a keyboard sends it.
    QByteArray feedWindow(const Sample& s) {
        doc().setModified(false); // nothing to ask about before the text is replaced
        if (s.feed == Feed::Loaded) {
            const QString file = path("text.txt");
            if (!writeWhole(file, s.fileBytes()))
                return "the text file could not be written";
            FileDialogSeam::queue(file);
            mainWindow->openText();
            if (!takeBoxes().isEmpty())
                return "the file did not load without a word";
            return cameIn(s);
        }
        mainWindow->newText();
        edit()->setFocus();
        for (qsizetype i = 0; i < s.shapes.size(); ++i) {
            if (i > 0)
                QTest::keyClick(edit(), Qt::Key_Return);
            for (QChar c : shapeTable()[s.shapes[i]].shown) {
                if (c.unicode() < 0x100) {
                    QTest::keyClicks(edit(), QString(c));
                } else {
                    const auto key = Qt::Key(c.toUpper().unicode());
                    QTest::sendKeyEvent(QTest::Press, edit(), key, QString(c), Qt::NoModifier);
                    QTest::sendKeyEvent(QTest::Release, edit(), key, QString(c), Qt::NoModifier);
                }
            }
        }
        if (s.finalBreak && !s.shapes.isEmpty())
            QTest::keyClick(edit(), Qt::Key_Return);
        return cameIn(s);
    }
    QByteArray cameIn(const Sample& s) const {
        if (shownText() != s.shownBefore())
            return "the text area took in \"" + escaped(shownText().toUtf8()) + '"';
        return {};
    }

    // "Шифровать" into the current picture: the measure, the question, the hide. Empty when
    // all is as it must be, else what is not.
    QByteArray hideThroughWindow(const Sample& s) {
        const QString picture = path("window.bmp");
        if (!writeWhole(picture, blankPicture_))
            return "the picture could not be written";
        // the current picture, as a hide or a reading leaves it
        mainWindow->setCurrentPicture(picture, kPassword);
        MessageSeam::queue(MsgResult::Yes);
        mainWindow->encrypt();
        QByteArray failure;
        const auto expect = [&](bool ok, const QByteArray& what) {
            if (!ok && failure.isEmpty())
                failure = what;
        };
        const Lines kept = s.keptLines();
        const QList<qint64> counts = s.counts();
        expect(shownText() == s.shownAfter(), "the text area holds \"" +
                                                  escaped(shownText().toUtf8()) + "\", not \"" +
                                                  escaped(s.shownAfter().toUtf8()) + '"');
        expect(doc().lines() == kept, "the document's lines are not the kept lines");
        QStringList texts;
        for (const Box& b : takeBoxes())
            texts << b.text;
        if (kept.isEmpty()) {
            expect(texts == QStringList{QStringLiteral("А что, собственно, ты собираешься "
                                                       "записывать?")},
                   "the boxes were " + texts.join(" | ").toUtf8());
            expect(readWhole(picture) == blankPicture_, "an empty text changed the picture");
            return failure;
        }
        expect(texts == QStringList{QStringLiteral("Записать в \"%1\"?").arg(picture),
                                    QStringLiteral("Шифрование успешно завершено. Замещение "
                                                   "бит: 1")},
               "the boxes were " + texts.join(" | ").toUtf8());
        expect(storedCount(picture, kPassword) == counts[2],
               "the record stores " + QByteArray::number(storedCount(picture, kPassword)));
        const ExtractOutcome back = extractLines(picture, kPassword);
        expect(back.result == CodecResult::Ok && back.lines == kept,
               "the record does not read back as the kept lines");
        return failure;
    }

    // zorvel-cli estimate and hide over the same text, run by `run`.
    QByteArray cliAgrees(const Sample& s,
                         const std::function<ProgramResult(const QStringList&)>& run) {
        const QString text = path("cli.txt");
        const QString picture = path("cli.bmp");
        const QString password = path("password");
        if (!writeWhole(text, s.fileBytes()) || !writeWhole(picture, blankPicture_) ||
            !writeWhole(password, kPassword + '\n'))
            return "the command line's files could not be written";
        const QList<qint64> counts = s.counts();
        const bool empty = counts[2] == 0;
        const ProgramResult estimate = run({QStringLiteral("estimate"), text});
        if (empty) {
            if (estimate.code != Exit::EmptyText)
                return "estimate of an empty text exited " + QByteArray::number(estimate.code);
        } else if (estimate.code != Exit::Done || estimateCounts(estimate.out) != counts) {
            return "estimate exited " + QByteArray::number(estimate.code) + " with counts " +
                   join(estimateCounts(estimate.out)) + ", not " + join(counts);
        }
        const ProgramResult hide = run(
            {QStringLiteral("hide"), picture, text, QStringLiteral("--password-file"), password});
        if (empty) {
            if (hide.code != Exit::EmptyText || readWhole(picture) != blankPicture_)
                return "hide of an empty text exited " + QByteArray::number(hide.code);
            return {};
        }
        if (hide.code != Exit::Done)
            return "hide exited " + QByteArray::number(hide.code) + ": " + hide.err.toUtf8();
        if (storedCount(picture, kPassword) != counts[2])
            return "the command line's record stores " +
                   QByteArray::number(storedCount(picture, kPassword));
        const ExtractOutcome back = extractLines(picture, kPassword);
        if (back.result != CodecResult::Ok || back.lines != s.keptLines())
            return "the command line's record does not read back as the kept lines";
        return {};
    }

    ProgramResult runInProcess(const QStringList& args) {
        const QString out = path("cli.out");
        const QString err = path("cli.err");
        ProgramResult r;
        {
            CapturedOutput captured(out, err);
            r.code = runCli(args);
        }
        r.out = readWhole(out);
        r.errBytes = readWhole(err);
        r.err = QString::fromUtf8(r.errBytes);
        return r;
    }

    static ProgramResult runProcess(const QStringList& args) {
        return runProgram(ZORVEL_CLI, utf8Arguments(args), {.timeoutMs = 60000});
    }

    // "Оценка...": the measure, then the estimate window with the counters it shows.
    QByteArray estimateWindowAgrees(const Sample& s) {
        QStringList shown;
        ModalSteps steps([](QWidget* w) { return w->inherits("EstimateWindow"); },
                         [&](QWidget*) {
                             shown = QStringList{estimateWindow->printableValue->text(),
                                                 estimateWindow->controlValue->text(),
                                                 estimateWindow->totalValue->text(),
                                                 estimateWindow->linesValue->text()};
                         });
        mainWindow->showEstimate();
        QStringList expected;
        for (qint64 v : s.counts())
            expected << QString::number(v);
        if (!steps.ran())
            return "the estimate window did not come up";
        if (shown != expected)
            return "the estimate window shows " + shown.join(' ').toUtf8() + ", not " +
                   expected.join(' ').toUtf8();
        if (shownText() != s.shownAfter())
            return "after the estimate the text area holds \"" + escaped(shownText().toUtf8()) +
                   '"';
        return {};
    }

private slots:
    void initTestCase() {
        program_.emplace();
        disk_.emplace("4m");
        QApplication::setActiveWindow(mainWindow);
        blankPicture_ = pictureBytes(4000); // depth 1 for every text here
    }
    void cleanupTestCase() {
        program_.reset();
        disk_.reset();
    }
    void init() { program_->reset(); }

    // The shapes that lost a line before, and their neighbours, each through every way in:
    // the window's hide, its estimate window, and the command line in process and as the
    // built program.
    void fixedShapes_data() {
        QTest::addColumn<QList<int>>("shapes");
        QTest::addColumn<bool>("finalBreak");
        QTest::addColumn<QByteArray>("eol");
        QTest::addColumn<bool>("typed");
        // shapeTable(): 0 "", 1 " ", 2 "\t", 3 "  ", 4 " \t", 5 "a", 6 "AB", 7 "Я", 8 no-break
        // space, 9 "a  "
        QTest::newRow("AB, Enter, Enter, Space typed")
            << QList<int>{6, 0, 1} << false << QByteArray("\n") << true;
        QTest::newRow("AB, empty, space loaded, CR LF")
            << QList<int>{6, 0, 1} << false << QByteArray("\r\n") << false;
        QTest::newRow("AB, empty, space and a final break, LF")
            << QList<int>{6, 0, 1} << true << QByteArray("\n") << false;
        QTest::newRow("one line") << QList<int>{5} << false << QByteArray("\n") << false;
        QTest::newRow("one blank line") << QList<int>{3} << true << QByteArray("\r") << false;
        QTest::newRow("all lines blank, tabs too")
            << QList<int>{1, 2, 0, 4} << false << QByteArray("\r\n") << false;
        QTest::newRow("empty text") << QList<int>{} << false << QByteArray("\n") << false;
        QTest::newRow("empty lines before and inside the kept lines")
            << QList<int>{0, 0, 5, 0, 0, 7, 0, 3} << true << QByteArray("\r") << false;
        QTest::newRow("no-break space last stays")
            << QList<int>{5, 0, 8} << false << QByteArray("\n") << false;
        QTest::newRow("no-break space then blanks, typed")
            << QList<int>{8, 1, 0, 3} << true << QByteArray("\n") << true;
    }
    void fixedShapes() {
        QFETCH(QList<int>, shapes);
        QFETCH(bool, finalBreak);
        QFETCH(QByteArray, eol);
        QFETCH(bool, typed);
        Sample s{shapes, finalBreak, eol, typed ? Feed::Typed : Feed::Loaded};
        QByteArray failure = feedWindow(s);
        if (failure.isEmpty())
            failure = hideThroughWindow(s);
        QVERIFY2(failure.isEmpty(), (s.describe() + ": " + failure).constData());
        failure = feedWindow(s);
        if (failure.isEmpty())
            failure = estimateWindowAgrees(s);
        QVERIFY2(failure.isEmpty(), (s.describe() + ": " + failure).constData());
        failure = cliAgrees(s, [this](const QStringList& a) { return runInProcess(a); });
        QVERIFY2(failure.isEmpty(), (s.describe() + ", in process: " + failure).constData());
        failure = cliAgrees(s, runProcess);
        QVERIFY2(failure.isEmpty(), (s.describe() + ", zorvel-cli: " + failure).constData());
    }

    // The text that used to lose its "x", byte by byte as a file holds it: a Cyrillic line with
    // spaces at its end, and an empty line before the blank ones at the end.
    void lostLineText_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<Lines>("kept");
        QTest::addColumn<QString>("after");
        QTest::newRow("Hello, , Привет мир, x, , blanks")
            << QByteArray("Hello\r\n\r\n\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0  \r\nx\r\n\r\n   ")
            << Lines{"Hello", "", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0  ", "x"}
            << QStringLiteral("Hello\n\nПривет мир  \nx");
        QTest::newRow("the same with a final break")
            << QByteArray("Hello\n\n\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0  \nx\n\n   \n")
            << Lines{"Hello", "", "\xCF\xF0\xE8\xE2\xE5\xF2 \xEC\xE8\xF0  ", "x"}
            << QStringLiteral("Hello\n\nПривет мир  \nx\n");
    }
    void lostLineText() {
        QFETCH(QByteArray, file);
        QFETCH(Lines, kept);
        QFETCH(QString, after);
        const QString text = path("lost.txt");
        QVERIFY(writeWhole(text, file));
        FileDialogSeam::queue(text);
        mainWindow->openText();
        const QString picture = path("lost.bmp");
        QVERIFY(writeWhole(picture, blankPicture_));
        mainWindow->setCurrentPicture(picture, kPassword);
        MessageSeam::queue(MsgResult::Yes);
        mainWindow->encrypt();
        QCOMPARE(shownText(), after);
        QCOMPARE(doc().lines(), kept);
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 2);
        QCOMPARE(boxes[1].text, QStringLiteral("Шифрование успешно завершено. Замещение бит: 1"));
        QCOMPARE(storedCount(picture, kPassword), 23);
        QCOMPARE(extractLines(picture, kPassword).lines, kept);
        const ProgramResult cli = runProcess({QStringLiteral("estimate"), text});
        QCOMPARE(cli.code, 0);
        QCOMPARE(estimateCounts(cli.out), (QList<qint64>{18, 5, 23, 4}));
    }

    // The removal is one step of the text area's undo: Ctrl+Z once brings every blank line
    // back, and there is nothing more to undo.
    void ctrlZBringsTheBlankLinesBack() {
        const Sample s{{5, 0, 3, 0, 1}, true, "\r\n", Feed::Loaded};
        QVERIFY(feedWindow(s).isEmpty());
        QVERIFY(estimateWindowAgrees(s).isEmpty());
        edit()->setFocus();
        QTest::keyClick(edit(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(shownText(), s.shownBefore());
        QVERIFY(!edit()->document()->isUndoAvailable());
    }

    // Generated texts, most loaded from a file in each line-end form, a good share typed.
    // ZORVEL_SEED replays a run; a failure names the seed, the text and how it came in.
    void generatedShapes() {
        const quint32 seed = qEnvironmentVariableIsSet("ZORVEL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("ZORVEL_SEED"))
                                 : 20260315u;
        QRandomGenerator rng(seed);
        constexpr int kTexts = 3000;
        QElapsedTimer clock;
        clock.start();
        int loaded = 0;
        int typed = 0;
        int trimmed = 0;  // blank lines at the end
        int allBlank = 0; // nothing left
        for (int i = 0; i < kTexts; ++i) {
            // every third one typed, so that loads and typing follow one another in any order
            const Sample s = generate(rng, i % 3 == 2 ? Feed::Typed : Feed::Loaded);
            QByteArray failure = feedWindow(s);
            if (failure.isEmpty())
                failure = hideThroughWindow(s);
            if (failure.isEmpty())
                failure = cliAgrees(s, [this](const QStringList& a) { return runInProcess(a); });
            QVERIFY2(failure.isEmpty(),
                     ("seed " + QByteArray::number(seed) + ", text " + QByteArray::number(i) +
                      ", " + s.describe() + ": " + failure)
                         .constData());
            ++(s.feed == Feed::Typed ? typed : loaded);
            trimmed += s.keptShapes().size() < s.shapes.size();
            allBlank += !s.shapes.isEmpty() && s.keptShapes().isEmpty();
        }
        // Beside the test's own lines, which the progress window's notes may crowd out.
        std::fprintf(stderr,
                     "generatedShapes: %d texts (%d loaded, %d typed; %d with blank lines at the "
                     "end, %d of them all blank), seed %u, %lld ms\n",
                     loaded + typed, loaded, typed, trimmed, allBlank, seed,
                     static_cast<long long>(clock.elapsed()));
    }
};

QTEST_MAIN(TestMeasure)
#include "test_measure.moc"
