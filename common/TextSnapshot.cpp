#include "common/TextSnapshot.h"

#include "common/CommandFailure.h"
#include "common/TextMeasure.h"
#include "common/Win1251.h"

#include <QCoreApplication>
#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

QByteArray textLineBytes(QStringView line, qsizetype index) {
    qsizetype bad = -1;
    QByteArray bytes = toWin1251(line, &bad);
    if (bad >= 0)
        throw CommandFailure(
            QCoreApplication::translate("TextSnapshot",
                                        "В строке %1 (позиция %2) есть символ %3, которого нет "
                                        "в кодировке Windows-1251: такую строку нельзя ни "
                                        "сохранить, ни спрятать без потерь.")
                .arg(index + 1)
                .arg(bad + 1)
                .arg(characterCode(line, bad)));
    return bytes;
}

TextSnapshot::TextSnapshot(QList<QByteArray> lines)
    : lines_(std::move(lines)), count_(lines_.size()) {}

namespace {

// ASCII and the basic Cyrillic letters are all in Windows-1251 and need no look-up: nearly
// every character of a Russian text is one of them.
bool plainChar(char16_t u) {
    return u < 0x80 || char16_t(u - 0x410) < 0x40;
}

// How many of the eight characters from `p` are plain before the first that is not (8 for
// none), so that the scan below passes them together.
int plainOfEight(const char16_t* p) {
#if defined(__SSE2__)
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i zero = _mm_setzero_si128();
    const __m128i ascii = _mm_cmpeq_epi16(_mm_subs_epu16(v, _mm_set1_epi16(0x7F)), zero);
    const __m128i cyrillic = _mm_cmpeq_epi16(
        _mm_subs_epu16(_mm_sub_epi16(v, _mm_set1_epi16(0x410)), _mm_set1_epi16(0x3F)), zero);
    const unsigned other = ~unsigned(_mm_movemask_epi8(_mm_or_si128(ascii, cyrillic))) & 0xFFFFu;
    return std::countr_zero(other | 0x10000u) / 2; // two mask bits a character
#else
    int k = 0;
    while (k < 8 && plainChar(p[k]))
        ++k;
    return k;
#endif
}

} // namespace

// One pass finds the line starts and the first line that the code page cannot hold: this runs
// before the window is locked, with no event pump, so it is kept to one read of the text.
TextSnapshot::TextSnapshot(QString raw, qsizetype count) : raw_(std::move(raw)) {
    starts_.reserve(count + 1);
    starts_.append(0);
    const auto* text = reinterpret_cast<const char16_t*>(raw_.constData());
    const qsizetype size = raw_.size();
    qsizetype i = 0;
    while (i < size && starts_.size() <= count) {
        if (size - i >= 8) {
            // The common case's step does not wait for the comparison: the loads run ahead.
            const int plain = plainOfEight(text + i);
            if (plain == 8) {
                i += 8;
                continue;
            }
            i += plain;
        } else if (plainChar(text[i])) {
            ++i;
            continue;
        }
        const char16_t u = text[i]; // not plain: a line break, or to be looked up
        if (u == QChar::ParagraphSeparator)
            starts_.append(i + 1);
        else if (firstUnfit_ < 0 && findNonWin1251(QStringView(text + i, 1)) >= 0)
            firstUnfit_ = starts_.size() - 1;
        ++i;
    }
    if (starts_.size() <= count)
        starts_.append(size + 1); // the last line ends with the text
    count_ = starts_.size() - 1;
}

QStringView TextSnapshot::rawLine(qsizetype index) const {
    const qsizetype from = starts_[index];
    return QStringView(raw_).mid(from, starts_[index + 1] - 1 - from);
}

QByteArray TextSnapshot::line(qsizetype index) const {
    if (!lines_.isEmpty() || raw_.isNull())
        return lines_.value(index);
    return textLineBytes(rawLine(index), index);
}

qsizetype TextSnapshot::lineSize(qsizetype index) const {
    if (!lines_.isEmpty() || raw_.isNull())
        return lines_.value(index).size();
    return rawLine(index).size();
}

void TextSnapshot::measureLine(qsizetype index, TextMeasure& measure) const {
    if (!lines_.isEmpty() || raw_.isNull()) {
        const QByteArray line = lines_.value(index);
        measure.chars(line.constData(), line.size());
    } else {
        measure.chars(rawLine(index));
    }
}

void TextSnapshot::keepFirst(qsizetype count) {
    if (count < 0 || count >= count_)
        return;
    count_ = count;
    if (!lines_.isEmpty())
        lines_.resize(count);
    if (!starts_.isEmpty())
        starts_.resize(count + 1);
}

void TextSnapshot::checkLines() const {
    if (!lines_.isEmpty() || raw_.isNull())
        return;
    if (firstUnfit_ >= 0 && firstUnfit_ < count_)
        textLineBytes(rawLine(firstUnfit_), firstUnfit_);
}
