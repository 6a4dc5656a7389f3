#pragma once

// What zorvel-cli's commands do, once their keys and arguments are read and checked: each
// says its outcome and gives the exit code.
//
// Errors have one form here: every step of a command says its own failure (a codec result in
// the program's words, through resultText) and returns its exit code, 0 to go on; the command
// returns the first one. Nothing throws on purpose; memory that cannot be had is caught once,
// where the table runs the command.

#include "cli/CliText.h"

#include <QString>
#include <QStringList>
#include <optional>

// A command's arguments and the values of its keys.
struct CommandInputs {
    QStringList positional; // as the command declares them
    std::optional<QString> passwordFile;
    std::optional<QString> passwordEnv; // the variable's name
    bool noPassword = false;
    bool yes = false;
    bool quiet = false; // only errors on standard error
    bool json = false;
    TextEncoding encoding = TextEncoding::Win1251;
    std::optional<TextEncoding> encodingAsked; // given with --encoding
    std::optional<QString> output;
    std::optional<QString> to;      // hide into a new file, the cover left as it is
    bool force = false;             // with `to`: an existing file is replaced
    bool seal = false;              // hide, estimate: the sealed text's
    std::optional<QString> file;    // hide: the bytes to carry instead of a text
    std::optional<QString> fileOut; // extract: where carried bytes go ("-": standard output)
};

// Hides the text (the last argument) in the picture (the first), in place or into `to`.
int hideText(const CommandInputs& inputs);
// Reads the picture's text out to --output or standard output.
int extractText(const CommandInputs& inputs);
// The text's counts and the picture sizes it needs at each depth.
int estimateSizes(const CommandInputs& inputs);
// The picture's size, kind, record and room at each depth.
int describePicture(const CommandInputs& inputs);
