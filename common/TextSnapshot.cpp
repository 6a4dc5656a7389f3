#include "common/TextSnapshot.h"

#include "common/Text8.h"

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

QByteArray TextSnapshot::Line(qsizetype index) const {
    if (!lines_.isEmpty() || raw_.isNull())
        return lines_.value(index);
    const qsizetype from = starts_[index];
    return ToWin1251(QStringView(raw_).mid(from, starts_[index + 1] - 1 - from));
}
