#pragma once

// A copy of the document's lines taken at one moment. Taking it is one copy of the raw text;
// each line is converted to Windows-1251 only when it is asked for, so a book is copied in a
// few milliseconds and the window does not freeze before the work starts.

#include <QByteArray>
#include <QList>
#include <QString>

class TextSnapshot {
public:
    TextSnapshot() = default;
    TextSnapshot(QList<QByteArray> lines); // NOLINT: a plain list is a snapshot too
    // `raw`: the text with U+2029 between lines, of which the first `count` are taken.
    TextSnapshot(QString raw, qsizetype count);

    qsizetype Count() const { return count_; }
    QByteArray Line(qsizetype index) const;

private:
    QList<QByteArray> lines_;
    QString raw_;
    QList<qsizetype> starts_; // where each line begins in raw_
    qsizetype count_ = 0;
};
