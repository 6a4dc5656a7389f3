#pragma once

// The table as the manual page and the completions read it: every key of the program once,
// by its name, with the commands that take it.

#include "cli/Command.h"

#include <QList>
#include <QString>
#include <QStringList>

struct DocumentedKey {
    QString name;                       // the long name, without "--"
    const CommandOption* key = nullptr; // its first declaration
    QStringList commands;               // the commands that take it; empty for the program's
};

// The commands that have a word and a parser of their own: hide, extract, estimate, info.
QList<const Command*> commandsWithKeys();
// The entries called by a key of the whole program or by the word "help".
QList<const Command*> programEntries();
// Every key, in the order the table first declares it.
QList<DocumentedKey> documentedKeys();

// "--name" and, with `shortNames`, "-q" before it.
QStringList namesOf(const CommandOption& key, bool shortNames);
