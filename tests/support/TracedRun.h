#pragma once

// One of the programs run under ptrace, so that a test stops it at the very entry of a system
// call (the second write into a file, the link that names it) and signals it there: no
// guess of timing, and a SIGKILL at that entry ends it before the call is made. Like
// ProgramRun: a session of its own, standard streams on /dev/null, every signal at its
// default disposition. Only the thread that starts is traced.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <sys/types.h>

struct SystemCall {
    long number = -1; // SYS_write, SYS_linkat, ...
    uint64_t args[6] = {};
};

class TracedRun {
public:
    TracedRun(const QString& program, const QStringList& args);
    ~TracedRun(); // killed and reaped if the test leaves it running
    TracedRun(const TracedRun&) = delete;
    TracedRun& operator=(const TracedRun&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Lets it run until it is about to make a call that `stopsAt` takes, and holds it there.
    // False when it ended first (its wait status is then kept for wait()).
    bool runUntil(const std::function<bool(const SystemCall&)>& stopsAt);
    // Where the descriptor `fd` of the program leads, as /proc shows it ("/dir/#123
    // (deleted)" for a file with no name).
    QByteArray descriptorTarget(uint64_t fd) const;
    // Sends `sig` where it stands and lets it go on untraced: the call is made and the signal
    // taken after it, but for SIGKILL, which ends it before the call.
    bool signalAndRelease(int sig);
    int wait(); // the wait status

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};
