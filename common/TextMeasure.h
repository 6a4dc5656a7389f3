#pragma once

// The text measure: the counts that hiding and the estimate use. The blank lines at the end of
// a text (every character of a blank line has a code of 32 or less) are not part of it.

#include <QByteArray>
#include <QList>
#include <QStringView>
#include <cstdint>

class TextSnapshot;

// The record's character count of `lines` lines of `chars` characters in all: each line's
// length + 1, and 1 more; 0 for no lines. Every count of a text goes through here.
constexpr int64_t recordChars(int64_t lines, int64_t chars) {
    return lines == 0 ? 0 : chars + lines + 1;
}
// A text whose record count is 0 has no line to hide, the blank lines at its end not being
// part of it: the window and zorvel-cli refuse it before anything else (Texts::emptyText()).
constexpr bool isEmptyText(int64_t totalChars) {
    return totalChars == 0;
}
// The largest text: its character count is kept as a 32-bit signed integer, by the program
// and in the record.
inline constexpr int64_t kMaxTextChars = INT32_MAX;

// The count of every line given, blank ones at the end included: what a hide of exactly
// these lines stores.
int64_t totalCharsOf(const QList<QByteArray>& lines);
int64_t totalCharsOf(const TextSnapshot& lines);

struct TextCounts {
    int64_t printable = 0; // sum of the line lengths
    int64_t control = 0;   // lines + 1; 0 for no lines
    int64_t total = 0;     // printable + control: the record's character count
    int64_t lines = 0;
};

// Measures a text that comes a piece of a line at a time, without keeping it.
class TextMeasure {
public:
    void chars(const char* data, qsizetype n); // more of the current line
    // The same for text that Windows-1251 holds, not yet converted: a character a byte, and
    // the characters up to U+0020 are the bytes up to 32.
    void chars(QStringView text);
    // Ends the current line; true when it is not blank.
    bool lineEnd();
    // Whole lines measured by the caller, the current line being empty: `lines` lines of
    // `chars` characters, of which the first `keptLines` lines (`keptChars` characters) end
    // with the last one that is not blank.
    void wholeLines(int64_t lines, int64_t chars, int64_t keptLines, int64_t keptChars);

    // The counts of the lines ended so far, the blank ones at the end left out.
    TextCounts counts() const;
    // The total as read: blank lines at the end and a line not yet ended included.
    int64_t totalAsRead() const;

private:
    int64_t lineChars_ = 0;
    bool blank_ = true;
    int64_t allLines_ = 0;
    int64_t allChars_ = 0;
    int64_t keptLines_ = 0;
    int64_t keptChars_ = 0;
};
