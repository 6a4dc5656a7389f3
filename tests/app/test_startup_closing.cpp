/*
 * Runs the start-up and closing handlers against a fake main window and checks what they ask of it
 * and what they leave in private.ini. Each test builds a host, calls startUp() and, where closing
 * matters, acceptClosing(); the host applies every setter to its own state and logs it, so both
 * the order and the result can be compared. Whether private.ini exists decides between a first
 * start, which stamps the date and time, and a later one, which restores size and font. The number
 * parser, the stamps and the colour numbers behind that file are also tested on their own.
 */
#include "app/ColorNumber.h"
#include "app/StartupClosing.h"
#include "common/MessageBox.h"
#include "common/Win1251.h"
#include "settings/PrivateIni.h"
#include "tests/support/Files.h"
#include "tests/support/TempCwd.h"

#include <QApplication>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace {

// The main window as the handlers see it: a real text area, and every change recorded in
// the order it came.
class FakeHost : public StartupClosingHost {
public:
    // document_ keeps working on edit_, so edit_ must stay declared before it: members are built
    // in declaration order and destroyed in reverse.
    FakeHost() : document_(&edit_) {}

    Document& document() override { return document_; }
    QRect bounds() const override { return windowBounds; }
    // moveLeft shifts the whole rectangle. QRect::setLeft would move only the left edge and so
    // change the width that bounds() reports.
    void setLeft(int v) override {
        calls << QStringLiteral("left %1").arg(v);
        windowBounds.moveLeft(v);
    }
    void setTop(int v) override {
        calls << QStringLiteral("top %1").arg(v);
        windowBounds.moveTop(v);
    }
    // QRect stores the right edge as left + width - 1, so the left set before matters for huge
    // widths: -50 + 2147483647 - 1 = 2147483596 still fits an int.
    void setWidth(int v) override {
        calls << QStringLiteral("width %1").arg(v);
        windowBounds.setWidth(v);
    }
    void setHeight(int v) override {
        calls << QStringLiteral("height %1").arg(v);
        windowBounds.setHeight(v);
    }
    TextFont textFont() const override { return font; }
    void setFontColor(int32_t n) override {
        calls << QStringLiteral("color %1").arg(n);
        font.color = n;
    }
    void setFontName(const QString& name) override {
        calls << QStringLiteral("name %1").arg(name);
        font.name = name;
    }
    void setFontSize(int points) override {
        calls << QStringLiteral("size %1").arg(points);
        font.size = points;
    }
    // The four digits stand for bold, italic, underline and strikeout in that order: "style 1011"
    // is all but italic.
    void setFontStyle(bool b, bool i, bool u, bool s) override {
        calls << QStringLiteral("style %1%2%3%4").arg(int(b)).arg(int(i)).arg(int(u)).arg(int(s));
        font.bold = b;
        font.italic = i;
        font.underline = u;
        font.strikeOut = s;
    }
    bool hideRunning() const override { return hiding; }
    ExtractionStop& extractionStop() override { return stop; }
    void showProgress() override { ++progressShown; }
    // Plays the user's answer to the save question: true lets the closing go on, false cancels it.
    // The count shows whether the question was reached at all.
    bool confirmSaveChanges() override {
        ++confirmAsked;
        return confirmAnswer;
    }

    QList<QByteArray> lines() const { return document_.lines(); }

    QRect windowBounds{100, 50, 544, 375};
    TextFont font{
        kWindowTextColorNumber, QStringLiteral("MS Sans Serif"), 10, false, false, false, false};
    bool hiding = false;
    // Tests call clear() on it to play a running extraction; after a closing, requested() tells
    // whether that extraction was told to stop.
    ExtractionStop stop;
    bool confirmAnswer = true;
    int confirmAsked = 0;
    int progressShown = 0;
    // Setters called by a test itself are logged here too, not only those called by the handlers.
    QStringList calls;

private:
    QPlainTextEdit edit_;
    Document document_;

public:
    // Declared last because it is given the host itself: the document and the state above exist
    // before it is built and outlive it.
    StartupClosing startupClosing{*this};
};

// The text must end in a zero character, since QStringView finds its length by looking for one.
QByteArray cp1251(const char16_t* text) {
    return toWin1251(QStringView(text));
}

const QList<QByteArray> kGreeting{QByteArray(), cp1251(u"Добро пожаловать"), QByteArray("!")};

// A host whose text area holds the greeting of the window's layout.
std::unique_ptr<FakeHost> newHost() {
    // The host stays at one address on the heap, as startupClosing refers to it and document_ to
    // its text area.
    auto host = std::make_unique<FakeHost>();
    host->document().setLines(kGreeting, false);
    return host;
}

// LEFT and TOP lie far outside a usual screen, so the tests show that the handlers pass them on
// unchanged. The arguments go in as raw bytes, which means a Cyrillic name must already be in
// Windows-1251.
QByteArray storedFile(const QByteArray& width, const QByteArray& name, const QByteArray& bold) {
    return "[FORM]\r\nLEFT=-50\r\nTOP=7000\r\nWIDTH=" + width +
           "\r\nHEIGHT=400\r\n\r\n[FONT]\r\nCOLOR=255\r\nNAME=" + name +
           "\r\nSIZE=12\r\nBOLD=" + bold +
           "\r\nITALIC=False\r\nUNDERLINE=True\r\nSTRIKEOUT=True\r\n";
}

// A relative name, so it means the file in the current directory. A test that changes directory
// has to ask cwd_ for the full path instead.
const QString kIni = QStringLiteral("private.ini");

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this before every data row, not just every test, so no row finds a private.ini
    // written by another.
    void init() {
        cwd_ = std::make_unique<TempCwd>();
        QVERIFY(cwd_->valid());
        MessageSeam::enable();
        ClockSeam::setNow(QDateTime(QDate(2004, 3, 5), QTime(9, 5, 59)));
    }
    // Runs after a failed test as well. The clock, message and file hooks are shared by the whole
    // process and would otherwise reach into the next row.
    void cleanup() {
        ClockSeam::clear();
        MessageSeam::clear();
        PrivateIniSeam::clear();
        cwd_.reset();
    }

    void stamps_data() {
        QTest::addColumn<QDateTime>("moment");
        QTest::addColumn<QByteArray>("date");
        QTest::addColumn<QByteArray>("time");
        QTest::newRow("5 March 2004 09:05:59, seconds dropped")
            << QDateTime(QDate(2004, 3, 5), QTime(9, 5, 59)) << QByteArray("05.03.2004")
            << QByteArray("09:05");
        QTest::newRow("midnight") << QDateTime(QDate(2004, 3, 5), QTime(0, 0))
                                  << QByteArray("05.03.2004") << QByteArray("00:00");
        QTest::newRow("last minute of the year")
            << QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59, 999)) << QByteArray("31.12.1999")
            << QByteArray("23:59");
        // Day, month, hour and minute are padded to two digits, the year is not: 2 January 987
        // gives "02.01.987".
        QTest::newRow("year with three digits gets nothing in front")
            << QDateTime(QDate(987, 1, 2), QTime(12, 30)) << QByteArray("02.01.987")
            << QByteArray("12:30");
    }
    void stamps() {
        QFETCH(QDateTime, moment);
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, time);
        ClockSeam::setNow(moment);
        QCOMPARE(dateStamp(), date);
        QCOMPARE(timeStamp(), time);
    }

    // The same moments serve both tests, so a new row here must hold for the bare stamps and for
    // the lines put into the text.
    void firstStart_data() { stamps_data(); }
    void firstStart() {
        QFETCH(QDateTime, moment);
        QFETCH(QByteArray, date);
        QFETCH(QByteArray, time);
        ClockSeam::setNow(moment);
        auto host = newHost();

        host->startupClosing.startUp();

        // The two stamps go above the greeting, which stays, its empty first line included.
        QList<QByteArray> expected{cp1251(u"Дата: ") + date, cp1251(u"Время: ") + time};
        expected += kGreeting;
        QCOMPARE(host->lines(), expected);
        // Lines added by the program do not count as a change by the user.
        QVERIFY(!host->document().modified());
        QCOMPARE(host->calls, QStringList());
        // Canonical paths are compared because a temporary directory may be reached through a
        // symbolic link.
        QCOMPARE(QFileInfo(host->startupClosing.startFolder()).canonicalFilePath(),
                 QFileInfo(cwd_->path()).canonicalFilePath());
        QVERIFY(!QFile::exists(kIni));
    }

    void laterStart_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("calls");

        // The calls expected for storedFile("600", "", "True"), in order. The name is left out
        // because an empty NAME causes no call.
        const QStringList all{"left -50",  "top 7000", "width 600", "height 400",
                              "color 255", "size 12",  "style 1011"};
        auto withName = [&all](const QString& name) {
            QStringList c = all;
            // Position 5 is right after the colour and before the size, where the handler sets the
            // name.
            c.insert(5, "name " + name);
            return c;
        };
        QTest::newRow("all values, in their order")
            << storedFile("600", "Courier New", "True") << withName("Courier New");
        // Only the exact spelling "True" switches a style on; the first digit drops to 0 and the
        // others stay.
        QTest::newRow("BOLD=true is not bold")
            << storedFile("600", "Courier New", "true")
            << QStringList(withName("Courier New").replaceInStrings("style 1011", "style 0011"));
        QTest::newRow("empty BOLD is not bold")
            << storedFile("600", "Courier New", "")
            << QStringList(withName("Courier New").replaceInStrings("style 1011", "style 0011"));
        QTest::newRow("empty NAME keeps the font's name") << storedFile("600", "", "True") << all;
        QTest::newRow("Cyrillic font name")
            << storedFile("600", cp1251(u"Шрифт"), "True") << withName(QStringLiteral("Шрифт"));
        // LEFT and TOP are valid and stand before WIDTH, yet they are not applied either. So every
        // number has to be read and accepted before the first setter is called.
        QTest::newRow("WIDTH=word applies nothing, not even the font")
            << storedFile("word", "Courier New", "True") << QStringList();
        QTest::newRow("empty WIDTH applies nothing")
            << storedFile("", "Courier New", "True") << QStringList();
        // 2147483648 is 2 to the power 31, one more than a signed 32-bit number can hold.
        QTest::newRow("WIDTH beyond 32 bits applies nothing")
            << storedFile("2147483648", "Courier New", "True") << QStringList();
        QTest::newRow("largest 32-bit WIDTH applied without a range test")
            << storedFile("2147483647", "Courier New", "True")
            << QStringList(
                   withName("Courier New").replaceInStrings("width 600", "width 2147483647"));
        // A missing number counts like an unreadable one and stops the whole restore, unlike an
        // empty NAME, which only skips the name.
        QTest::newRow("missing SIZE applies nothing")
            << QByteArray(storedFile("600", "Arial", "True")).replace("SIZE=12\r\n", "")
            << QStringList();
        QTest::newRow("missing Form section applies nothing")
            << QByteArray("[FONT]\r\nCOLOR=255\r\nNAME=Arial\r\nSIZE=12\r\n") << QStringList();
        QTest::newRow("scheme colour")
            << QByteArray(storedFile("600", "", "True")).replace("COLOR=255", "COLOR=-2147483640")
            << QStringList(QStringList(all).replaceInStrings("color 255", "color -2147483640"));
        QTest::newRow("none of the expected sections")
            << QByteArray("[OTHER]\r\nX=1\r\n") << QStringList();
        // An empty file is still a file: the test below expects no stamps and an empty text area,
        // as on any later start.
        QTest::newRow("empty file") << QByteArray("") << QStringList();
    }
    void laterStart() {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, calls);
        QVERIFY(writeWhole(kIni, file));
        auto host = newHost();

        host->startupClosing.startUp();

        QCOMPARE(host->calls, calls);
        // On a later start the greeting is removed, even when the file's values were not usable.
        QCOMPARE(host->lines(), QList<QByteArray>());
        QVERIFY(!host->document().modified());
        QCOMPARE(readWhole(kIni), file); // the start only reads
    }

    // A rewrite cut short after setting the old file aside is no first start.
    void laterStartAfterInterruptedRewrite() {
        // Only the set-aside copy exists here. The start must bring private.ini back from it
        // before deciding which kind of start this is; otherwise the stamps would appear and the
        // size would be lost.
        QVERIFY(writeWhole("private.ini~1", storedFile("600", "Arial", "True")));
        auto host = newHost();
        host->startupClosing.startUp();
        QCOMPARE(host->lines(), QList<QByteArray>());
        QVERIFY(host->calls.contains("width 600"));
        QVERIFY(QFile::exists(kIni));
    }

    void int32Parsing_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("number");
        QTest::newRow("zero") << QByteArray("0") << true << 0;
        QTest::newRow("negative") << QByteArray("-544") << true << -544;
        QTest::newRow("plus sign") << QByteArray("+7") << true << 7;
        QTest::newRow("leading zeros") << QByteArray("007") << true << 7;
        QTest::newRow("largest") << QByteArray("2147483647") << true << 2147483647;
        // The cast is needed for the column's type: the literal -2147483648 is a minus applied to
        // 2147483648, which does not fit an int.
        QTest::newRow("lowest") << QByteArray("-2147483648") << true << int(INT32_MIN);
        QTest::newRow("one above the largest") << QByteArray("2147483648") << false << 0;
        QTest::newRow("one below the lowest") << QByteArray("-2147483649") << false << 0;
        // This is 10 times 2 to the power 64, plus 1. Arithmetic that wrapped at 64 bits would end
        // at 1 and accept it.
        QTest::newRow("far beyond 64 bits") << QByteArray("184467440737095516161") << false << 0;
        QTest::newRow("empty") << QByteArray("") << false << 0;
        QTest::newRow("sign alone") << QByteArray("-") << false << 0;
        QTest::newRow("two signs") << QByteArray("--1") << false << 0;
        QTest::newRow("trailing letter") << QByteArray("12a") << false << 0;
        QTest::newRow("inner blank") << QByteArray("1 2") << false << 0;
        QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0;
        QTest::newRow("dollar hexadecimal") << QByteArray("$FF") << false << 0;
    }
    void int32Parsing() {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        QFETCH(int, number);
        // A value that no row expects: on failure parseInt32 must leave its output as it was, so
        // 12345 has to survive.
        int32_t parsed = 12345;
        QCOMPARE(parseInt32(text, parsed), ok);
        QCOMPARE(parsed, ok ? number : 12345);
    }

    // A running hide outranks everything else: the refusal comes before the save question, before
    // the extraction is told to stop and before private.ini is written, so a refused closing
    // changes nothing but showing the progress.
    void closingRefusedDuringHide() {
        auto host = newHost();
        host->startupClosing.startUp();
        host->stop.clear(); // an extraction is reading
        host->hiding = true;
        host->document().add("changed");

        QVERIFY(!host->startupClosing.acceptClosing());

        // The warning sound has to come before the box, which would hold the program until it is
        // answered.
        const QList<MessageSeam::Event> events = MessageSeam::takeEvents();
        QCOMPARE(events.size(), 2);
        QCOMPARE(events[0].type, MessageSeam::Event::SoundPlayed);
        QCOMPARE(events[0].sound, Sound::Warning);
        QCOMPARE(events[1].type, MessageSeam::Event::BoxShown);
        QCOMPARE(events[1].kind, MsgKind::Warning);
        QCOMPARE(events[1].buttons, MsgButtons::Ok);
        QCOMPARE(events[1].text, QStringLiteral("Следует дождаться завершения записи."));
        QCOMPARE(host->progressShown, 1);
        QCOMPARE(host->confirmAsked, 0);
        QVERIFY(!host->stop.requested());
        QVERIFY(!QFile::exists(kIni));
    }

    void closingCancelledAtSaveQuestion() {
        auto host = newHost();
        host->startupClosing.startUp();
        host->confirmAnswer = false;
        QVERIFY(!host->startupClosing.acceptClosing());
        // The text is unmodified here, yet the host is asked: the handler leaves it to
        // confirmSaveChanges() to judge whether there is anything to save.
        QCOMPARE(host->confirmAsked, 1);
        QVERIFY(!QFile::exists(kIni));
        QCOMPARE(MessageSeam::takeEvents().size(), 0);
    }

    void closingDuringExtractionAsksNothing() {
        auto host = newHost();
        host->startupClosing.startUp();
        host->stop.clear();          // an extraction is reading
        host->confirmAnswer = false; // would cancel, were it asked
        QVERIFY(host->startupClosing.acceptClosing());
        QCOMPARE(host->confirmAsked, 0);
        // Here the closing is accepted, so the extraction must be told to stop; in the refused
        // closing above it had to go on.
        QVERIFY(host->stop.requested());
        QVERIFY(QFile::exists(kIni));
    }

    void closingWritesInStartDir() {
        auto host = newHost();
        host->startupClosing.startUp();
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        // Moves away after startUp() has noted its folder. The closing must go back to that
        // folder, and the last check shows that it stays the current directory.
        QVERIFY(QDir::setCurrent(elsewhere.path()));

        QVERIFY(host->startupClosing.acceptClosing());

        QVERIFY(QFile::exists(cwd_->file(kIni)));
        QVERIFY(!QFile::exists(elsewhere.filePath(kIni)));
        QCOMPARE(QDir::current().canonicalPath(), QDir(cwd_->path()).canonicalPath());
    }

    void fileAfterFirstStartAndClosing() {
        auto host = newHost();
        host->startupClosing.startUp();
        QVERIFY(host->startupClosing.acceptClosing());
        // The exact bytes matter: section and key order, CR LF, a blank line between sections and
        // True or False for the styles. The numbers are the host's initial bounds and font.
        const QByteArray expected("[FORM]\r\nLEFT=100\r\nTOP=50\r\nWIDTH=544\r\nHEIGHT=375\r\n"
                                  "\r\n[FONT]\r\nCOLOR=-2147483640\r\nNAME=MS Sans Serif\r\n"
                                  "SIZE=10\r\nBOLD=False\r\nITALIC=False\r\nUNDERLINE=False\r\n"
                                  "STRIKEOUT=False\r\n"
                                  "\r\n[CLOSE]\r\nDATE=05.03.2004\r\nTIME=09:05\r\n");
        QCOMPARE(readWhole(kIni), expected);

        // Every closing rewrites the same file, values replaced in place.
        ClockSeam::setNow(QDateTime(QDate(2004, 3, 6), QTime(18, 0)));
        auto again = newHost();
        again->startupClosing.startUp();
        // Changed after startUp(), which would otherwise overwrite these values with the stored
        // ones.
        again->setWidth(600);
        again->setFontStyle(true, false, false, true);
        QVERIFY(again->startupClosing.acceptClosing());
        // Each replaced text occurs once in the file, so every difference between the two closings
        // is listed here and all other bytes must be the same.
        QByteArray second = expected;
        second.replace("WIDTH=544", "WIDTH=600")
            .replace("BOLD=False", "BOLD=True")
            .replace("STRIKEOUT=False", "STRIKEOUT=True")
            .replace("05.03.2004", "06.03.2004")
            .replace("09:05", "18:00");
        QCOMPARE(readWhole(kIni), second);
        // A finished rewrite leaves no set-aside copy behind.
        QVERIFY(!QFile::exists("private.ini~1"));
    }

    // What one closing stores, the next start restores.
    void roundTrip_data() {
        QTest::addColumn<int>("color");
        QTest::addColumn<QByteArray>("colorLine");
        QTest::newRow("window-text scheme colour")
            << int(kWindowTextColorNumber) << QByteArray("COLOR=-2147483640");
        QTest::newRow("explicit red") << 255 << QByteArray("COLOR=255");
        // Blue is the third byte: 255 * 65536 = 16711680.
        QTest::newRow("explicit blue") << 16711680 << QByteArray("COLOR=16711680");
    }
    void roundTrip() {
        QFETCH(int, color);
        QFETCH(QByteArray, colorLine);
        auto host = newHost();
        host->startupClosing.startUp();
        // These bounds and the font size and styles below differ from a new host's, so finding
        // them in the second host proves that they came from the file.
        host->windowBounds = QRect(-20, 30, 700, 500);
        host->font = TextFont{color, QStringLiteral("Шрифт Моно"), 14, true, true, false, true};
        QVERIFY(host->startupClosing.acceptClosing());
        // The line breaks on both sides force a match of the whole line: COLOR=2550 would not pass
        // for COLOR=255. The first row's colour is also a new host's own, so there this check is
        // what shows it was stored.
        QVERIFY(readWhole(kIni).contains("\r\n" + colorLine + "\r\n"));

        auto next = newHost();
        // A name of its own, so that a restored name cannot be mistaken for one that was there
        // already.
        next->font.name = QStringLiteral("Other");
        next->startupClosing.startUp();
        QCOMPARE(next->windowBounds, host->windowBounds);
        QCOMPARE(next->font.color, color);
        QCOMPARE(next->font.name, host->font.name);
        QCOMPARE(next->font.size, 14);
        QCOMPARE(QList<bool>({next->font.bold, next->font.italic, next->font.underline,
                              next->font.strikeOut}),
                 QList<bool>({true, true, false, true}));
    }

    void colorNumbers_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QColor>("color");
        QPalette p;
        p.setColor(QPalette::Active, QPalette::Text, QColor(1, 2, 3));
        p.setColor(QPalette::Active, QPalette::Button, QColor(4, 5, 6));
        p.setColor(QPalette::Active, QPalette::ButtonText, QColor(7, 8, 9));
        p.setColor(QPalette::Active, QPalette::Base, QColor(10, 11, 12));
        // Kept in a member because the expected colours are tied to this palette. Qt Test runs the
        // data function once before its rows, and init() leaves the member alone.
        palette_ = p;
        QTest::newRow("red") << 255 << QColor(255, 0, 0);
        QTest::newRow("blue") << 16711680 << QColor(0, 0, 255);
        // Red is the lowest byte, then green, then blue: 18 + 13312 + 5636096 = 5649426.
        QTest::newRow("mixed") << (0x12 + 256 * 0x34 + 65536 * 0x56) << QColor(0x12, 0x34, 0x56);
        QTest::newRow("black") << 0 << QColor(0, 0, 0);
        QTest::newRow("window text") << int(schemeColorNumber(8)) << QColor(1, 2, 3);
        QTest::newRow("window") << int(schemeColorNumber(5)) << QColor(10, 11, 12);
        QTest::newRow("button face") << int(schemeColorNumber(15)) << QColor(4, 5, 6);
        QTest::newRow("button text") << int(schemeColorNumber(18)) << QColor(7, 8, 9);
        // An index without a colour of its own gives black instead of failing.
        QTest::newRow("index the scheme lacks") << int(schemeColorNumber(25)) << QColor(0, 0, 0);
        QTest::newRow("index beyond the scheme") << int(schemeColorNumber(31)) << QColor(0, 0, 0);
    }
    void colorNumbers() {
        QFETCH(int, number);
        QFETCH(QColor, color);
        QCOMPARE(resolveColorNumber(number, palette_), color);
        // Only explicit colours can be turned back into their number. A scheme number is resolved
        // through the palette, and the resulting colour no longer tells which index it came from.
        if (number >= 0)
            QCOMPARE(explicitColorNumber(color), number);
    }

private:
    // Replaced for each row by init() and released last in cleanup(), after the hooks are cleared.
    std::unique_ptr<TempCwd> cwd_;
    QPalette palette_;
};

// Supplies the QApplication that must exist before a FakeHost can create its QPlainTextEdit.
QTEST_MAIN(TestStartup)
#include "test_startup_closing.moc"
