#pragma once

#include "common/SeamGuard.h"

#include <functional>

// Handles every user-interface event that waits, then returns. Long runs call this between
// lines so that the window stays alive.
void pumpEvents();

// Test seam: a hook called at every pump, after the pending events were handled.
namespace PumpSeam {
void setHook(std::function<void()> hook);
void clear();

struct Guard : SeamGuard<clear> {
    Guard() = default;
    explicit Guard(std::function<void()> hook) { setHook(std::move(hook)); }
};
} // namespace PumpSeam
