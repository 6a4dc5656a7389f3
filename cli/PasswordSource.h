#pragma once

// The one way zorvel-cli takes a password: from a file or standard input, from an environment
// variable, asked on the terminal, or the built-in key where --no-password names it. Never
// from the command line.

#include "common/Secret.h"

#include <QString>
#include <optional>

// Where a command's password comes from: at most one of its keys, else the terminal.
struct PasswordSource {
    std::optional<QString> file;        // --password-file ("-": standard input)
    std::optional<QString> environment; // --password-env: the variable's name
    bool none = false;                  // --no-password: the built-in key
};

// Sets *key from `source` with the program's empty-password rule: an empty password is the
// built-in key only where --no-password asks for it by name. `confirm`: asked twice on the
// terminal, as a new password is. 0, or the exit code.
int takeKey(const PasswordSource& source, bool confirm, SecretBytes* key);
