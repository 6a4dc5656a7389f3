#pragma once

// Helpers that drive the real windows from a test.

#include "dialogs/PEnter.h"
#include "dialogs/Pass.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

// Answers the next modal window as soon as it comes up: a password dialog gets `password`
// typed (twice in the hiding dialog) and Enter; with accept false, or for any other modal
// window, the window is closed (Enter for the about and estimate windows). `seen` collects
// the class names of the windows answered.
inline void AnswerNextModal(QObject* owner, QStringList* seen, const QString& password = {},
                            bool accept = true) {
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, owner, [=] {
        QWidget* w = QApplication::activeModalWidget();
        if (w == nullptr)
            return;
        timer->stop();
        timer->deleteLater();
        if (seen)
            *seen << QString::fromLatin1(w->metaObject()->className());
        if (auto* f2 = qobject_cast<TForm2*>(w); f2 && accept) {
            QTest::keyClicks(f2->MaskEdit1, password);
            QTest::keyClick(f2->MaskEdit1, Qt::Key_Return);
            QTest::keyClicks(f2->MaskEdit2, password);
            QTest::keyClick(f2->MaskEdit2, Qt::Key_Return);
        } else if (auto* f3 = qobject_cast<TForm3*>(w); f3 && accept) {
            QTest::keyClicks(f3->MaskEdit1, password);
            QTest::keyClick(f3->MaskEdit1, Qt::Key_Return);
        } else if (w->inherits("TForm5") || w->inherits("TForm6")) {
            // "Ok" holds the focus, and Enter presses it
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Return);
        } else {
            w->close();
        }
    });
    timer->start();
}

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
