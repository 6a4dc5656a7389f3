#pragma once

// No longer any state: only the include of a file that has not yet moved to
// common/Password.h. Include that one instead.

#include "common/Password.h"
