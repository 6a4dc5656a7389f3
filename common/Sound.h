#pragma once

// The system sounds that go before message boxes, and the plain beep.

#include "common/MessageKinds.h"
#include "common/SeamGuard.h"

// Plays the sound without waiting for it. No sound server, no sound card: silence, no error.
void playSound(Sound sound);

// Test seam: while on, no sound is played (the message seam, when on, still records each).
namespace SoundSeam {
void enable();
void clear();
bool active();

struct Guard : SeamGuard<clear> {
    Guard() { enable(); }
};
} // namespace SoundSeam
