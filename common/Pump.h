#pragma once

#include <functional>

// Handles every user-interface event that waits, then returns. Long runs call this between
// lines so that the window stays alive.
void PumpEvents();

// Test seam: called at every pump, after the pending events were handled.
void SetPumpHook(std::function<void()> hook);
