/*
 * Feeds synthetic key events to widgets through QTest and works modal windows from timers that
 * fire inside their event loops. pressKey() and type() find their target through focused() at each
 * key, while typeText() sends to the widget it is given. closedByModal() calls exec() itself,
 * whereas ModalSteps polls for a window that other code brings up.
 */
#include "tests/support/Drive.h"

#include <QApplication>
#include <QDialog>
#include <QTest>

QWidget* focused(QWidget* window) {
    if (window == nullptr)
        return QApplication::focusWidget();
    QWidget* w = window->focusWidget();
    return w != nullptr ? w : window;
}

void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods) {
    QTest::keyClick(focused(window), key, mods);
}

void type(QWidget* window, const QString& text) {
    for (const QChar c : text) {
        // Looked up again for each character, since the one before may have moved the focus.
        QWidget* target = focused(window);
        QTest::sendKeyEvent(QTest::Press, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, target, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

void typeText(QWidget* w, const QString& text, bool oneEvent) {
    QStringList pieces;
    if (oneEvent) {
        pieces << text;
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            // An "a" and an emoji have size 3 and give two pieces, of 1 and 2 units. A high
            // surrogate at the very end goes alone.
            const bool pair = text[i].isHighSurrogate() && i + 1 < text.size();
            pieces << text.mid(i, pair ? 2 : 1);
            i += pair ? 1 : 0;
        }
    }
    for (const QString& piece : pieces) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, piece, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, piece, Qt::NoModifier);
    }
}

bool closedByModal(QDialog* dialog, const std::function<void()>& steps) {
    bool closed = false;
    bool ran = false;
    // exec() blocks, so the steps are queued first and run from its event loop.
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

ModalSteps::ModalSteps(std::function<bool(QWidget*)> awaited, std::function<void(QWidget*)> steps) {
    timer_.setInterval(5);
    QObject::connect(&timer_, &QTimer::timeout, [this, awaited, steps] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr || !awaited(w) || !w->isAncestorOf(QApplication::focusWidget()))
            return;
        // Stopped before the steps: an event loop they enter could otherwise fire the timer and
        // run them again.
        timer_.stop();
        ran_ = true;
        steps(w);
        leftOpen_ = w->isVisible();
        if (!leftOpen_)
            return;
        if (auto* dialog = qobject_cast<QDialog*>(w))
            dialog->reject();
        else
            w->close();
    });
    timer_.start();
}
