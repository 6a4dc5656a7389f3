/*
 * Starts child processes in two ways. runInChild() forks, runs a function in the copy and collects
 * its bytes through a pipe; ProgramRun forks and executes another program, then keeps its pid and
 * pipe end so that the test can stop, signal, read and reap it. Both pass through
 * applyChildLimits() in the child and reap() in the parent. A pid is signalled only until it is
 * reaped, since the system may then give the number to another process.
 */
#include "tests/support/Child.h"

#include "common/FileName.h"
#include "tests/support/Files.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// In a child of runInChild: the pipe to the parent.
int reportFd = -1;

// A pipe may take fewer bytes than offered, so this goes on from where the last write ended and
// repeats one that a signal interrupted.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* p = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= n;
    }
    return true;
}

// Sets the soft and the hard limit together, so a process without privileges cannot raise it
// again; for the same reason, asking for more than the present hard limit fails there.
bool setLimit(int resource, rlim_t value) {
    const rlimit limit{value, value};
    return ::setrlimit(resource, &limit) == 0;
}

// Waits for the child to end, reaps it and gives its wait status.
int reap(pid_t pid, long* peakKiB = nullptr) {
    int status = 0;
    struct rusage usage {};
    while (::wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    if (peakKiB)
        *peakKiB = usage.ru_maxrss;
    return status;
}

} // namespace

bool applyChildLimits(const ChildLimits& limits) {
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    // SIGKILL and SIGSTOP are left out because their dispositions cannot be changed.
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &plain, nullptr);
    // Unblocked only after the dispositions are reset, so a signal held back until now meets the
    // default action and not a handler of the test.
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (limits.fileSize >= 0 && !setLimit(RLIMIT_FSIZE, rlim_t(limits.fileSize)))
        return false;
    if (limits.dataSize >= 0 && !setLimit(RLIMIT_DATA, rlim_t(limits.dataSize)))
        return false;
    if (limits.cores == CoreFiles::Unlimited && !setLimit(RLIMIT_CORE, RLIM_INFINITY))
        return false;
    if (limits.cores == CoreFiles::None && !setLimit(RLIMIT_CORE, 0))
        return false;
    // The user goes last: once setuid() has given up root, setgroups() and setgid() would be
    // refused. The limits come before all three, as raising one may need root too.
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
        // A failed pipe or fork leaves `status` at 0, which reads like a normal exit; `ran` is
        // what tells them apart.
        return {};
    }
    if (pid == 0) {
        ::close(fds[0]);
        // Set in the child alone. In the parent it stays -1, and tellParent() called there would
        // end the test process with 3.
        reportFd = fds[1];
        // A crash ends the child at once: the test's own crash handler, inherited, would wait
        // on a debugger for a process that nobody looks at.
        for (const int crash : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
            ::signal(crash, SIG_DFL);
        if (!applyChildLimits(limits))
            ::_exit(2);
        ::_exit(writeAll(fds[1], body()) ? 0 : 3); // no destructors, no exit handlers of the test
    }
    ::close(fds[1]);
    ChildOutcome out;
    char buf[4096];
    // Read to the end before reaping: a child with more to report than the pipe holds would block
    // in write() while the parent waited for its exit. The end comes only when no process holds
    // the write end, hence the parent's own copy is closed first.
    for (;;) {
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n > 0)
            out.report.append(buf, n);
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(fds[0]);
    out.status = reap(pid);
    // Exit code 2 (limits not set), 3 (report not written) and death by a signal all count as not
    // run; the bytes that arrived before are still in the report.
    out.ran = WIFEXITED(out.status) && WEXITSTATUS(out.status) == 0;
    return out;
}

void tellParent(const QByteArray& bytes) {
    if (reportFd < 0 || !writeAll(reportFd, bytes))
        ::_exit(3);
}

ExecImage::ExecImage(const QByteArray& program, const QList<QByteArray>& args,
                     const QList<QByteArray>& changes, bool alone) {
    words_.push_back(program);
    words_.insert(words_.end(), args.begin(), args.end());
    // The non-const data() gives each word a buffer of its own, not one shared with the caller, so
    // the pointers hold as long as this object does.
    for (QByteArray& w : words_)
        argv_.push_back(w.data());
    argv_.push_back(nullptr);
    // A variable given replaces the test's own of that name: the first of two would win.
    for (char** e = environ; *e && !alone; ++e) {
        const QByteArray entry(*e);
        const QByteArray name = entry.left(entry.indexOf('='));
        // With changes "LANG=C" and "TZ", the inherited LANG and TZ are both dropped, and the loop
        // below adds back only "LANG=C", which leaves TZ unset. LANGUAGE stays, because the name
        // is compared up to its '='.
        const bool changed = std::any_of(changes.begin(), changes.end(), [&](const QByteArray& c) {
            return c == name || c.startsWith(name + '=');
        });
        if (!changed)
            environment_.push_back(entry);
    }
    for (const QByteArray& c : changes)
        if (c.contains('='))
            environment_.push_back(c);
    for (QByteArray& e : environment_)
        envp_.push_back(e.data());
    envp_.push_back(nullptr);
}

void ExecImage::exec() const {
    ::execve(argv_[0], argv_.data(), envp_.data());
    ::_exit(127);
}

void standAlone() {
    ::setsid();
    const int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    // If the test had a standard descriptor closed, open() may have returned 0, 1 or 2 itself, and
    // closing that would undo the redirection.
    if (null > 2)
        ::close(null);
}

int shellStatus(int status) {
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : WEXITSTATUS(status);
}

ProgramRun::ProgramRun(const QString& program, const QStringList& args, const ProgramCall& call) {
    // Everything the child needs is made before the fork.
    QList<QByteArray> words;
    for (const QString& a : args)
        words << fileNameBytes(a);
    const ExecImage image(fileNameBytes(program), words, call.environment, call.environmentAlone);
    const QByteArray dir = fileNameBytes(call.folder);
    int out[2] = {-1, -1};
    if (call.pipeStdout && ::pipe2(out, O_CLOEXEC) != 0)
        return;
    // Opened by the parent, so a relative path starts at the test's folder, not at call.folder,
    // and the test's permissions apply even with asNobody.
    int file = -1;
    if (!call.stdoutFile.isEmpty()) {
        file =
            ::open(fileNameBytes(call.stdoutFile).constData(),
                   O_WRONLY | O_CREAT | O_CLOEXEC | (call.appendStdout ? O_APPEND : O_TRUNC), 0666);
        if (file < 0) {
            for (const int fd : out)
                if (fd >= 0)
                    ::close(fd);
            return;
        }
    }
    // A descriptor given wins over a file, and a file over the pipe; with none of them this is -1
    // and output stays on /dev/null.
    const int stdoutTo = call.stdoutFd >= 0 ? call.stdoutFd : file >= 0 ? file : out[1];

    pid_ = ::fork();
    if (pid_ == 0) {
        // The order matters: standAlone() puts /dev/null on all three, then standard output is
        // replaced, and only then can standard error copy it. The folder is entered before the
        // limits, while the test's permissions still hold.
        standAlone();
        if (stdoutTo >= 0)
            ::dup2(stdoutTo, 1);
        if (call.errorsWithOutput)
            ::dup2(1, 2);
        if ((!dir.isEmpty() && ::chdir(dir.constData()) != 0) || !applyChildLimits(call.limits))
            ::_exit(126);
        image.exec();
    }
    if (file >= 0)
        ::close(file);
    // The parent must let go of the write end, or readAll() would never see the end of the pipe.
    if (out[1] >= 0)
        ::close(out[1]);
    if (pid_ > 0)
        out_ = out[0];
    else if (out[0] >= 0)
        ::close(out[0]);
}

ProgramRun::~ProgramRun() {
    // The child leads its own group only after setsid(). Killed before that, it is missed by the
    // group signal, so its pid is signalled as well.
    if (pid_ > 0 && !reaped_) {
        // Its process group too: what it started itself goes with it.
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        reap(pid_);
    }
    if (out_ >= 0)
        ::close(out_);
}

bool ProgramRun::stop() {
    if (pid_ <= 0 || reaped_ || ended() || ::kill(pid_, SIGSTOP) != 0)
        return false;
    siginfo_t info{};
    int got = 0;
    // Waits for a stop or an end, whichever comes first, so a program that dies before stopping
    // does not hang the test. WNOWAIT leaves the event in place, so an end is still there for
    // wait().
    while ((got = ::waitid(P_PID, id_t(pid_), &info, WSTOPPED | WEXITED | WNOWAIT)) != 0 &&
           errno == EINTR) {
    }
    if (got != 0 || info.si_code != CLD_STOPPED)
        return false;
    // Taken, so that wait() sees how it ended and not that it stopped.
    while (::waitid(P_PID, id_t(pid_), &info, WSTOPPED) != 0 && errno == EINTR) {
    }
    return true;
}

bool ProgramRun::resume() {
    return signal(SIGCONT);
}

bool ProgramRun::signalWhereItIs(int sig) {
    // A signal sent to a stopped process stays pending until SIGCONT, SIGKILL excepted.
    return stop() && signal(sig) && resume();
}

bool ProgramRun::signal(int sig) {
    // The check on pid_ matters: kill() with -1 would signal every process the test has permission
    // for.
    return pid_ > 0 && !reaped_ && ::kill(pid_, sig) == 0;
}

bool ProgramRun::ended() const {
    siginfo_t info{};
    // With WNOHANG, waitid() also returns 0 when nothing has ended yet; si_pid is then 0, and the
    // comparison tells the two apart.
    return reaped_ || (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
                       info.si_pid == pid_);
}

int ProgramRun::wait(long* peakKiB) {
    // Only the call that reaps fills *peakKiB; later ones leave it untouched. A program that never
    // started gives 0, so started() has to be asked first.
    if (pid_ > 0 && !reaped_) {
        status_ = reap(pid_, peakKiB);
        reaped_ = true;
    }
    return status_;
}

int ProgramRun::pending() const {
    int n = 0;
    return ::ioctl(out_, FIONREAD, &n) == 0 ? n : -1;
}

QByteArray ProgramRun::readAll() {
    QByteArray all;
    char buf[65536];
    // Blocks until the last writer closes the pipe. For output larger than the pipe holds, call
    // this before wait(), which does not drain it and would wait on a blocked program.
    for (;;) {
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n > 0)
            all.append(buf, n);
        else if (n == 0 || errno != EINTR)
            return all;
    }
}
