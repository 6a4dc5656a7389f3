#pragma once

// zorvel-cli's completions for bash, zsh and fish: each shell's logic is a template under
// packaging/completions, and its tables (the commands, their keys and values, their forms'
// arguments, the keys that rule each other out, the help lines) are made from the command
// table in place of the template's line "@ZORVEL_CLI_TABLES@".

#include <QString>
#include <optional>

enum class Shell { Bash, Zsh, Fish };

QString completionTables(Shell shell);

// The template with the tables in place; nothing where it has no such line, or more than one.
std::optional<QString> completion(Shell shell, const QString& templateText);
