#pragma once

// zorvel-cli extract: the picture's text, or the file it carries, out to a file that is
// replaced whole or to standard output.

#include "cli/PasswordSource.h"
#include "cli/TextInput.h"

#include <QString>
#include <optional>

struct ExtractInputs {
    QString picture;
    PasswordSource password;
    std::optional<QString> output;        // the text's file; none: standard output
    std::optional<QString> fileOut;       // where carried bytes go ("-": standard output)
    std::optional<TextEncoding> encoding; // asked for with --encoding
    bool quiet = false;                   // only errors on standard error
};

// The exit code.
int extract(const ExtractInputs& inputs);
