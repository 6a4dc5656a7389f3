#pragma once

// The steps that several of zorvel-cli's commands take alike, once their keys and arguments
// are read and checked.
//
// Errors have one form here: every step of a command says its own failure (a codec result in
// the program's words, through resultText) and returns its exit code, 0 to go on; the command
// returns the first one. Nothing throws on purpose; memory that cannot be had is caught once,
// where the table runs the command.

#include "cli/TextInput.h"
#include "codec/texts/ResultText.h"

#include <QString>
#include <cstdint>

// What is no error: with --quiet only the exit code tells it.
void note(bool quiet, const QString& text);

// The percentage line of a long run, where standard error is a terminal and no --quiet.
bool progressWanted(bool quiet);

// Opens the file of that name, or standard input for "-"; -1 with errno set on failure.
int openInput(const QString& path);
// Closes what openInput opened, standard input aside.
void closeInput(int fd);

// The system's words for `error`.
QString systemText(int error);

// An input's name in a message: "-" is standard input.
QString shownInputName(const QString& path);

// The text at `path` to hide or measure, with its trailing blank lines gone; with `keepBody`
// its bytes too, in the record's form. A text of more than `room` characters ends the reading
// as too large for the picture as soon as that is certain (-1: no picture to bound it). 0, or
// the exit code.
int readText(const QString& path, TextEncoding encoding, bool keepBody, TextInput* in,
             int64_t room = -1);

// Says what the codec's result on `picture` was, in the program's words, with the file and the
// reason (the system's, or the lock's) on a line of their own; the command's exit code.
int reportResult(CodecTask task, CodecResult result, const QString& picture,
                 const QString& reason = QString(), int depth = 0);

// Checked before the password is asked: a picture that cannot be used is said at once.
// 0, or the exit code.
int checkPicture(const QString& path);
