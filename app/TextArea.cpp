#include "app/TextArea.h"

#include "common/MessageBox.h"
#include "common/Win1251.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTimer>

TextArea::TextArea(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setTabChangesFocus(false);
    setUndoRedoEnabled(true);
}

void TextArea::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        event->accept(); // not typed, and there is nowhere else for the focus to go
        return;
    }
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        (event->modifiers() & Qt::ShiftModifier)) {
        // Shift+Enter would put a line separator inside the line; make it a plain line break.
        textCursor().insertText(QStringLiteral("\n"));
        ensureCursorVisible();
        event->accept();
        return;
    }
    // Decided by the code page's table, not by "is it printable": the toolkit also types
    // format characters (U+200C), private-use ones and a surrogate pair sent as one event.
    const QString text = event->text();
    if (!isWin1251(text)) {
        playSound(Sound::Beep);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextArea::inputMethodEvent(QInputMethodEvent* event) {
    if (!isWin1251(event->commitString())) {
        playSound(Sound::Beep);
        QInputMethodEvent stripped(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&stripped);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

namespace {

QString plainLines(const QMimeData* source) {
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    return text;
}

// The warning for a paste or drop refused whole; empty when the text fits the code page.
QString refusal(const QString& text, const QString& what) {
    const qsizetype bad = findNonWin1251(text);
    if (bad < 0)
        return QString();
    const int line = static_cast<int>(text.left(bad).count(QChar(u'\n'))) + 1;
    return QStringLiteral("%1 текст содержит символ %2, которого нет в кодировке Windows-1251 "
                          "(строка %3). Текст не вставлен.")
        .arg(what, characterCode(text, bad))
        .arg(line);
}

} // namespace

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    const QString text = plainLines(source);
    const QString refused = refusal(text, QStringLiteral("Вставляемый"));
    if (!refused.isEmpty()) {
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, refused);
        return;
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

void TextArea::dropEvent(QDropEvent* event) {
    const QString refused =
        event->mimeData()->hasText()
            ? refusal(plainLines(event->mimeData()), QStringLiteral("Перетаскиваемый"))
            : QString();
    if (refused.isEmpty()) {
        QPlainTextEdit::dropEvent(event);
        return;
    }
    // Refused, so that a source that moves its text keeps it. The warning waits until the
    // drop is over: a modal box inside it would hold up the program the text comes from.
    event->setDropAction(Qt::IgnoreAction);
    event->ignore();
    QTimer::singleShot(
        0, this, [refused] { message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok, refused); });
}

bool TextArea::focusNextPrevChild(bool) {
    return false;
}
