#include "common/TextMeasure.h"

void TextMeasure::chars(const char* data, qsizetype n) {
    lineChars_ += n;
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
    if (kept) {
        keptLines_ = allLines_;
        keptChars_ = allChars_;
    }
    lineChars_ = 0;
    blank_ = true;
    return kept;
}

TextCounts TextMeasure::counts() const {
    TextCounts c;
    if (keptLines_ == 0)
        return c;
    c.lines = keptLines_;
    c.printable = keptChars_;
    c.control = keptLines_ + 1;
    c.total = c.printable + c.control;
    return c;
}

int64_t TextMeasure::totalAsRead() const {
    const int64_t lines = allLines_ + (lineChars_ > 0 ? 1 : 0);
    return lines == 0 ? 0 : allChars_ + lineChars_ + lines + 1;
}

TextCounts measureLines(const QList<QByteArray>& lines) {
    TextMeasure measure;
    for (const QByteArray& line : lines) {
        measure.chars(line.constData(), line.size());
        measure.lineEnd();
    }
    return measure.counts();
}
