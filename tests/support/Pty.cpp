/*
 * Forks a child onto a new pseudo-terminal and plays the user at its other side. Output gathers in
 * screen_ through readSome, which waitFor and finish call in a loop; nothing reads in the
 * background, so a child that writes a lot may wait until one of them runs. finish() reaps the
 * child, after which the destructor has just the terminal to close.
 */
#include "tests/support/Pty.h"

#include "tests/support/Child.h"

#include <QDeadlineTimer>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

PtyChild::PtyChild(const std::function<int()>& body, const QList<QByteArray>& environment,
                   TerminalOutput output) {
    pid_ = ::forkpty(&master_, nullptr, nullptr, nullptr);
    // The parent returns here, and so does a failed fork, with pid_ at -1 for started() to tell.
    if (pid_ != 0)
        return;
    for (const int crash : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        ::signal(crash, SIG_DFL);
    if (!applyChildLimits({}))
        ::_exit(126);
    struct termios t {};
    if (output == TerminalOutput::AsWritten && ::tcgetattr(STDOUT_FILENO, &t) == 0) {
        t.c_oflag &= ~tcflag_t(OPOST);
        ::tcsetattr(STDOUT_FILENO, TCSANOW, &t);
    }
    for (const QByteArray& e : environment) {
        const qsizetype eq = e.indexOf('=');
        // Cut at the first '=', so "A=b=c" sets A to "b=c".
        if (eq < 0)
            ::unsetenv(e.constData());
        else
            ::setenv(e.left(eq).constData(), e.constData() + eq + 1, 1);
    }
    ::_exit(body());
}

PtyChild::~PtyChild() {
    // Once reaped, the process number may belong to another process, so no signal is sent.
    if (pid_ > 0 && !reaped_) {
        ::kill(-pid_, SIGKILL);
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0)
        ::close(master_);
}

// True means it is worth calling again, also when the time passed with nothing to read; false
// means the terminal has closed or failed.
bool PtyChild::readSome(int timeoutMs) {
    pollfd p{master_, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0)
        return errno == EINTR;
    if (ready == 0)
        return true;
    char buf[4096];
    const ssize_t n = ::read(master_, buf, sizeof buf);
    if (n > 0) {
        screen_.append(buf, n);
        return true;
    }
    // EIO: every copy of the terminal's other side is closed, the child has ended.
    return n < 0 && errno == EINTR;
}

bool PtyChild::waitFor(const QByteArray& text) {
    const QDeadlineTimer deadline(60000);
    while (!screen_.contains(text) && !deadline.hasExpired())
        if (!readSome(100))
            break;
    return screen_.contains(text);
}

bool PtyChild::waitForQuiet() {
    const QDeadlineTimer deadline(60000);
    while (echo() && !deadline.hasExpired())
        ::usleep(10000);
    return !echo();
}

bool PtyChild::echo() const {
    struct termios t {};
    return ::tcgetattr(master_, &t) == 0 && (t.c_lflag & ECHO);
}

bool PtyChild::signal(int sig) {
    return pid_ > 0 && !reaped_ && ::kill(pid_, sig) == 0;
}

bool PtyChild::type(const QByteArray& keys) {
    if (::write(master_, keys.constData(), size_t(keys.size())) == keys.size())
        return true;
    qWarning("short write to the terminal");
    return false;
}

int PtyChild::finish() {
    // The deadline only ends a child that hangs.
    const QDeadlineTimer deadline(60000);
    // Reading on to the close keeps a child with much left to write from being held up by a full
    // terminal.
    while (readSome(100))
        if (deadline.hasExpired()) {
            ::kill(pid_, SIGKILL);
            break;
        }
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    reaped_ = true;
    return status;
}

std::unique_ptr<PtyChild> startOnPty(const QByteArray& program, const QList<QByteArray>& args,
                                     const QList<QByteArray>& environment) {
    // The captured references hold, since the child runs the body inside the constructor, while
    // the arguments are still alive.
    return std::make_unique<PtyChild>(
        [&] {
            ExecImage(program, args).exec();
            return 127;
        },
        environment);
}
