#pragma once

// Drives the real dialogs from the keyboard the way a user does: every key goes to whichever
// control holds the focus at that moment.

#include "common/MessageBox.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>

namespace drive {

inline QWidget* focused(QWidget* window) {
    QWidget* w = window->focusWidget();
    return w != nullptr ? w : window;
}

// A key with no text of its own (Enter, Esc, Tab, arrows) to the focused control.
inline void key(QWidget* window, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(focused(window), k, mods);
}

// Types each character of `text` into the focused control, Cyrillic letters included.
inline void type(QWidget* window, const QString& text) {
    for (const QChar c : text) {
        QWidget* target = focused(window);
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Shows `dialog` with exec() and runs `steps` inside its modal loop. Returns true when the
// steps closed the dialog; otherwise it is closed afterwards so that exec() returns.
template <class Steps> bool closedByModal(QDialog* dialog, Steps steps) {
    bool closed = false;
    bool ran = false;
    QTimer::singleShot(0, dialog, [&] {
        ran = true;
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        steps();
        closed = !dialog->isVisible();
        if (!closed)
            dialog->close();
    });
    dialog->exec();
    return ran && closed;
}

struct Box {
    Sound sound;
    MsgKind kind;
    MsgButtons buttons;
    QString text;
};

// The boxes shown since the last call, each with the sound played just before it.
inline QList<Box> boxes() {
    QList<Box> result;
    const auto events = MessageSeam::takeEvents();
    for (qsizetype i = 0; i < events.size(); ++i) {
        if (events[i].type != MessageSeam::Event::BoxShown)
            continue;
        const bool soundFirst = i > 0 && events[i - 1].type == MessageSeam::Event::SoundPlayed;
        result.append({soundFirst ? events[i - 1].sound : Sound(-1), events[i].kind,
                       events[i].buttons, events[i].text});
    }
    return result;
}

} // namespace drive
