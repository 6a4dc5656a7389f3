#pragma once

// A command of zorvel-cli as data: its keys, its arguments, its help and the function that runs
// it. The parser, the usage errors, both helps and the dispatch are made from these alone, so
// a key is named once, where its command declares it.

#include "cli/StreamsOnFiles.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// A key and how its value is checked once the parser has found it.
struct CommandOption {
    QCommandLineOption key;
    bool once = false; // given twice is a usage error
    // The message for a value that is refused; nullptr takes any value.
    std::optional<QString> (*refuses)(const QString& value) = nullptr;
    const CommandOption* excludes = nullptr; // the key that cannot be given with this one
    FileUse file = FileUse::None;            // what the command does with the file its value names

    QString name() const { return key.names().constLast(); }
};

struct CommandArgument {
    QString name;
    QString description;
    FileUse file = FileUse::Read;
};

// A paragraph of the notes that close the full help; a command's help shows those that
// concern it.
struct HelpNote {
    QString text;
    bool ownParagraph = true; // in the full help, after a blank line, not run on from the last
};

class CommandLine;

struct Command {
    QString name{};     // the word that calls it
    QString synopsis{}; // its lines in the full help; empty for an entry that has none there
    QString about{};    // what it does, under the synopsis and in its own help
    QList<const CommandOption*> options{};
    QList<CommandArgument> arguments{};
    QList<const HelpNote*> notes{};
    QString examples{}; // its lines under "Примеры:", in its help and at the end of the full one
    // What the keys and arguments together must satisfy beyond their own checks; a message when
    // they do not.
    std::optional<QString> (*refusesLine)(const CommandLine& line) = nullptr;
    // Where the keys decide how many arguments there are: the message when the line's are not
    // as many. nullptr: every one of `arguments`, always.
    std::optional<QString> (*refusesArgumentCount)(const CommandLine& line) = nullptr;
    int (*run)(const CommandLine& line) = nullptr;
    // The help and the version: called by a key of the whole program, with no parser of their
    // own.
    bool programWide = false;
};

// What the parser found for one command, read through the command's own key declarations.
class CommandLine {
public:
    // `words`: what followed the command's word, as given.
    CommandLine(const Command& command, const QCommandLineParser& parser, QStringList words)
        : command_(command), parser_(parser), words_(std::move(words)) {}

    const Command& command() const { return command_; }
    bool isSet(const CommandOption& option) const { return parser_.isSet(option.key); }
    QString value(const CommandOption& option) const { return parser_.value(option.key); }
    std::optional<QString> valueIfSet(const CommandOption& option) const {
        if (!isSet(option))
            return std::nullopt;
        return value(option);
    }
    QStringList arguments() const { return parser_.positionalArguments(); }
    const QStringList& words() const { return words_; }

private:
    const Command& command_;
    const QCommandLineParser& parser_;
    QStringList words_;
};

// Declares the command's keys (and -h, --help) and arguments on `parser`.
void defineCommand(QCommandLineParser& parser, const Command& command,
                   const CommandOption& helpOption);

// The usage error of a parsed line: keys given empty or twice, values refused, keys that
// exclude each other, the number of arguments, then the command's own rule.
std::optional<QString> refusalOf(const Command& command, const QCommandLineParser& parser);

// The files that the parsed line names, each with its use; a line the parser refused gives
// those it found all the same.
QList<NamedFile> namedFiles(const Command& command, const QCommandLineParser& parser);

// "нужны два аргумента: КАРТИНКА и ТЕКСТ" and the like.
QString argumentCountMessage(const Command& command);
