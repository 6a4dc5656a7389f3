#include "app/Document.h"

#include "common/Secret.h"
#include "common/Win1251.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

Document::Document(QPlainTextEdit* edit) : edit_(edit) {}

QTextDocument* Document::doc() const {
    return edit_->document();
}

int Document::count() const {
    const QTextDocument* d = doc();
    const int blocks = d->blockCount();
    return d->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

bool Document::endsWithBreak() const {
    const QTextDocument* d = doc();
    return d->blockCount() > 1 && d->lastBlock().length() <= 1;
}

QByteArray Document::line(int index) const {
    return textLineBytes(doc()->findBlockByNumber(index).text(), index);
}

QList<QByteArray> Document::lines() const {
    // One pass over the raw text is several times faster than a block-by-block walk.
    const QString raw = doc()->toRawText();
    QList<QByteArray> lines;
    const int n = count();
    lines.reserve(n);
    qsizetype start = 0;
    for (int i = 0; i < n; ++i) {
        qsizetype end = raw.indexOf(QChar::ParagraphSeparator, start);
        if (end < 0)
            end = raw.size();
        lines.append(textLineBytes(QStringView(raw).mid(start, end - start), i));
        start = end + 1;
    }
    return lines;
}

TextSnapshot Document::snapshot() const {
    TextSnapshot snapshot(doc()->toRawText(), count());
    snapshot.checkLines();
    return snapshot;
}

void Document::insert(int index, const QByteArray& line) {
    if (index >= count()) {
        add(line);
        return;
    }
    QTextCursor cursor(doc()->findBlockByNumber(index));
    cursor.insertText(toUnicode(line) + QChar(u'\n'));
    doc()->setModified(true);
}

void Document::add(const QByteArray& line) {
    addLines({line});
}

void Document::addLines(const QList<QByteArray>& lines) {
    if (lines.isEmpty())
        return;
    qsizetype size = 1;
    for (const QByteArray& l : lines)
        size += l.size() + 1;
    QString text;
    text.reserve(size);
    // A text that does not end with a line break gets one before the new lines.
    if (count() > 0 && !endsWithBreak())
        text += QChar(u'\n');
    // The lines may be a sealed text's: no copy of ours outlives the edit.
    for (const QByteArray& l : lines) {
        QString piece = toUnicode(l);
        text += piece;
        wipeBytes(piece);
        text += QChar(u'\n');
    }
    // Lines added by the program are not the user's edits to undo; without the undo record a
    // large text goes in about twice as fast.
    const bool undo = doc()->isUndoRedoEnabled();
    doc()->setUndoRedoEnabled(false);
    QTextCursor cursor(doc());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
    wipeBytes(text);
    doc()->setUndoRedoEnabled(undo);
    doc()->setModified(true);
}

void Document::remove(int index) {
    if (index < 0 || index >= count())
        return;
    const QTextBlock block = doc()->findBlockByNumber(index);
    QTextCursor cursor(doc());
    if (index + 1 < doc()->blockCount()) {
        // the line and the break after it
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().position(), QTextCursor::KeepAnchor);
    } else if (index > 0) {
        // the last line, with no break after it: take the break before it
        cursor.setPosition(block.position() - 1);
        cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    }
    cursor.removeSelectedText();
    doc()->setModified(true);
}

void Document::keepFirstLines(int kept) {
    if (kept < 0 || kept >= count())
        return;
    QTextCursor cursor(doc());
    if (kept == 0) {
        cursor.setPosition(0);
    } else if (endsWithBreak()) {
        cursor.setPosition(doc()->findBlockByNumber(kept).position());
    } else {
        // the break after the last kept line goes with the lines after it
        const QTextBlock last = doc()->findBlockByNumber(kept - 1);
        cursor.setPosition(last.position() + last.length() - 1);
    }
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    doc()->setModified(true);
}

void Document::removeFinalBreak() {
    if (!endsWithBreak())
        return;
    const bool undo = doc()->isUndoRedoEnabled();
    doc()->setUndoRedoEnabled(false);
    QTextCursor cursor(doc());
    cursor.movePosition(QTextCursor::End);
    cursor.deletePreviousChar();
    doc()->setUndoRedoEnabled(undo);
    doc()->setModified(true);
}

void Document::clear() {
    edit_->clear();
    doc()->setModified(false);
}

void Document::setLines(const QList<QByteArray>& lines, bool endsWithBreak) {
    qsizetype size = 0;
    for (const QByteArray& l : lines)
        size += l.size() + 1;
    QString text;
    text.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            text += QChar(u'\n');
        text += toUnicode(lines[i]);
    }
    if (endsWithBreak && !lines.isEmpty())
        text += QChar(u'\n');
    edit_->setPlainText(text);
    doc()->setModified(false);
}

bool Document::modified() const {
    return doc()->isModified();
}

void Document::setModified(bool modified) {
    doc()->setModified(modified);
}
