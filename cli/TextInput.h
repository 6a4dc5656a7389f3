#pragma once

// The text side of the command-line companion: reading a text file as the program's Open does,
// measured as the program measures it.

#include "common/TextMeasure.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

enum class TextEncoding { Win1251, Utf8 };

// A text read for hiding or measuring, with its trailing blank lines (every byte <= 32) gone.
struct TextInput {
    enum class Status {
        Ok,
        ReadFailed, // `reason` has the system's text
        TooLarge,   // more than kMaxTextChars characters, as read
        TooSmall,   // more characters than the picture's room (readTextInput's `room`)
        NotUtf8,    // bytes that are no UTF-8 on `line`
        NotWin1251, // `character` on `line` has no Windows-1251 code
        NoMemory,
    };
    Status status = Status::Ok;
    QString reason;
    int64_t line = 0; // 1-based
    char32_t character = 0;
    // In the record's form: each line's characters followed by 13, no terminator; the text
    // is held here once and nowhere else. Empty unless asked for.
    QByteArray body;
    TextCounts counts;
};

// Reads the text from `fd` in blocks up to its first zero byte (CR LF, lone CR and lone LF end
// a line). UTF-8 input is converted as it comes; the first byte that is not UTF-8 or character
// without a Windows-1251 code ends the reading. With `keepBody` false only the counts are
// kept, so measuring a text of any length takes a block of memory.
//
// `room`, when not negative, is the most characters (the count TextCounts::total) that can be
// hidden: the reading ends with TooSmall as soon as a line that is not blank takes the text
// past it. Blank lines past it are counted but not kept, since they may yet turn out to be the
// trailing ones that are dropped, so the body never takes more memory than the room.
TextInput readTextInput(int fd, TextEncoding encoding, bool keepBody, int64_t room = -1);
// The same over bytes in memory, handed over `block` bytes at a time (0: all at once).
TextInput parseTextInput(const QByteArray& bytes, TextEncoding encoding, bool keepBody = true,
                         qsizetype block = 0, int64_t room = -1);

// Appends the UTF-8 form of the Windows-1251 `line` to *out (what toUnicode(line).toUtf8()
// gives, without the two copies).
void appendUtf8(const QByteArray& line, QByteArray* out);
// The same into `out`, which has room for three bytes a character; returns the end.
char* appendUtf8(const QByteArray& line, char* out);
