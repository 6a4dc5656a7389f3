#pragma once

// zorvel-cli hide: a text, sealed or not, or a file's bytes into the picture, in place or into
// a new copy of it.

#include "cli/PasswordSource.h"
#include "cli/TextInput.h"

#include <QString>
#include <optional>

struct HideInputs {
    QString picture;
    QString text;                // empty with `file`
    std::optional<QString> file; // the bytes to carry instead of a text ("-": standard input)
    PasswordSource password;
    TextEncoding encoding = TextEncoding::Win1251;
    bool seal = false;
    bool yes = false;          // the questions answered yes without asking
    bool quiet = false;        // only errors on standard error
    std::optional<QString> to; // hide into a new file, the picture left as it is
    bool force = false;        // with `to`: an existing file is replaced
};

// The exit code.
int hide(const HideInputs& inputs);
