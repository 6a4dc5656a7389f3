#pragma once

// Running part of a test, or one of the programs, in a child process under limits that must
// not touch the test itself: a file-size limit, a data-size limit (an allocation past it fails
// as on a machine short of memory) or an ordinary user's permissions. A child starts with every
// signal at its default disposition and none blocked, as from a shell, so that what a limit or
// a signal does to it is what the program itself makes of it (a test runner may have ignored or
// blocked some).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

struct ChildLimits {
    qint64 fileSize = -1;  // RLIMIT_FSIZE in bytes; -1 for none
    bool asNobody = false; // drop to the user and group kNobody (tests/support/Files.h)
    qint64 dataSize = -1;  // RLIMIT_DATA in bytes, anonymous mappings included; -1 for none
    bool cores = false;    // RLIMIT_CORE unlimited, as `ulimit -c unlimited` sets it
};

// For a child about to run a program (QProcess::setChildProcessModifier): the default signal
// dispositions, then the limits; only calls that are safe between fork and exec. False when a
// limit could not be set.
bool applyChildLimits(const ChildLimits& limits);

struct ChildOutcome {
    bool ran = false;  // the child ran `body` to its end
    QByteArray report; // what `body` returned
    int status = 0;    // its wait status
};

// Runs `body` in a fork()ed copy of this process under `limits` and hands back what it
// returned. QTest checks inside `body` reach nobody: let it return what it saw.
ChildOutcome runInChild(const ChildLimits& limits, const std::function<QByteArray()>& body);

// The argument vector of an exec: pointers into `words` (which must outlive it), ended by a
// null. Made before a fork, since the child may allocate nothing before the exec.
std::vector<char*> execArgv(std::vector<QByteArray>& words);

// For a child about to run a program: a session of its own (so no terminal), its standard
// input, output and error on /dev/null. Safe between fork and exec.
void standAlone();

// How a wait status reads in a shell's $?: the exit code, or 128 + the signal's number.
int shellStatus(int status);

// One of the programs started in the background in a session of its own (so with no
// terminal), its standard input, output and error on /dev/null, in `folder` when given, with
// `environment` ("NAME=value", each replacing the test's own NAME) added. The program, its
// arguments and the folder are real names (common/FileName.h), bytes that are not UTF-8
// included. Killed and reaped if the test leaves it running.
class ProgramRun {
public:
    ProgramRun(const QString& program, const QStringList& args, const ChildLimits& limits = {},
               const QString& folder = QString(), const QStringList& environment = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Stops it where it is, makes `sig` wait for it and lets it go on, so that the signal
    // lands at the moment of the stop whatever it does next. False when it had ended before
    // the stop.
    bool signalWhereItIs(int sig);
    bool signal(int sig);
    bool ended() const;
    int wait(); // the wait status

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
};
