/*
 * Turns the positions a long run reports into a percentage line rewritten in place. A position
 * past the threshold leads to changed(), which works out the percentage and the next threshold,
 * and show() then decides by the clock whether to write. A percentage held back there can still
 * appear through waiting(). After finish() the object reports nothing more.
 */
#include "cli/Progress.h"

#include "common/WriteAll.h"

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

// A total of 0 or less disables the line, which also keeps changed() from dividing by zero.
ProgressLine::ProgressLine(const QString& label, int64_t total, bool enabled, int fd)
    : label_(label.toUtf8()), total_(total), enabled_(enabled && total > 0), fd_(fd),
      started_(enabled_ ? nowMs() : 0), nextChange_(enabled_ ? 0 : INT64_MAX) {}

bool ProgressLine::onTerminal(int fd) {
    return ::isatty(fd) == 1;
}

void ProgressLine::changed(int64_t done) {
    // With a total of 250, position 5 gives 2%, and the next change is at (3 * 250 + 99) / 100 =
    // 8, the first position that gives 3%.
    percent_ = int(std::min(done, total_) * 100 / total_);
    // (percent + 1) * total / 100, rounded up: where the next percentage begins.
    nextChange_ = percent_ >= 100 ? INT64_MAX : ((percent_ + 1) * total_ + 99) / 100;
    show();
}

void ProgressLine::waiting() {
    if (enabled_ && percent_ != shownPercent_)
        show();
}

void ProgressLine::show() {
    const int64_t now = nowMs();
    // Returning here leaves shownPercent_ as it was, so waiting() can try again.
    if (now - started_ < kQuietMs || now - lastShown_ < kEveryMs)
        return;
    lastShown_ = now;
    shownPercent_ = percent_;
    const QByteArray text = label_ + ": " + QByteArray::number(percent_) + '%';
    const int width = int(QString::fromUtf8(text).size());
    QByteArray line = '\r' + text;
    // A shorter line than the last one would leave the old one's end behind it.
    if (width < width_)
        line += QByteArray(width_ - width, ' ');
    // The width never shrinks while the line is shown, so finish() blanks everything written.
    width_ = std::max(width, width_);
    put(line);
}

void ProgressLine::finish() {
    nextChange_ = INT64_MAX;
    enabled_ = false;
    if (width_ == 0)
        return;
    put('\r' + QByteArray(width_, ' ') + '\r');
    width_ = 0;
}

void ProgressLine::put(const QByteArray& bytes) {
    // A terminal that went away shows nothing more; the run goes on.
    writeAll(fd_, bytes.constData(), bytes.size());
}

namespace ProgressClockSeam {

void setClock(std::function<int64_t()> clock) {
    clockHook() = std::move(clock);
}

void clear() {
    clockHook() = nullptr;
}

} // namespace ProgressClockSeam
