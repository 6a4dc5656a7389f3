#include "cli/Command.h"

#include "cli/CliWords.h"

#include <algorithm>

namespace {

// The synopsis keeps its lines under 80 columns, the later lines of a form under the command.
constexpr qsizetype kSynopsisWidth = 79;
const QString kProgram = QStringLiteral("  zorvel-cli");

QString keyText(const CommandOption& key) {
    QString text = QStringLiteral("--") + key.name();
    if (key.takesValue())
        text += QLatin1Char(' ') +
                (key.choices.isEmpty() ? key.key.valueName() : key.choices.join(QLatin1Char('|')));
    return text;
}

// The words of a piece that a line may not break inside: an argument, a key with its value,
// a bracket whole, but each choice of a OneOf by itself.
QStringList unitsOf(const UsagePiece& piece) {
    const auto flat = [](const std::vector<UsagePiece>& pieces) {
        QStringList words;
        for (const UsagePiece& p : pieces)
            words += unitsOf(p);
        return words.join(QLatin1Char(' '));
    };
    switch (piece.shape) {
    case UsagePiece::Shape::Argument:
        return {piece.argument->name};
    case UsagePiece::Shape::Key:
        return {keyText(*piece.key)};
    case UsagePiece::Shape::Optional:
        return {QLatin1Char('[') + flat(piece.inside) + QLatin1Char(']')};
    case UsagePiece::Shape::OneOf:
        break;
    }
    QStringList units;
    for (size_t i = 0; i < piece.inside.size(); ++i)
        units << QString(i == 0 ? QStringLiteral("[") : QString()) + flat({piece.inside[i]}) +
                     (i + 1 < piece.inside.size() ? QStringLiteral(" |") : QStringLiteral("]"));
    return units;
}

void collectOneOfs(const std::vector<UsagePiece>& pieces, QList<const UsagePiece*>* out) {
    for (const UsagePiece& p : pieces) {
        if (p.shape == UsagePiece::Shape::OneOf)
            out->append(&p);
        collectOneOfs(p.inside, out);
    }
}

} // namespace

QList<const CommandOption*> requiredKeys(const UsageForm& form) {
    QList<const CommandOption*> keys;
    for (const UsagePiece& piece : form)
        if (piece.shape == UsagePiece::Shape::Key)
            keys << piece.key;
    return keys;
}

QList<const CommandArgument*> argumentsOf(const UsageForm& form) {
    QList<const CommandArgument*> arguments;
    for (const UsagePiece& piece : form)
        if (piece.shape == UsagePiece::Shape::Argument)
            arguments << piece.argument;
    return arguments;
}

QList<const CommandArgument*> Command::arguments() const {
    return forms.isEmpty() ? QList<const CommandArgument*>() : argumentsOf(forms.first());
}

const UsageForm& formOfLine(const Command& command, const QCommandLineParser& parser) {
    for (qsizetype i = 1; i < command.forms.size(); ++i) {
        const QList<const CommandOption*> keys = requiredKeys(command.forms[i]);
        if (std::all_of(keys.begin(), keys.end(),
                        [&](const CommandOption* key) { return parser.isSet(key->key); }))
            return command.forms[i];
    }
    return command.forms.first();
}

QList<const CommandOption*> keysExcludedBy(const Command& command, const CommandOption& key) {
    QList<const CommandOption*> excluded;
    for (const UsageForm& form : command.forms) {
        QList<const UsagePiece*> oneOfs;
        collectOneOfs(form, &oneOfs);
        for (const UsagePiece* oneOf : oneOfs) {
            const auto has = [&](const UsagePiece& p) { return p.key == &key; };
            if (std::none_of(oneOf->inside.begin(), oneOf->inside.end(), has))
                continue;
            for (const UsagePiece& p : oneOf->inside)
                if (p.key && p.key != &key && !excluded.contains(p.key))
                    excluded << p.key;
        }
    }
    return excluded;
}

bool formHasWord(const Command& command, const UsageForm& form) {
    return !command.name.isEmpty() &&
           !(command.programWide && !form.empty() && form.front().shape == UsagePiece::Shape::Key);
}

QString synopsisOf(const Command& command) {
    const QString indent(kProgram.size() + 1, QLatin1Char(' '));
    QString text;
    for (const UsageForm& form : command.forms) {
        QString line =
            formHasWord(command, form) ? kProgram + QLatin1Char(' ') + command.name : kProgram;
        for (const UsagePiece& piece : form)
            for (const QString& unit : unitsOf(piece)) {
                if (line.size() + 1 + unit.size() > kSynopsisWidth) {
                    text += line + QLatin1Char('\n');
                    line = indent + unit;
                } else {
                    line += QLatin1Char(' ') + unit;
                }
            }
        text += line + QLatin1Char('\n');
    }
    return text;
}

void defineCommand(QCommandLineParser& parser, const Command& command,
                   const CommandOption& helpOption) {
    parser.setApplicationDescription(command.about.chopped(1));
    parser.addOption(helpOption.key);
    for (const CommandOption* option : command.options)
        parser.addOption(option->key);
    for (const CommandArgument* argument : command.arguments())
        parser.addPositionalArgument(argument->name, argument->description);
}

QList<NamedFile> namedFiles(const Command& command, const QCommandLineParser& parser) {
    QList<NamedFile> files;
    const QStringList given = parser.positionalArguments();
    const QList<const CommandArgument*> declared = command.arguments();
    for (qsizetype i = 0; i < given.size(); ++i) {
        // One too many is most likely a file as well.
        const CommandArgument* argument = declared.value(i, nullptr);
        files.append({given[i], argument ? argument->file : FileUse::Read,
                      argument ? argument->name : QString()});
    }
    for (const CommandOption* option : command.options)
        if (option->file != FileUse::None)
            for (const QString& value : parser.values(option->key))
                files.append({value, option->file, QStringLiteral("--") + option->name()});
    return files;
}

std::optional<QString> refusalOf(const Command& command, const QCommandLineParser& parser) {
    for (const QString& name : parser.optionNames())
        if (parser.values(name).contains(QString()))
            return CliWords::emptyKeyValue(name);
    for (const CommandOption* option : command.options)
        if (option->once && parser.values(option->key).size() > 1)
            return CliWords::keyTwice(option->name());
    for (const CommandOption* option : command.options)
        if (option->refuses)
            if (auto message = option->refuses(parser.value(option->key)))
                return message;
    for (const CommandOption* option : command.options)
        if (option->excludes && parser.isSet(option->key) && parser.isSet(option->excludes->key))
            return CliWords::keysTogether(option->name(), option->excludes->name());
    const UsageForm& form = formOfLine(command, parser);
    const QList<const CommandArgument*> arguments = argumentsOf(form);
    if (parser.positionalArguments().size() != arguments.size()) {
        QStringList names;
        for (const CommandArgument* argument : arguments)
            names << argument->name;
        const QString count = CliWords::argumentCount(names);
        const QList<const CommandOption*> keys = requiredKeys(form);
        return keys.isEmpty() ? count : CliWords::withKey(keys.first()->name(), count);
    }
    if (command.refusesLine)
        return command.refusesLine(CommandLine(command, parser, QStringList()));
    return std::nullopt;
}
