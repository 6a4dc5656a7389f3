#pragma once

// How the programs end when they are told to (Ctrl+C, kill, a closed terminal, a desktop
// log-out) while a file is being written: the temporary files of the run are removed, the
// terminal gets its echo back, and the program then ends of that same signal with its default
// action, so that the shell sees 128 + the signal's number and a script that runs it stops as
// it would for any standard tool. What is to be removed is kept in storage of fixed size that
// a signal handler reads without allocating or locking.
//
// A write past the file-size limit (ulimit -f) is no reason to end: SIGXFSZ is ignored, so the
// write fails with EFBIG and the ordinary error path reports it.

#include <QByteArray>
#include <termios.h>

namespace EndingSignals {

// SIGXFSZ ignored for the whole program.
void ignoreFileSizeLimitSignal();

// For the command line: on an ending signal the handler itself removes what is registered,
// puts the terminal back and ends of the signal. A signal that was ignored when the program
// started (nohup, a background job of a script) stays ignored.
void endAtOnce();

// For the window: the handler only notes the signal, on a pipe whose reading end is returned
// (-1 when no pipe could be made), so that the event loop ends the program where no write is
// half-way. Takes SIGINT, SIGTERM and SIGHUP, those not ignored at the start.
int endThroughPipe();
// The signal noted on the pipe, taken from it; 0 when none is waiting.
int takeNotedSignal();

// Removes what is registered, puts the terminal back and ends of `sig` as its default action
// does.
[[noreturn]] void endNow(int sig);

// A file that is removed when the program ends of a signal, for as long as it is armed: the
// name `name` in the folder `folder` (a descriptor that stays open while armed, so that a
// change of the current folder changes nothing).
class RemovedOnEnd {
public:
    RemovedOnEnd() = default;
    ~RemovedOnEnd() { disarm(); }
    RemovedOnEnd(const RemovedOnEnd&) = delete;
    RemovedOnEnd& operator=(const RemovedOnEnd&) = delete;

    // False when the name is too long to be kept or every place is taken.
    bool arm(int folder, const QByteArray& name);
    // False when an ending that has begun is removing it right now: the folder's descriptor
    // must then stay open, since the program is about to end anyway.
    bool disarm();

private:
    int slot_ = -1;
};

// The terminal settings that an ending puts back, while the echo is off.
void holdTerminal(int fd, const termios& saved);
void releaseTerminal();

} // namespace EndingSignals
