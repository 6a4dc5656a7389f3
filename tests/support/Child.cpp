#include "tests/support/Child.h"

#include "common/FileName.h"
#include "tests/support/Files.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

bool applyChildLimits(const ChildLimits& limits) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &plain, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (limits.fileSize >= 0) {
        const rlimit limit{rlim_t(limits.fileSize), rlim_t(limits.fileSize)};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return false;
    }
    if (limits.dataSize >= 0) {
        const rlimit limit{rlim_t(limits.dataSize), rlim_t(limits.dataSize)};
        if (::setrlimit(RLIMIT_DATA, &limit) != 0)
            return false;
    }
    if (limits.cores) {
        const rlimit limit{RLIM_INFINITY, RLIM_INFINITY};
        if (::setrlimit(RLIMIT_CORE, &limit) != 0)
            return false;
    }
    if (limits.asNobody &&
        (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        return false;
    return true;
}

ChildOutcome runInChild(const ChildLimits& limits, const std::function<QByteArray()>& body) {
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
        if (!applyChildLimits(limits))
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
    out.status = status;
    return out;
}

void standAlone() {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
}

int shellStatus(int status) {
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

std::vector<char*> execArgv(std::vector<QByteArray>& words) {
    std::vector<char*> argv;
    for (QByteArray& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);
    return argv;
}

ProgramRun::ProgramRun(const QString& program, const QStringList& args, const ChildLimits& limits,
                       const QString& folder, const QStringList& environment) {
    // Everything the child needs is made before the fork.
    std::vector<QByteArray> bytes{fileNameBytes(program)};
    for (const QString& a : args)
        bytes.push_back(fileNameBytes(a));
    std::vector<char*> argv = execArgv(bytes);
    // A variable given replaces the test's own of that name: the first of two would win.
    std::vector<QByteArray> env;
    for (char** e = environ; *e; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('=') + 1);
        if (std::none_of(environment.begin(), environment.end(), [&](const QString& given) {
                return fileNameBytes(given).startsWith(name);
            }))
            env.push_back(entry);
    }
    // A value may be a file name that is not UTF-8, given as common/FileName.h holds it.
    for (const QString& e : environment)
        env.push_back(fileNameBytes(e));
    std::vector<char*> envp;
    for (QByteArray& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const QByteArray dir = fileNameBytes(folder);

    pid_ = ::fork();
    if (pid_ != 0)
        return;
    standAlone();
    if ((!dir.isEmpty() && ::chdir(dir.constData()) != 0) || !applyChildLimits(limits))
        ::_exit(126);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
}

ProgramRun::~ProgramRun() {
    if (pid_ > 0 && !reaped_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

bool ProgramRun::signalWhereItIs(int sig) {
    if (ended() || ::kill(pid_, SIGSTOP) != 0)
        return false;
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid_), &info, WSTOPPED | WEXITED | WNOWAIT) != 0 ||
        info.si_code != CLD_STOPPED)
        return false;
    // Taken, so that wait() sees how it ended and not that it stopped.
    ::waitid(P_PID, id_t(pid_), &info, WSTOPPED);
    return ::kill(pid_, sig) == 0 && ::kill(pid_, SIGCONT) == 0;
}

bool ProgramRun::signal(int sig) {
    return ::kill(pid_, sig) == 0;
}

bool ProgramRun::ended() const {
    siginfo_t info{};
    return ::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
}

int ProgramRun::wait() {
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
}
