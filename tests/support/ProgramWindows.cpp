#include "tests/support/ProgramWindows.h"

#include "app/PicText.h"
#include "common/State.h"
#include "dialogs/PEnter.h"
#include "dialogs/Pass.h"
#include "dialogs/PicView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

ProgramWindows::ProgramWindows(ProgramOptions options) : options_(options) {
    WaitForTheDiskOnce();
    if (options_.dialogSeams) {
        files_.emplace();
        fonts_.emplace();
    }
    ResetSharedState();
    if (options_.started)
        start();
}

ProgramWindows::~ProgramWindows() {
    destroy();
}

QString ProgramWindows::path(const QString& name) const {
    return name.isEmpty() ? folder_.path() : folder_.file(name);
}

void ProgramWindows::start(const QString& folder) {
    QDir::setCurrent(folder.isEmpty() ? folder_.path() : folder);
    CreateProgramWindows();
    Form1->show();
    startDir_ = StartDir;
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void ProgramWindows::destroy() {
    delete Form1;
    Form1 = nullptr;
}

void ProgramWindows::reset() {
    QDir::setCurrent(folder_.path());
    MessageSeam::enable();
    if (options_.dialogSeams) {
        FileDialogSeam::enable();
        FontDialogSeam::enable();
    }
    PumpSeam::clear();
    PictureFileSeam::clear();
    WaitForTheDiskOnce();
    ResetSharedState();
    StartDir = startDir_; // the windows stay, and so does the folder they started in
    if (Form1 == nullptr)
        return;
    Form1->Lines().Clear();
    Form1->UpdateCaption();
    Form1->SaveDialog.SetFileName(QString());
    Form1->SavePictureDialog.SetFileName(QString());
}

void ProgramWindows::WaitForTheDiskOnce() {
    PictureFileSeam::setWaitingCalls(1);
}

void CheckIdle() {
    QVERIFY(ExtractionIdle);
    QVERIFY(!Form4->isVisible());
    for (const char* name : kAllControls)
        QVERIFY2(Form1->ControlEnabled(name), name);
}

void AnswerNextModal(QObject* owner, QStringList* seen, const QString& password, bool accept) {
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
