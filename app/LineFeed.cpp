#include "app/LineFeed.h"

#include <chrono>

namespace {
constexpr int kPumpIntervalMs = 15;
int interval = kPumpIntervalMs;
std::function<int64_t()> testClock;
} // namespace

int pumpIntervalMs() {
    return interval;
}

void setPumpIntervalMs(int ms) {
    interval = ms < 0 ? kPumpIntervalMs : ms;
}

int64_t PumpClock::now() {
    if (testClock)
        return testClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool LineFeed::pump() {
    if (!pending_.isEmpty()) {
        const int64_t start = PumpClock::now();
        host_.addLines(pending_);
        if (pendingBytes_ >= 4096)
            addNsPerByte_ = double(PumpClock::now() - start) / double(pendingBytes_);
        pending_.clear();
        pendingBytes_ = 0;
    }
    host_.showProgress();
    host_.pump();
    clock_.pumped();
    return !stop_.requested();
}

namespace PumpClockSeam {

void setClock(std::function<int64_t()> nowNs) {
    testClock = std::move(nowNs);
}

void clear() {
    testClock = nullptr;
}

} // namespace PumpClockSeam
