#pragma once

// The document: the lines of the main window's text area, as Windows-1251 bytes, with the
// text area's modified flag. A line holds no line-break characters; the last piece of the
// text counts as a line only when it is not empty ("abc\n" is one line, "\n" one empty line,
// "" none).

#include <QByteArray>
#include <QList>

#include "common/TextSnapshot.h"

class QPlainTextEdit;
class QTextDocument;

class Document {
public:
    explicit Document(QPlainTextEdit* edit);

    // A line that Windows-1251 cannot hold makes Line, Lines and Snapshot throw a
    // CommandFailure naming it; none of them returns a shortened line.
    int Count() const;
    QByteArray Line(int index) const;
    QList<QByteArray> Lines() const; // a copy of every line, first to last
    TextSnapshot Snapshot() const;   // the same, taken at once and converted when read

    // Each of these sets the modified flag.
    void Insert(int index, const QByteArray& line);
    void Add(const QByteArray& line);
    void AddLines(const QList<QByteArray>& lines); // in one edit: one layout, one repaint
    void remove(int index);
    // Keeps the first `count` lines and removes every line after them, in one edit (one undo
    // step, one layout); nothing at all when there is nothing after them. A text that ended
    // with a line break still does, unless no line is left.
    void KeepFirstLines(int count);

    // Empties the text and resets the modified flag.
    void Clear();
    // Replaces the whole text by `lines`; the text ends with a line break when
    // `endsWithBreak`. Resets the modified flag.
    void SetLines(const QList<QByteArray>& lines, bool endsWithBreak);

    bool EndsWithBreak() const; // the text is not empty and ends with a line break

    bool Modified() const;
    void SetModified(bool modified);

    QPlainTextEdit* Edit() const { return edit_; }

private:
    QTextDocument* doc() const;
    QPlainTextEdit* edit_;
};
