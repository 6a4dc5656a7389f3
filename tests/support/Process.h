#pragma once

// A program run to its end as a child of the test, as tests/support/Child.h's ProgramCall
// starts it (a session of its own, default signal dispositions, limits), with its arguments as
// the very bytes given (file names need not be UTF-8): its exit code, what it wrote and its
// messages.

#include "tests/support/Child.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct ProgramResult {
    int code = -1;         // the exit code; -1 when it did not start or ended otherwise
    int status = 0;        // the wait status
    bool timedOut = false; // killed past call.timeoutMs
    QByteArray out;
    QString err;         // the messages, decoded: the programs write UTF-8
    QByteArray errBytes; // the messages as written
    qint64 fed = 0;      // bytes of input that went into the pipe before the program closed it
    long peakKiB = 0;    // the program's largest resident size
};

// Arguments given as text, as a shell in a UTF-8 locale passes them; a real name
// (common/FileName.h) as its bytes.
QList<QByteArray> utf8Arguments(const QStringList& args);

// A tool by its name, as the PATH finds it; empty when it is not there.
QByteArray toolPath(const QString& name);

// `args` come after the program's name.
ProgramResult runProgram(const QByteArray& program, const QList<QByteArray>& args,
                         const ProgramCall& call = {});
