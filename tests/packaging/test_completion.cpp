// zorvel-cli's completions, each in a real shell in a folder of pictures and other files: bash
// sourced and called with the words of a line as bash hands them over, and Tab pressed in it;
// zsh on a terminal of its own with Tab pressed and what it offers caught at compadd; fish
// asked through its own complete -C. Then the completions and the manual pages, Russian and
// English, against what zorvel-cli's own help says its commands and keys are, the pages as
// groff and man show them, and the maker of all these, which refuses a template that leaves
// one of them undescribed.

#include "tests/support/Files.h"
#include "tests/support/Process.h"
#include "tests/support/Pty.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// One run's result. On failure err holds the reason and words stays empty. On success err holds
// what bash wrote to standard error beyond the file-name mark, so a test expects it to be empty.
struct Offer {
    QStringList words;      // COMPREPLY, sorted
    bool filenames = false; // marked as file names, so bash quotes them and ends a folder in "/"
    QString err;
};

// bash outside a completion refuses compopt; the stand-in records what it was asked.
const char kBashScript[] = R"(
compopt() { printf 'compopt %s\n' "$*" >&2; }
source "$COMPLETION" || exit 1
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
_zorvel_cli || exit 1
printf '%s\n' "${COMPREPLY[@]}"
)";

Offer completeInBash(const QString& folder, const QStringList& words) {
    const ProgramResult r =
        runProgram(toolPath(QStringLiteral("bash")),
                   utf8Arguments(QStringList{QStringLiteral("--norc"),
                                             QStringLiteral("--noprofile"), QStringLiteral("-c"),
                                             QLatin1String(kBashScript), QStringLiteral("bash")} +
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

// What fish offers for the line, the words alone, sorted; a folder without its "/". Its own
// files go to `home`, away from the folder of names.
QStringList completeInFish(const QString& folder, const QString& home, const QString& line) {
    QList<QByteArray> environment{"ZORVEL_TEST_PASSWORD=unused", "LINE=" + line.toUtf8()};
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment << QByteArray(name) + '=' + QFile::encodeName(home);
    const ProgramResult r =
        runProgram(toolPath(QStringLiteral("fish")),
                   {"--no-config", "-c", "source '" FISH_COMPLETION "'; and complete -C \"$LINE\""},
                   {.folder = folder, .environment = environment, .timeoutMs = 30000});
    if (r.code != 0)
        return {QStringLiteral("fish failed: ") + r.err};
    QStringList words;
    for (const QString& offered : QString::fromUtf8(r.out).split('\n', Qt::SkipEmptyParts)) {
        QString word = offered.section(QLatin1Char('\t'), 0, 0);
        if (word.endsWith(QLatin1Char('/')))
            word.chop(1);
        words << word;
    }
    words.sort();
    return words;
}

// zsh -f on a terminal, with compinit over the folder of the completion alone; compadd catches
// each word it is handed (unquoted) into $CAPTURE on its way to the real one.
const char kZshSetUp[] = R"(PS1='<zsh> '
fpath=($ZSH_COMPLETIONS $fpath)
autoload -Uz compinit && compinit -u -D
LISTMAX=100000
compadd() {
    if [[ ${@[1,(i)(-|--)]} == *-(O|A|D)\ * ]]; then
        builtin compadd "$@"
        return
    fi
    local -a hits
    builtin compadd -O hits "$@"
    (($#hits)) && print -rl -- ${(Q)hits} >>$CAPTURE
    builtin compadd "$@"
}
zorvel-cli() { printf '<%s>' "$@"; echo; }
)";

class Zsh {
public:
    // `own`: a folder for its set-up and what it catches.
    Zsh(const QString& folder, const QString& own) {
        const QString setUp = own + QStringLiteral("/set-up.zsh");
        writeWhole(setUp, kZshSetUp);
        const QByteArray where = QFile::encodeName(folder);
        const QByteArray program = toolPath(QStringLiteral("zsh"));
        child_ = std::make_unique<PtyChild>(
            [where, program] {
                if (::chdir(where.constData()) != 0)
                    return 126;
                ::execl(program.constData(), "zsh", "-f", "-i", nullptr);
                return 127;
            },
            QList<QByteArray>{"TERM=dumb", "ZORVEL_TEST_PASSWORD=unused",
                              "ZSH_COMPLETIONS=" ZSH_COMPLETIONS,
                              "CAPTURE=" + QFile::encodeName(own) + "/capture"});
        typed_ = child_->type("source '" + QFile::encodeName(setUp) + "'\n");
    }
    // Its prompt after the set-up: the line editor has the terminal, and what is typed now
    // reaches it.
    bool ready() { return child_->started() && typed_ && child_->waitFor("<zsh> "); }
    PtyChild& terminal() { return *child_; }

private:
    std::unique_ptr<PtyChild> child_;
    bool typed_ = false;
};

QString runCli(const QStringList& args) {
    return QString::fromUtf8(runProgram(ZORVEL_CLI, utf8Arguments(args), {.timeoutMs = 30000}).out);
}

// The long keys under "Ключи:" in a command's --help.
QStringList keysOfHelp(const QString& command) {
    // Cuts the key section out of the help, from its heading to the first blank line, and collects
    // the long name from each option line. Sorting makes the result comparable with complete() and
    // keysIn().
    const QString help = runCli({command, QStringLiteral("--help")});
    const qsizetype from = help.indexOf(QStringLiteral("\nКлючи:\n"));
    // The heading's own leading line break is skipped, so a blank line that stands just before the
    // heading is not taken for the end of the section.
    const qsizetype to = help.indexOf(QStringLiteral("\n\n"), from + 1);
    QStringList keys;
    // Matches exactly two spaces, an optional short key, then the long one: "  -x, --name" gives
    // "--name". A description line indented further does not match, so a key mentioned in running
    // text is not counted.
    static const QRegularExpression kHelpOption(QStringLiteral("^  (?:-\\w, )?(--[a-z][a-z-]*)"),
                                                QRegularExpression::MultilineOption);
    for (const auto& m : kHelpOption.globalMatch(help.mid(from, to - from)))
        keys << m.captured(1);
    keys.sort();
    return keys;
}

// zorvel-cli's manual page in each language, with the words it heads its parts with.
struct CliPage {
    const char* name;
    const char* path;
    const char* keysHeading; // before a command's list of keys
    const char* keysSection; // the section of the keys' own entries
};
const CliPage kCliPages[] = {
    {"Russian", MANUAL_PAGE, "Ключи:", "\n.SH КЛЮЧИ\n"},
    {"English", MANUAL_PAGE_EN, "Options:", "\n.SH OPTIONS\n"},
};

QString pageText(const char* path) {
    return QString::fromUtf8(readWhole(QString::fromUtf8(path)));
}

// The first character outside ASCII and its line, or nothing.
QString firstNonAscii(const QByteArray& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) > 0x7f) {
            const qsizetype from = text.lastIndexOf('\n', i) + 1;
            const qsizetype to = text.indexOf('\n', i);
            return QString::fromUtf8(text.mid(from, to < 0 ? -1 : to - from));
        }
    return QString();
}

// The part of the page from `start` up to the next line that begins with one of `ends`.
QString part(const QString& page, const QString& start, const QStringList& ends) {
    // The result includes `start` itself and stops before the line break that precedes the nearest
    // end line. It is empty when `start` is not found, and runs to the end of the page when no end
    // line follows.
    const qsizetype from = page.indexOf(start);
    if (from < 0)
        return QString();
    qsizetype to = page.size();
    for (const QString& end : ends) {
        // The search begins past `start`, since `start` may itself look like an end: "\n.SH
        // КЛЮЧИ\n" contains "\n.SH" and would otherwise be cut to nothing.
        const qsizetype at = page.indexOf(QLatin1Char('\n') + end, from + start.size());
        if (at >= 0)
            to = std::min(to, at);
    }
    return page.mid(from, to - from);
}

// Collects the long keys from manual page source, where each hyphen is written as a backslash and
// a hyphen. The source text \-\-password\-env is captured as password\-env and becomes
// "--password-env", the spelling the help uses.
QStringList keysIn(const QString& roff) {
    QStringList keys;
    static const QRegularExpression kManualOption(QStringLiteral(R"(\\-\\-([a-z](?:[a-z]|\\-)*))"));
    for (const auto& m : kManualOption.globalMatch(roff))
        keys << QStringLiteral("--") +
                    m.captured(1).replace(QStringLiteral("\\-"), QStringLiteral("-"));
    // A page may name a key several times, while the list from the help it is compared with has
    // one entry per option line.
    keys.removeDuplicates();
    keys.sort();
    return keys;
}

QString roffKey(const QString& key) {
    return QStringLiteral("\\fB") + QString(key).replace(QLatin1Char('-'), QStringLiteral("\\-")) +
           QStringLiteral("\\fR");
}

ProgramResult runMaker(const QString& kind, const QString& from, const QString& to) {
    return runProgram(ZORVEL_CLI_DOCS, utf8Arguments({kind, from, to}), {.timeoutMs = 30000});
}

// The template without the block that `marker` begins: its lines up to the next block or
// section.
QString withoutBlock(const QString& page, const QString& marker) {
    const qsizetype from = page.indexOf(marker + QLatin1Char('\n'));
    if (from < 0)
        return page;
    static const QRegularExpression kNext(QStringLiteral("\n(\\.\\\\\" @|\\.SH )"));
    const QRegularExpressionMatch next = kNext.match(page, from + marker.size());
    return page.left(from) + page.mid(next.hasMatch() ? next.capturedStart() + 1 : page.size());
}

} // namespace

class TestCompletion : public QObject {
    Q_OBJECT

    QTemporaryDir folder_;
    QTemporaryDir own_; // the shells' own files, away from the folder of names

    const QStringList pictures_{"--odd.bmp", "B.BMP", "a.bmp", "sub", "with space.bmp"};
    const QStringList files_{"--odd.bmp", "B.BMP", "a.bmp", "notes.txt", "sub", "with space.bmp"};

    QStringList completeInZsh(const QString& line) {
        const QString capture = own_.filePath(QStringLiteral("capture"));
        QFile::remove(capture);
        Zsh zsh(folder_.path(), own_.path());
        if (!zsh.ready())
            return {QStringLiteral("zsh did not start: ") +
                    QString::fromUtf8(zsh.terminal().screen())};
        // Tab, then the line emptied (Ctrl+U) and a marker run once the completion is done.
        if (!zsh.terminal().type(line.toUtf8() + "\t\x15print do''ne\n") ||
            !zsh.terminal().waitFor("done"))
            return {QStringLiteral("zsh did not finish: ") +
                    QString::fromUtf8(zsh.terminal().screen())};
        if (!QFile::exists(capture))
            return {};
        QStringList words = QString::fromUtf8(readWhole(capture)).split('\n', Qt::SkipEmptyParts);
        words.removeDuplicates();
        words.sort();
        return words;
    }

private slots:
    void initTestCase() {
        QVERIFY(folder_.isValid());
        QVERIFY(own_.isValid());
        QVERIFY(QDir(folder_.path()).mkdir(QStringLiteral("sub")));
        for (const char* name :
             {"a.bmp", "B.BMP", "notes.txt", "with space.bmp", "--odd.bmp", "sub/inner.bmp"}) {
            QFile f(folder_.filePath(QLatin1String(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void bashOffers_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("filenames");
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
            << QStringList{"zorvel-cli", "hide", ""} << pictures_ << true;
        QTest::newRow("the text after the picture: any file")
            << QStringList{"zorvel-cli", "hide", "a.bmp", ""} << files_ << true;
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
            << QStringList{"zorvel-cli", "hide", "--encoding", "=", "utf-8", ""} << pictures_
            << true;
        QTest::newRow("any file for the password")
            << QStringList{"zorvel-cli", "hide", "--password-file", "n"} << QStringList{"notes.txt"}
            << true;
        QTest::newRow("a picture for the new file")
            << QStringList{"zorvel-cli", "hide", "a.bmp", "notes.txt", "--to", ""} << pictures_
            << true;
        QTest::newRow("the environment's names for the password")
            << QStringList{"zorvel-cli", "extract", "--password-env", "ZORVEL_TEST_PASS"}
            << QStringList{"ZORVEL_TEST_PASSWORD"} << false;
        QTest::newRow("any file for the output")
            << QStringList{"zorvel-cli", "extract", "a.bmp", "--output", ""} << files_ << true;
        QTest::newRow("after \"--\" a word is a name, not a key")
            << QStringList{"zorvel-cli", "info", "--", "--"} << QStringList{"--odd.bmp"} << true;
    }
    void bashOffers() {
        QFETCH(QStringList, words);
        QFETCH(QStringList, expected);
        QFETCH(bool, filenames);
        const Offer o = completeInBash(folder_.path(), words);
        QCOMPARE(o.err, QString());
        QCOMPARE(o.words, expected);
        if (!expected.isEmpty())
            QCOMPARE(o.filenames, filenames);
    }

    // Tab in a real bash: the completion is registered for the name, the words it offers are
    // put on the line quoted as file names, and a folder ends in "/". A function of that name
    // shows the words as the shell then passes them.
    void bashTabCompletes_data() {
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
    void bashTabCompletes() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, passed);
        const QByteArray where = QFile::encodeName(folder_.path());
        const QByteArray program = toolPath(QStringLiteral("bash"));
        PtyChild bash(
            [where, program] {
                if (::chdir(where.constData()) != 0)
                    return 126;
                ::execl(program.constData(), "bash", "--norc", "--noprofile", "-i", nullptr);
                return 127;
            },
            {"TERM=dumb", "PS1=$ ", "HISTFILE"});
        QVERIFY(bash.started());
        // The marker is printed as two words so that the echo of the line does not hold it.
        QVERIFY(bash.type("zorvel-cli() { printf '<%s>' \"$@\"; echo; }; source '" COMPLETION
                          "' && echo rea''dy\n"));
        QVERIFY2(bash.waitFor("ready"), bash.screen().constData());
        QVERIFY(bash.type(typed));
        QVERIFY2(bash.waitFor(passed + "\n"), bash.screen().constData());
    }

    // The same lines in zsh and in fish. Where a command has all its arguments, zsh offers its
    // keys, as it does for any command, and fish nothing.
    void zshAndFishOffer_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("zsh");
        QTest::addColumn<QStringList>("fish");
        const QStringList none;
        const QStringList hideKeys{
            "--encoding",      "--file",  "--force", "--help", "--no-password", "--password-env",
            "--password-file", "--quiet", "--seal",  "--to",   "--yes"};
        const QStringList shortKeys{"-h", "-q"};
        const auto both = [](const char* name, const char* line, const QStringList& words) {
            QTest::newRow(name) << QString::fromUtf8(line) << words << words;
        };
        both("the commands", "zorvel-cli ", {"estimate", "extract", "help", "hide", "info"});
        both("a command from its first letter", "zorvel-cli e", {"estimate", "extract"});
        both("the keys without a command", "zorvel-cli --", {"--help", "--version"});
        both("help takes a command", "zorvel-cli help ", {"estimate", "extract", "hide", "info"});
        both("an unknown command gets nothing", "zorvel-cli hid ", none);
        both("hide's keys, and no file that looks like one", "zorvel-cli hide --", hideKeys);
        both("a given key is not offered again, nor those it rules out",
             "zorvel-cli hide --no-password --",
             {"--encoding", "--file", "--force", "--help", "--quiet", "--seal", "--to", "--yes"});
        both("the text's output rules out the file's", "zorvel-cli extract a.bmp --output x --",
             {"--encoding", "--help", "--no-password", "--password-env", "--password-file",
              "--quiet"});
        QStringList keysButFile = hideKeys + shortKeys;
        keysButFile.removeAll(QStringLiteral("--file"));
        keysButFile.sort();
        QTest::newRow("no text after the picture with --file")
            << QStringLiteral("zorvel-cli hide --file notes.txt a.bmp ") << keysButFile << none;
        QStringList allKeys = hideKeys + shortKeys;
        allKeys.sort();
        QTest::newRow("no third argument to hide")
            << QStringLiteral("zorvel-cli hide a.bmp notes.txt ") << allKeys << none;
        both("the picture: .bmp in either case, and folders", "zorvel-cli hide ", pictures_);
        both("the text after the picture: any file", "zorvel-cli hide a.bmp ", files_);
        both("any file for the password", "zorvel-cli hide --password-file n", {"notes.txt"});
        both("the encodings", "zorvel-cli extract --encoding ", {"utf-8", "windows-1251"});
        QTest::newRow("an encoding after \"=\"")
            << QStringLiteral("zorvel-cli estimate --encoding=u") << QStringList{"utf-8"}
            << QStringList{"--encoding=utf-8"};
        both("a key's value is not an argument", "zorvel-cli hide --encoding utf-8 ", pictures_);
        both("a picture for the new file", "zorvel-cli hide a.bmp notes.txt --to ", pictures_);
        both("the environment's names for the password",
             "zorvel-cli extract --password-env ZORVEL_TEST_PASS", {"ZORVEL_TEST_PASSWORD"});
        both("after \"--\" a word is a name, not a key", "zorvel-cli info -- --", {"--odd.bmp"});
    }
    void zshAndFishOffer() {
        QFETCH(QString, line);
        QFETCH(QStringList, zsh);
        QFETCH(QStringList, fish);
        QCOMPARE(completeInZsh(line), zsh);
        QCOMPARE(completeInFish(folder_.path(), own_.path(), line), fish);
    }

    // Tab in zsh puts on the line what the function named zorvel-cli is then given.
    void zshTabCompletes_data() {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<QByteArray>("passed");
        QTest::newRow("a command") << QByteArray("zorvel-cli ext\t\n") << QByteArray("<extract>");
        // A folder's "/" goes again before Enter (zsh's AUTO_REMOVE_SLASH), not before a Tab.
        QTest::newRow("a folder, then the picture inside it")
            << QByteArray("zorvel-cli info su\t\t\n") << QByteArray("<info><sub/inner.bmp>");
        QTest::newRow("a name with a space is quoted")
            << QByteArray("zorvel-cli info wi\t\n") << QByteArray("<info><with space.bmp>");
        QTest::newRow("a key, then its value") << QByteArray("zorvel-cli extract --enc\tu\t\n")
                                               << QByteArray("<extract><--encoding=utf-8>");
    }
    void zshTabCompletes() {
        QFETCH(QByteArray, typed);
        QFETCH(QByteArray, passed);
        Zsh zsh(folder_.path(), own_.path());
        QVERIFY2(zsh.ready(), zsh.terminal().screen().constData());
        QVERIFY(zsh.terminal().type(typed));
        QVERIFY2(zsh.terminal().waitFor(passed + "\n"), zsh.terminal().screen().constData());
    }

    // The completions and the manual page follow the program: a command or key that
    // zorvel-cli's help names and they do not (or the other way round) is found here.
    void everyCommandIsCompletedAndDescribed() {
        static const QRegularExpression kSynopsis(QStringLiteral("^  zorvel-cli ([a-z]+) "),
                                                  QRegularExpression::MultilineOption);
        QStringList commands;
        for (const auto& m : kSynopsis.globalMatch(runCli({QStringLiteral("--help")})))
            commands << m.captured(1);
        commands.removeDuplicates(); // a command of two forms has a line for each
        commands.sort();
        QCOMPARE(commands, (QStringList{"estimate", "extract", "hide", "info"}));
        QCOMPARE(completeInBash(folder_.path(), {"zorvel-cli", "help", ""}).words, commands);
        QCOMPARE(completeInZsh(QStringLiteral("zorvel-cli help ")), commands);
        QCOMPARE(completeInFish(folder_.path(), own_.path(), QStringLiteral("zorvel-cli help ")),
                 commands);
        for (const CliPage& p : kCliPages) {
            const QString page = pageText(p.path);
            QVERIFY2(!page.isEmpty(), p.path);
            for (const QString& c : commands)
                QVERIFY2(page.contains(QStringLiteral("\n.TP\n") + roffKey(c) + QLatin1Char(' ')),
                         qPrintable(c + QStringLiteral(", ") + QLatin1String(p.name)));
        }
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

        QCOMPARE(completeInBash(folder_.path(), {"zorvel-cli", command, "--"}).words, keys);
        const QString line = QStringLiteral("zorvel-cli %1 --").arg(command);
        QCOMPARE(completeInZsh(line), keys);
        QCOMPARE(completeInFish(folder_.path(), own_.path(), line), keys);

        for (const CliPage& p : kCliPages) {
            const QString page = pageText(p.path);
            const QString where = command + QStringLiteral(", ") + QLatin1String(p.name);
            const QString entry = part(page, QStringLiteral("\n.TP\n") + roffKey(command),
                                       {QStringLiteral(".TP"), QStringLiteral(".SH")});
            const qsizetype listed = entry.indexOf(QString::fromUtf8(p.keysHeading));
            QVERIFY2(listed >= 0, qPrintable(where + QStringLiteral(": ") + entry));
            QCOMPARE(keysIn(entry.mid(listed)), keys);
            // Each key's own entry says that this command takes it.
            const QString described =
                part(page, QString::fromUtf8(p.keysSection), {QStringLiteral(".SH")});
            QVERIFY2(!described.isEmpty(), qPrintable(where));
            for (const QString& key : keys) {
                if (key == QLatin1String("--help"))
                    continue;
                const qsizetype head = described.indexOf(roffKey(key) + QLatin1Char(' '));
                const qsizetype bare = described.indexOf(roffKey(key) + QLatin1Char('\n'));
                const qsizetype at = head >= 0 ? head : bare;
                QVERIFY2(at >= 0, qPrintable(where + QStringLiteral(": ") + key));
                const QString takers = described.mid(at).section(QLatin1Char('\n'), 1, 1);
                QVERIFY2(
                    takers.startsWith(QLatin1Char('(')) && takers.contains(roffKey(command)),
                    qPrintable(where + QStringLiteral(": ") + key + QStringLiteral(": ") + takers));
            }
        }
    }

    // What man shows of each page: groff finds nothing to warn about, and man itself reads
    // it in the C locale, where man-db puts what it shows every user. The English pages are
    // plain ASCII, so that no terminal or cache loses a letter of them.
    void manualPagesRender_data() {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("name"); // the line under NAME, as man prints it
        QTest::newRow("zorvel-cli, Russian")
            << MANUAL_PAGE << false
            << "zorvel-cli - спрятать текст в картинке .bmp и прочитать его обратно";
        QTest::newRow("zorvel-cli, English")
            << MANUAL_PAGE_EN << true
            << "zorvel-cli - hide a text in a .bmp picture and read it back";
        QTest::newRow("zorvel, Russian")
            << PROGRAM_PAGE << false
            << "zorvel - спрятать текст в картинке .bmp (программа с окном)";
        QTest::newRow("zorvel, English")
            << PROGRAM_PAGE_EN << true
            << "zorvel - hide a text in a .bmp picture (the program with a window)";
    }
    void manualPagesRender() {
        QFETCH(QString, page);
        QFETCH(bool, english);
        QFETCH(QString, name);
        const QByteArray file = QFile::encodeName(page);
        const ProgramResult groff = runProgram(
            toolPath(QStringLiteral("groff")), {"-man", "-ww", "-z", "-K", "utf8", "-Tutf8", file},
            {.environment = {"LC_ALL=C.UTF-8"}, .timeoutMs = 30000});
        QCOMPARE(groff.code, 0);
        QCOMPARE(groff.err, QString());

        // A Russian page is read in a Russian locale; an English one in the C locale, as man
        // shows it to anyone whose locale has no page of its own.
        const QByteArray locale = english ? "LC_ALL=C" : "LC_ALL=C.UTF-8";
        const ProgramResult man =
            runProgram(toolPath(QStringLiteral("man")), {"-l", "-P", "cat", file},
                       {.environment = {locale, "MANWIDTH=200"}, .timeoutMs = 30000});
        QCOMPARE(man.err, QString());
        QCOMPARE(man.code, 0);
        const QString shown = QString::fromUtf8(man.out);
        QVERIFY2(shown.contains(QStringLiteral("\n       ") + name + QLatin1Char('\n')),
                 qPrintable(shown.left(600)));
        if (english) {
            QCOMPARE(firstNonAscii(readWhole(page)), QString());
            QCOMPARE(firstNonAscii(man.out), QString());
        }
    }

    // The page is made only from a template that describes every command and key of the
    // table, and nothing else: the build fails until a new key is described.
    void incompleteManualTemplateIsRefused_data() {
        QTest::addColumn<bool>("english");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("problem"); // empty: the page is made
        QTest::newRow("the template as it is") << false << ""
                                               << "";
        QTest::newRow("a key without its text") << false << "drop @key force"
                                                << "the key --force has no \"@key force\" block";
        QTest::newRow("a command without its text")
            << false << "drop @command info"
            << "the command info has no \"@command info\" block";
        QTest::newRow("a key's text left empty") << false << "empty @key yes"
                                                 << "the key --yes is not described";
        QTest::newRow("a text for a key the table has not")
            << false << "add @key frobnicate"
            << "\"@key frobnicate\" names nothing in zorvel-cli's table";
        QTest::newRow("a key described twice") << false << "twice @key json"
                                               << "\"@key json\" is given twice";
        QTest::newRow("no synopsis") << false << "drop @synopsis"
                                     << "no \"@synopsis\"";
        // The English template is held to the same rule by the same maker.
        QTest::newRow("the English template as it is") << true << ""
                                                       << "";
        QTest::newRow("English: a key without its text")
            << true << "drop @key password-env"
            << "the key --password-env has no \"@key password-env\" block";
        QTest::newRow("English: a command without its text")
            << true << "drop @command hide"
            << "the command hide has no \"@command hide\" block";
        QTest::newRow("English: a key's text left empty") << true << "empty @key file-out"
                                                          << "the key --file-out is not described";
    }
    void incompleteManualTemplateIsRefused() {
        QFETCH(bool, english);
        QFETCH(QString, change);
        QFETCH(QString, problem);
        const QString templatePath =
            QString::fromUtf8(english ? MANUAL_TEMPLATE_EN : MANUAL_TEMPLATE);
        const QString madePage = QString::fromUtf8(english ? MANUAL_PAGE_EN : MANUAL_PAGE);
        // A section after the keys' entries, where a block is put in.
        const QString after =
            english ? QStringLiteral("\n.SH PICTURE\n") : QStringLiteral("\n.SH КАРТИНКА\n");
        QString page = QString::fromUtf8(readWhole(templatePath));
        QVERIFY(!page.isEmpty());
        QVERIFY(page.contains(after));
        const QString marker = QStringLiteral(".\\\" ") + change.section(QLatin1Char(' '), 1);
        const QString verb = change.section(QLatin1Char(' '), 0, 0);
        if (verb == QLatin1String("drop")) {
            page = withoutBlock(page, marker);
        } else if (verb == QLatin1String("empty")) {
            page = withoutBlock(page, marker);
            page.replace(after, QLatin1Char('\n') + marker + after);
        } else if (verb == QLatin1String("add")) {
            page.replace(after, QLatin1Char('\n') + marker + QStringLiteral("\nЧто-то.") + after);
        } else if (verb == QLatin1String("twice")) {
            page.replace(after, QLatin1Char('\n') + marker + QStringLiteral("\nЕще раз.") + after);
        }
        QVERIFY(change.isEmpty() || page != QString::fromUtf8(readWhole(templatePath)));
        const QString from = own_.filePath(QStringLiteral("page.1.in"));
        const QString to = own_.filePath(QStringLiteral("page.1"));
        QFile::remove(to);
        QVERIFY(writeWhole(from, page.toUtf8()));
        const ProgramResult made =
            runMaker(english ? QStringLiteral("man-en") : QStringLiteral("man"), from, to);
        if (problem.isEmpty()) {
            QCOMPARE(made.err, QString());
            QCOMPARE(made.code, 0);
            QCOMPARE(readWhole(to), readWhole(madePage));
            return;
        }
        QCOMPARE(made.code, 1);
        QVERIFY2(made.err.contains(problem), qPrintable(made.err));
        QVERIFY(!QFile::exists(to));
    }

    // A completion's template must say where its tables go.
    void completionTemplateWithoutItsPlaceIsRefused() {
        const QString from = own_.filePath(QStringLiteral("completion.in"));
        const QString to = own_.filePath(QStringLiteral("completion"));
        QVERIFY(writeWhole(from, "complete -F _zorvel_cli zorvel-cli\n"));
        const ProgramResult made = runMaker(QStringLiteral("bash"), from, to);
        QCOMPARE(made.code, 1);
        QVERIFY2(made.err.contains(QStringLiteral("@ZORVEL_CLI_TABLES@")), qPrintable(made.err));
        QVERIFY(!QFile::exists(to));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The class is declared in a
// .cpp file, so its generated moc code has to be included below.
QTEST_GUILESS_MAIN(TestCompletion)
#include "test_completion.moc"
