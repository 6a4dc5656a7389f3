#include "common/TextSnapshot.h"

#include "common/CommandFailure.h"
#include "common/Text8.h"
#include "common/TextMeasure.h"

QByteArray textLineBytes(QStringView line, qsizetype index) {
    qsizetype bad = -1;
    QByteArray bytes = toWin1251(line, &bad);
    if (bad >= 0)
        throw CommandFailure(QStringLiteral("В строке %1 (позиция %2) есть символ %3, которого нет "
                                            "в кодировке Windows-1251: такую строку нельзя ни "
                                            "сохранить, ни спрятать без потерь.")
                                 .arg(index + 1)
                                 .arg(bad + 1)
                                 .arg(characterCode(line, bad)));
    return bytes;
}

TextSnapshot::TextSnapshot(QList<QByteArray> lines)
    : lines_(std::move(lines)), count_(lines_.size()) {}

TextSnapshot::TextSnapshot(QString raw, qsizetype count) : raw_(std::move(raw)) {
    starts_.reserve(count + 1);
    qsizetype start = 0;
    for (qsizetype i = 0; i < count && start <= raw_.size(); ++i) {
        starts_.append(start);
        const qsizetype end = raw_.indexOf(QChar::ParagraphSeparator, start);
        start = end < 0 ? raw_.size() + 1 : end + 1;
    }
    count_ = starts_.size();
    starts_.append(start);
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
    for (qsizetype i = 0; i < count_; ++i)
        if (findNonWin1251(rawLine(i)) >= 0)
            textLineBytes(rawLine(i), i);
}
