#include "cli/Progress.h"

#include <cerrno>
#include <chrono>
#include <unistd.h>

namespace {

std::function<int64_t()>& clockHook() {
    static std::function<int64_t()> hook;
    return hook;
}

int64_t nowMs() {
    if (clockHook())
        return clockHook()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

} // namespace

ProgressLine::ProgressLine(const QString& label, int64_t total, bool enabled, int fd)
    : label_(label.toUtf8()), total_(total), enabled_(enabled), fd_(fd),
      started_(enabled ? nowMs() : 0) {}

bool ProgressLine::onTerminal(int fd) {
    return ::isatty(fd) == 1;
}

void ProgressLine::changed(int percent) {
    lastPercent_ = percent;
    const int64_t now = nowMs();
    if (now - started_ < kQuietMs || now - lastShown_ < kEveryMs)
        return;
    lastShown_ = now;
    const QByteArray text = label_ + ": " + QByteArray::number(percent) + '%';
    const int width = int(QString::fromUtf8(text).size());
    QByteArray line = '\r' + text;
    // A shorter line than the last one would leave the old one's end behind it.
    if (width < width_)
        line += QByteArray(width_ - width, ' ');
    width_ = std::max(width, width_);
    put(line);
}

void ProgressLine::finish() {
    if (width_ == 0)
        return;
    put('\r' + QByteArray(width_, ' ') + '\r');
    width_ = 0;
    enabled_ = false;
}

void ProgressLine::put(const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd_, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return; // a terminal that went away shows nothing more
        done += n;
    }
}

namespace ProgressClockSeam {

void setClock(std::function<int64_t()> clock) {
    clockHook() = std::move(clock);
}

void clear() {
    clockHook() = nullptr;
}

} // namespace ProgressClockSeam
