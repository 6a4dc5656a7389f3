#include "common/TextMeasure.h"

void TextMeasure::Chars(const char* data, qsizetype n) {
    lineChars_ += n;
    for (qsizetype i = 0; blank_ && i < n; ++i)
        blank_ = uint8_t(data[i]) <= 32;
}

bool TextMeasure::LineEnd() {
    const bool kept = !blank_;
    ++allLines_;
    allChars_ += lineChars_;
    if (kept) {
        keptLines_ = allLines_;
        keptChars_ = allChars_;
    }
    lineChars_ = 0;
    blank_ = true;
    return kept;
}

TextCounts TextMeasure::Counts() const {
    TextCounts c;
    if (keptLines_ == 0)
        return c;
    c.lines = keptLines_;
    c.printable = keptChars_;
    c.control = keptLines_ + 1;
    c.total = c.printable + c.control;
    return c;
}

int64_t TextMeasure::TotalAsRead() const {
    const int64_t lines = allLines_ + (lineChars_ > 0 ? 1 : 0);
    return lines == 0 ? 0 : allChars_ + lineChars_ + lines + 1;
}

TextCounts MeasureLines(const QList<QByteArray>& lines) {
    TextMeasure measure;
    for (const QByteArray& line : lines) {
        measure.Chars(line.constData(), line.size());
        measure.LineEnd();
    }
    return measure.Counts();
}
