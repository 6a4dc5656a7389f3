#include "tests/support/Child.h"

#include "tests/support/Files.h"

#include <cerrno>
#include <csignal>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool ApplyChildLimits(const ChildLimits& limits) {
    if (limits.fileSize >= 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t(limits.fileSize), rlim_t(limits.fileSize)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
    }
    if (limits.dataSize >= 0) {
        const rlimit limit{rlim_t(limits.dataSize), rlim_t(limits.dataSize)};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0)
            return false;
    }
    if (limits.asNobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return false;
    return true;
}

ChildOutcome RunInChild(const ChildLimits& limits, const std::function<QByteArray()>& body) {
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        // A crash ends the child at once: the test's own crash handler, inherited, would wait
        // on a debugger for a process that nobody looks at.
        for (const int crash : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            ::signal(crash, SIG_DFL);
        if (!ApplyChildLimits(limits))
            ::_exit(2);
        const QByteArray report = body();
        const char* p = report.constData();
        qsizetype left = report.size();
        while (left > 0) {
            const ssize_t n = ::write(fds[1], p, size_t(left));
            if (n <= 0)
                ::_exit(3);
            p += n;
            left -= n;
        }
        ::_exit(0); // no destructors, no exit handlers of the test
    }
    ::close(fds[1]);
    ChildOutcome out;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            out.report.append(buf, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    out.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return out;
}
