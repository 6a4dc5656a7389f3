/*
 * Forks a child that asks to be traced, meets it at the stop its exec causes, then drives it from
 * one system-call stop to the next and shows each entry to a predicate. The constructor must leave
 * a live pid before the child can be driven or signalled. The pid, the reaped flag and the wait
 * status are shared state: whichever method sees the child's end records it, so that a later one
 * does not wait for or signal a pid already given back.
 */
#include "tests/support/TracedRun.h"

#include "common/FileName.h"
#include "tests/support/Child.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

TracedRun::TracedRun(const QString& program, const QStringList& args) {
    QList<QByteArray> words;
    for (const QString& a : args)
        words << fileNameBytes(a);
    // Built before the fork: in a child forked from a process with several threads, allocating
    // memory can hang on a lock another thread held.
    const ExecImage image(fileNameBytes(program), words);
    pid_ = ::fork();
    if (pid_ != 0) {
        if (pid_ < 0)
            return;
        // The stop at its exec.
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        // TRACESYSGOOD marks system-call stops with bit 0x80, which runUntil() relies on; EXITKILL
        // ends the child if the test process dies.
        if (!WIFSTOPPED(status) || ::ptrace(PTRACE_SETOPTIONS, pid_, nullptr,
                                            PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL) != 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return;
    }
    standAlone();
    if (!applyChildLimits({}) || ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
        ::_exit(126);
    image.exec();
}

TracedRun::~TracedRun() {
    if (pid_ > 0 && !reaped_) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
}

// Called again after a hold, it first lets the held call be made: that call's exit stop is skipped
// below and the search goes on from there.
bool TracedRun::runUntil(const std::function<bool(const SystemCall&)>& stopsAt) {
    if (pid_ <= 0 || reaped_)
        return false;
    int pass = 0; // a signal that stopped it, handed on as it goes on
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, pid_, nullptr, reinterpret_cast<void*>(intptr_t(pass))) != 0)
            return false;
        pass = 0;
        int status = 0;
        while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(status) || WIFSIGNALED(status)) {
            reaped_ = true;
            status_ = status;
            return false;
        }
        if (!WIFSTOPPED(status))
            continue;
        const int sig = WSTOPSIG(status);
        if (sig == (SIGTRAP | 0x80)) {
            __ptrace_syscall_info info{};
            // Each call stops the child at entry and again at exit; arguments are read at the
            // entry only.
            if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid_, reinterpret_cast<void*>(sizeof info),
                         &info) <= 0 ||
                info.op != PTRACE_SYSCALL_INFO_ENTRY)
                continue;
            SystemCall call;
            call.number = long(info.entry.nr);
            for (int i = 0; i < 6; ++i)
                call.args[i] = info.entry.args[i];
            if (stopsAt(call))
                return true;
        } else if (sig != SIGTRAP) {
            // The signal has stopped the child but is not yet delivered; without being passed to
            // the next resume it would be lost. A plain SIGTRAP is dropped, as it belongs to
            // tracing.
            pass = sig;
        }
    }
}

QByteArray TracedRun::descriptorTarget(uint64_t fd) const {
    const QByteArray link = "/proc/" + QByteArray::number(pid_) + "/fd/" + QByteArray::number(fd);
    QByteArray target(PATH_MAX, '\0');
    const ssize_t n = ::readlink(link.constData(), target.data(), size_t(target.size()));
    return n < 0 ? QByteArray() : target.left(n);
}

bool TracedRun::signalAndRelease(int sig) {
    if (pid_ <= 0 || reaped_ || ::kill(pid_, sig) != 0)
        return false;
    // SIGKILL takes effect even in a trace stop, so there is nothing left to detach.
    return sig == SIGKILL || ::ptrace(PTRACE_DETACH, pid_, nullptr, nullptr) == 0;
}

int TracedRun::wait() {
    if (!reaped_) {
        while (::waitpid(pid_, &status_, 0) < 0 && errno == EINTR) {
        }
        reaped_ = true;
    }
    return status_;
}
