// Opening a text file in the main window ("Открыть", a given or a dropped file): the text
// comes in whole and exact, in pieces, with the progress window and the events pumped while
// it is read; "Создать" and closing stop it.

#include "app/ExtractFlow.h"
#include "app/HideFlow.h"
#include "app/LineFeed.h"
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/TextArea.h"
#include "common/ErrorReport.h"
#include "common/MessageBox.h"
#include "common/Pump.h"
#include "common/TextFile.h"
#include "dialogs/FormParts.h"
#include "dialogs/ProgressWindow.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"
#include "tests/support/ShownBoxes.h"

#include <QAction>
#include <QTest>
#include <optional>
#include <unistd.h>

using Lines = QList<QByteArray>;

namespace {

// `count` lines of 40 to 90 characters, Windows-1251 letters among them, ended by CR LF.
QByteArray book(int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i) {
        text += QByteArray::number(i).rightJustified(8, '0');
        text += QByteArray(32 + i % 50, char(i % 2 ? 'a' + i % 26 : 0xE0 + i % 32));
        text += "\r\n";
    }
    return text;
}

// What the window shows at each pump of a run.
struct PumpRecord {
    int64_t at = 0; // the test clock's time
    bool progressShown = false;
    int progress = 0;
    bool openLocked = false;
    bool readOnly = false;
    int lines = 0;
};

} // namespace

class TestTextLoad : public QObject {
    Q_OBJECT
    std::optional<ProgramWindows> program_;
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }

    // Opens `path` as the dialog of "Открыть" would have chosen it, a failure reported as
    // the event loop reports it.
    void open(const QString& path) {
        FileDialogSeam::queue(path);
        runHandler([this] { mainWindow()->openText(); });
    }

private slots:
    void init() { program_.emplace(); }
    void cleanup() { program_.reset(); }

    // The text area holds what the text file reader makes of the bytes, and "Сохранить" writes
    // it back as the reader's lines with CR LF. A pump after every line, so that the lines are
    // handed over in the smallest pieces.
    void textComesInExact_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("CR LF lines") << QByteArray("one\r\ntwo\r\nthree\r\n");
        QTest::newRow("LF lines, no break at the end") << QByteArray("one\ntwo\nthree");
        QTest::newRow("lone CRs") << QByteArray("one\rtwo\r\rfour\r");
        QTest::newRow("mixed breaks") << QByteArray("a\r\n\nb\r\r\nc\n\rd");
        QTest::newRow("the first zero byte ends the text")
            << QByteArray("one\r\ntw\0o\r\nthree", 16);
        QTest::newRow("zero byte right after a break") << QByteArray("one\r\n\0two", 9);
        QTest::newRow("only empty lines") << QByteArray("\r\n\r\n\n\r");
        QTest::newRow("one line break") << QByteArray("\n");
        QTest::newRow("one line, no break") << QByteArray("x");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("every byte but the breaks and zero") << [] {
            QByteArray all;
            for (int c = 1; c < 256; ++c)
                if (c != '\r' && c != '\n')
                    all += char(c);
            return all + "\r\n" + all;
        }();
        // The file is read in blocks of 1 MiB.
        QTest::newRow("CR at a block's end, LF after it")
            << QByteArray((1 << 20) - 1, 'x') + "\r\nnext\r\n";
        QTest::newRow("a line over three blocks")
            << QByteArray("first\r\n") + QByteArray(5 << 19, 'y') + "\r\nlast";
        QTest::newRow("many short lines") << book(1000);
    }
    void textComesInExact() {
        QFETCH(QByteArray, bytes);
        FlowSeam::Guard everyLine(0);
        const QString file = program_->path("text.txt");
        QVERIFY(writeWhole(file, bytes));
        open(file);
        const TextContent expected = parseText(bytes);
        QCOMPARE(mainWindow()->document().lines(), expected.lines);
        QCOMPARE(mainWindow()->document().endsWithBreak(), expected.endsWithBreak);
        QVERIFY(!mainWindow()->document().modified());
        QCOMPARE(mainWindow()->textFileName(), file);
        QVERIFY(takeBoxes().isEmpty());
        checkIdle(*mainWindow());
        QVERIFY(!parts().textArea()->isReadOnly());

        mainWindow()->saveText();
        QCOMPARE(readWhole(file), formatText(expected));
    }

    // While a long text is read the window takes its events at least every 25 ms of the
    // reading's time (here a clock that moves 20 microseconds each time it is read), with the
    // progress window up and rising, the commands that would disturb the reading locked and
    // the text area closed to typing.
    void windowStaysAliveWhileReading_data() {
        QTest::addColumn<bool>("given"); // as `zorvel FILE` and a drop give it, else "Открыть"
        QTest::newRow("Открыть") << false;
        QTest::newRow("a given file") << true;
    }
    void windowStaysAliveWhileReading() {
        QFETCH(bool, given);
        const QByteArray text = book(60000); // about 4 MiB
        const QString file = program_->path("book.txt");
        QVERIFY(writeWhole(file, text));
        int64_t now = 0;
        const FlowSeam::Guard clock([&now] { return now += 20000; });
        QList<PumpRecord> pumps;
        const PumpSeam::Guard hook([&] {
            pumps.append({now, parts().progressWindow().isVisible(),
                          FormParts::of(parts().progressWindow()).gauge->progress(),
                          !mainWindow()->controlEnabled("actionOpen"),
                          parts().textArea()->isReadOnly(), mainWindow()->document().count()});
        });
        const int64_t start = now;
        if (given)
            runHandler([&] { mainWindow()->openGivenFile(file); });
        else
            open(file);
        const int64_t end = now;

        QCOMPARE(mainWindow()->document().count(), 60000);
        QVERIFY2(pumps.size() > 10, qPrintable(QString::number(pumps.size())));
        int64_t longest = pumps.first().at - start;
        for (qsizetype i = 0; i < pumps.size(); ++i) {
            const PumpRecord& p = pumps[i];
            QVERIFY(p.progressShown);
            QVERIFY(p.openLocked);
            QVERIFY(p.readOnly);
            if (i > 0) {
                longest = std::max(longest, p.at - pumps[i - 1].at);
                QVERIFY(p.progress >= pumps[i - 1].progress);
                QVERIFY(p.lines >= pumps[i - 1].lines);
            }
        }
        longest = std::max(longest, end - pumps.last().at);
        QVERIFY2(longest <= 50000000, qPrintable(QString::number(longest)));
        // the lines come in while the file is read, not at its end
        QVERIFY(pumps[pumps.size() / 2].lines > 0);
        QVERIFY(pumps[pumps.size() / 2].lines < 60000);
        QVERIFY(pumps[pumps.size() / 2].progress > 0);
        checkIdle(*mainWindow());
    }

    // "Создать" during the reading stops it, asking nothing: an empty untitled text, and the
    // beep of a stop. Closing the window stops it too, and the window closes.
    void newStopsTheReading() {
        const QString file = program_->path("book.txt");
        QVERIFY(writeWhole(file, book(5000)));
        mainWindow()->document().setLines({"before"}, true);
        FlowSeam::Guard everyLine(0);
        int pumps = 0;
        const PumpSeam::Guard hook([&] {
            if (++pumps == 3)
                parts().action("actionNew")->trigger();
        });
        MessageSeam::takeEvents();
        open(file);
        const auto events = MessageSeam::takeEvents();
        QCOMPARE(events.size(), 1);
        QCOMPARE(events[0].type, MessageSeam::Event::SoundPlayed);
        QCOMPARE(events[0].sound, Sound::Beep);
        QCOMPARE(mainWindow()->document().count(), 0);
        QVERIFY(!mainWindow()->document().modified());
        QCOMPARE(mainWindow()->windowTitle(), QStringLiteral("Зорвел: безымянный"));
        QVERIFY(pumps < 100); // it stopped at the next pump, not at the file's end
        checkIdle(*mainWindow());
        QVERIFY(!parts().textArea()->isReadOnly());
    }

    void closingStopsTheReading() {
        const QString file = program_->path("book.txt");
        QVERIFY(writeWhole(file, book(5000)));
        FlowSeam::Guard everyLine(0);
        int pumps = 0;
        const PumpSeam::Guard hook([&] {
            if (++pumps == 3)
                mainWindow()->close();
        });
        open(file);
        QVERIFY(!mainWindow()->isVisible());
        QVERIFY(takeBoxes().isEmpty()); // no question about the half-read text
        QVERIFY(QFile::exists(program_->path("private.ini")));
        QCOMPARE(mainWindow()->document().count(), 0);
        QVERIFY(mainWindow()->textFileName().isEmpty());
        QVERIFY(pumps < 100);
        checkIdle(*mainWindow());
    }

    // A file larger than any text is refused before anything is read: the text stays, with
    // its title.
    void fileTooLargeKeepsTheText() {
        const QString mine = program_->path("mine.txt");
        QVERIFY(writeWhole(mine, "mine\r\n"));
        open(mine);
        const QString huge = program_->path("huge.txt");
        QVERIFY(writeWhole(huge, "x"));
        QVERIFY(::truncate(QFile::encodeName(huge).constData(), kMaxTextBytes + 1) == 0);
        int pumps = 0;
        const PumpSeam::Guard hook([&] { ++pumps; });
        open(huge);
        const Boxes boxes = takeBoxes();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QStringLiteral("Файл \"%1\" не открыт. Текст слишком большой: "
                                               "больше 2 147 483 647 символов.")
                                    .arg(huge));
        QCOMPARE(pumps, 0);
        QCOMPARE(mainWindow()->document().lines(), Lines{"mine"});
        QCOMPARE(mainWindow()->textFileName(), mine);
        QVERIFY(QFile::remove(huge));
    }
};

QTEST_MAIN(TestTextLoad)
#include "test_text_load.moc"
