#include "cli/Command.h"

void defineCommand(QCommandLineParser& parser, const Command& command,
                   const CommandOption& helpOption) {
    parser.setApplicationDescription(command.about.chopped(1));
    parser.addOption(helpOption.key);
    for (const CommandOption* option : command.options)
        parser.addOption(option->key);
    for (const CommandArgument& argument : command.arguments)
        parser.addPositionalArgument(argument.name, argument.description);
}

QList<NamedFile> namedFiles(const Command& command, const QCommandLineParser& parser) {
    QList<NamedFile> files;
    const QStringList given = parser.positionalArguments();
    for (qsizetype i = 0; i < given.size(); ++i) {
        // One too many is most likely a file as well.
        const CommandArgument* declared =
            i < command.arguments.size() ? &command.arguments[i] : nullptr;
        files.append({given[i], declared ? declared->file : FileUse::Read,
                      declared ? declared->name : QString()});
    }
    for (const CommandOption* option : command.options)
        if (option->file != FileUse::None)
            for (const QString& value : parser.values(option->key))
                files.append({value, option->file, QStringLiteral("--") + option->name()});
    return files;
}

QString argumentCountMessage(const Command& command) {
    QStringList names;
    for (const CommandArgument& argument : command.arguments)
        names << argument.name;
    if (names.size() == 1)
        return QStringLiteral("нужен один аргумент: %1").arg(names.first());
    return QStringLiteral("нужны два аргумента: %1 и %2").arg(names.value(0), names.value(1));
}

std::optional<QString> refusalOf(const Command& command, const QCommandLineParser& parser) {
    for (const QString& name : parser.optionNames())
        if (parser.values(name).contains(QString()))
            return QStringLiteral("пустое значение ключа --%1").arg(name);
    for (const CommandOption* option : command.options)
        if (option->once && parser.values(option->key).size() > 1)
            return QStringLiteral("ключ --%1 указан дважды").arg(option->name());
    for (const CommandOption* option : command.options)
        if (option->refuses)
            if (auto message = option->refuses(parser.value(option->key)))
                return message;
    for (const CommandOption* option : command.options)
        if (option->excludes && parser.isSet(option->key) && parser.isSet(option->excludes->key))
            return QStringLiteral("--%1 и --%2 вместе не указываются")
                .arg(option->name(), option->excludes->name());
    if (command.refusesArgumentCount) {
        if (auto message = command.refusesArgumentCount(CommandLine(command, parser, {})))
            return message;
    } else if (parser.positionalArguments().size() != command.arguments.size()) {
        return argumentCountMessage(command);
    }
    if (command.refusesLine)
        return command.refusesLine(CommandLine(command, parser, QStringList()));
    return std::nullopt;
}
