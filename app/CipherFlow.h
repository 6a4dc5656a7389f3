#pragma once

// Hiding the text area's lines in a picture, and reading them back, with the questions, the
// command locks, the progress window and the messages around the record.

#include "app/CipherFlowHost.h"
#include "app/ExtractionStop.h"
#include "common/SeamGuard.h"
#include "common/TextSnapshot.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

// How a hide ended, for the window's notion of its current picture.
enum class HideResult {
    Written,         // the record is on the disk whole
    NotWritten,      // declined, refused or failed; the picture stays the current one
    PictureTooSmall, // the text does not fit: no longer the current picture
};

// Writes `lines` into `picture` with `key` (the password as keyOfPassword gives it), as a
// record whose character count is `totalChars`, the count the caller measured for exactly
// these lines. A count that disagrees with the lines (or an empty text, or one too large for
// the record's count) is refused before the picture is opened. Everything is reported to the
// user.
// `sealed`: the lines are sealed with `key`, which is then the password typed (not empty),
// while the window stays alive, and the record holds the sealed text under the built-in key;
// the depth, the size check and the questions go by the sealed text's count. A sealing that
// fails leaves the picture untouched.
HideResult hideText(CipherFlowHost& host, const QString& picture, QByteArrayView key,
                    const TextSnapshot& lines, int64_t totalChars, bool sealed = false);

// Reads the record of `picture` with `key` into the host's text area. True when the text
// phase was reached and the text read whole or stopped (`stop` requested meanwhile).
// A sealed text is opened with the same password and shown only once it has opened; a wrong
// password or a damaged one is said, and the text area keeps what it had. A record that
// carries a file shows the lines that hold it, with a message that the CLI takes it out.
// *sealedText, where given, tells whether what is shown is a sealed text that opened.
bool extractText(CipherFlowHost& host, const QString& picture, QByteArrayView key,
                 ExtractionStop& stop, bool* sealedText = nullptr);

// Events are pumped after a line only once 15 milliseconds have passed since the last pump
// (and always after the last line): a book of short lines is not slowed down by the event
// loop. Test seam: another interval; 0 pumps after every line.
// Test seam too: `hold`, where set, is called on the thread that opens a carrier before it
// derives the key, so that a test can keep the derivation running for as long as it needs.
namespace CipherFlowSeam {
void setPumpIntervalMs(int ms);
void setOpeningHold(std::function<void()> hold);
void clear(); // the usual interval again, no hold

struct Guard : SeamGuard<clear> {
    explicit Guard(int pumpIntervalMs) { setPumpIntervalMs(pumpIntervalMs); }
};
} // namespace CipherFlowSeam
