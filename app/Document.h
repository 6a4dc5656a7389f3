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
    int count() const;
    QByteArray line(int index) const;
    QList<QByteArray> lines() const; // a copy of every line, first to last
    TextSnapshot snapshot() const;   // the same, taken at once and converted when read

    // Each of these sets the modified flag.
    void insert(int index, const QByteArray& line);
    void add(const QByteArray& line);
    void addLines(const QList<QByteArray>& lines); // in one edit: one layout, one repaint
    void remove(int index);
    // Keeps the first `count` lines and removes every line after them, in one edit (one undo
    // step, one layout); nothing at all when there is nothing after them. A text that ended
    // with a line break still does, unless no line is left.
    void keepFirstLines(int count);

    // Takes the line break at the end of the text away, if there is one, as the program's
    // edit (no undo step).
    void removeFinalBreak();

    // Empties the text and resets the modified flag.
    void clear();
    // Replaces the whole text by `lines`; the text ends with a line break when
    // `endsWithBreak`. Resets the modified flag.
    void setLines(const QList<QByteArray>& lines, bool endsWithBreak);

    bool endsWithBreak() const; // the text is not empty and ends with a line break

    bool modified() const;
    void setModified(bool modified);

    QPlainTextEdit* edit() const { return edit_; }

private:
    QTextDocument* doc() const;
    QPlainTextEdit* edit_;
};
