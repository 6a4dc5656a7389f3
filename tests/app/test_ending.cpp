// How the program ends on SIGTERM, SIGHUP or SIGINT (a desktop log-out, a closed terminal,
// Ctrl+C where it was started), and how it closes under a file-size limit. The real zorvel,
// started in a folder of its own on the offscreen platform, for what can be seen from outside;
// for the moments that only a hide, an extraction or a save in the window reach, this test
// program started afresh as a scenario: the windows with the ending that main() sets up, driven
// to that moment. (A forked copy of a test that has painted cannot paint: the painter's threads
// stay behind.) Every such process has its signals at their default dispositions.

#include "app/CipherFlow.h"
#include "app/MainWindow.h"
#include "app/MeasureDocument.h"
#include "app/SignalEnding.h"
#include "common/EndingSignals.h"
#include "common/Password.h"
#include "common/Pump.h"
#include "dialogs/AboutWindow.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/FolderWatch.h"
#include "tests/support/Process.h"
#include "tests/support/ProgramWindows.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <csignal>
#include <optional>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using Lines = QList<QByteArray>;

namespace {

const QByteArray kSettings("[FORM]\r\nLEFT=10\r\nTOP=20\r\nWIDTH=544\r\nHEIGHT=375\r\n\r\n"
                           "[FONT]\r\nCOLOR=255\r\nNAME=\r\nSIZE=10\r\nBOLD=False\r\n"
                           "ITALIC=False\r\nUNDERLINE=False\r\nSTRIKEOUT=False\r\n");

// Settings as a closing stores them: the window's bounds first, the time of closing last.
bool storedByAClosing(const QByteArray& ini) {
    return ini.startsWith("[FORM]\r\nLEFT=") && ini.contains("\r\n[CLOSE]\r\nDATE=") &&
           ini.endsWith("\r\n");
}

// The real program, started with a settings file to read; true once it has read it, so that
// its ending is set up (main() does that first).
bool startProgram(std::optional<ProgramRun>& run, const QString& folder,
                  const ChildLimits& limits = {}) {
    FolderWatch watch(folder, IN_CLOSE_NOWRITE);
    run.emplace(QStringLiteral(ZORVEL_APP), QStringList(),
                ProgramCall{.limits = limits,
                            .folder = folder,
                            .environment = {"QT_QPA_PLATFORM=offscreen"}});
    return run->started() &&
           watch.waitFor(
               IN_CLOSE_NOWRITE, [](const QByteArray& name) { return name == "private.ini"; },
               [&] { return run->ended(); });
}

// Raises `sig` at the first pump of the next hide or extraction, then runs `then`.
void raiseAtFirstPump(int sig, std::function<void()> then = {}) {
    auto done = std::make_shared<bool>(false);
    PumpSeam::setHook([=] {
        if (std::exchange(*done, true))
            return;
        ::raise(sig);
        if (then)
            then();
    });
}

// The text of a hide or an extraction: many lines, so that it pumps many times.
Lines hiddenLines() {
    return manyLines(2000, 62);
}
// The text of a save: 6 MB, so that it takes a while.
Lines savedLines() {
    return manyLines(100000, 62);
}

// The scenarios, each run in a process of its own started in the folder that holds its
// files; the process is to end of SIGTERM, so whatever comes back from one is a failure.
int runScenario(const QByteArray& scenario) {
    ::alarm(60); // one that does not end is ended, and the test says so
    const QString folder = QDir::currentPath(); // the fixture makes a folder of its own current
    ProgramWindows program(ProgramOptions{true, false});
    program.start(folder);
    SignalEnding ending(*mainWindow, EndingSignals::endThroughPipe());
    CipherFlowSeam::Guard pumpEveryLine(0);
    const SecretBytes key = keyOfPassword(QByteArray());
    if (scenario == "extraction") {
        mainWindow->setCurrentPicture(QStringLiteral("picture.bmp"));
        raiseAtFirstPump(SIGTERM);
        extractText(*mainWindow, mainWindow->pictureFileName(), key.view(),
                    mainWindow->extractionStop());
    } else if (scenario.startsWith("hide")) {
        mainWindow->document().setLines(hiddenLines(), true);
        const MeasuredDocument measured = measureDocument(mainWindow->document());
        mainWindow->setCurrentPicture(QStringLiteral("picture.bmp"));
        const bool windowOpen = scenario == "hide with the about window";
        raiseAtFirstPump(SIGTERM, [windowOpen] {
            if (windowOpen)
                aboutWindow->exec();
        });
        hideText(*mainWindow, mainWindow->pictureFileName(), key.view(), measured.lines,
                 measured.counts.total);
    } else if (scenario == "save") {
        mainWindow->document().setLines(savedLines(), true);
        mainWindow->setTextFileName(QStringLiteral("text.txt"));
        FolderWatch watch(folder, IN_MODIFY);
        std::thread signaller([&] {
            watch.waitFor(IN_MODIFY,
                          [](const QByteArray& name) { return isBeingWritten(name, "text.txt"); });
            ::kill(::getpid(), SIGTERM);
        });
        mainWindow->saveButton->click();
        signaller.join();
        QCoreApplication::processEvents();
    }
    return 1;
}

} // namespace

class TestEnding : public QObject {
    Q_OBJECT
    QTemporaryDir folder_;

    QString path(const QString& name = QString()) const { return folder_.filePath(name); }

    // Runs a scenario to its end and gives its wait status.
    int endingOf(const QByteArray& name) {
        ProgramRun run(
            QCoreApplication::applicationFilePath(), QStringList(),
            {.folder = path(),
             .environment = {"QT_QPA_PLATFORM=offscreen", "ZORVEL_ENDING_SCENARIO=" + name}});
        return run.started() ? run.wait() : -1;
    }

private slots:
    void init() { emptyFolder(path()); }

    // Idle: the settings stored as a closing stores them, nothing asked, nothing else left,
    // and the program ends of the signal.
    void programEndsOnASignal_data() {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void programEndsOnASignal() {
        QFETCH(int, sig);
        QVERIFY(writeWhole(path("private.ini"), kSettings));
        std::optional<ProgramRun> run;
        QVERIFY(startProgram(run, path()));
        QVERIFY(run->signal(sig));
        const int status = run->wait();
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), sig);
        QVERIFY2(storedByAClosing(readWhole(path("private.ini"))),
                 readWhole(path("private.ini")).constData());
        QCOMPARE(entriesOf(path()), QStringList{"private.ini"});
    }

    // A closing under a file-size limit smaller than the settings: every rewrite fails with
    // EFBIG instead of ending the program; the old file stays whole and no backup or temporary
    // file is left.
    void closingPastAFileSizeLimit() {
        QVERIFY(writeWhole(path("private.ini"), kSettings));
        std::optional<ProgramRun> run;
        QVERIFY(startProgram(run, path(), ChildLimits{16, false}));
        QVERIFY(run->signal(SIGTERM));
        const int status = run->wait();
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), SIGTERM); // not SIGXFSZ
        QCOMPARE(readWhole(path("private.ini")), kSettings);
        QCOMPARE(entriesOf(path()), QStringList{"private.ini"});
    }

    // During an extraction: it stops, the settings are stored, the program ends.
    void windowEndsDuringAnExtraction() {
        QVERIFY(writeWhole(path("picture.bmp"), pictureBytes(2000000)));
        QVERIFY(writeWhole(path("text.txt"), crLfLines(hiddenLines())));
        QCOMPARE(runProgram(ZORVEL_CLI, utf8Arguments({"hide", path("picture.bmp"),
                                                       path("text.txt"), "--no-password"}))
                     .code,
                 0);
        QVERIFY(QFile::remove(path("text.txt")));
        const int status = endingOf("extraction");
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), SIGTERM);
        QVERIFY(storedByAClosing(readWhole(path("private.ini"))));
        QCOMPARE(entriesOf(path()), (QStringList{"picture.bmp", "private.ini"}));
    }

    // During a hide: the hide runs to its end, so the picture holds the new text whole, and
    // the program ends right after, its message unshown. A window opened meanwhile from
    // within the hide (here the about window) would hold it: it is closed.
    void windowLetsAHideEndFirst_data() {
        QTest::addColumn<QByteArray>("scenario");
        QTest::newRow("nothing else open") << QByteArray("hide");
        QTest::newRow("the about window open") << QByteArray("hide with the about window");
    }
    void windowLetsAHideEndFirst() {
        QFETCH(QByteArray, scenario);
        QVERIFY(writeWhole(path("picture.bmp"), pictureBytes(2000000)));
        const int status = endingOf(scenario);
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), SIGTERM);
        const ProgramResult back = runProgram(
            ZORVEL_CLI, utf8Arguments({"extract", path("picture.bmp"), "--no-password"}));
        QCOMPARE(back.code, 0);
        QVERIFY(back.out == crLfLines(hiddenLines()));
        QVERIFY(storedByAClosing(readWhole(path("private.ini"))));
        QCOMPARE(entriesOf(path()), (QStringList{"picture.bmp", "private.ini"}));
    }

    // A signal while "Сохранить" writes the text (its temporary file has its first block):
    // the save runs to its end and the program ends after it; the text file is the new text
    // whole and no temporary file is left.
    void windowEndsAfterASave() {
        QVERIFY(writeWhole(path("text.txt"), "old text\r\n"));
        const int status = endingOf("save");
        QVERIFY2(WIFSIGNALED(status), qPrintable(QString::number(status)));
        QCOMPARE(WTERMSIG(status), SIGTERM);
        QVERIFY(readWhole(path("text.txt")) == crLfLines(savedLines()));
        QVERIFY(storedByAClosing(readWhole(path("private.ini"))));
        QCOMPARE(entriesOf(path()), (QStringList{"private.ini", "text.txt"}));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (const QByteArray scenario = qgetenv("ZORVEL_ENDING_SCENARIO"); !scenario.isEmpty())
        return runScenario(scenario);
    TestEnding test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_ending.moc"
