#include "cli/Terminal.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <termios.h>
#include <unistd.h>

namespace {

// What a signal handler needs to put the terminal back.
volatile sig_atomic_t g_restore = 0;
int g_fd = -1;
struct termios g_saved;

// Ctrl+Z is left alone: the shell puts its own terminal settings back when a job stops.
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

extern "C" void RestoreAndReraise(int sig) {
    if (g_restore)
        tcsetattr(g_fd, TCSAFLUSH, &g_saved);
    signal(sig, SIG_DFL);
    raise(sig);
}

class Tty {
public:
    Tty() { fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC); }
    ~Tty() {
        if (fd_ >= 0)
            close(fd_);
    }
    Tty(const Tty&) = delete;
    Tty& operator=(const Tty&) = delete;
    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }

    void Write(const QByteArray& bytes) {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return;
            done += n;
        }
    }

    // One line, byte by byte: nothing typed after the line end is taken from the terminal.
    bool ReadLine(QByteArray* line) {
        line->clear();
        for (;;) {
            char c = 0;
            const ssize_t n = read(fd_, &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return !line->isEmpty();
            if (c == '\n' || c == '\r')
                return true;
            line->append(c);
        }
    }

private:
    int fd_ = -1;
};

} // namespace

namespace Terminal {

bool Available() {
    return Tty().ok();
}

bool ReadSecret(const QString& prompt, QByteArray* typed) {
    Tty tty;
    if (!tty.ok())
        return false;
    tty.Write(prompt.toUtf8());
    struct termios saved;
    const bool haveTermios = tcgetattr(tty.fd(), &saved) == 0;
    struct sigaction old[std::size(kSignals)];
    if (haveTermios) {
        g_fd = tty.fd();
        g_saved = saved;
        struct sigaction sa {};
        sa.sa_handler = RestoreAndReraise;
        sigemptyset(&sa.sa_mask);
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &sa, &old[i]);
        g_restore = 1;
        struct termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHONL);
        quiet.c_lflag |= ICANON;
        tcsetattr(tty.fd(), TCSAFLUSH, &quiet);
    }
    const bool ok = tty.ReadLine(typed);
    if (haveTermios) {
        tcsetattr(tty.fd(), TCSAFLUSH, &saved);
        g_restore = 0;
        for (size_t i = 0; i < std::size(kSignals); ++i)
            sigaction(kSignals[i], &old[i], nullptr);
        g_fd = -1;
    }
    tty.Write("\n"); // the user's Enter was not echoed
    return ok;
}

bool ReadLine(const QString& question, QByteArray* answer) {
    Tty tty;
    if (!tty.ok())
        return false;
    tty.Write(question.toUtf8());
    return tty.ReadLine(answer);
}

} // namespace Terminal
