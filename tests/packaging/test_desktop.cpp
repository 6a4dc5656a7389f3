// The program as a desktop sees it once installed: the files named by its one id, the types
// a desktop gives it, and the same id on its real windows under X11 and Wayland.

#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/XServer.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>
#include <optional>

namespace {

const QString kId = QStringLiteral(ZORVEL_APP_ID);

// The value of `key` in a desktop file's main group, or a null string.
QString desktopValue(const QString& path, const QString& key) {
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(readWhole(path)).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inEntry = line == QLatin1String("[Desktop Entry]");
        else if (inEntry && line.startsWith(key + QLatin1Char('=')))
            return line.mid(key.size() + 1);
    }
    return QString();
}

QString tool(const char* name) {
    return QStandardPaths::findExecutable(QLatin1String(name));
}

// Runs a tool to its end in `environment` alone; its standard output, or nothing when it
// failed.
std::optional<QString>
run(const QString& program, const QStringList& args,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QList<QByteArray> variables;
    for (const QString& v : environment.toStringList())
        variables << QFile::encodeName(v);
    const ProgramResult r = runProgram(QFile::encodeName(program), utf8Arguments(args),
                                       {.environment = variables, .environmentAlone = true});
    if (r.code != 0)
        return std::nullopt;
    return QString::fromUtf8(r.out);
}

// Latin letters alone, and some; Cyrillic among its letters.
bool isEnglish(const QString& text) {
    static const QRegularExpression kLatin(
        QStringLiteral("^[\\x20-\\x7e]*[A-Za-z][\\x20-\\x7e]*$"));
    return kLatin.match(text).hasMatch();
}
bool isRussian(const QString& text) {
    static const QRegularExpression kCyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return kCyrillic.match(text).hasMatch();
}

// An editor of plain text as a distribution would register it.
const QByteArray kVim = "[Desktop Entry]\nType=Application\nName=Vim\nExec=vim %F\n"
                        "Terminal=true\nMimeType=text/plain;\n";

} // namespace

class TestDesktop : public QObject {
    Q_OBJECT
    QTemporaryDir prefix_; // the installation
    RuntimeFolder runtime_;

    QString installed(const QString& path) const { return prefix_.filePath(path); }

private slots:
    void initTestCase() {
        QVERIFY(prefix_.isValid());
        QVERIFY(runtime_.isValid());
        QVERIFY(run(QStringLiteral(CMAKE_COMMAND),
                    {"--install", QStringLiteral(BUILD_DIR), "--prefix", prefix_.path()}));
    }

    // The desktop file, the AppStream file and the icons carry the one id, and the desktop
    // file names it again as the icon and as the class of the windows it starts.
    void installedUnderOneId() {
        const QString desktop = installed(QStringLiteral("share/applications/%1.desktop").arg(kId));
        QVERIFY2(QFile::exists(desktop), qPrintable(desktop));
        QCOMPARE(desktopValue(desktop, QStringLiteral("Icon")), kId);
        QCOMPARE(desktopValue(desktop, QStringLiteral("StartupWMClass")), kId);

        const QString metainfo = QString::fromUtf8(
            readWhole(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId))));
        QVERIFY(metainfo.contains(QStringLiteral("<id>%1</id>").arg(kId)));
        QVERIFY(metainfo.contains(
            QStringLiteral("<launchable type=\"desktop-id\">%1.desktop</launchable>").arg(kId)));

        const QDir icons(installed(QStringLiteral("share/icons/hicolor")));
        const QStringList sizes = icons.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QVERIFY(sizes.contains(QStringLiteral("scalable")));
        QVERIFY(sizes.contains(QStringLiteral("48x48")));
        for (const QString& size : sizes) {
            const QStringList files =
                QDir(icons.filePath(size + QStringLiteral("/apps"))).entryList(QDir::Files);
            QCOMPARE(files.size(), 1);
            QCOMPARE(QFileInfo(files.constFirst()).completeBaseName(), kId);
        }
    }

    // The manual lies where the installed program looks for it, a page for each language.
    void manualBesideTheProgram_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("title");
        QTest::newRow("Russian") << "ru.html" << QByteArray("<title>Зорвел: руководство</title>");
        QTest::newRow("English") << "en.html" << QByteArray("<title>Zorvel: manual</title>");
    }
    void manualBesideTheProgram() {
        QFETCH(QString, page);
        QFETCH(QByteArray, title);
        const QString file = QDir::cleanPath(installed(QStringLiteral("bin/")) +
                                             QStringLiteral(MANUAL_FROM_BIN "/") + page);
        QVERIFY2(QFile::exists(file), qPrintable(file));
        QVERIFY(readWhole(file).contains(title));
    }

    // man1 holds the English pages, which man shows for every locale without its own, C
    // included; ru/man1 the Russian ones. man itself finds them so in the installation.
    void manualPagesByLanguage_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("language"); // man's -L
        QTest::addColumn<QString>("page");
        QTest::addColumn<QByteArray>("name"); // the line under NAME
        const QByteArray zorvelEn =
            "zorvel \\- hide a text in a .bmp picture (the program with a window)";
        const QByteArray cliEn = "zorvel-cli \\- hide a text in a .bmp picture and read it back";
        QTest::newRow("zorvel, C") << "zorvel"
                                   << "C"
                                   << "man1/zorvel.1" << zorvelEn;
        QTest::newRow("zorvel, English") << "zorvel"
                                         << "en_GB"
                                         << "man1/zorvel.1" << zorvelEn;
        QTest::newRow("zorvel, a language of no page") << "zorvel"
                                                       << "de_DE"
                                                       << "man1/zorvel.1" << zorvelEn;
        QTest::newRow("zorvel-cli, C") << "zorvel-cli"
                                       << "C"
                                       << "man1/zorvel-cli.1" << cliEn;
        QTest::newRow("zorvel, Russian")
            << "zorvel"
            << "ru_RU"
            << "ru/man1/zorvel.1"
            << QByteArray("zorvel \\- спрятать текст в картинке .bmp (программа с окном)");
        QTest::newRow("zorvel-cli, Russian")
            << "zorvel-cli"
            << "ru_RU"
            << "ru/man1/zorvel-cli.1"
            << QByteArray("zorvel-cli \\- спрятать текст в картинке .bmp и прочитать его обратно");
    }
    void manualPagesByLanguage() {
        QFETCH(QString, program);
        QFETCH(QString, language);
        QFETCH(QString, page);
        QFETCH(QByteArray, name);
        const QString file = installed(QStringLiteral("share/man/") + page);
        const QByteArray text = readWhole(file);
        QVERIFY2(text.contains("\n" + name + "\n"), text.left(600).constData());

        const QString man = tool("man");
        if (man.isEmpty())
            QSKIP("man (man-db) missing");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANPATH"), installed(QStringLiteral("share/man")));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        const std::optional<QString> found = run(man, {"-L", language, "-w", program}, env);
        QVERIFY(found);
        QCOMPARE(found->trimmed(), file);
    }

    // The desktop file and the AppStream file name and describe the program in English, for
    // any language without its own, and in Russian.
    void namedInBothLanguages() {
        const QString desktop = installed(QStringLiteral("share/applications/%1.desktop").arg(kId));
        for (const char* key : {"Name", "GenericName", "Comment", "Keywords"}) {
            const QString english = desktopValue(desktop, QLatin1String(key));
            const QString russian =
                desktopValue(desktop, QLatin1String(key) + QStringLiteral("[ru]"));
            QVERIFY2(isEnglish(english), key);
            QVERIFY2(isRussian(russian), key);
        }
        QCOMPARE(desktopValue(desktop, QStringLiteral("Name")), QStringLiteral("Zorvel"));
        QCOMPARE(desktopValue(desktop, QStringLiteral("Name[ru]")), QStringLiteral("Зорвел"));

        // Each element of the component's own (not of its releases), by its language.
        QHash<QString, QStringList> texts; // "name", "summary", "p" + "@" + language
        QXmlStreamReader xml(
            readWhole(installed(QStringLiteral("share/metainfo/%1.metainfo.xml").arg(kId))));
        QStringList open;
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                open << xml.name().toString();
                const QString element = xml.name().toString();
                const bool own =
                    open.size() == 2 || (element == QLatin1String("p") && open.size() == 3 &&
                                         open[1] == QLatin1String("description"));
                if (own && (element == QLatin1String("name") ||
                            element == QLatin1String("summary") || element == QLatin1String("p")))
                    texts[element + QLatin1Char('@') +
                          xml.attributes().value(QStringLiteral("xml:lang")).toString()]
                        << xml.readElementText(QXmlStreamReader::IncludeChildElements).simplified();
                if (xml.isEndElement())
                    open.removeLast();
            } else if (xml.isEndElement()) {
                open.removeLast();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        for (const char* element : {"name", "summary", "p"}) {
            const QStringList english = texts.value(QLatin1String(element) + QStringLiteral("@"));
            const QStringList russian = texts.value(QLatin1String(element) + QStringLiteral("@ru"));
            QVERIFY2(!english.isEmpty(), element);
            QCOMPARE(russian.size(), english.size());
            for (const QString& t : english)
                QVERIFY2(isEnglish(t), qPrintable(t));
            for (const QString& t : russian)
                QVERIFY2(isRussian(t), qPrintable(t));
        }
    }

    // Which program a desktop without settings of its own opens a type with, the program's
    // desktop file beside an editor's in one folder, as a distribution installs them.
    void defaultProgram_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("editor"); // an editor of plain text is installed
        QTest::addColumn<QString>("expected");
        QTest::newRow("a text goes to the editor") << "text/plain" << true << "vim.desktop";
        QTest::newRow("a text with no editor: to no one") << "text/plain" << false << "";
        QTest::newRow("a BMP picture comes here") << "image/bmp" << true << kId + ".desktop";
    }
    void defaultProgram() {
        QFETCH(QString, type);
        QFETCH(bool, editor);
        QFETCH(QString, expected);
        const QString xdgMime = tool("xdg-mime");
        const QString cache = tool("update-desktop-database");
        if (xdgMime.isEmpty() || cache.isEmpty())
            QSKIP("xdg-mime (xdg-utils) or update-desktop-database (desktop-file-utils) missing");
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const QString applications = home.filePath(QStringLiteral("data/applications"));
        QVERIFY(QDir().mkpath(applications));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config"))));
        QVERIFY(QFile::copy(installed(QStringLiteral("share/applications/%1.desktop").arg(kId)),
                            applications + QLatin1Char('/') + kId + QStringLiteral(".desktop")));
        if (editor)
            QVERIFY(writeWhole(applications + QStringLiteral("/vim.desktop"), kVim));
        QVERIFY(run(cache, {applications}));

        QProcessEnvironment env; // no desktop named: xdg-mime's own way of looking
        env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_DATA_DIRS"), home.filePath(QStringLiteral("none")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CONFIG_DIRS"), home.filePath(QStringLiteral("none")));
        const std::optional<QString> answer = run(xdgMime, {"query", "default", type}, env);
        QVERIFY(answer);
        QCOMPARE(answer->trimmed(), expected);
    }

    // The class of the real window on an X server, which shells match to StartupWMClass. The
    // instance half is the program's resource name, which ICCCM leaves to the user (-name).
    void x11WindowClass() {
        XServer x;
        if (!x.start())
            QSKIP(qPrintable(x.error()));
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        ProgramRun program(
            installed(QStringLiteral("bin/zorvel")), {},
            {.folder = folder.path(),
             .environment = {"QT_QPA_PLATFORM=xcb", "DISPLAY=" + x.display().toUtf8(),
                             "XDG_RUNTIME_DIR=" + QFile::encodeName(runtime_.path())}});
        QVERIFY(program.started());
        const uint32_t window =
            x.waitForTitle(program.pid(), QStringLiteral("Зорвел: безымянный"), 60000);
        QVERIFY(window != 0);
        QCOMPARE(x.wmClass(window), (QList<QByteArray>{"zorvel", kId.toLatin1()}));
        QVERIFY(x.requestClose(window));
        QCOMPARE(shellStatus(program.wait()), 0);
    }

    // The app_id that the real program gives its window on a Wayland compositor.
    void waylandAppId() {
        const QString weston = tool("weston");
        if (weston.isEmpty())
            QSKIP("weston is not installed");
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString socket = QStringLiteral("zorvel-test");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_.path());
        QProcess compositor;
        compositor.setProcessEnvironment(env);
        compositor.setStandardOutputFile(QProcess::nullDevice());
        compositor.setStandardErrorFile(QProcess::nullDevice());
        compositor.start(weston, {"--backend=headless-backend.so", "--socket=" + socket,
                                  "--idle-time=0", "--no-config"});
        QVERIFY(compositor.waitForStarted());
        const QString socketPath = runtime_.filePath(socket);
        QVERIFY(QTest::qWaitFor(
            [&] { return QFile::exists(socketPath) || compositor.state() == QProcess::NotRunning; },
            60000));
        QVERIFY2(QFile::exists(socketPath), "weston gave no socket");

        env.insert(QStringLiteral("WAYLAND_DISPLAY"), socket);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        QProcess program;
        program.setProcessEnvironment(env);
        program.setWorkingDirectory(folder.path());
        program.setChildProcessModifier([] { applyChildLimits({}); });
        program.start(installed(QStringLiteral("bin/zorvel")), {});
        QVERIFY(program.waitForStarted());
        // The protocol log goes to standard error, one request a line.
        QByteArray log;
        const QRegularExpression request(
            QStringLiteral("xdg_toplevel@\\d+\\.set_app_id\\(\"([^\"]*)\"\\)"));
        QRegularExpressionMatch seen;
        const bool ended = QTest::qWaitFor(
            [&] {
                log += program.readAllStandardError();
                seen = request.match(QString::fromUtf8(log));
                return seen.hasMatch() || program.state() == QProcess::NotRunning;
            },
            60000);
        program.terminate();
        QVERIFY(program.waitForFinished(60000));
        compositor.terminate();
        QVERIFY(compositor.waitForFinished(60000));
        QVERIFY2(seen.hasMatch(), ended ? log.right(2000).constData() : "no window in time");
        QCOMPARE(seen.captured(1), kId);
    }
};

QTEST_GUILESS_MAIN(TestDesktop)
#include "test_desktop.moc"
