/*
 * Sorts the command table into views for the documentation makers. The programWide flag puts each
 * entry in exactly one of two lists, and documentedKeys() merges the keys of both by long name.
 */
#include "cli/DocsTable.h"

#include "cli/Cli.h"

QList<const Command*> commandsWithKeys() {
    QList<const Command*> out;
    for (const Command* command : commandTable())
        if (!command->programWide)
            out << command;
    return out;
}

QList<const Command*> programEntries() {
    QList<const Command*> out;
    for (const Command* command : commandTable())
        if (command->programWide)
            out << command;
    return out;
}

QList<DocumentedKey> documentedKeys() {
    QList<DocumentedKey> keys;
    const auto add = [&](const CommandOption* option, const Command* command) {
        // The name is the key's identity: a repeat adds its command to the first declaration found
        // and is otherwise dropped.
        for (DocumentedKey& known : keys)
            if (known.name == option->name()) {
                if (command && !known.commands.contains(command->name))
                    known.commands << command->name;
                return;
            }
        keys.append({option->name(), option, command ? QStringList{command->name} : QStringList()});
    };
    // Program-wide entries go first, so a key that a command declares too keeps the program's
    // declaration and still lists that command.
    for (const Command* entry : programEntries())
        for (const CommandOption* option : entry->options)
            add(option, nullptr);
    for (const Command* command : commandsWithKeys())
        for (const CommandOption* option : command->options)
            add(option, command);
    return keys;
}

QStringList namesOf(const CommandOption& key, bool shortNames) {
    QStringList names;
    for (const QString& name : key.key.names())
        if (name.size() > 1)
            names << QStringLiteral("--") + name;
        else if (shortNames)
            names << QLatin1Char('-') + name;
    return names;
}
