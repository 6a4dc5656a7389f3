#pragma once

// The entries of zorvel-cli's table that its dispatch and its help name by themselves; the
// rest is reached through commandTable() (cli/Cli.h).

#include "cli/Command.h"

#include <QList>
#include <QString>
#include <optional>

const CommandOption& helpKey();
const CommandOption& versionKey();
const Command& helpCommand();
const Command& versionCommand();

// The notes that close the full help, in the order it shows them.
QList<const HelpNote*> fullHelpNotes();

// The message for a key refused with a reason of its own rather than as unknown.
std::optional<QString> refusedKey(const QString& name);

// The help's own entries, which the dispatch runs (cli/RunCli.cpp).
int runHelp(const CommandLine& line);
int runVersion(const CommandLine& line);
