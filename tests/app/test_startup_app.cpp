/*
 * Starts and closes the real main window several times in one start-up folder and checks both the
 * window and the private.ini that closing leaves. The tests form a chain and rely on Qt Test
 * running slots in the order they are declared: the first needs a folder without private.ini, the
 * second puts its own file there, and the third needs the 600 by 400 size the second leaves. Each
 * start() is paired with closeAndDelete().
 */
#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "app/StartupClosing.h"
#include "app/TextArea.h"
#include "common/MessageBox.h"
#include "tests/support/Files.h"
#include "tests/support/ProgramWindows.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// The real main window started and closed in a fresh start-up directory.
class TestStartupApp : public QObject {
    Q_OBJECT
    ClockSeam::Guard clock_{QDateTime(QDate(2004, 3, 5), QTime(9, 5, 59))};
    // One start-up folder for all the tests: each start reads what the closing before wrote.
    std::optional<ProgramWindows> program_;
    MainWindow* mainWindow() const { return program_->window(); }
    MainWindowParts parts() const { return program_->parts(); }
    QTemporaryDir elsewhere_;

    // close() returns false when the window refuses to close; QVERIFY then leaves this helper
    // before destroy().
    void closeAndDelete() {
        QVERIFY(mainWindow()->close());
        program_->destroy();
    }

private slots:
    // Nothing is started here, so that a test can prepare private.ini before its own start().
    void initTestCase() { program_.emplace(ProgramOptions{.started = false}); }
    void cleanupTestCase() { program_.reset(); }

    void firstStartAndClosingWithoutChanges() {
        program_->start();
        QCOMPARE(mainWindow()->document().line(0), QByteArray("\xC4\xE0\xF2\xE0: 05.03.2004"));
        QCOMPARE(mainWindow()->document().line(1), QByteArray("\xC2\xF0\xE5\xEC\xFF: 09:05"));
        QVERIFY(mainWindow()->textFileName().isEmpty());
        QVERIFY(mainWindow()->pictureFileName().isEmpty());
        QVERIFY(mainWindow()->extractionStop().requested()); // no extraction reads
        // The current directory now differs from the start-up folder, so a closing that wrote to a
        // bare relative name would put private.ini in elsewhere_.
        QDir::setCurrent(elsewhere_.path());                 // as after a file dialog
        closeAndDelete();
        QVERIFY(!QFile::exists(elsewhere_.filePath("private.ini")));
        // A first start centres a 544 by 375 window. Integer division drops the half: a 1920 by
        // 1080 screen gives left 688 and top 352.
        const QRect placed((QGuiApplication::primaryScreen()->geometry().width() - 544) / 2,
                           (QGuiApplication::primaryScreen()->geometry().height() - 375) / 2, 544,
                           375);
        QCOMPARE(readWhole(program_->path("private.ini")),
                 QStringLiteral("[FORM]\r\nLEFT=%1\r\nTOP=%2\r\nWIDTH=544\r\nHEIGHT=375\r\n\r\n"
                                "[FONT]\r\nCOLOR=-2147483640\r\nNAME=MS Sans Serif\r\nSIZE=10\r\n"
                                "BOLD=False\r\nITALIC=False\r\nUNDERLINE=False\r\n"
                                "STRIKEOUT=False\r\n\r\n[CLOSE]\r\nDATE=05.03.2004\r\n"
                                "TIME=09:05\r\n")
                     .arg(placed.left())
                     .arg(placed.top())
                     .toLatin1());
    }

    void laterStartRestoresSizeAndFont() {
        QVERIFY(
            writeWhole(program_->path("private.ini"),
                       "[FORM]\r\nLEFT=1\r\nTOP=2\r\nWIDTH=600\r\nHEIGHT=400\r\n\r\n[FONT]\r\n"
                       "COLOR=255\r\nNAME=Courier New\r\nSIZE=14\r\nBOLD=True\r\nITALIC=False\r\n"
                       "UNDERLINE=True\r\nSTRIKEOUT=False\r\n"));
        program_->start();
        QCOMPARE(mainWindow()->document().count(), 0);
        QVERIFY(!mainWindow()->document().modified());
        QCOMPARE(mainWindow()->frameGeometry().size(), QSize(600, 400));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The stored LEFT=1 and TOP=2 do not decide the place: the window is centred for its
        // restored size.
        QCOMPARE(mainWindow()->frameGeometry().topLeft(),
                 QPoint((screen.width() - 600) / 2, (screen.height() - 400) / 2));
        const QFont font = parts().textArea()->font();
        QCOMPARE(font.family(), QStringLiteral("Courier New"));
        QCOMPARE(font.pointSize(), 14);
        QVERIFY(font.bold());
        QVERIFY(font.underline());
        QVERIFY(!font.italic());
        // The lowest byte of a colour number is red, so COLOR=255 is pure red.
        QCOMPARE(parts().textArea()->palette().color(QPalette::Text), QColor(255, 0, 0));
        closeAndDelete();
        const QByteArray written = readWhole(program_->path("private.ini"));
        QVERIFY(written.contains("\r\nWIDTH=600\r\nHEIGHT=400\r\n"));
        QVERIFY(written.contains("\r\nCOLOR=255\r\nNAME=Courier New\r\nSIZE=14\r\nBOLD=True\r\n"));
    }

    // Ten starts and closings without a change leave the size exactly as it was.
    void sizeIsStable() {
        // The size comes from the file the test before left. A gain of one pixel per round would
        // add up to a width of 610.
        for (int i = 0; i < 10; ++i) {
            program_->start();
            closeAndDelete();
        }
        QVERIFY(
            readWhole(program_->path("private.ini")).contains("\r\nWIDTH=600\r\nHEIGHT=400\r\n"));
    }
};

QTEST_MAIN(TestStartupApp)
#include "test_startup_app.moc"
