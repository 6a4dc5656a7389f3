#pragma once

// A command of zorvel-cli as data: its keys, its forms, its help and the function that runs
// it. The parser, the usage errors, both helps, the dispatch, the option sections of the
// manual page and the shells' completions are made from these alone, so a key is named once,
// where its command declares it.

#include "cli/StreamsOnFiles.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>
#include <vector>

// What a completion offers for a key's value.
enum class ValueCompletion {
    Files,
    Pictures,  // .bmp files and folders
    Variables, // the environment's names
};

// A key and how its value is checked once the parser has found it.
struct CommandOption {
    QCommandLineOption key;
    bool once = false; // given twice is a usage error
    // The message for a value that is refused; nullptr takes any value.
    std::optional<QString> (*refuses)(const QString& value) = nullptr;
    const CommandOption* excludes = nullptr; // the key that cannot be given with this one
    FileUse file = FileUse::None;            // what the command does with the file its value names
    // The values there are to choose from, as the synopsis shows them; empty where the value is
    // a name of what `completion` says.
    QStringList choices{};
    ValueCompletion completion = ValueCompletion::Files;

    QString name() const { return key.names().constLast(); }
    bool takesValue() const { return !key.valueName().isEmpty(); }
};

struct CommandArgument {
    QString name;
    QString description;
    FileUse file = FileUse::Read;
};

// One piece of a command's form in its synopsis: an argument, a key with its value, or a
// bracket of pieces, optional or one of several that rule each other out.
struct UsagePiece {
    enum class Shape { Argument, Key, Optional, OneOf };
    Shape shape = Shape::Argument;
    const CommandArgument* argument = nullptr;
    const CommandOption* key = nullptr;
    std::vector<UsagePiece> inside{};
};
using UsageForm = std::vector<UsagePiece>;

inline UsagePiece argumentPiece(const CommandArgument& argument) {
    return {.shape = UsagePiece::Shape::Argument, .argument = &argument};
}
inline UsagePiece keyPiece(const CommandOption& key) {
    return {.shape = UsagePiece::Shape::Key, .key = &key};
}
inline UsagePiece optionalPieces(std::vector<UsagePiece> inside) {
    return {.shape = UsagePiece::Shape::Optional, .inside = std::move(inside)};
}
inline UsagePiece optionalKey(const CommandOption& key) {
    return optionalPieces({keyPiece(key)});
}
inline UsagePiece oneOfKeys(std::initializer_list<const CommandOption*> keys) {
    UsagePiece piece{.shape = UsagePiece::Shape::OneOf};
    for (const CommandOption* key : keys)
        piece.inside.push_back(keyPiece(*key));
    return piece;
}

// A paragraph of the notes that close the full help; a command's help shows those that
// concern it.
struct HelpNote {
    QString text;
    bool ownParagraph = true; // in the full help, after a blank line, not run on from the last
};

class CommandLine;

struct Command {
    QString name{};    // the word that calls it
    QString summary{}; // what it does in a few words, for the shells' completions
    QString about{};   // what it does, under the synopsis and in its own help; none: no entry there
    // Its forms, each a line (or a few) of the synopsis. The first holds every argument; one
    // that names a key outside brackets is the form of lines that give that key.
    QList<UsageForm> forms{};
    QList<const CommandOption*> options{};
    QList<const HelpNote*> notes{};
    QString examples{}; // its lines under "Примеры:", in its help and at the end of the full one
    // What the keys and arguments together must satisfy beyond their own checks; a message when
    // they do not.
    std::optional<QString> (*refusesLine)(const CommandLine& line) = nullptr;
    int (*run)(const CommandLine& line) = nullptr;
    // The help and the version: called by a key of the whole program, with no parser of their
    // own.
    bool programWide = false;

    // The arguments of its first form, in order.
    QList<const CommandArgument*> arguments() const;
};

// The keys a form names outside brackets: a line of that form gives each of them.
QList<const CommandOption*> requiredKeys(const UsageForm& form);
// The arguments of a form, in order.
QList<const CommandArgument*> argumentsOf(const UsageForm& form);
// The form of a parsed line: the first after the first whose required keys the line gives
// all, else the first.
const UsageForm& formOfLine(const Command& command, const QCommandLineParser& parser);
// The keys of `command` that one of its forms puts in the same OneOf bracket as `key`.
QList<const CommandOption*> keysExcludedBy(const Command& command, const CommandOption& key);

// Whether a form begins with the command's word: not for the version, which has none, nor for
// a form of the help or the version that is a key of the whole program ("zorvel-cli --help").
bool formHasWord(const Command& command, const UsageForm& form);

// The command's lines in the synopsis of the full help, each form wrapped under 80 columns.
QString synopsisOf(const Command& command);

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
// exclude each other, the number of arguments its form takes, then the command's own rule.
std::optional<QString> refusalOf(const Command& command, const QCommandLineParser& parser);

// The files that the parsed line names, each with its use; a line the parser refused gives
// those it found all the same.
QList<NamedFile> namedFiles(const Command& command, const QCommandLineParser& parser);
