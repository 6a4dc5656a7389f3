#pragma once

// What the message seam saw, as boxes.

#include "tests/support/Box.h"

// The boxes shown since the last take, each with the sound played just before it (kNoSound
// when none was); everything recorded so far is forgotten.
Boxes takeBoxes();
