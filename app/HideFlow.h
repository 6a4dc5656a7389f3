#pragma once

// Hiding the text area's lines in a picture through the codec's one-call hide, with the
// questions, the hiding lock, the progress window and the messages around the record.

#include "app/FlowHost.h"
#include "common/TextSnapshot.h"

#include <QByteArrayView>
#include <QString>
#include <cstdint>

// How a hide ended, for the window's notion of its current picture.
enum class HideResult {
    Written,         // the record is on the disk whole
    NotWritten,      // declined, refused or failed; the picture stays the current one
    PictureTooSmall, // the text does not fit: no longer the current picture
    CopyWanted,      // nothing written: the user asked for a BMP copy of the picture instead
};

// Whether a text of `totalChars` (its record's count) has anything to hide; where it has not,
// the user is told. Every hide asks it first, the commands before they ask for a picture.
bool hasTextToHide(FlowHost& host, int64_t totalChars);

// Writes `lines` into `picture` with `key` (the password as keyOfPassword gives it), as a
// record whose character count is `totalChars`, the count the caller measured for exactly
// these lines. A count that disagrees with the lines (or an empty text, or one too large for
// the record's count) is refused before the picture is opened. Everything is reported to the
// user.
// `sealed`: the lines are sealed with `key`, which is then the password typed (sealsWith),
// while the window stays alive, and the record holds the sealed text under the built-in key;
// the depth, the size check and the questions go by the sealed text's count. A sealing that
// fails leaves the picture untouched.
// A picture that a hide would spoil is asked about with a third answer, a BMP copy; one that
// can carry no record at all (a JPEG, ...) is offered the copy alone. CopyWanted then, with
// nothing written.
HideResult hideText(FlowHost& host, const QString& picture, QByteArrayView key,
                    const TextSnapshot& lines, int64_t totalChars, bool sealed = false);
