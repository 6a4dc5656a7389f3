#pragma once

// The system sounds that go before message boxes, and the plain beep.

#include "common/MessageKinds.h"

// Plays the sound without waiting for it. No sound server, no sound card: silence, no error.
void PlaySound(Sound sound);
