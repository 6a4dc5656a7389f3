// The real zorvel started as a file manager's "Open with" and the desktop menu start it, on an
// X server of the test's own: what comes up for each argument, and where a start from the
// desktop keeps its settings.

#include "common/FileName.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/RawNames.h"
#include "tests/support/XServer.h"

#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// A picture as ImageMagick's BMP3 writes it, with no hidden text.
QByteArray picture() {
    return pictureBytes(5000);
}

} // namespace

class TestOpenWith : public QObject {
    Q_OBJECT
    XServer x_;
    RuntimeFolder runtime_;

    // The program started in `folder` with `args` (real names) and `environment` added.
    std::unique_ptr<ProgramRun> start(const QByteArray& folder, const QList<QByteArray>& args,
                                      QList<QByteArray> environment = {}) {
        QStringList given;
        for (const QByteArray& a : args)
            given << fileNameFromBytes(a);
        environment << "QT_QPA_PLATFORM=xcb"
                    << "DISPLAY=" + x_.display().toUtf8()
                    << "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime_.path());
        return std::make_unique<ProgramRun>(
            QStringLiteral(ZORVEL_APP), given,
            ProgramCall{.folder = fileNameFromBytes(folder), .environment = environment});
    }

    // Closes the windows of the run one at a time, a dialog or a message before the main
    // window behind it, as a window manager's close buttons do, and waits for its end: true
    // when it ended of itself with 0.
    bool closeAll(ProgramRun& run, qint64 pid) {
        for (int round = 0; round < 5 && !run.ended(); ++round) {
            const QStringList titles = x_.titles(pid);
            if (titles.isEmpty())
                break;
            QString next = titles.constFirst();
            for (const QString& t : titles)
                if (!t.startsWith(QStringLiteral("Зорвел: ")))
                    next = t;
            x_.requestClose(x_.waitForTitle(pid, next, 1000));
            const bool changed =
                QTest::qWaitFor([&] { return run.ended() || x_.titles(pid) != titles; }, 20000);
            if (!changed)
                break;
        }
        return shellStatus(run.wait()) == 0;
    }

private slots:
    void initTestCase() {
        if (!x_.start())
            QSKIP(qPrintable(x_.error()));
        QVERIFY(runtime_.isValid());
    }

    void argument_data() {
        QTest::addColumn<QList<QByteArray>>("args");
        QTest::addColumn<QByteArray>("file"); // made in the start folder: a picture or a text
        QTest::addColumn<QString>("window");  // "*" for the main window titled with `file`
        using Args = QList<QByteArray>;
        QTest::newRow("picture: the password is asked")
            << Args{"picture.bmp"} << QByteArray("picture.bmp") << "Пароль";
        QTest::newRow("picture by its header alone")
            << Args{"holiday"} << QByteArray("holiday") << "Пароль";
        QTest::newRow("text, named relative to the start folder")
            << Args{"letter.txt"} << QByteArray("letter.txt") << "*";
        QTest::newRow("text named without UTF-8")
            << Args{"\xFF\xFE.txt"} << QByteArray("\xFF\xFE.txt") << "*";
        QTest::newRow("text named with a terminal's escapes and a line break")
            << Args{"\x1B]0;pwned\x07\n\xC2\x9B.txt"}
            << QByteArray("\x1B]0;pwned\x07\n\xC2\x9B.txt") << "*";
        QTest::newRow("a name like an option after --")
            << Args{"--", "-letter.txt"} << QByteArray("-letter.txt") << "*";
        QTest::newRow("only the first file counts")
            << Args{"letter.txt", "picture.bmp"} << QByteArray("letter.txt") << "*";
        QTest::newRow("missing file: the usual message")
            << Args{"nothing.txt"} << QByteArray() << "Error";
    }
    void argument() {
        QFETCH(QList<QByteArray>, args);
        QFETCH(QByteArray, file);
        QFETCH(QString, window);
        RawTempDir folder;
        QVERIFY(folder.isValid());
        if (!file.isEmpty())
            QVERIFY(writeRaw(folder.filePath(file),
                             file.endsWith(".txt") ? QByteArray("text\r\n") : picture()));
        // A byte that is no UTF-8 is shown as \xFF, as every message shows it.
        const QString title = window == QLatin1String("*")
                                  ? QStringLiteral("Зорвел: ") +
                                        shownFileName(fileNameFromBytes(folder.filePath(file)))
                                  : window;
        const std::unique_ptr<ProgramRun> run = start(folder.path(), args);
        QVERIFY(run->started());
        const qint64 pid = run->pid();
        const uint32_t shown = x_.waitForTitle(pid, title, 60000);
        QVERIFY2(shown != 0, qPrintable(x_.titles(pid).join(QStringLiteral(" | "))));
        QVERIFY(closeAll(*run, pid));
        // a start from a shell keeps its settings where it started
        QVERIFY(rawEntries(folder.path()).contains("private.ini"));
    }

    void unknownOption() {
        RawTempDir folder;
        const std::unique_ptr<ProgramRun> run = start(folder.path(), {"--no-such-option"});
        QCOMPARE(shellStatus(run->wait()), 2);
        QVERIFY(!rawEntries(folder.path()).contains("private.ini"));
    }

    // From the desktop the settings go to the program's folder of the user's configuration,
    // made for the user alone where missing; a file argument still names the file it named.
    // The folders' names need not be UTF-8: the closing goes back to the very folder the
    // start-up read its settings in.
    void desktopStart_data() {
        QTest::addColumn<bool>("configHome"); // XDG_CONFIG_HOME set, else ~/.config
        QTest::addColumn<bool>("withFile");
        QTest::addColumn<QByteArray>("folderName"); // of the home or the configuration folder
        QTest::addColumn<QByteArray>("missing");    // folders below it that are not there yet
        QTest::newRow("~/.config/zorvel") << false << false << QByteArray("user") << QByteArray();
        QTest::newRow("$XDG_CONFIG_HOME/zorvel")
            << true << false << QByteArray("config") << QByteArray();
        QTest::newRow("with a file named relative to the start folder")
            << false << true << QByteArray("user") << QByteArray();
        QTest::newRow("home named without UTF-8")
            << false << false << QByteArray("\xFF\xFEuser") << QByteArray();
        QTest::newRow("configuration folder named without UTF-8")
            << true << false << QByteArray("\xFF\xFE config") << QByteArray();
        QTest::newRow("$XDG_CONFIG_HOME not made yet")
            << true << false << QByteArray("config") << QByteArray("/not/yet");
    }
    void desktopStart() {
        QFETCH(bool, configHome);
        QFETCH(bool, withFile);
        QFETCH(QByteArray, folderName);
        QFETCH(QByteArray, missing);
        RawTempDir top;
        const QByteArray home = top.filePath(configHome ? QByteArray("user") : folderName);
        const QByteArray made = top.filePath(configHome ? folderName : QByteArray("config"));
        const QByteArray config = made + missing;
        const QByteArray start = top.filePath("start");
        for (const QByteArray& folder : {home, made, start})
            QVERIFY(::mkdir(folder.constData(), 0755) == 0);
        QVERIFY(writeRaw(start + "/letter.txt", "text\r\n"));
        const QList<QByteArray> environment{"HOME=" + home,
                                            "XDG_CONFIG_HOME=" + (configHome ? config : "")};
        QList<QByteArray> args{"--desktop"};
        if (withFile)
            args << "letter.txt";
        const std::unique_ptr<ProgramRun> run = this->start(start, args, environment);
        const QString title =
            withFile ? QStringLiteral("Зорвел: ") + fileNameFromBytes(start + "/letter.txt")
                     : QStringLiteral("Зорвел: безымянный");
        QVERIFY2(x_.waitForTitle(run->pid(), title, 60000) != 0,
                 qPrintable(x_.titles(run->pid()).join(QStringLiteral(" | "))));
        // meanwhile it works where it was launched, so that its file dialogs open there
        QCOMPARE(QFile::symLinkTarget(QStringLiteral("/proc/%1/cwd").arg(run->pid())),
                 fileNameFromBytes(start));
        QVERIFY(closeAll(*run, run->pid()));
        const QByteArray settings = (configHome ? config : home + "/.config") + "/zorvel";
        QVERIFY2(readRaw(settings + "/private.ini").startsWith("[FORM]"),
                 qPrintable(shownFileName(fileNameFromBytes(settings))));
        QCOMPARE(modeOf(fileNameFromBytes(settings)) & 07777, 0700u);
        if (!missing.isEmpty())
            QCOMPARE(modeOf(fileNameFromBytes(made + "/not")) & 07777, 0700u);
        QCOMPARE(rawEntries(start), QList<QByteArray>{"letter.txt"});
        QVERIFY(!rawEntries(home).contains("private.ini"));
    }

    // The settings' folder removed while the program runs: the closing stores nothing rather
    // than leave the settings in the folder it was launched from.
    void desktopSettingsFolderGone() {
        RawTempDir top;
        const QByteArray start = top.filePath("start");
        QVERIFY(::mkdir(start.constData(), 0755) == 0);
        const QList<QByteArray> environment{"HOME=" + top.path(), "XDG_CONFIG_HOME="};
        const std::unique_ptr<ProgramRun> run = this->start(start, {"--desktop"}, environment);
        QVERIFY(x_.waitForTitle(run->pid(), QStringLiteral("Зорвел: безымянный"), 60000) != 0);
        const QByteArray settings = top.filePath(".config/zorvel");
        QVERIFY(::rmdir(settings.constData()) == 0);
        QVERIFY(closeAll(*run, run->pid()));
        QCOMPARE(rawEntries(start), QList<QByteArray>{});
        QCOMPARE(rawEntries(top.filePath(".config")), QList<QByteArray>{});
    }
};

QTEST_MAIN(TestOpenWith)
#include "test_open_with.moc"
