#include "common/EndingSignals.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <unistd.h>

namespace {

// A place is free, being filled by its owner, armed (seen by an ending), or claimed by an
// ending that is using it. Only an armed place changes hands, by compare-and-swap, so that an
// ending on another thread never reads a name that is being written.
enum State : int { Free, Filling, Armed, Claimed };
static_assert(std::atomic<int>::is_always_lock_free, "a handler may only use lock-free atomics");

constexpr int kPlaces = 32; // a program writes one or two files at a time
constexpr size_t kNameSize = 256;

struct Place {
    std::atomic<int> state{Free};
    int folder = -1;
    char name[kNameSize] = {};
};
Place places[kPlaces];

struct TerminalPlace {
    std::atomic<int> state{Free};
    int fd = -1;
    termios saved{};
};
TerminalPlace terminalPlace;

int notePipe[2] = {-1, -1};

// Every signal whose default action ends the program and that a script, a terminal or a
// session may send; SIGPIPE stays as it is, as the writes that can meet it hold it back.
const int kAtOnce[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGTERM, SIGALRM,
                       SIGUSR1, SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU};
// The window leaves SIGQUIT and the rest to their default: a core of a program that hangs is
// what SIGQUIT is for, and only the event loop could clean up.
const int kThroughPipe[] = {SIGHUP, SIGINT, SIGTERM};

void cleanUp() {
    for (Place& p : places) {
        int armed = Armed;
        if (p.state.compare_exchange_strong(armed, Claimed))
            ::unlinkat(p.folder, p.name, 0);
    }
    int armed = Armed;
    if (terminalPlace.state.compare_exchange_strong(armed, Claimed))
        ::tcsetattr(terminalPlace.fd, TCSAFLUSH, &terminalPlace.saved);
}

extern "C" void endOnSignal(int sig) {
    EndingSignals::endNow(sig);
}

extern "C" void noteOnPipe(int sig) {
    const int saved = errno;
    const char byte = char(sig);
    // A full pipe already holds a signal to end with.
    [[maybe_unused]] const ssize_t n = ::write(notePipe[1], &byte, 1);
    errno = saved;
}

template <size_t N> void install(const int (&which)[N], void (*handler)(int)) {
    struct sigaction sa {};
    sa.sa_handler = handler;
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    for (const int sig : which)
        sigaddset(&sa.sa_mask, sig); // one ending at a time
    for (const int sig : which) {
        struct sigaction before {};
        if (::sigaction(sig, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        ::sigaction(sig, &sa, nullptr);
    }
}

} // namespace

namespace EndingSignals {

void ignoreFileSizeLimitSignal() {
    ::signal(SIGXFSZ, SIG_IGN);
}

void endAtOnce() {
    install(kAtOnce, endOnSignal);
}

int endThroughPipe() {
    if (notePipe[0] < 0 && ::pipe2(notePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return -1;
    install(kThroughPipe, noteOnPipe);
    return notePipe[0];
}

int takeNotedSignal() {
    char byte = 0;
    ssize_t n = 0;
    do
        n = notePipe[0] < 0 ? 0 : ::read(notePipe[0], &byte, 1);
    while (n < 0 && errno == EINTR);
    return n == 1 ? int(static_cast<unsigned char>(byte)) : 0;
}

void endNow(int sig) {
    cleanUp();
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    ::sigaction(sig, &plain, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, sig);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(sig);
    ::_exit(128 + sig); // a signal whose default action does not end the program
}

bool RemovedOnEnd::arm(int folder, const QByteArray& name) {
    disarm();
    if (size_t(name.size()) >= kNameSize || name.contains('\0'))
        return false;
    for (int i = 0; i < kPlaces; ++i) {
        int free = Free;
        if (!places[i].state.compare_exchange_strong(free, Filling))
            continue;
        places[i].folder = folder;
        std::memcpy(places[i].name, name.constData(), size_t(name.size()));
        places[i].name[name.size()] = '\0';
        places[i].state.store(Armed);
        slot_ = i;
        return true;
    }
    return false;
}

bool RemovedOnEnd::disarm() {
    if (slot_ < 0)
        return true;
    int armed = Armed;
    const bool freed = places[slot_].state.compare_exchange_strong(armed, Free);
    slot_ = -1;
    return freed;
}

void holdTerminal(int fd, const termios& saved) {
    int free = Free;
    if (!terminalPlace.state.compare_exchange_strong(free, Filling))
        return;
    terminalPlace.fd = fd;
    terminalPlace.saved = saved;
    terminalPlace.state.store(Armed);
}

void releaseTerminal() {
    int armed = Armed;
    terminalPlace.state.compare_exchange_strong(armed, Free);
}

} // namespace EndingSignals
