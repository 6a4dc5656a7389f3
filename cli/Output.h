#pragma once

// Where zorvel-cli speaks: messages to standard error in UTF-8, texts and figures to standard
// output, with a failure of either seen.

#include <QByteArray>
#include <QString>

// One line of a message, in UTF-8; its file names shown with shownFileName().
void say(const QString& text);

// Says a usage error and where the help is; the exit code of a usage error.
int usageError(const QString& text);

// Standard output, with its failure (a closed pipe, a full disk) seen by finishOut at the end.
bool writeOut(const QByteArray& bytes);
bool finishOut();

// Prints the whole text to standard output; Exit::Done, or the failure said and its code.
int printText(const QString& text);
