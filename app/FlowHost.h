#pragma once

// What hiding and extracting need of the program around them: the text area that an
// extraction fills, the command locks, the progress window, the event pump and the message
// boxes. The main window implements it; the tests bring their own. The text to hide is not
// asked of it: a hide writes the lines it is given.

#include "app/ExtractionStop.h"
#include "common/MessageKinds.h"
#include "common/SeamGuard.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <functional>

class FlowHost {
public:
    virtual ~FlowHost() = default;

    // The text area during an extraction.
    virtual void clearLines() = 0;
    virtual void addLines(const QList<QByteArray>& lines) = 0; // one edit for the lot
    virtual void resetModified() = 0;

    // The command locks: while one is on, the commands that would disturb the run are
    // disabled. Which commands those are is the window's business.
    virtual void lockForHiding(bool on) = 0;
    virtual void lockForExtraction(bool on) = 0;
    // The hide under the hiding lock is over for its picture: the record wholly on the disk,
    // or given up. What is left of it is telling the user.
    virtual void recordWritten() = 0;

    // The progress window.
    virtual void centerProgress() = 0;
    virtual void showProgress() = 0; // from hidden resets the gauge; else brings it to front
    virtual void setProgress(int percent) = 0;
    virtual void closeProgress() = 0;

    // Handles every waiting user-interface event.
    virtual void pump() = 0;

    virtual MsgResult message(Sound sound, MsgKind kind, MsgButtons buttons,
                              const QString& text) = 0;
    virtual void beep() = 0; // the plain system beep
};

enum class CodecResult;

// A warning box with the warning sound, the kind as given.
void warn(FlowHost& host, MsgKind kind, const QString& text);
// A picture that holds no record of this password is an error; one that cannot be used now is
// a warning.
MsgKind boxKindOf(CodecResult result);

// The pump interval, 15 ms unless a test sets another (FlowSeam).
int pumpIntervalMs();

// Whether the next pump is due; restarted by pumped().
class PumpClock {
public:
    PumpClock() : last_(now()) {}
    bool due() const { return now() - last_ >= pumpIntervalMs() * int64_t(1000000); }
    // `extraNs` is the work that the next pump does before it handles the events (handing the
    // lines over): reading and handing over together may take 25 ms for the usual 15.
    bool dueWith(double extraNs) const {
        const double budget = pumpIntervalMs() * 1e6 * 5 / 3;
        return double(now() - last_) + extraNs >= budget;
    }
    void pumped() { last_ = now(); }
    // Nanoseconds of the monotonic clock, or of the test's (FlowSeam).
    static int64_t now();

private:
    int64_t last_;
};

// Runs `work` on a thread of its own while the window stays alive, the progress window shown
// and the events pumped at each interval. True once it has run; false as soon as `stop` (where
// given) is requested: the thread then goes on to its end by itself, so `work` must own what
// it works on.
bool runWhilePumping(FlowHost& host, std::function<void()> work,
                     const ExtractionStop* stop = nullptr);

// The window's timing, for tests. The events are pumped after a line only once 15
// milliseconds have passed since the last pump (and always after the last line), so that a
// book of short lines is not slowed down by the event loop: another interval, 0 pumping after
// every line; the clock that the interval is measured on, in nanoseconds; and `hold`, called on
// the thread that opens a carrier before it works, so that a test can keep the opening running
// for as long as it needs.
namespace FlowSeam {
void setPumpIntervalMs(int ms);
void setClock(std::function<int64_t()> nowNs);
void setOpeningHold(std::function<void()> hold);
void clear(); // the usual interval and clock again, no hold

struct Guard : SeamGuard<clear> {
    explicit Guard(int pumpIntervalMs) { setPumpIntervalMs(pumpIntervalMs); }
    explicit Guard(std::function<int64_t()> nowNs) { setClock(std::move(nowNs)); }
};
} // namespace FlowSeam

// What FlowSeam::setOpeningHold() set, or nothing.
std::function<void()> openingHold();
