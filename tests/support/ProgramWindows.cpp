/*
 * Keeps the main window and the seams around its dialogs, sounds and event pumping together as one
 * fixture, and answers modal windows for the tests. The seams are in place before start() makes
 * the window, and destroy() takes the window away before they go. reset() empties a running
 * fixture between tests without making the window anew. answerNextModal works from a timer, since
 * code that runs a modal window usually does not go on until that window closes.
 */
#include "tests/support/ProgramWindows.h"

#include "app/MainWindow.h"
#include "app/MainWindowParts.h"
#include "dialogs/ExtractPasswordDialog.h"
#include "dialogs/FormParts.h"
#include "dialogs/HidePasswordDialog.h"
#include "dialogs/ProgressWindow.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <memory>

ProgramWindows::ProgramWindows(ProgramOptions options) : options_(options) {
    waitForTheDiskOnce();
    if (options_.dialogSeams) {
        files_.emplace();
        fonts_.emplace();
    }
    if (options_.started)
        start();
}

ProgramWindows::~ProgramWindows() {
    // The window must go while the seams and the folder still stand; left to the members, which
    // are destroyed in reverse order, the seam guards declared after window_ would go first.
    destroy();
}

QString ProgramWindows::path(const QString& name) const {
    return name.isEmpty() ? folder_.path() : folder_.file(name);
}

MainWindowParts ProgramWindows::parts() const {
    return MainWindowParts(*window_);
}

void ProgramWindows::start(const QString& folder) {
    // Made current first, so that the window's constructor already runs in that folder.
    QDir::setCurrent(folder.isEmpty() ? folder_.path() : folder);
    window_ = std::make_unique<MainWindow>();
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void ProgramWindows::destroy() {
    window_.reset();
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
    waitForTheDiskOnce();
    // With no window the folder and the seams have been reset all the same.
    if (!window_)
        return;
    window_->document().clear();
    window_->setTextFileName(QString());
    window_->setCurrentPicture(QString());
    parts().fileDialog(FileDialog::SaveText).setFileName(QString());
    parts().fileDialog(FileDialog::SavePicture).setFileName(QString());
}

void ProgramWindows::waitForTheDiskOnce() {
    PictureFileSeam::setWaitingCalls(1);
}

void checkIdle(MainWindow& window) {
    // At rest the stop flag reads as requested.
    QVERIFY(window.extractionStop().requested());
    QVERIFY(!MainWindowParts(window).progressWindow().isVisible());
    for (const char* name : kAllControls)
        QVERIFY2(window.controlEnabled(name), name);
}

void answerNextModal(QObject* owner, QStringList* seen, const QString& password, bool accept,
                     bool seal) {
    // Owned by owner, which is also the connection's context, so the polling ends with it at the
    // latest.
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    // The slot holds const copies of its captures, so what it must remember from one tick to the
    // next lies behind a shared pointer.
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
        if (w->inherits("AboutWindow") || w->inherits("EstimateWindow")) {
            *answered = w;
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && w->isAncestorOf(focus) ? focus : w, Qt::Key_Return);
            return;
        }
        // Stopped before the keys go out, so a tick handled while they are processed cannot answer
        // a second time.
        timer->stop();
        timer->deleteLater();
        if (auto* hiding = qobject_cast<HidePasswordDialog*>(w); hiding && accept) {
            auto& form = FormParts::of(*hiding);
            if (seal)
                QTest::mouseClick(form.sealCheck, Qt::LeftButton);
            QTest::keyClicks(form.passwordEdit, password);
            QTest::keyClick(form.passwordEdit, Qt::Key_Return);
            QTest::keyClicks(form.confirmEdit, password);
            QTest::keyClick(form.confirmEdit, Qt::Key_Return);
        } else if (auto* extracting = qobject_cast<ExtractPasswordDialog*>(w);
                   extracting && accept) {
            auto& form = FormParts::of(*extracting);
            QTest::keyClicks(form.passwordEdit, password);
            QTest::keyClick(form.passwordEdit, Qt::Key_Return);
        } else {
            w->close();
        }
    });
    timer->start();
}
