#include "app/FlowHost.h"

#include "codec/Record.h"

#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {
constexpr int kPumpIntervalMs = 15;
int interval = kPumpIntervalMs;
std::function<int64_t()> testClock;
std::function<void()> hold;
} // namespace

void warn(FlowHost& host, MsgKind kind, const QString& text) {
    host.message(Sound::Warning, kind, MsgButtons::Ok, text);
}

MsgKind boxKindOf(CodecResult result) {
    return result == CodecResult::NotARecord || result == CodecResult::PasswordMismatch
               ? MsgKind::Error
               : MsgKind::Warning;
}

int pumpIntervalMs() {
    return interval;
}

int64_t PumpClock::now() {
    if (testClock)
        return testClock();
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool runWhilePumping(FlowHost& host, std::function<void()> work, const ExtractionStop* stop) {
    // The thread owns the promise too: a window that stops waiting leaves it to the thread.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, work = std::move(work)] {
        work();
        done->set_value();
    }).detach();
    while (finished.wait_for(std::chrono::milliseconds(pumpIntervalMs())) !=
           std::future_status::ready) {
        host.showProgress();
        host.pump();
        if (stop && stop->requested())
            return false;
    }
    return true;
}

std::function<void()> openingHold() {
    return hold;
}

namespace FlowSeam {

void setPumpIntervalMs(int ms) {
    interval = ms < 0 ? kPumpIntervalMs : ms;
}

void setClock(std::function<int64_t()> nowNs) {
    testClock = std::move(nowNs);
}

void setOpeningHold(std::function<void()> h) {
    hold = std::move(h);
}

void clear() {
    interval = kPumpIntervalMs;
    testClock = nullptr;
    hold = nullptr;
}

} // namespace FlowSeam
