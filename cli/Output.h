#pragma once

// Where zorvel-cli speaks: messages to standard error in UTF-8, texts and figures to standard
// output, with a failure of either seen.

#include <QByteArray>
#include <QString>

// One line of a message, its file names shown in UTF-8.
void say(const QString& text);

// Says a usage error and where the help is; the exit code of a usage error.
int usageError(const QString& text);

// Standard output, with its failure (a closed pipe, a full disk) seen by finishOut at the end.
bool writeOut(const QByteArray& bytes);
bool finishOut();

// Prints the whole text to standard output; Exit::Done, or the failure said and its code.
int printText(const QString& text);
