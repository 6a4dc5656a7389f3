#pragma once

// Running part of a test, or one of the programs, in a child process under limits that must
// not touch the test itself: a file-size limit, a data-size limit (an allocation past it fails
// as on a machine short of memory), a core size or an ordinary user's permissions. A child
// starts with every signal at its default disposition and none blocked, as from a shell, so
// that what a limit or a signal does to it is what the program itself makes of it (a test
// runner may have ignored or blocked some, SIGPIPE and SIGXFSZ among them).

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <sys/types.h>
#include <vector>

enum class CoreFiles {
    AsTheyAre, // RLIMIT_CORE as the test has it
    Unlimited, // as `ulimit -c unlimited` sets it
    None,      // a crash leaves no core file behind
};

struct ChildLimits {
    qint64 fileSize = -1;  // RLIMIT_FSIZE in bytes; -1 for none
    bool asNobody = false; // drop to the user and group kNobody (tests/support/Files.h)
    qint64 dataSize = -1;  // RLIMIT_DATA in bytes, anonymous mappings included; -1 for none
    CoreFiles cores = CoreFiles::AsTheyAre;
};

// For a child about to run a program: the default signal dispositions, then the limits; only
// calls that are safe between fork and exec. False when a limit could not be set.
bool applyChildLimits(const ChildLimits& limits);

struct ChildOutcome {
    bool ran = false;  // the child ran `body` to its end
    QByteArray report; // what `body` told with tellParent(), then what it returned
    int status = 0;    // its wait status
};

// Runs `body` in a fork()ed copy of this process under `limits` and hands back what it
// returned. QTest checks inside `body` reach nobody: let it return what it saw.
ChildOutcome runInChild(const ChildLimits& limits, const std::function<QByteArray()>& body);

// Inside runInChild's body: hands `bytes` to the parent at once, for a body that may end
// without returning (a signal, an _exit).
void tellParent(const QByteArray& bytes);

// A program's arguments and environment, made before a fork: between the fork and the exec a
// child may allocate nothing. `environment` holds "NAME=value" to set (in place of the test's
// own NAME) and "NAME" to unset; with `alone`, it is all the program gets.
class ExecImage {
public:
    ExecImage(const QByteArray& program, const QList<QByteArray>& args,
              const QList<QByteArray>& environment = {}, bool alone = false);
    ExecImage(const ExecImage&) = delete;
    ExecImage& operator=(const ExecImage&) = delete;

    // execve(); when that fails, the child ends with 127.
    [[noreturn]] void exec() const;

private:
    std::vector<QByteArray> words_;
    std::vector<char*> argv_;
    std::vector<QByteArray> environment_;
    std::vector<char*> envp_;
};

// For a child about to run a program: a session of its own (so no terminal), its standard
// input, output and error on /dev/null. Safe between fork and exec.
void standAlone();

// How a wait status reads in a shell's $?: the exit code, or 128 + the signal's number.
int shellStatus(int status);

// How a program is started by a test, to its end (runProgram, tests/support/Process.h) or in
// the background (ProgramRun): in a session of its own, so with no terminal to ask on, its
// signals as above, under `limits`, its arguments, folder and environment as real names
// (common/FileName.h), bytes that are not UTF-8 included. A timeoutMs of -1 sets no bound.
struct ProgramCall {
    ChildLimits limits = {};            // a child that cannot take them exits with 126
    QString folder = {};                // where it starts; the test's own current folder when empty
    QList<QByteArray> environment = {}; // "NAME=value" to set, "NAME" to unset
    bool environmentAlone = false;      // `environment` is all it gets, not the test's
    QByteArray input = {};              // standard input, closed after it (to its end only)
    bool endless = false;               // `input` over and over, for as long as the program reads
    int stdoutFd = -1;                  // standard output onto this descriptor
    QString stdoutFile = {};            // standard output into this file, made anew
    bool appendStdout = false;          // onto the end of stdoutFile rather than over it
    bool pipeStdout = false;            // in the background: into a pipe the test reads
    bool errorsWithOutput = false;      // standard error where standard output goes
    int timeoutMs = 120000;             // to its end: killed with its process group past this
};

// One of the programs started in the background; standard input, output and error on
// /dev/null unless `call` puts them elsewhere. Killed with its process group and reaped if
// the test leaves it running.
class ProgramRun {
public:
    ProgramRun(const QString& program, const QStringList& args, const ProgramCall& call = {});
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // Stops it where it is (SIGSTOP, and waits until it has stopped); false when it had ended
    // first, its end then kept for wait().
    bool stop();
    bool resume(); // SIGCONT
    // Stops it where it is, makes `sig` wait for it and lets it go on, so that the signal
    // lands at the moment of the stop whatever it does next. False when it had ended before
    // the stop.
    bool signalWhereItIs(int sig);
    bool signal(int sig);
    bool ended() const; // without reaping it
    // The wait status (the same again once reaped); the largest resident size it had, in
    // KiB, in *peakKiB.
    int wait(long* peakKiB = nullptr);

    // With pipeStdout: the bytes waiting in the pipe, and everything up to its end.
    int pending() const;
    QByteArray readAll();

private:
    pid_t pid_ = -1;
    bool reaped_ = false;
    int status_ = 0;
    int out_ = -1;
};
