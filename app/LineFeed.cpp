/*
 * Hands gathered lines over before pumping, so a stop requested during the pump finds none
 * pending, and learns the cost per byte from pieces of 4096 bytes or more.
 */
#include "app/LineFeed.h"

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
