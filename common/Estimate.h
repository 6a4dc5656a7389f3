#pragma once

// How the figures of the capacity estimate and of `info` are written. The figures themselves
// come from the depth rule (codec/Capacity.h).

#include <QString>
#include <cstdint>

// The decimal digits in groups of three counted from the right, one blank between groups
// ("1 234 567"); a negative value keeps its minus sign in front.
QString groupDigits(int64_t value);
