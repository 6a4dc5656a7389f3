#pragma once

// The numbers of the capacity estimate, shared by the estimate window and the command line.

#include <QString>
#include <cstdint>

// The decimal digits in groups of three counted from the right, one blank between groups
// ("1 234 567"); a negative value keeps its minus sign in front.
QString GroupDigits(int64_t value);

// The picture size that a text of `totalChars` should exceed to be hidden at `depth` or less
// with a password of up to 74 characters: ((totalChars + 80) * 8) div depth + 40 + 54, wrapping
// in signed 32 bits as the estimate's integers do.
int32_t NeededPictureSize(int32_t totalChars, int depth);

// The same in 64 bits, for texts whose figures 32 bits cannot hold (the command line).
int64_t NeededPictureSize64(int64_t totalChars, int depth);
