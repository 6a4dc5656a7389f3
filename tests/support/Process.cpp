/*
 * Runs a program as a child process, feeding its input and collecting its output and messages
 * through pipes, all under one time bound. The pipes and the output file are opened before the
 * fork; afterwards one poll loop serves the pipes together, so neither side blocks the other. Once
 * they are closed the child is reaped, and only then are the exit code and memory figure filled
 * in. SIGPIPE is ignored process-wide meanwhile, and its former disposition is put back on the way
 * out.
 */
#include "tests/support/Process.h"

#include "common/FileName.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The -1 makes a second close harmless and lets poll skip the entry.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ProgramResult runProgram(const QByteArray& program, const QList<QByteArray>& args,
                         const ProgramCall& call) {
    ProgramResult result;
    // Made before the fork: between fork and exec only calls that allocate nothing.
    const ExecImage image(program, args, call.environment, call.environmentAlone);
    const QByteArray dir = fileNameBytes(call.folder);
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    int file = -1;
    const auto closeAll = [&] {
        for (int* fd : {&in[0], &in[1], &out[0], &out[1], &err[0], &err[1], &file})
            closeFd(*fd);
    };
    // With stdout sent to the caller's descriptor or to a file no pipe is made for it: out[0]
    // stays -1 and result.out stays empty.
    const bool ownStdout = call.stdoutFd < 0 && call.stdoutFile.isEmpty();
    // Close-on-exec leaves the program just the copies dup2 puts on 0, 1 and 2; a stray write end
    // of its own input pipe would keep it from seeing the end of the input.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        (ownStdout && ::pipe2(out, O_CLOEXEC) != 0)) {
        closeAll();
        return result;
    }
    if (!call.stdoutFile.isEmpty()) {
        file =
            ::open(fileNameBytes(call.stdoutFile).constData(),
                   O_WRONLY | O_CREAT | O_CLOEXEC | (call.appendStdout ? O_APPEND : O_TRUNC), 0666);
        if (file < 0) {
            closeAll();
            return result;
        }
    }
    const int stdoutTo = call.stdoutFd >= 0 ? call.stdoutFd : file >= 0 ? file : out[1];

    // The test's own writes into a closed pipe must fail, not end it.
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::dup2(in[0], 0);
        ::dup2(stdoutTo, 1);
        ::dup2(call.errorsWithOutput ? 1 : err[1], 2);
        if ((!dir.isEmpty() && ::chdir(dir.constData()) != 0) || !applyChildLimits(call.limits))
            ::_exit(126);
        image.exec();
    }
    // While the parent held a write end itself, reading out or err would never reach end of file.
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);
    closeFd(file);
    if (pid < 0) {
        closeAll();
        ::sigaction(SIGPIPE, &old, nullptr);
        return result;
    }

    QByteArray feed = call.input;
    // Whole copies only, so starting over at the end keeps the sequence unbroken: 3 bytes of input
    // grow to 65538, which is 21846 copies.
    if (call.endless && !feed.isEmpty())
        while (feed.size() < 65536)
            feed += call.input;
    qsizetype at = 0;
    // Empty input closes the pipe at once, so the program reads end of file. Otherwise writes must
    // not block, or a program waiting for its output to be read would hold up both sides.
    if (feed.isEmpty())
        closeFd(in[1]);
    else
        ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
    // The bound only turns a hang into a failure; past it the program goes with its process
    // group, which closes the pipes.
    const QDeadlineTimer deadline(call.timeoutMs);
    char buf[65536];
    while (in[1] >= 0 || out[0] >= 0 || err[0] >= 0) {
        if (!result.timedOut && deadline.hasExpired()) {
            result.timedOut = true;
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            closeFd(in[1]);
        }
        pollfd p[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        // A forever deadline reports -1 as its remaining time, which max would turn into 0 and a
        // busy loop, so it is tested first.
        const int wait = result.timedOut || deadline.isForever()
                             ? -1
                             : int(std::max<qint64>(deadline.remainingTime(), 0));
        const int ready = ::poll(p, 3, wait);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0)
            break;
        if (in[1] >= 0 && p[0].revents != 0) {
            const ssize_t n = ::write(in[1], feed.constData() + at, size_t(feed.size() - at));
            if (n > 0) {
                result.fed += n;
                at += n;
                if (at == feed.size()) {
                    at = 0;
                    if (!call.endless)
                        closeFd(in[1]);
                }
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                closeFd(in[1]); // the program has stopped reading
            }
        }
        for (int i : {1, 2}) {
            int& fd = i == 1 ? out[0] : err[0];
            if (fd < 0 || p[i].revents == 0)
                continue;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                (i == 1 ? result.out : result.errBytes).append(buf, n);
            else if (n == 0 || errno != EINTR)
                closeFd(fd);
        }
    }
    closeAll();
    // A program may close its streams and go on: the bound holds until it has ended.
    struct rusage usage {};
    // Before the bound the wait only looks, about once a millisecond, so the deadline can still be
    // tested; after the kill it may block.
    for (;;) {
        const pid_t got = ::wait4(pid, &result.status, result.timedOut ? 0 : WNOHANG, &usage);
        if (got == pid || (got < 0 && errno != EINTR))
            break;
        if (got == 0 && deadline.hasExpired()) {
            result.timedOut = true;
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
        } else if (got == 0) {
            ::usleep(1000);
        }
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    // A program ended by a signal, as by the kill past the bound, gives -1; status still holds the
    // signal.
    result.code = WIFEXITED(result.status) ? WEXITSTATUS(result.status) : -1;
    result.peakKiB = usage.ru_maxrss;
    result.err = QString::fromUtf8(result.errBytes);
    return result;
}

QByteArray toolPath(const QString& name) {
    return QFile::encodeName(QStandardPaths::findExecutable(name));
}

QList<QByteArray> utf8Arguments(const QStringList& args) {
    QList<QByteArray> out;
    for (const QString& a : args)
        out << fileNameBytes(a);
    return out;
}
