#pragma once

// A copy of the document's lines taken at one moment. Taking it is one copy of the raw text
// and one pass over it; each line is converted to Windows-1251 only when it is asked for, so
// a book is copied in a few milliseconds and the window does not freeze before the work
// starts.

#include <QByteArray>
#include <QList>
#include <QString>

class TextMeasure;

// A line of the text as Windows-1251 bytes; a line holding a character the code page cannot
// hold throws a CommandFailure that names the line (`index` counts from 0) and the character,
// never a shorter line.
QByteArray textLineBytes(QStringView line, qsizetype index);

class TextSnapshot {
public:
    TextSnapshot() = default;
    TextSnapshot(QList<QByteArray> lines); // NOLINT: a plain list is a snapshot too
    // `raw`: the text with U+2029 between lines, of which the first `count` are taken.
    TextSnapshot(QString raw, qsizetype count);

    qsizetype count() const { return count_; }
    QByteArray line(qsizetype index) const;
    // The size of line(index) without converting it: Windows-1251 takes one byte a character.
    qsizetype lineSize(qsizetype index) const;
    // Gives line(index) to `measure` without converting it; for a snapshot whose lines
    // checkLines() has let pass.
    void measureLine(qsizetype index, TextMeasure& measure) const;
    // Forgets every line after the first `count`.
    void keepFirst(qsizetype count);

    // Throws the failure of the first line that Windows-1251 cannot hold, so that a caller
    // learns it before it writes anything; line() then never fails.
    void checkLines() const;

private:
    QStringView rawLine(qsizetype index) const;
    QList<QByteArray> lines_;
    QString raw_;
    QList<qsizetype> starts_; // where each line begins in raw_
    qsizetype count_ = 0;
    qsizetype firstUnfit_ = -1; // the first line of raw_ that Windows-1251 cannot hold
};
