/*
 * Builds the shell source that lets bash, zsh and fish complete zorvel-cli, and puts it into a
 * template. completion() finds the marker line and asks completionTables() for the text, which
 * comes from one builder per shell. The builders walk the same command table and share the helpers
 * that name argument kinds, other forms and excluded keys; quoting is each shell's own. The zsh
 * and fish text calls functions it does not define, such as _zorvel_cli_pictures and
 * __zorvel_cli_offers_key, so their names must agree with the template around the marker.
 */
#include "cli/Completions.h"

#include "cli/Cli.h"
#include "cli/CommandTable.h"
#include "cli/DocsTable.h"

namespace {

// DocsMain.cpp spells this marker again in its error message, so the two change together.
const QString kMarker = QStringLiteral("@ZORVEL_CLI_TABLES@");

// What an argument or a key's value completes to: "picture", "file", "variable", or the
// words it can be.
QString argumentKind(const CommandArgument& argument) {
    // Any use other than Picture counts as "file", so a new FileUse value completes to all files
    // until it gets a case here.
    return argument.file == FileUse::Picture ? QStringLiteral("picture") : QStringLiteral("file");
}
QString valueKind(const CommandOption& key) {
    // Fixed choices win over the completion kind. They are joined by spaces, so a choice must not
    // contain one: "a" and "b" give "a b".
    if (!key.choices.isEmpty())
        return key.choices.join(QLatin1Char(' '));
    // There is no default label, so a compiler that warns about unhandled enumerators points here
    // when one is added.
    switch (key.completion) {
    case ValueCompletion::Pictures:
        return QStringLiteral("picture");
    case ValueCompletion::Variables:
        return QStringLiteral("variable");
    case ValueCompletion::Files:
        break;
    }
    return QStringLiteral("file");
}

QStringList argumentKinds(const QList<const CommandArgument*>& arguments) {
    QStringList kinds;
    for (const CommandArgument* argument : arguments)
        kinds << argumentKind(*argument);
    return kinds;
}

// The keys that cannot go with `key` on one line: its own exclusion, those that exclude it,
// and the other choices of each bracket it is a choice of.
QStringList excludedNames(const Command& command, const CommandOption& key) {
    QStringList names;
    const auto add = [&](const CommandOption* other) {
        const QString name = QStringLiteral("--") + other->name();
        // Two keys that exclude each other are found from both sides, and a bracket may name them
        // again; each name is kept once.
        if (!names.contains(name))
            names << name;
    };
    if (key.excludes)
        add(key.excludes);
    // An exclusion may be declared on one key only, so the other side is found by searching. The
    // comparison is by address: `key` has to be the table's own object, as a copy would match
    // nothing.
    for (const CommandOption* other : command.options)
        if (other->excludes == &key)
            add(other);
    for (const CommandOption* other : keysExcludedBy(command, key))
        add(other);
    return names;
}

// Each form after the first, by the key that selects it, with its arguments.
QList<std::pair<const CommandOption*, QStringList>> otherForms(const Command& command) {
    QList<std::pair<const CommandOption*, QStringList>> forms;
    // A command with one form or none gives an empty list, as the loop starts at the second.
    for (qsizetype i = 1; i < command.forms.size(); ++i) {
        const QList<const CommandOption*> keys = requiredKeys(command.forms[i]);
        // Only the first required key stands for the form. A form that requires no key is left
        // out, since nothing on the line would tell it from the first.
        if (!keys.isEmpty())
            forms.append({keys.first(), argumentKinds(argumentsOf(command.forms[i]))});
    }
    return forms;
}

QString longNames(const QList<const CommandOption*>& options) {
    QStringList names;
    for (const CommandOption* option : options)
        names << QStringLiteral("--") + option->name();
    return names.join(QLatin1Char(' '));
}

QString bashTables() {
    const QList<const Command*> commands = commandsWithKeys();
    // The words come from the whole table, so "help" is among them, while `commands` leaves out
    // the program-wide entries. An entry with no name is reached by its key alone and has no word
    // to offer.
    QStringList words;
    for (const Command* command : commandTable())
        if (!command->name.isEmpty())
            words << command->name;
    QList<const CommandOption*> programKeys;
    for (const Command* entry : programEntries())
        programKeys += entry->options;

    QString out;
    out += QStringLiteral("# The commands; \"help\" takes a command's name.\n");
    out += QStringLiteral("_zorvel_cli_commands=\"%1\"\n").arg(words.join(QLatin1Char(' ')));
    out += QStringLiteral("# The keys of the whole program, before any command.\n");
    out += QStringLiteral("_zorvel_cli_program_keys=\"%1\"\n\n").arg(longNames(programKeys));

    // The -g keeps the arrays global when the script is sourced from inside a function, where a
    // plain declare would make them local and lose them on return.
    out += QStringLiteral("# The keys of each command.\ndeclare -gA _zorvel_cli_keys=(\n");
    // The help key is added by hand to each command's own. Both texts go into one arg() call,
    // which fills the places in a single pass, so a percent sign in the first is not taken for a
    // place.
    for (const Command* command : commands)
        out += QStringLiteral("    [%1]=\"%2\"\n")
                   .arg(command->name, longNames(command->options + QList{&helpKey()}));
    out += QStringLiteral(")\n\n");

    out += QStringLiteral("# The arguments of each command, in order: \"picture\" completes .bmp "
                          "files and folders,\n# \"file\" any file.\n"
                          "declare -gA _zorvel_cli_arguments=(\n");
    for (const Command* command : commands)
        out += QStringLiteral("    [%1]=\"%2\"\n")
                   .arg(command->name, argumentKinds(command->arguments()).join(QLatin1Char(' ')));
    out += QStringLiteral(")\n\n");

    out += QStringLiteral("# The arguments of a line that gives the key of another form of its "
                          "command.\ndeclare -gA _zorvel_cli_form_arguments=(\n");
    // The subscript is the command and the key with a space between, hence its quotes: ["NAME
    // --KEY"]="picture". The tables of values and exclusions below use the same subscript.
    for (const Command* command : commands)
        for (const auto& [key, kinds] : otherForms(*command))
            out += QStringLiteral("    [\"%1 --%2\"]=\"%3\"\n")
                       .arg(command->name, key->name(), kinds.join(QLatin1Char(' ')));
    out += QStringLiteral(")\n\n");

    out += QStringLiteral("# The keys that take a value: what the value is (\"file\", "
                          "\"picture\", \"variable\") or the\n# words it can be.\n"
                          "declare -gA _zorvel_cli_values=(\n");
    for (const Command* command : commands)
        for (const CommandOption* option : command->options)
            if (option->takesValue())
                out += QStringLiteral("    [\"%1 --%2\"]=\"%3\"\n")
                           .arg(command->name, option->name(), valueKind(*option));
    out += QStringLiteral(")\n\n");

    out += QStringLiteral("# Keys that rule each other out: once one is on the line the other is "
                          "not offered.\ndeclare -gA _zorvel_cli_excludes=(\n");
    // A key that excludes nothing gets no row, so a lookup for it yields an empty string.
    for (const Command* command : commands)
        for (const CommandOption* option : command->options)
            if (const QStringList excluded = excludedNames(*command, *option); !excluded.isEmpty())
                out += QStringLiteral("    [\"%1 --%2\"]=\"%3\"\n")
                           .arg(command->name, option->name(), excluded.join(QLatin1Char(' ')));
    // No newline at the end: completion() adds the one that closes the marker's line.
    out += QStringLiteral(")");
    return out;
}

// A word in single quotes, for zsh.
QString zshQuoted(QString text) {
    // Nothing can be escaped inside zsh's single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("'\\''")) +
           QLatin1Char('\'');
}
// A help line as _arguments and _describe read it, where brackets and colons mean something.
QString zshDescription(QString text) {
    // The backslash goes first. Were it later, the backslashes just added would be doubled: "["
    // would become "\[" and then "\\[", which leaves the bracket bare.
    for (const QChar c : {QLatin1Char('\\'), QLatin1Char('['), QLatin1Char(']'), QLatin1Char(':')})
        text.replace(c, QStringLiteral("\\") + c);
    return text;
}

// The _arguments spec of a key: "(EXCLUDED)--name=[help]:VALUE:action", with its short name
// beside it as {-q,--quiet}.
QString zshKeySpec(const Command* command, const CommandOption& key, const QStringList& extra) {
    // `extra` holds exclusions that are not key names, such as argument numbers or "- :". A null
    // command means the key's exclusions in the table are not looked up.
    QStringList excluded = extra;
    const QStringList names = namesOf(key, true);
    if (command)
        excluded += excludedNames(*command, key);
    // Two names become two separate specs, so each must exclude both, or --quiet would still be
    // offered after -q.
    if (names.size() > 1)
        excluded += names;
    QString spec;
    if (!excluded.isEmpty())
        spec += zshQuoted(QLatin1Char('(') + excluded.join(QLatin1Char(' ')) + QLatin1Char(')'));
    // The braces stay outside the quotes so that zsh expands them: '(-q
    // --quiet)'{-q,--quiet}'[help]' turns into two words, one spec for each name. The key must
    // have at least one name.
    spec += names.size() > 1 ? QLatin1Char('{') + names.join(QLatin1Char(',')) + QLatin1Char('}')
                             : names.first();
    // The "=" lets the value follow either in the same word or as the next one.
    QString rest = (key.takesValue() ? QStringLiteral("=") : QString()) + QLatin1Char('[') +
                   zshDescription(key.key.description()) + QLatin1Char(']');
    if (key.takesValue()) {
        // The order of the tests is that of valueKind(), so zsh offers the same kind of value as
        // bash. The inner double quotes are plain characters within the single quotes put around
        // the whole.
        QString action;
        if (!key.choices.isEmpty())
            action = QLatin1Char('(') + key.choices.join(QLatin1Char(' ')) + QLatin1Char(')');
        else if (key.completion == ValueCompletion::Pictures)
            action = QStringLiteral("_zorvel_cli_pictures");
        else if (key.completion == ValueCompletion::Variables)
            action = QStringLiteral("_parameters -g \"*export*\"");
        else
            action = QStringLiteral("_files");
        rest += QLatin1Char(':') + zshDescription(key.key.valueName()) + QLatin1Char(':') + action;
    }
    return spec + zshQuoted(rest);
}

// Each element is 'name:summary'. The first bare colon divides the two, so only the summary is
// escaped.
QString zshCommandList(const QString& name, const QList<const Command*>& commands) {
    QString out = name + QStringLiteral("=(\n");
    for (const Command* command : commands)
        out += QStringLiteral("    ") +
               zshQuoted(command->name + QLatin1Char(':') + zshDescription(command->summary)) +
               QLatin1Char('\n');
    return out + QStringLiteral(")\n");
}

QString zshTables() {
    QString out;
    out += QStringLiteral("# The keys of the whole program, before any command.\n"
                          "_zorvel_cli_program_specs=(\n");
    // In an exclusion list "-" stands for all options and ":" for the positional arguments, so
    // nothing more is offered after one of these keys.
    for (const Command* entry : programEntries())
        for (const CommandOption* option : entry->options)
            out += QStringLiteral("    ") + zshKeySpec(nullptr, *option, {QStringLiteral("- :")}) +
                   QLatin1Char('\n');
    out += QStringLiteral(")\n");
    QList<const Command*> named;
    for (const Command* command : commandTable())
        if (!command->name.isEmpty())
            named << command;
    out += QStringLiteral("# The commands; \"help\" takes the name of one of the others.\n");
    out += zshCommandList(QStringLiteral("_zorvel_cli_commands"), named);
    out += zshCommandList(QStringLiteral("_zorvel_cli_topics"), commandsWithKeys());

    for (const Command* command : commandsWithKeys()) {
        // One function per command holds a single _arguments call, continued over lines by
        // backslashes. The -S stops options from being completed after "--", and the lone colon
        // divides _arguments' own flags from the specs.
        out += QStringLiteral("\n_zorvel_cli_%1() {\n    _arguments -S : \\\n").arg(command->name);
        const QList<const CommandArgument*> arguments = command->arguments();
        for (const CommandOption* option : command->options) {
            // A key of another form leaves out the arguments that form has not.
            QStringList dropped;
            // Arguments are excluded by their number, counted from 1. If the command has two and
            // the key's form has one, i starts at 1 and "2" is dropped. Only the counts are
            // compared, not the kinds.
            for (const auto& [key, kinds] : otherForms(*command))
                if (key == option)
                    for (qsizetype i = kinds.size(); i < arguments.size(); ++i)
                        dropped << QString::number(i + 1);
            out += QStringLiteral("        ") + zshKeySpec(command, *option, dropped) +
                   QStringLiteral(" \\\n");
        }
        // The "*" adds the remaining arguments to what is ruled out, so help stands alone and
        // needs no look at the command's exclusions.
        out += QStringLiteral("        ") +
               zshKeySpec(nullptr, helpKey(), {QStringLiteral("- : *")}) + QStringLiteral(" \\\n");
        // The last argument's line has no backslash and so ends the call; a command here must
        // therefore have an argument. The number fills %1 first, then the two texts fill %2 and %3
        // together.
        for (qsizetype i = 0; i < arguments.size(); ++i)
            out += QStringLiteral("        ") +
                   zshQuoted(QStringLiteral("%1:%2:%3")
                                 .arg(i + 1)
                                 .arg(zshDescription(arguments[i]->name),
                                      QStringLiteral("_zorvel_cli_%1_argument")
                                          .arg(argumentKind(*arguments[i])))) +
                   (i + 1 < arguments.size() ? QStringLiteral(" \\\n") : QStringLiteral("\n"));
        out += QStringLiteral("}\n");
    }
    // Drops the last newline, as completion() adds its own.
    out.chop(1);
    return out;
}

// A word in single quotes, for fish.
QString fishQuoted(QString text) {
    return QLatin1Char('\'') +
           text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
               .replace(QLatin1Char('\''), QStringLiteral("\\'")) +
           QLatin1Char('\'');
}

// -s q -l quiet
QString fishNames(const CommandOption& key) {
    QStringList parts;
    for (const QString& name : key.key.names())
        parts << (name.size() == 1 ? QStringLiteral("-s ") : QStringLiteral("-l ")) + name;
    return parts.join(QLatin1Char(' '));
}

QString fishValue(const CommandOption& key) {
    // An empty result, and a leading space in the others, let the caller join this straight onto
    // the names.
    if (!key.takesValue())
        return QString();
    // -r makes the value required and -f keeps file names out of the offer.
    if (!key.choices.isEmpty())
        return QStringLiteral(" -r -f -a ") + fishQuoted(key.choices.join(QLatin1Char(' ')));
    switch (key.completion) {
    case ValueCompletion::Pictures:
        // The single quotes delay the substitution until completion is asked for; bare, it would
        // run once, when the script is loaded.
        return QStringLiteral(" -r -f -a '(__zorvel_cli_pictures)'");
    case ValueCompletion::Variables:
        return QStringLiteral(" -r -f -a '(set --names --export)'");
    case ValueCompletion::Files:
        break;
    }
    // -F offers files even where another matching rule has said -f.
    return QStringLiteral(" -r -F");
}

QString fishTables() {
    QString out;
    out += QStringLiteral("# The arguments of a command, one kind a line, as the keys given "
                          "choose its form.\nfunction __zorvel_cli_arguments\n"
                          "    switch $argv[1]\n");
    for (const Command* command : commandsWithKeys()) {
        out += QStringLiteral("        case %1\n").arg(command->name);
        // The other forms are tested before the plain arguments, and the first whose key is on the
        // line returns. The "--" after contains ends its own options, so that the key is taken as
        // the word to look for.
        for (const auto& [key, kinds] : otherForms(*command))
            out += QStringLiteral("            if contains -- --%1 $argv[2..]\n"
                                  "                string join \\n %2\n"
                                  "                return\n"
                                  "            end\n")
                       .arg(key->name(), kinds.join(QLatin1Char(' ')));
        out += QStringLiteral("            string join \\n %1\n")
                   .arg(argumentKinds(command->arguments()).join(QLatin1Char(' ')));
    }
    out += QStringLiteral("    end\nend\n\n");

    // All the pairs go into one case as quoted words, 'NAME --KEY', matched against the two
    // arguments joined by a space.
    out += QStringLiteral("# Whether the command's key takes a value.\n"
                          "function __zorvel_cli_takes_value\n"
                          "    switch \"$argv[1] $argv[2]\"\n        case");
    for (const Command* command : commandsWithKeys())
        for (const CommandOption* option : command->options)
            if (option->takesValue())
                out += QStringLiteral(" '%1 --%2'").arg(command->name, option->name());
    out += QStringLiteral("\n            return 0\n    end\n    return 1\nend\n\n");

    out += QStringLiteral("# The commands, and the keys of the whole program before them.\n");
    // An entry may give two kinds of rule: one for its word, if it has a name, and one for each
    // key, if it is program-wide.
    for (const Command* command : commandTable()) {
        if (!command->name.isEmpty())
            out += QStringLiteral("complete -c zorvel-cli -n __zorvel_cli_at_command -a %1 -d %2\n")
                       .arg(command->name, fishQuoted(command->summary));
        if (command->programWide)
            for (const CommandOption* option : command->options)
                out +=
                    QStringLiteral("complete -c zorvel-cli -n __zorvel_cli_at_command %1 -d %2\n")
                        .arg(fishNames(*option), fishQuoted(option->key.description()));
    }
    QStringList topics;
    for (const Command* command : commandsWithKeys())
        topics << command->name;
    out += QStringLiteral("complete -c zorvel-cli -n __zorvel_cli_at_topic -a %1\n")
               .arg(fishQuoted(topics.join(QLatin1Char(' '))));

    for (const Command* command : commandsWithKeys()) {
        out += QStringLiteral("\n# %1\n").arg(command->name);
        for (const CommandOption* option : command->options + QList{&helpKey()}) {
            // The condition is a command line that fish runs: the function, the command, the key,
            // then the keys that rule it out. It is quoted whole, as -n takes one word.
            QStringList condition{QStringLiteral("__zorvel_cli_offers_key"), command->name,
                                  QStringLiteral("--") + option->name()};
            condition += excludedNames(*command, *option);
            out += QStringLiteral("complete -c zorvel-cli -n %1 %2%3 -d %4\n")
                       .arg(fishQuoted(condition.join(QLatin1Char(' '))), fishNames(*option),
                            fishValue(*option), fishQuoted(option->key.description()));
        }
        // The kinds of all forms are gathered and each gets one rule, since the condition settles
        // at completion time which is wanted. Without removing duplicates the same rule would be
        // written twice.
        QStringList kinds = argumentKinds(command->arguments());
        for (const auto& form : otherForms(*command))
            kinds += form.second;
        kinds.removeDuplicates();
        for (const QString& kind : kinds)
            out += QStringLiteral("complete -c zorvel-cli -n '__zorvel_cli_wants_argument %1 %2' "
                                  "%3\n")
                       .arg(command->name, kind,
                            kind == QLatin1String("picture")
                                ? QStringLiteral("-f -a '(__zorvel_cli_pictures)'")
                                : QStringLiteral("-F"));
    }
    out.chop(1);
    return out;
}

} // namespace

QString completionTables(Shell shell) {
    // DocsMain.cpp casts a position in its list of shell names to Shell, so the order of the
    // enumerators must match that list.
    switch (shell) {
    case Shell::Bash:
        return bashTables();
    case Shell::Zsh:
        return zshTables();
    case Shell::Fish:
        break;
    }
    return fishTables();
}

std::optional<QString> completion(Shell shell, const QString& templateText) {
    // With both newlines in the search, a marker inside a sentence does not count, nor does one on
    // the very first line or on a last line without a newline.
    const QString line = QLatin1Char('\n') + kMarker + QLatin1Char('\n');
    // count() also sees overlapping matches, so two marker lines in a row, which share a newline,
    // count as 2 and are refused.
    if (templateText.count(line) != 1)
        return std::nullopt;
    QString text = templateText;
    return text.replace(line, QLatin1Char('\n') + completionTables(shell) + QLatin1Char('\n'));
}
