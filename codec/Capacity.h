#pragma once

// How much text a picture holds: the depth rule of the record, and the two figures the
// estimate and `info` show from it.

#include <cstdint>

// The raw depth rule (8 * (L + totalChars + 5)) div (fileSize - 94) + 1, for fileSize > 94.
// It gives what the 32-bit unsigned rule gives wherever 32 bits hold the operands, and goes
// on working for larger pictures and texts, where the 32-bit product would wrap.
uint64_t depthRule(int64_t fileSize, int64_t passwordLength, int64_t totalChars);

// The depth, 1 to 8, that the record of such a text takes in a file of this size, or 0
// when the picture is too small (94 bytes or less, or a depth of 9 or more).
int computeDepth(int64_t fileSize, int64_t passwordLength, int64_t totalChars);

// The password length the estimate and `info` allow for.
inline constexpr int kEstimatePassword = 74;

// The picture size that a text of `totalChars` should exceed to be hidden at `depth` or less
// with a password of up to 74 characters: ((totalChars + 80) * 8) div depth + 40 + 54. The
// estimate window and the command line both show it, for every count up to the largest text.
int64_t neededPictureSize(int64_t totalChars, int depth);

// The largest character count whose record, with a password of `passwordLength` characters,
// takes `depth` or less in a file of `fileSize` bytes; 0 when no text fits.
int64_t charsThatFit(int64_t fileSize, int depth, int64_t passwordLength = kEstimatePassword);
