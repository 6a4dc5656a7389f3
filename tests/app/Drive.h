#pragma once

// Helpers that drive the real windows from a test.

#include "dialogs/PEnter.h"
#include "dialogs/Pass.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

// Answers the next modal window as soon as it comes up: a password dialog gets `password`
// typed (twice in the hiding dialog) and Enter; with accept false, or for any other modal
// window, the window is closed (Enter for the about and estimate windows). `seen` collects
// the class names of the windows answered.
inline void AnswerNextModal(QObject* owner, QStringList* seen, const QString& password = {},
                            bool accept = true) {
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    auto answered = std::make_shared<QPointer<QWidget>>();
    QObject::connect(timer, &QTimer::timeout, owner, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (*answered) {
            // The about and estimate windows give "Ok" the focus as they come up; a slow
            // machine may see the window before that, so Enter is pressed until it closes.
            if (w != answered->data()) {
                timer->stop();
                timer->deleteLater();
                return;
            }
        } else {
            if (w == nullptr)
                return;
            if (seen)
                *seen << QString::fromLatin1(w->metaObject()->className());
        }
        if (w->inherits("TForm5") || w->inherits("TForm6")) {
            *answered = w;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Return);
            return;
        }
        timer->stop();
        timer->deleteLater();
        if (auto* f2 = qobject_cast<TForm2*>(w); f2 && accept) {
            QTest::keyClicks(f2->MaskEdit1, password);
            QTest::keyClick(f2->MaskEdit1, Qt::Key_Return);
            QTest::keyClicks(f2->MaskEdit2, password);
            QTest::keyClick(f2->MaskEdit2, Qt::Key_Return);
        } else if (auto* f3 = qobject_cast<TForm3*>(w); f3 && accept) {
            QTest::keyClicks(f3->MaskEdit1, password);
            QTest::keyClick(f3->MaskEdit1, Qt::Key_Return);
        } else {
            w->close();
        }
    });
    timer->start();
}

// Types `text` into `w` as a keyboard does: one key press and release a character, a character
// outside the basic plane (an emoji) as one event carrying its surrogate pair. With `oneEvent`
// the whole text goes in a single event, as an input method's key may send it.
inline void TypeText(QWidget* w, const QString& text, bool oneEvent = false) {
    QStringList pieces;
    if (oneEvent) {
        pieces << text;
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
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

// Every menu item and toolbar button of the main window.
inline const char* const kAllControls[] = {"SpeedButton1",
                                           "SpeedButton2",
                                           "SpeedButton3",
                                           "SpeedButton6",
                                           "SpeedButton7",
                                           "SpeedButton8",
                                           "SpeedButton5",
                                           "SpeedButton4",
                                           "N2",
                                           "N3",
                                           "N4",
                                           "N5",
                                           "N10",
                                           "N11",
                                           "N12",
                                           "N7",
                                           "N16",
                                           "N17",
                                           "N9"};

inline QByteArray ReadFileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool WriteFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

inline QByteArray PictureBytes(int size) {
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(i * 37 + 11);
    return b;
}
