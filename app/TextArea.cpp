#include "app/TextArea.h"

#include "common/MessageBox.h"
#include "common/Text8.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>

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
    const QString text = event->text();
    if (!text.isEmpty() && text[0].isPrint() && !IsWin1251(text)) {
        PlaySound(Sound::Beep);
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TextArea::inputMethodEvent(QInputMethodEvent* event) {
    if (!IsWin1251(event->commitString())) {
        PlaySound(Sound::Beep);
        QInputMethodEvent stripped(event->preeditString(), event->attributes());
        QPlainTextEdit::inputMethodEvent(&stripped);
        return;
    }
    QPlainTextEdit::inputMethodEvent(event);
}

bool TextArea::canInsertFromMimeData(const QMimeData* source) const {
    return source->hasText();
}

void TextArea::insertFromMimeData(const QMimeData* source) {
    if (!source->hasText())
        return;
    QString text = source->text();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QChar(u'\r'), QChar(u'\n'));
    text.replace(QChar::ParagraphSeparator, QChar(u'\n'));
    text.replace(QChar::LineSeparator, QChar(u'\n'));
    qsizetype bad = -1;
    ToWin1251(text, &bad);
    if (bad >= 0) {
        const int line = static_cast<int>(text.left(bad).count(QChar(u'\n'))) + 1;
        Message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok,
                QStringLiteral("Вставляемый текст содержит символ, которого нет в кодировке "
                               "Windows-1251 (строка %1 вставки). Текст не вставлен.")
                    .arg(line));
        return;
    }
    textCursor().insertText(text);
    ensureCursorVisible();
}

bool TextArea::focusNextPrevChild(bool) {
    return false;
}
