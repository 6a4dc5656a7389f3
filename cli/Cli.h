#pragma once

// The command-line companion: hide, extract, estimate, info. Messages go to standard error in
// UTF-8; texts and figures to standard output.

#include <QList>
#include <QStringList>

namespace Exit {
enum Code {
    Done = 0,
    Usage = 2,
    FileError = 3,  // a file cannot be opened, read or written, or an input/output error
    TooSmall = 4,   // the picture cannot hold the text
    NotARecord = 5, // no hidden record in the picture
    WrongPassword = 6,
    LengthMismatch = 7,
    Declined = 8, // depth 4 or more, or a picture that the hide would spoil, not confirmed
    EmptyText = 9,
    TooLarge = 10,  // the text has more characters than a record can count
    Busy = 11,      // another hide or reading has the picture open
    Damaged = 12,   // a sealed text or file that is damaged, of a later format, or that cannot be
                    // opened here (no memory for its key derivation)
    OtherKind = 13, // a file where a text was asked for, or a text where a file was
    Unsealed = 14,  // a file carried without sealing, read with a password: anybody could
                    // have written it
};
} // namespace Exit

// `args` without the program name. Makes the application object the toolkit's parser needs
// when there is none yet.
int runCli(const QStringList& args);

// The text of --help.
QString helpText();

struct Command;

// Every entry of zorvel-cli: the commands, then the version and the help.
QList<const Command*> commandTable();
