/*
 * Keeps two running sums, one over every ended line and one frozen at the last line that is not
 * blank. Trailing blank lines therefore drop out of counts(), while totalAsRead() still includes
 * them.
 */
#include "common/TextMeasure.h"

#include "common/TextSnapshot.h"

void TextMeasure::chars(const char* data, qsizetype n) {
    lineChars_ += n;
    // The cast matters where char is signed: byte 0xC0 would be -64 there and pass for blank.
    for (qsizetype i = 0; blank_ && i < n; ++i)
        blank_ = uint8_t(data[i]) <= 32;
}

void TextMeasure::chars(QStringView text) {
    lineChars_ += text.size();
    for (qsizetype i = 0; blank_ && i < text.size(); ++i)
        blank_ = text[i].unicode() <= 32;
}

bool TextMeasure::lineEnd() {
    const bool kept = !blank_;
    ++allLines_;
    allChars_ += lineChars_;
    // Blank lines in between are taken in once a later line is kept: lengths 2, 0, 1, 0 give 3
    // kept lines and a total of 3 + 3 + 1 = 7.
    if (kept) {
        keptLines_ = allLines_;
        keptChars_ = allChars_;
    }
    lineChars_ = 0;
    blank_ = true;
    return kept;
}

void TextMeasure::wholeLines(int64_t lines, int64_t chars, int64_t keptLines, int64_t keptChars) {
    // Must run before the sums below grow, since the kept counts are relative to the lines already
    // ended.
    if (keptLines > 0) {
        keptLines_ = allLines_ + keptLines;
        keptChars_ = allChars_ + keptChars;
    }
    allLines_ += lines;
    allChars_ += chars;
}

TextCounts TextMeasure::counts() const {
    TextCounts c;
    if (keptLines_ == 0)
        return c;
    c.lines = keptLines_;
    c.printable = keptChars_;
    c.total = recordChars(keptLines_, keptChars_);
    c.control = c.total - c.printable;
    return c;
}

int64_t TextMeasure::totalAsRead() const {
    const int64_t lines = allLines_ + (lineChars_ > 0 ? 1 : 0);
    return recordChars(lines, allChars_ + lineChars_);
}

int64_t totalCharsOf(const QList<QByteArray>& lines) {
    int64_t chars = 0;
    for (const QByteArray& line : lines)
        chars += line.size();
    return recordChars(lines.size(), chars);
}

int64_t totalCharsOf(const TextSnapshot& lines) {
    int64_t chars = 0;
    for (qsizetype i = 0; i < lines.count(); ++i)
        chars += lines.lineSize(i);
    return recordChars(lines.count(), chars);
}
