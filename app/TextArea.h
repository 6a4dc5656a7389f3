#pragma once

#include <QPlainTextEdit>

// The main window's text area: plain text, no wrapping, both scroll bars, Tab not typed.
// It holds only what Windows-1251 can hold, so what is shown is exactly what is measured,
// saved and hidden: a typed character outside the code page is refused with a beep, and a
// paste or drop that holds one is refused whole with a warning.
class TextArea : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TextArea(QWidget* parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void dropEvent(QDropEvent* event) override;
    bool focusNextPrevChild(bool next) override;
};
