#pragma once

// zorvel-cli (or another program) run to its end as a child in a session of its own, so with
// no terminal to ask on, its signals at their default dispositions and under `limits`, its
// standard input fed and closed: the exit code, what it wrote and its messages.

#include "tests/support/Child.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

struct CliCall {
    QByteArray input;          // standard input, closed after it
    ChildLimits limits;        // a child that cannot take them exits with 126
    QString stdoutFile;        // standard output into this file instead of `out`
    bool appendStdout = false; // onto the end of stdoutFile rather than over it
    int timeoutMs = 120000;    // killed past this, and counted as not ended normally
};

struct CliResult {
    int code = -1; // the exit code; -1 when it did not start or ended otherwise
    QByteArray out;
    QString err; // decoded, the messages are UTF-8
};

CliResult runCli(const QString& program, const QStringList& args, const CliCall& call = {});
