/*
 * Runs a program with its streams on pipes, feeds its input, collects its output and reaps it.
 * What allocates is prepared before fork(); afterwards one poll() loop serves all the pipes, so
 * that neither process waits on a full pipe while the other waits on it. SIGPIPE is ignored in the
 * whole process during the run and then put back. The loop has no time limit and ends once the
 * pipes are closed.
 */
#include "tests/support/Process.h"

#include "tests/support/Child.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The -1 marks an end as finished: poll() skips it, the loop condition counts it as done, and a
// second call does nothing.
void closeFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ProgramResult runProgram(const QByteArray& program, const QList<QByteArray>& args,
                         const ProgramStreams& run, const QList<QByteArray>& changes) {
    ProgramResult result;
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    // Close-on-exec leaves the child only its dup2() copies. If it kept the write end of its own
    // input, it would never see the end of it.
    if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0 ||
        (run.stdoutFd < 0 && ::pipe2(out, O_CLOEXEC) != 0))
        return result;
    std::vector<QByteArray> bytes{program};
    bytes.insert(bytes.end(), args.begin(), args.end());
    std::vector<char*> argv = execArgv(bytes);
    // Made before the fork: between fork and exec only calls that allocate nothing.
    std::vector<QByteArray> environment;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('='));
        // "NAME=value" replaces a variable and a bare "NAME" removes it. Both drop the inherited
        // entry here, and only the first is added back below.
        const bool changed = std::any_of(changes.begin(), changes.end(), [&](const QByteArray& c) {
            return c == name || c.startsWith(name + '=');
        });
        if (!changed)
            environment.push_back(entry);
    }
    for (const QByteArray& c : changes)
        if (c.contains('='))
            environment.push_back(c);
    std::vector<char*> envp;
    // These pointers lead into `environment`, which must not change from here on.
    for (QByteArray& e : environment)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    // The test's own writes into a closed pipe must fail, not end it.
    struct sigaction ignore {};
    struct sigaction old {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &old);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        ::signal(SIGPIPE, SIG_DFL);
        // A signal mask survives exec, so it is emptied for the program.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::dup2(in[0], 0);
        ::dup2(run.stdoutFd >= 0 ? run.stdoutFd : out[1], 1);
        ::dup2(err[1], 2);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    // While this process held the write ends too, reading the output would never come to an end.
    closeFd(in[0]);
    closeFd(out[1]);
    closeFd(err[1]);
    if (pid < 0) {
        closeFd(in[1]);
        closeFd(out[0]);
        closeFd(err[0]);
        ::sigaction(SIGPIPE, &old, nullptr);
        return result;
    }

    QByteArray feed = run.input;
    // Whole copies up to at least 64 KiB, so starting over at 0 keeps the pattern unbroken: 3
    // bytes grow to 65538.
    if (run.endless && !feed.isEmpty())
        while (feed.size() < 65536)
            feed += run.input;
    qsizetype at = 0;
    // With nothing to feed, the program sees the end of its input at once. Otherwise writes must
    // not block, or output would go unread meanwhile.
    if (feed.isEmpty())
        closeFd(in[1]);
    else
        ::fcntl(in[1], F_SETFL, ::fcntl(in[1], F_GETFL) | O_NONBLOCK);
    char buf[65536];
    while (in[1] >= 0 || out[0] >= 0 || err[0] >= 0) {
        pollfd p[3] = {{in[1], POLLOUT, 0}, {out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
        if (::poll(p, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (in[1] >= 0 && p[0].revents != 0) {
            const ssize_t n = ::write(in[1], feed.constData() + at, size_t(feed.size() - at));
            if (n > 0) {
                result.fed += n;
                at += n;
                if (at == feed.size()) {
                    at = 0;
                    if (!run.endless)
                        closeFd(in[1]);
                }
            } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
                closeFd(in[1]); // the program has stopped reading
            }
        }
        // A hang-up counts as an event too: read() hands over what is left and then returns 0,
        // which closes the end.
        for (int i : {1, 2}) {
            int& fd = i == 1 ? out[0] : err[0];
            if (fd < 0 || p[i].revents == 0)
                continue;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n > 0)
                (i == 1 ? result.out : result.err).append(buf, n);
            else if (n == 0 || errno != EINTR)
                closeFd(fd);
        }
    }
    int status = 0;
    struct rusage usage {};
    // wait4() rather than waitpid(), for the resource usage of this one child.
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    ::sigaction(SIGPIPE, &old, nullptr);
    // 127 can also mean that execve() failed; a program ended by a signal gives -1.
    result.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.peakKiB = usage.ru_maxrss;
    return result;
}

QList<QByteArray> utf8Arguments(const QStringList& args) {
    QList<QByteArray> out;
    for (const QString& a : args)
        out << a.toUtf8();
    return out;
}
