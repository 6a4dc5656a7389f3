/*
 * Runs a program with QProcess, feeds it the call's input and collects its exit code, output and
 * errors, with -1 as the code when a signal ended it.
 */
#include "tests/support/CliRun.h"

#include <QProcess>
#include <unistd.h>

CliResult runCli(const QString& program, const QStringList& args, const CliCall& call) {
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    if (!call.stdoutFile.isEmpty())
        p.setStandardOutputFile(call.stdoutFile,
                                call.appendStdout ? QIODevice::Append : QIODevice::Truncate);
    const ChildLimits limits = call.limits;
    // Runs in the child between fork and exec. The new session leaves the program without a
    // controlling terminal.
    p.setChildProcessModifier([limits] {
        setsid();
        if (!applyChildLimits(limits))
            _exit(126);
    });
    p.start();
    if (!p.waitForStarted())
        return {};
    p.write(call.input);
    // Gives the program end of file after the input, without which one that reads to the end would
    // wait on.
    p.closeWriteChannel();
    if (!p.waitForFinished(call.timeoutMs))
        p.kill();
    CliResult r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}
