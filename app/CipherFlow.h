#pragma once

// Hiding the text area's lines in the current picture, and reading them back, with the
// questions, the command locks, the progress window and the messages around the record.

#include "app/CipherFlowHost.h"
#include "common/SeamGuard.h"
#include "common/TextSnapshot.h"

#include <cstdint>

// Writes `lines` into pictureFileName with currentPassword, as a record whose character count is
// `totalChars`, the count the caller measured for exactly these lines. A count that
// disagrees with the lines (or an empty text, or one too large for the record's count) is
// refused before the picture is opened. Everything is reported to the user; a picture that is
// too small clears pictureFileName.
void hideText(CipherFlowHost& host, const TextSnapshot& lines, int64_t totalChars);

// Reads the record of pictureFileName with currentPassword into the host's text area. True when the
// text phase was reached and the text read whole or stopped (extractionIdle set meanwhile).
bool extractText(CipherFlowHost& host);

// Events are pumped after a line only once 15 milliseconds have passed since the last pump
// (and always after the last line): a book of short lines is not slowed down by the event
// loop. Test seam: another interval; 0 pumps after every line.
namespace CipherFlowSeam {
void setPumpIntervalMs(int ms);
void clear(); // the usual interval again

struct Guard : SeamGuard<clear> {
    explicit Guard(int pumpIntervalMs) { setPumpIntervalMs(pumpIntervalMs); }
};
} // namespace CipherFlowSeam
