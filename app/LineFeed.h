#pragma once

// Lines handed to the text area while they are read, by an extraction and by the opening of a
// text file alike: gathered, and at each pump handed over in one piece (one edit, one layout),
// with the progress window shown and the stop request looked at. A pump is due once reading and
// handing over together have filled the interval, so the window answers within 50 ms while the
// fixed cost of a pump (a repaint) does not dominate a long text.

#include "app/CipherFlowHost.h"
#include "app/ExtractionStop.h"
#include "common/SeamGuard.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <functional>

// The pump interval, 15 ms unless a test sets another (CipherFlowSeam).
int pumpIntervalMs();
void setPumpIntervalMs(int ms);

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
    // Nanoseconds of the monotonic clock, or of the test's.
    static int64_t now();

private:
    int64_t last_;
};

class LineFeed {
public:
    LineFeed(CipherFlowHost& host, const ExtractionStop& stop) : host_(host), stop_(stop) {}
    void add(const QByteArray& line) {
        pending_.append(line);
        pendingBytes_ += line.size() + 1;
    }
    // Hands the lines over and pumps when due; false once a stop has been requested.
    bool pumpWhenDue() { return !clock_.dueWith(addNsPerByte_ * double(pendingBytes_)) || pump(); }
    // Hands over what is left and pumps; false once a stop has been requested.
    bool finish() { return pump(); }

private:
    bool pump();

    CipherFlowHost& host_;
    const ExtractionStop& stop_;
    PumpClock clock_;
    QList<QByteArray> pending_;
    qsizetype pendingBytes_ = 0;
    // What it costs the text area to take a byte, learnt at each hand-over: lines are read
    // many times faster than they are laid out.
    double addNsPerByte_ = 100;
};

// Test seam: the clock that PumpClock reads, in nanoseconds, so that a test drives the time.
namespace PumpClockSeam {
void setClock(std::function<int64_t()> nowNs);
void clear();

struct Guard : SeamGuard<clear> {
    explicit Guard(std::function<int64_t()> nowNs) { setClock(std::move(nowNs)); }
};
} // namespace PumpClockSeam
