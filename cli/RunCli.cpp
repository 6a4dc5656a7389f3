#include "cli/Cli.h"

#include "cli/CliWords.h"
#include "cli/Command.h"
#include "cli/CommandTable.h"
#include "cli/Output.h"
#include "codec/texts/Language.h"
#include "common/FileName.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTranslator>
#include <new>
#include <optional>

namespace {

// The toolkit parser's own words, which are English, in the program's: its Russian
// translation calls a key "параметр", unlike this program, and may not be installed.
// Unknown options are worded from the parser's list of them, as they depend on the command.
class ParserWords : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QCommandLineParser") != 0)
            return QString();
        return CliWords::parserWord(source);
    }
    bool isEmpty() const override { return false; }
};

bool hasParser(const Command& command) {
    return !command.programWide;
}

const Command* commandNamed(const QString& word) {
    for (const Command* command : commandTable())
        if (!command->name.isEmpty() && command->name == word)
            return command;
    return nullptr;
}

// A command's help: what its parser says, then the notes that concern it.
QString commandHelp(const Command& command) {
    QCommandLineParser parser;
    defineCommand(parser, command, helpKey());
    QString text = parser.helpText();
    // The parser names the program only; the command goes after it.
    const QString program = QCoreApplication::arguments().value(0);
    const qsizetype at = program.isEmpty() ? -1 : text.indexOf(program);
    if (at >= 0)
        text.insert(at + program.size(), QLatin1Char(' ') + command.name);
    for (const HelpNote* note : command.notes)
        text += QLatin1Char('\n') + note->text;
    if (!command.examples.isEmpty())
        text += QLatin1Char('\n') + CliWords::examplesHeading() + command.examples;
    return text;
}

// The one place where an exception ends a command. Below it every step says its own failure and
// returns its exit code; only memory that cannot be had comes up as an exception, from anywhere
// (the text reading turns it into a message of its own that names the text).
int runCaught(const Command& command, const CommandLine& line) {
    try {
        return command.run(line);
    } catch (const std::bad_alloc&) {
        say(CliWords::noMemory());
        return Exit::FileError;
    }
}

// How an unknown option is said: it may be one of another command, or the refused password.
// A one-letter name comes out of a word such as "-yes", which is what is shown.
QString unknownOption(const QString& command, const QString& option, const QStringList& args) {
    if (const std::optional<QString> refused = refusedKey(option))
        return *refused;
    for (const Command* other : commandTable())
        for (const CommandOption* known : other->options)
            if (hasParser(*other) && known->key.names().contains(option))
                return CliWords::keyOfAnotherCommand(command, option);
    QString shown = QStringLiteral("--") + option;
    if (option.size() == 1) {
        shown = QLatin1Char('-') + option;
        for (const QString& a : args) {
            if (a == QLatin1String("--"))
                break;
            if (a.size() > 1 && a.startsWith(QLatin1Char('-')) && a[1] != QLatin1Char('-') &&
                a.contains(option)) {
                shown = a;
                break;
            }
        }
    }
    return CliWords::unknownKey(shownFileName(shown));
}

// 0, or the exit code of a line whose standard output or error is one of its files. Nothing
// is said where standard error is that file: there is nowhere else to say it, and the exit
// code tells.
int refuseStreamOnFile(const QList<NamedFile>& files) {
    const std::optional<StreamClash> clash = streamOnNamedFile(files);
    if (!clash)
        return 0;
    if (clash->stream == StandardStream::Error)
        return Exit::Usage;
    const NamedFile& file = clash->file;
    if (file.path == QLatin1String("-"))
        return usageError(CliWords::outputIsInput(file.label));
    if (file.use == FileUse::Picture)
        return usageError(CliWords::outputIsPicture(shownFileName(file.path)));
    return usageError(CliWords::outputIsFile(file.label, shownFileName(file.path)));
}

} // namespace

int runHelp(const CommandLine& line) {
    if (const Command* about = commandNamed(line.words().value(0)); about && hasParser(*about))
        return printText(commandHelp(*about));
    return printText(helpText());
}

int runVersion(const CommandLine&) {
    return printText(QStringLiteral("zorvel-cli " ZORVEL_VERSION "\n"));
}

QString helpText() {
    const QList<const Command*> table = commandTable();
    QString text = CliWords::helpHeader() + QLatin1Char('\n');
    for (const Command* command : table)
        if (!command->about.isEmpty())
            text += synopsisOf(*command) + command->about + QLatin1Char('\n');
    bool first = true;
    for (const HelpNote* note : fullHelpNotes()) {
        if (!first && note->ownParagraph)
            text += QLatin1Char('\n');
        text += note->text;
        first = false;
    }
    QString examples;
    for (const Command* command : table)
        examples += command->examples;
    if (!examples.isEmpty())
        text += QLatin1Char('\n') + CliWords::examplesHeading() + examples;
    return text;
}

int runCli(const QStringList& args) {
    // The parser's texts go through an application object's translators, and its help names
    // the program after the application's first argument. The arguments themselves are the
    // program's own: none of them is handed to the toolkit.
    int argc = 1;
    char name[] = "zorvel-cli";
    char* argv[] = {name, nullptr};
    std::optional<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app.emplace(argc, argv);
    Language::install(Language::chosen(), false);
    ParserWords words;
    QCoreApplication::installTranslator(&words);
    const QStringList program{QStringLiteral("zorvel-cli")};
    const QList<const Command*> table = commandTable();

    if (args.isEmpty()) {
        QStringList names;
        for (const Command* command : table)
            if (hasParser(*command))
                names << command->name;
        return usageError(CliWords::commandNeeded(names));
    }
    const Command* command = commandNamed(args.first());
    if (!command || !hasParser(*command)) {
        // The keys of the whole program; only what comes before "--" is one, "--help" too.
        QCommandLineParser top;
        for (const Command* entry : table)
            if (!hasParser(*entry))
                for (const CommandOption* option : entry->options)
                    top.addOption(option->key);
        top.parse(program + args);
        // "help WORD" is WORD's help; a key's help is the full one.
        const CommandLine line(command ? *command : helpCommand(), top,
                               command ? args.mid(1) : QStringList());
        if (!command && top.isSet(versionKey().key))
            return runCaught(versionCommand(), line);
        if (command || top.isSet(helpKey().key))
            return runCaught(helpCommand(), line);
        // No command to declare them: any word may be a file.
        QList<NamedFile> words;
        for (const QString& word : args.mid(1))
            words.append({word, FileUse::Read, QString()});
        if (const int code = refuseStreamOnFile(words))
            return code;
        return usageError(CliWords::unknownCommand(shownFileName(args.first())));
    }

    QCommandLineParser parser;
    defineCommand(parser, *command, helpKey());
    const bool parsed = parser.parse(program + args.mid(1));
    // Before anything is said, the help and the usage errors too.
    if (const int code = refuseStreamOnFile(namedFiles(*command, parser)))
        return code;
    if (parser.isSet(helpKey().key))
        return printText(commandHelp(*command));
    if (!parsed) {
        const QStringList unknown = parser.unknownOptionNames();
        return usageError(unknown.isEmpty() ? parser.errorText()
                                            : unknownOption(command->name, unknown.first(), args));
    }
    if (const auto refusal = refusalOf(*command, parser))
        return usageError(*refusal);
    return runCaught(*command, CommandLine(*command, parser, args.mid(1)));
}
