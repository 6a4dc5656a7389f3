#pragma once

// The controlling terminal, for the questions a script cannot answer: the password without
// echo and the yes-or-no before a visible change of the picture. Standard input and output may
// be redirected meanwhile; the terminal is opened by itself.

#include "common/Secret.h"

#include <QByteArray>
#include <QString>

namespace Terminal {

// True when the process has a controlling terminal to ask on.
bool available();

// Shows `prompt`, reads one line with echo off and gives the bytes typed, without the line end.
// The terminal's settings are put back also when the program ends of a signal meanwhile
// (Ctrl+C, kill), by the ending that main() sets up (common/EndingSignals.h). False when there
// is no terminal or it was closed (end of input).
bool readSecret(const QString& prompt, SecretBytes* typed);

// Shows `question` and reads one line with echo on. False when there is no terminal.
bool readLine(const QString& question, QByteArray* answer);

} // namespace Terminal
