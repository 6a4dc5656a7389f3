#pragma once

// The percentage of a long hide or extraction on standard error, rewritten in place with CR
// and cleared at the end. It shows only on a terminal, and only once the run has taken about a
// second; the clock is read only when the percentage changes and the line is written at most a
// few times a second, so a loop may report its position after every line at no cost.

#include "common/SeamGuard.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>

class ProgressLine {
public:
    static constexpr int64_t kQuietMs = 1000; // no line for a run shorter than this
    static constexpr int64_t kEveryMs = 250;  // the least time between two writes of the line

    // `label` before the percentage ("Шифрование"); `total` the position at the end. Shown
    // on `fd` only where `enabled` (standard error is a terminal and no --quiet).
    ProgressLine(const QString& label, int64_t total, bool enabled, int fd = 2);
    ~ProgressLine() { finish(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // A comparison only, until the position reaches the next whole percent.
    void at(int64_t done) {
        if (done >= nextChange_)
            changed(done);
    }
    // While the run waits with no position to report (the picture going to the disk at the
    // end of a hide): the percentage reached is shown once its time has come.
    void waiting();
    // Clears the line, if it was shown, so that a message after it starts on a clean line.
    void finish();

    bool shown() const { return width_ > 0; }
    bool enabled() const { return enabled_; }

    // Standard error is a terminal, where a line rewritten in place makes sense.
    static bool onTerminal(int fd = 2);

private:
    void changed(int64_t done);
    void show();
    void put(const QByteArray& bytes);

    QByteArray label_;
    int64_t total_;
    bool enabled_;
    int fd_;
    int64_t started_;
    int64_t lastShown_ = INT64_MIN / 2;
    int64_t nextChange_; // the first position of the next percentage; never, when not shown
    int percent_ = -1;   // the percentage reached
    int shownPercent_ = -1;
    int width_ = 0; // characters of the line on the screen
};

// Test seam: the clock the progress line reads, in milliseconds from any fixed point.
namespace ProgressClockSeam {
void setClock(std::function<int64_t()> clock);
void clear();

struct Guard : SeamGuard<clear> {
    explicit Guard(std::function<int64_t()> clock) { setClock(std::move(clock)); }
};
} // namespace ProgressClockSeam
