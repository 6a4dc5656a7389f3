// The bash completion of zorvel-cli, sourced into bash and called with the words of a line as
// bash hands them over, in a folder of pictures and other files; and the completion and the
// manual page against what zorvel-cli's own help says its commands and keys are.

#include "tests/support/Process.h"
#include "tests/support/Pty.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

struct Offer {
    QStringList words;      // COMPREPLY, sorted
    bool filenames = false; // marked as file names, so bash quotes them and ends a folder in "/"
    QString err;
};

// bash outside a completion refuses compopt; the stand-in records what it was asked.
const char kScript[] = R"(
compopt() { printf 'compopt %s\n' "$*" >&2; }
source "$COMPLETION" || exit 1
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_zorvel_cli || exit 1
printf '%s\n' "${COMPREPLY[@]}"
)";

Offer complete(const QString& folder, const QStringList& words) {
    const ProgramResult r =
        runProgram(toolPath(QStringLiteral("bash")),
                   utf8Arguments(QStringList{QStringLiteral("--norc"),
                                             QStringLiteral("--noprofile"), QStringLiteral("-c"),
                                             QLatin1String(kScript), QStringLiteral("bash")} +
                                 words),
                   {.folder = folder,
                    .environment = {"COMPLETION=" COMPLETION, "ZORVEL_TEST_PASSWORD=unused"},
                    .timeoutMs = 30000});
    Offer o;
    if (r.code != 0) {
        o.err = QStringLiteral("bash failed: ") + r.err;
        return o;
    }
    o.words = QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts);
    o.words.sort();
    QString err = r.err;
    o.filenames = err.contains(QStringLiteral("compopt -o filenames"));
    o.err = err.remove(QStringLiteral("compopt -o filenames\n"));
    return o;
}

QString runCli(const QStringList& args) {
    return QString::fromUtf8(runProgram(ZORVEL_CLI, utf8Arguments(args), {.timeoutMs = 30000}).out);
}

// The long keys under "Ключи:" in a command's --help.
QStringList keysOfHelp(const QString& command) {
    const QString help = runCli({command, QStringLiteral("--help")});
    const qsizetype from = help.indexOf(QStringLiteral("\nКлючи:\n"));
    const qsizetype to = help.indexOf(QStringLiteral("\n\n"), from + 1);
    QStringList keys;
    static const QRegularExpression kHelpOption(QStringLiteral("^  (?:-\\w, )?(--[a-z][a-z-]*)"),
                                                QRegularExpression::MultilineOption);
    for (const auto& m : kHelpOption.globalMatch(help.mid(from, to - from)))
        keys << m.captured(1);
    keys.sort();
    return keys;
}

QString manualPage() {
    QFile f(QStringLiteral(MANUAL_PAGE));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The part of the page from `start` up to the next line that begins with one of `ends`.
QString part(const QString& page, const QString& start, const QStringList& ends) {
    const qsizetype from = page.indexOf(start);
    if (from < 0)
        return QString();
    qsizetype to = page.size();
    for (const QString& end : ends) {
        const qsizetype at = page.indexOf(QLatin1Char('\n') + end, from + start.size());
        if (at >= 0)
            to = std::min(to, at);
    }
    return page.mid(from, to - from);
}

QStringList keysIn(const QString& roff) {
    QStringList keys;
    static const QRegularExpression kManualOption(QStringLiteral(R"(\\-\\-([a-z](?:[a-z]|\\-)*))"));
    for (const auto& m : kManualOption.globalMatch(roff))
        keys << QStringLiteral("--") +
                    m.captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    keys.removeDuplicates();
    keys.sort();
    return keys;
}

// An interactive bash on a terminal of its own, where Tab is pressed as a person presses it.
std::unique_ptr<PtyChild> interactiveBash(const QString& folder) {
    const QByteArray where = QFile::encodeName(folder);
    const QByteArray program = toolPath(QStringLiteral("bash"));
    return std::make_unique<PtyChild>(
        [where, program] {
            if (chdir(where.constData()) != 0)
                return 126;
            execl(program.constData(), "bash", "--norc", "--noprofile", "-i", nullptr);
            return 127;
        },
        QList<QByteArray>{"TERM=dumb", "PS1=$ ", "HISTFILE"}, TerminalOutput::AsTerminalsDo);
}

} // namespace

class TestCompletion : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(QDir(folder_.path()).mkdir(QStringLiteral("sub")));
        for (const char* name :
             {"a.bmp", "B.BMP", "notes.txt", "with space.bmp", "--odd.bmp", "sub/inner.bmp"}) {
            QFile f(folder_.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void offers_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("filenames");
        const QStringList pictures{"--odd.bmp", "B.BMP", "a.bmp", "sub", "with space.bmp"};
        const QStringList files{"--odd.bmp", "B.BMP", "a.bmp",
                                "notes.txt", "sub",   "with space.bmp"};
        const QStringList none;
        QTest::newRow("the commands")
            << QStringList{"zorvel-cli", ""}
            << QStringList{"estimate", "extract", "help", "hide", "info"} << false;
        QTest::newRow("a command from its first letter")
            << QStringList{"zorvel-cli", "e"} << QStringList{"estimate", "extract"} << false;
        QTest::newRow("the keys without a command")
            << QStringList{"zorvel-cli", "--"} << QStringList{"--help", "--version"} << false;
        QTest::newRow("help takes a command")
            << QStringList{"zorvel-cli", "help", ""}
            << QStringList{"estimate", "extract", "hide", "info"} << false;
        QTest::newRow("an unknown command gets nothing")
            << QStringList{"zorvel-cli", "hid", ""} << none << false;
        QTest::newRow("hide's keys")
            << QStringList{"zorvel-cli", "hide", "--"} << QStringList{"--encoding",
                                                                      "--file",
                                                                      "--force",
                                                                      "--help",
                                                                      "--no-password",
                                                                      "--password-env",
                                                                      "--password-file",
                                                                      "--quiet",
                                                                      "--seal",
                                                                      "--to",
                                                                      "--yes"}
            << false;
        QTest::newRow("a given key is not offered again, nor those it rules out")
            << QStringList{"zorvel-cli", "hide", "--no-password", "--"}
            << QStringList{"--encoding", "--file", "--force", "--help",
                           "--quiet",    "--seal", "--to",    "--yes"}
            << false;
        QTest::newRow("extract's keys")
            << QStringList{"zorvel-cli", "extract", "a.bmp", "--"}
            << QStringList{"--encoding", "--file-out",     "--help",          "--no-password",
                           "--output",   "--password-env", "--password-file", "--quiet"}
            << false;
        QTest::newRow("the text's output rules out the file's")
            << QStringList{"zorvel-cli", "extract", "a.bmp", "--output", "x", "--"}
            << QStringList{"--encoding",     "--help",          "--no-password",
                           "--password-env", "--password-file", "--quiet"}
            << false;
        QTest::newRow("no text after the picture with --file")
            << QStringList{"zorvel-cli", "hide", "--file", "notes.txt", "a.bmp", ""} << none
            << false;
        QTest::newRow("any file to carry")
            << QStringList{"zorvel-cli", "hide", "a.bmp", "--file", "n"} << QStringList{"notes.txt"}
            << true;
        QTest::newRow("info's keys") << QStringList{"zorvel-cli", "info", "--"}
                                     << QStringList{"--help", "--json", "--quiet"} << false;
        QTest::newRow("the picture: .bmp in either case, and folders")
            << QStringList{"zorvel-cli", "hide", ""} << pictures << true;
        QTest::newRow("the text after the picture: any file")
            << QStringList{"zorvel-cli", "hide", "a.bmp", ""} << files << true;
        QTest::newRow("a picture from the start of its name")
            << QStringList{"zorvel-cli", "info", "w"} << QStringList{"with space.bmp"} << true;
        QTest::newRow("a picture inside a folder")
            << QStringList{"zorvel-cli", "extract", "sub/"} << QStringList{"sub/inner.bmp"} << true;
        QTest::newRow("no third argument to hide")
            << QStringList{"zorvel-cli", "hide", "a.bmp", "notes.txt", ""} << none << false;
        QTest::newRow("standard input counts as the text")
            << QStringList{"zorvel-cli", "hide", "a.bmp", "-", ""} << none << false;
        QTest::newRow("the encodings") << QStringList{"zorvel-cli", "extract", "--encoding", ""}
                                       << QStringList{"utf-8", "windows-1251"} << false;
        QTest::newRow("the encodings after \"=\"")
            << QStringList{"zorvel-cli", "estimate", "--encoding", "="}
            << QStringList{"utf-8", "windows-1251"} << false;
        QTest::newRow("an encoding after \"=\" from its first letter")
            << QStringList{"zorvel-cli", "hide", "--encoding", "=", "u"} << QStringList{"utf-8"}
            << false;
        QTest::newRow("a key's value is not an argument")
            << QStringList{"zorvel-cli", "hide", "--encoding", "=", "utf-8", ""} << pictures
            << true;
        QTest::newRow("any file for the password")
            << QStringList{"zorvel-cli", "hide", "--password-file", "n"} << QStringList{"notes.txt"}
            << true;
        QTest::newRow("a picture for the new file")
            << QStringList{"zorvel-cli", "hide", "a.bmp", "notes.txt", "--to", ""}
            << QStringList{"--odd.bmp", "B.BMP", "a.bmp", "sub", "with space.bmp"} << true;
        QTest::newRow("the environment's names for the password")
            << QStringList{"zorvel-cli", "extract", "--password-env", "ZORVEL_TEST_PASS"}
            << QStringList{"ZORVEL_TEST_PASSWORD"} << false;
        QTest::newRow("any file for the output")
            << QStringList{"zorvel-cli", "extract", "a.bmp", "--output", ""} << files << true;
        QTest::newRow("after \"--\" a word is a name, not a key")
            << QStringList{"zorvel-cli", "info", "--", "--"} << QStringList{"--odd.bmp"} << true;
    }
    void offers() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        QFETCH(bool, filenames);
        const Offer o = complete(folder_.path(), words);
        QCOMPARE(o.err, QString());
        QCOMPARE(o.words, expected);
        if (!expected.isEmpty())
            QCOMPARE(o.filenames, filenames);
    }

    // Tab in a real shell: the completion is registered for the name, the words it offers are
    // put on the line quoted as file names, and a folder ends in "/". A function of that name
    // shows the words as the shell then passes them.
    void tabCompletesInARealShell_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("passed");
        QTest::newRow("a command") << QByteArray("zorvel-cli ext\t\n") << QByteArray("<extract>");
        QTest::newRow("a folder ends in a slash")
            << QByteArray("zorvel-cli info su\t\n") << QByteArray("<info><sub/>");
        QTest::newRow("a name with a space is quoted")
            << QByteArray("zorvel-cli info wi\t\n") << QByteArray("<info><with space.bmp>");
        QTest::newRow("a key, then its value") << QByteArray("zorvel-cli extract --enc\tu\t\n")
                                               << QByteArray("<extract><--encoding><utf-8>");
    }
    void tabCompletesInARealShell() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, passed);
        const auto bash = interactiveBash(folder_.path());
        QVERIFY(bash->started());
        // The marker is printed as two words so that the echo of the line does not hold it.
        QVERIFY(bash->type("zorvel-cli() { printf '<%s>' \"$@\"; echo; }; source '" COMPLETION
                           "' && echo rea''dy\n"));
        QVERIFY2(bash->waitFor("ready"), bash->screen().constData());
        QVERIFY(bash->type(typed));
        QVERIFY2(bash->waitFor(passed + "\r\n"), bash->screen().constData());
    }

    // The completion and the manual page follow the program: a key that zorvel-cli's help
    // names and they do not (or the other way round) is found here.
    void everyCommandIsCompletedAndDescribed() {
        static const QRegularExpression kSynopsis(QStringLiteral("^  zorvel-cli ([a-z]+) "),
                                                  QRegularExpression::MultilineOption);
        QStringList commands;
        for (const auto& m : kSynopsis.globalMatch(runCli({QStringLiteral("--help")})))
            commands << m.captured(1);
        commands.removeDuplicates(); // a command of two forms has a line for each
        commands.sort();
        QCOMPARE(commands, (QStringList{"estimate", "extract", "hide", "info"}));
        const Offer o = complete(folder_.path(), {"zorvel-cli", "help", ""});
        QCOMPARE(o.words, commands);
        const QString page = manualPage();
        QVERIFY(!page.isEmpty());
        for (const QString& c : commands)
            QVERIFY2(page.contains(QStringLiteral("\n.BI \"%1 ").arg(c)), qPrintable(c));
    }

    void everyKeyIsCompletedAndDescribed_data() {
        QTest::addColumn<QString>("command");
        for (const char* c : {"hide", "extract", "estimate", "info"})
            QTest::newRow(c) << QString::fromLatin1(c);
    }
    void everyKeyIsCompletedAndDescribed() {
        QFETCH(QString, command);
        const QStringList keys = keysOfHelp(command);
        QVERIFY(keys.contains(QStringLiteral("--help")));

        QCOMPARE(complete(folder_.path(), {"zorvel-cli", command, "--"}).words, keys);

        const QString page = manualPage();
        const QString entry = part(page, QStringLiteral("\n.BI \"%1 ").arg(command),
                                   {QStringLiteral(".TP"), QStringLiteral(".SH")});
        const qsizetype listed = entry.indexOf(QStringLiteral("Ключи:"));
        QVERIFY2(listed >= 0, qPrintable(entry));
        QCOMPARE(keysIn(entry.mid(listed)), keys);
        const QString described =
            part(page, QStringLiteral("\n.SH КЛЮЧИ\n"), {QStringLiteral(".SH")});
        QStringList missing = keys;
        for (const QString& k : keysIn(described))
            missing.removeAll(k);
        QCOMPARE(missing, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestCompletion)
#include "test_completion.moc"
