#pragma once

// A program run as a process of its own, with its arguments as the very bytes given (file
// names need not be UTF-8), in a session of its own (no terminal to ask on), with default
// signal dispositions, and its standard streams where the test puts them.

#include <QByteArray>
#include <QList>
#include <QStringList>

struct ProgramStreams {
    QByteArray input;     // standard input, closed after it
    bool endless = false; // `input` over and over, for as long as the program reads
    int stdoutFd = -1;    // standard output onto this descriptor instead of a pipe
};

struct ProgramResult {
    int code = -1; // the exit code; -1 when it ended otherwise
    QByteArray out;
    QByteArray err;
    qint64 fed = 0;   // bytes of input that went into the pipe before the program closed it
    long peakKiB = 0; // the program's largest resident size
};

// Arguments given as text, as a shell in a UTF-8 locale passes them.
QList<QByteArray> utf8Arguments(const QStringList& args);

// `args` come after the program's name; `environment` holds "NAME=value" to set and "NAME" to
// unset in the program's environment.
ProgramResult runProgram(const QByteArray& program, const QList<QByteArray>& args,
                         const ProgramStreams& streams = {},
                         const QList<QByteArray>& environment = {});
