#include "app/FileDialogs.h"
#include "app/FontDialog.h"
#include "app/MainWindow.h"
#include "app/Toolkit.h"
#include "common/MessageBox.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/FormKit.h"
#include "dialogs/HidePasswordDialog.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

// The program on a real display with a window manager (Xvfb and openbox, started here) and
// offscreen: where its windows land once framed, and what it writes on standard error
// during a session that shows its windows and dialogs and plays every sound.

namespace {

const char* const kChild = "ZORVEL_ONSCREEN_CHILD";

void waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(10);
}

// One line a window: name, frame left, top, width, height, inner width, height, screen size;
// or the name and "unframed" when the toolkit never learnt the window manager's frame (on a
// busy machine it may take the frame's size while the window is still being reparented and
// keep it).
void report(const char* name, QWidget* w) {
    waitFor([w] { return frameKnown(w); }, 10000);
    if (!frameKnown(w)) {
        printf("%s unframed\n", name);
        fflush(stdout);
        return;
    }
    // The window's own re-centring, once it knows its frame: wait until it stays put.
    QRect f = w->frameGeometry();
    QElapsedTimer still;
    still.start();
    waitFor(
        [&] {
            if (w->frameGeometry() != f) {
                f = w->frameGeometry();
                still.restart();
            }
            return still.elapsed() >= 500;
        },
        10000);
    const QSize screen = w->screen()->geometry().size();
    printf("%s %d %d %d %d %d %d %d %d\n", name, f.x(), f.y(), f.width(), f.height(), w->width(),
           w->height(), screen.width(), screen.height());
    fflush(stdout);
}

// The session the parent watches.
int child(int argc, char** argv) {
    QApplication app(argc, argv);
    setUpToolkit();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    createProgramWindows();
    mainWindow->show();
    report("mainWindow", mainWindow);
    for (auto [name, w] :
         {std::pair<const char*, QWidget*>{"hidePasswordDialog", hidePasswordDialog},
          {"aboutWindow", aboutWindow},
          {"estimateWindow", estimateWindow}}) {
        w->show();
        report(name, w);
        w->hide();
    }
    mainWindow->fontDialog->show();
    report("fontDialog", mainWindow->fontDialog);
    mainWindow->fontDialog->hide();
    QTimer::singleShot(100, [] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            report("openTextDialog", w);
            w->close();
        }
    });
    mainWindow->openTextDialog.execute();
    for (Sound s : {Sound::Warning, Sound::Question, Sound::Information, Sound::Beep})
        playSound(s);
    QTest::qWait(300);
    mainWindow->document().setModified(false);
    mainWindow->close();
    delete mainWindow;
    return 0;
}

struct Placed {
    QRect frame;
    QSize inner;
    QSize screen;
};

} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT
    QProcess xvfb_;
    QProcess wm_;
    QString display_;
    QTemporaryDir runtime_;

    // Runs the session on `platform`; its standard output by window and its standard error.
    // `unframed` gets the windows whose frame the toolkit never learnt.
    bool session(const QString& platform, QMap<QString, Placed>* placed, QString* errors,
                 QStringList* unframed = nullptr) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChild, "1");
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        if (!display_.isEmpty())
            env.insert("DISPLAY", display_);
        p.setProcessEnvironment(env);
        p.start(QCoreApplication::applicationFilePath(), {});
        const bool finished = p.waitForFinished(60000);
        *errors = QString::fromUtf8(p.readAllStandardError());
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("the session ended with %d: %s", p.exitCode(), qPrintable(*errors));
            return false;
        }
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> f = line.split(' ');
            if (f.size() == 2 && f[1] == "unframed" && unframed)
                *unframed << QString::fromLatin1(f[0]);
            if (f.size() != 9)
                continue;
            (*placed)[QString::fromLatin1(f[0])] = {
                QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()),
                QSize(f[5].toInt(), f[6].toInt()), QSize(f[7].toInt(), f[8].toInt())};
        }
        return true;
    }

private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid());
        QFile::setPermissions(runtime_.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void cleanupTestCase() {
        for (QProcess* p : {&wm_, &xvfb_}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000))
                    p->kill();
                p->waitForFinished(3000);
            }
        }
    }

    // Without a display: nothing on standard error, the sounds included (no sound card here).
    void offscreenSessionIsQuiet() {
        QMap<QString, Placed> placed;
        QString errors;
        QVERIFY(session(QStringLiteral("offscreen"), &placed, &errors));
        QCOMPARE(placed.size(), 6);
        // The offscreen platform's notes on what it cannot do are its own, not the program's.
        QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) {
            return l.startsWith(QStringLiteral("This plugin does not support "));
        });
        QCOMPARE(lines, QStringList());
    }

    // Under a window manager every window's frame is centred, and standard error stays empty.
    void framedWindowsAreCentred() {
        const QString xvfbPath = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString wmPath = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfbPath.isEmpty() || wmPath.isEmpty())
            QSKIP("Xvfb or openbox is not installed");
        xvfb_.start(xvfbPath,
                    {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        QVERIFY(xvfb_.waitForStarted());
        waitFor([&] { return xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning; },
                10000);
        const QByteArray number = xvfb_.readLine().trimmed();
        if (number.isEmpty())
            QSKIP("Xvfb did not start");
        display_ = QStringLiteral(":") + QString::fromLatin1(number);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        wm_.setProcessEnvironment(env);
        wm_.start(wmPath, {"--sm-disable"});
        QVERIFY(wm_.waitForStarted());
        QTest::qWait(1000); // openbox takes over the screen

        QMap<QString, Placed> placed;
        QString errors;
        // Where the toolkit never learnt a frame the program cannot centre it; that race with
        // the window manager is the machine's, so such a session is run again.
        QStringList unframed;
        for (int attempt = 0; attempt < 3; ++attempt) {
            placed.clear();
            unframed.clear();
            QVERIFY(session(QStringLiteral("xcb"), &placed, &errors, &unframed));
            if (unframed.isEmpty())
                break;
        }
        QCOMPARE(unframed, QStringList());
        QCOMPARE(errors, QString());
        QCOMPARE(placed.keys(),
                 (QStringList{"aboutWindow", "estimateWindow", "fontDialog", "hidePasswordDialog",
                              "mainWindow", "openTextDialog"}));
        for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
            const Placed& p = it.value();
            const QString what = it.key() + QStringLiteral(": frame %1,%2 %3x%4")
                                                .arg(p.frame.x())
                                                .arg(p.frame.y())
                                                .arg(p.frame.width())
                                                .arg(p.frame.height());
            QVERIFY2(p.frame.height() > p.inner.height(), qPrintable(what + " has no frame"));
            // The main window halves the difference, its own dialogs halve each side, and the
            // font and file dialogs sit over the main window.
            const QRect mainFrame = placed[QStringLiteral("mainWindow")].frame;
            QPoint centred(p.screen.width() / 2 - p.frame.width() / 2,
                           p.screen.height() / 2 - p.frame.height() / 2);
            if (it.key() == QStringLiteral("mainWindow"))
                centred = QPoint((p.screen.width() - p.frame.width()) / 2,
                                 (p.screen.height() - p.frame.height()) / 2);
            else if (it.key() == QStringLiteral("fontDialog") ||
                     it.key() == QStringLiteral("openTextDialog"))
                centred = QPoint(mainFrame.x() + (mainFrame.width() - p.frame.width()) / 2,
                                 mainFrame.y() + (mainFrame.height() - p.frame.height()) / 2);
            QVERIFY2(p.frame.topLeft() == centred, qPrintable(what));
        }
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kChild))
        return child(argc, argv);
    QApplication app(argc, argv);
    TestOnScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_onscreen.moc"
