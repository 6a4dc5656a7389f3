#include "cli/Terminal.h"

#include "common/EndingSignals.h"
#include "common/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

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

    void write(const QByteArray& bytes) { writeAll(fd_, bytes.constData(), bytes.size()); }

    // One line, byte by byte: nothing typed after the line end is taken from the terminal.
    template <typename Bytes> bool readLine(Bytes* line) {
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

bool available() {
    return Tty().ok();
}

bool readSecret(const QString& prompt, SecretBytes* typed) {
    Tty tty;
    if (!tty.ok())
        return false;
    tty.write(prompt.toUtf8());
    struct termios saved;
    const bool haveTermios = tcgetattr(tty.fd(), &saved) == 0;
    if (haveTermios) {
        // Ctrl+Z is left alone: the shell puts its own terminal settings back when a job stops.
        EndingSignals::holdTerminal(tty.fd(), saved);
        struct termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO | ECHONL);
        quiet.c_lflag |= ICANON;
        tcsetattr(tty.fd(), TCSAFLUSH, &quiet);
    }
    const bool ok = tty.readLine(typed);
    if (haveTermios) {
        tcsetattr(tty.fd(), TCSAFLUSH, &saved);
        EndingSignals::releaseTerminal();
    }
    tty.write("\n"); // the user's Enter was not echoed
    return ok;
}

bool readLine(const QString& question, QByteArray* answer) {
    Tty tty;
    if (!tty.ok())
        return false;
    tty.write(question.toUtf8());
    return tty.readLine(answer);
}

} // namespace Terminal
