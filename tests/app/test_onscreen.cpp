#include "app/FileDialogs.h"
#include "app/FontDialog.h"
#include "app/MainWindow.h"
#include "app/Toolkit.h"
#include "common/MessageBox.h"
#include "dialogs/AboutWindow.h"
#include "dialogs/EstimateWindow.h"
#include "dialogs/FormKit.h"
#include "dialogs/HidePasswordDialog.h"
#include "tests/support/XConnection.h"
#include "tests/support/XServer.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMap>
#include <QProcess>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <memory>

// The program on a real display with a window manager and offscreen: where its windows land
// once framed, and what it writes on standard error during a session that shows its windows
// and dialogs and plays every sound. The window managers are openbox, started here, and one of
// the test's own that frames each window in an order a real one may choose.

namespace {

const char* const kChild = "ZORVEL_ONSCREEN_CHILD";

// The default outer size of the main window (no settings file in the session's folder).
const QSize kMainOuter(544, 375);

// The frame the test's own window manager puts round every window: left, top, right, bottom.
const QMargins kScriptedFrame(4, 30, 6, 8);

// ---- The session, in a child process on the display under test ----

// The session as each kind of display shows it: offscreen, under openbox, or under the
// test's window manager, which frames a window only once the session says the window has
// moved where the program put it ("moved" on standard output) and measures it itself.
class Session : public QObject {
public:
    explicit Session(const QByteArray& kind) : kind_(kind) {
        if (kind_ == "openbox")
            x_ = std::make_unique<XConnection>(qEnvironmentVariable("DISPLAY"));
    }

    // One line a window on standard output: name, frame left, top, width, height, inner
    // width, height, screen width, height; or the name and "unframed" when the program never
    // saw its frame, "unanswered" when openbox never answered. False for those two: the
    // session ends there.
    bool report(const char* name, QWidget* w) {
        // The program centres the frame in its own whenFramed, asked for first, so this one
        // runs once that is done.
        bool framed = false;
        whenFramed(w, [&] { framed = true; });
        if (!QTest::qWaitFor([&] { return framed; }, XConnection::kHang)) {
            printf("%s unframed\n", name);
            fflush(stdout);
            return false;
        }
        QRect frame = frameOf(w);
        QSize inner = w->size();
        QSize screen = w->screen()->geometry().size();
        if (kind_ != "offscreen")
            syncWithServer();
        if (kind_ == "scripted") {
            printf("framed %s %llu\n", name, static_cast<unsigned long long>(w->winId()));
            fflush(stdout);
            return true;
        }
        if (x_ != nullptr) {
            if (!probeWindowManager(w->winId())) {
                printf("%s unanswered\n", name);
                fflush(stdout);
                return false;
            }
            frame = x_->rectOnRoot(x_->topLevelOf(w->winId()));
            inner = x_->rectOnRoot(w->winId()).size();
            screen = x_->rectOnRoot(x_->root()).size();
        }
        printf("%s %d %d %d %d %d %d %d %d\n", name, frame.x(), frame.y(), frame.width(),
               frame.height(), inner.width(), inner.height(), screen.width(), screen.height());
        fflush(stdout);
        return true;
    }

    // Tells the test's window manager that the toolkit has taken in where a window stands,
    // before the frame comes.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* w = qobject_cast<QWindow*>(watched);
        if (kind_ == "scripted" && event->type() == QEvent::Move && event->spontaneous() &&
            w != nullptr && w->isTopLevel() && !moved_.contains(w->winId())) {
            moved_.insert(w->winId());
            printf("moved %llu\n", static_cast<unsigned long long>(w->winId()));
            fflush(stdout);
        }
        return false;
    }

private:
    // Returns once the X server has taken every request the program made so far.
    static void syncWithServer() {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11->connection();
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // A title of the test's own, set after the program's last request: openbox handles its
    // events in order and answers a title with the visible name it shows, so once that comes
    // it has placed the window as the program asked.
    bool probeWindowManager(WId window) {
        const QByteArray mark = "onscreen probe " + QByteArray::number(++probes_);
        const xcb_atom_t visible = x_->atom("_NET_WM_VISIBLE_NAME");
        x_->selectInput(xcb_window_t(window), XCB_EVENT_MASK_PROPERTY_CHANGE);
        x_->setProperty(xcb_window_t(window), x_->atom("_NET_WM_NAME"), x_->atom("UTF8_STRING"),
                        mark);
        return x_->waitFor(
            [&] { return x_->property(xcb_window_t(window), visible).startsWith(mark); });
    }

    QByteArray kind_;
    std::unique_ptr<XConnection> x_;
    QSet<WId> moved_;
    int probes_ = 0;
};

int child(int argc, char** argv) {
    QApplication app(argc, argv);
    Session session(qgetenv(kChild));
    app.installEventFilter(&session);
    setUpToolkit();
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    createProgramWindows();
    mainWindow->show();
    if (!session.report("mainWindow", mainWindow))
        return 3;
    for (auto [name, w] :
         {std::pair<const char*, QWidget*>{"hidePasswordDialog", hidePasswordDialog},
          {"aboutWindow", aboutWindow},
          {"estimateWindow", estimateWindow}}) {
        w->show();
        if (!session.report(name, w))
            return 3;
        w->hide();
    }
    mainWindow->fontDialog->show();
    if (!session.report("fontDialog", mainWindow->fontDialog))
        return 3;
    mainWindow->fontDialog->hide();
    // The file dialog is made and shown inside execute(); it is reported from its own loop once
    // the program's first-show handling has been asked for.
    struct OnFileDialog : QObject {
        Session* session;
        bool ok = false;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* dialog = qobject_cast<QFileDialog*>(watched);
            if (dialog != nullptr && event->type() == QEvent::Show && !event->spontaneous())
                QMetaObject::invokeMethod(
                    this,
                    [this, dialog] {
                        ok = session->report("openTextDialog", dialog);
                        dialog->close();
                    },
                    Qt::QueuedConnection);
            return false;
        }
    } onFileDialog;
    onFileDialog.session = &session;
    app.installEventFilter(&onFileDialog);
    mainWindow->openTextDialog.execute();
    if (!onFileDialog.ok)
        return 3;
    for (Sound s : {Sound::Warning, Sound::Question, Sound::Information, Sound::Beep})
        playSound(s);
    mainWindow->document().setModified(false);
    mainWindow->close();
    delete mainWindow;
    return 0;
}

// ---- The test's window manager ----

// Frames each window with kScriptedFrame where it stands: the window keeps its place on the
// screen and gets no ConfigureNotify for it, only the reparenting, the frame's extents and the
// mapping. It frames a window only when released, and moves a framed window as asked, the
// frame round it (the toolkit asks for the window's own place).
class ScriptedWindowManager {
public:
    explicit ScriptedWindowManager(XConnection& x) : x_(x) {}

    // False when another window manager holds the display.
    bool start() {
        xcb_connection_t* c = x_.get();
        const uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_change_window_attributes_checked(c, x_.root(), XCB_CW_EVENT_MASK, &mask));
        if (error != nullptr) {
            std::free(error);
            return false;
        }
        // What the toolkit reads at its start to trust the frame's extents.
        const xcb_window_t check = xcb_generate_id(c);
        xcb_create_window(c, XCB_COPY_FROM_PARENT, check, x_.root(), -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t checkAtom = x_.atom("_NET_SUPPORTING_WM_CHECK");
        for (xcb_window_t w : {x_.root(), check})
            xcb_change_property(c, XCB_PROP_MODE_REPLACE, w, checkAtom, XCB_ATOM_WINDOW, 32, 1,
                                &check);
        const xcb_atom_t supported[] = {x_.atom("_NET_SUPPORTED"), checkAtom,
                                        x_.atom("_NET_FRAME_EXTENTS")};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, x_.root(), supported[0], XCB_ATOM_ATOM, 32, 3,
                            supported);
        x_.flush();
        x_.setHandler([this](const xcb_generic_event_t& e) { handle(e); });
        return true;
    }

    // Frames `client` as soon as it asks to be mapped, or at once when it has asked already.
    void release(xcb_window_t client) {
        released_.insert(client);
        if (waiting_.remove(client))
            frame(client);
    }

    // Handles every request the clients made before this call.
    void catchUp() {
        std::free(xcb_get_input_focus_reply(x_.get(), xcb_get_input_focus(x_.get()), nullptr));
        x_.waitFor([] { return true; });
    }

    QRect frameOf(xcb_window_t client) const { return frames_.value(client); }

private:
    void handle(const xcb_generic_event_t& e) {
        switch (e.response_type & 0x7f) {
        case XCB_CONFIGURE_REQUEST:
            configure(reinterpret_cast<const xcb_configure_request_event_t&>(e));
            break;
        case XCB_MAP_REQUEST: {
            const xcb_window_t client = reinterpret_cast<const xcb_map_request_event_t&>(e).window;
            if (frames_.contains(client))
                mapFramed(client);
            else if (released_.contains(client))
                frame(client);
            else
                waiting_.insert(client);
            break;
        }
        case XCB_UNMAP_NOTIFY: {
            const xcb_window_t client = reinterpret_cast<const xcb_unmap_notify_event_t&>(e).window;
            if (framesById_.contains(client))
                xcb_unmap_window(x_.get(), framesById_.value(client));
            x_.flush();
            break;
        }
        default:
            break;
        }
    }

    void configure(const xcb_configure_request_event_t& r) {
        xcb_connection_t* c = x_.get();
        if (!frames_.contains(r.window)) {
            // Not framed yet: as asked.
            uint32_t values[5];
            int n = 0;
            uint16_t mask = 0;
            const std::pair<uint16_t, int32_t> fields[] = {
                {XCB_CONFIG_WINDOW_X, r.x},
                {XCB_CONFIG_WINDOW_Y, r.y},
                {XCB_CONFIG_WINDOW_WIDTH, r.width},
                {XCB_CONFIG_WINDOW_HEIGHT, r.height},
                {XCB_CONFIG_WINDOW_BORDER_WIDTH, r.border_width}};
            for (auto [bit, value] : fields)
                if (r.value_mask & bit) {
                    mask |= bit;
                    values[n++] = uint32_t(value);
                }
            xcb_configure_window(c, r.window, mask, values);
            x_.flush();
            return;
        }
        QRect inner = frames_.value(r.window).marginsRemoved(kScriptedFrame);
        if (r.value_mask & XCB_CONFIG_WINDOW_X)
            inner.moveLeft(r.x);
        if (r.value_mask & XCB_CONFIG_WINDOW_Y)
            inner.moveTop(r.y);
        if (r.value_mask & XCB_CONFIG_WINDOW_WIDTH)
            inner.setWidth(r.width);
        if (r.value_mask & XCB_CONFIG_WINDOW_HEIGHT)
            inner.setHeight(r.height);
        const QRect outer = inner.marginsAdded(kScriptedFrame);
        const uint32_t frameValues[] = {uint32_t(outer.x()), uint32_t(outer.y()),
                                        uint32_t(outer.width()), uint32_t(outer.height())};
        xcb_configure_window(c, framesById_.value(r.window),
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                                 XCB_CONFIG_WINDOW_HEIGHT,
                             frameValues);
        const uint32_t size[] = {uint32_t(inner.width()), uint32_t(inner.height())};
        xcb_configure_window(c, r.window, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
        frames_[r.window] = outer;
        // What a window manager owes a client it moved inside a frame.
        xcb_configure_notify_event_t told{};
        told.response_type = XCB_CONFIGURE_NOTIFY;
        told.event = r.window;
        told.window = r.window;
        told.x = int16_t(inner.x());
        told.y = int16_t(inner.y());
        told.width = uint16_t(inner.width());
        told.height = uint16_t(inner.height());
        xcb_send_event(c, 0, r.window, XCB_EVENT_MASK_STRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&told));
        x_.flush();
    }

    void frame(xcb_window_t client) {
        xcb_connection_t* c = x_.get();
        const QRect inner = x_.rectOnRoot(client);
        const QRect outer = inner.marginsAdded(kScriptedFrame);
        const xcb_window_t frame = xcb_generate_id(c);
        const uint32_t mask =
            XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, x_.root(), int16_t(outer.x()),
                          int16_t(outer.y()), uint16_t(outer.width()), uint16_t(outer.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &mask);
        xcb_reparent_window(c, client, frame, int16_t(kScriptedFrame.left()),
                            int16_t(kScriptedFrame.top()));
        const uint32_t extents[] = {
            uint32_t(kScriptedFrame.left()), uint32_t(kScriptedFrame.right()),
            uint32_t(kScriptedFrame.top()), uint32_t(kScriptedFrame.bottom())};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, client, x_.atom("_NET_FRAME_EXTENTS"),
                            XCB_ATOM_CARDINAL, 32, 4, extents);
        frames_[client] = outer;
        framesById_[client] = frame;
        mapFramed(client);
    }

    void mapFramed(xcb_window_t client) {
        xcb_map_window(x_.get(), client);
        xcb_map_window(x_.get(), framesById_.value(client));
        x_.flush();
    }

    XConnection& x_;
    QSet<xcb_window_t> released_;
    QSet<xcb_window_t> waiting_;
    QMap<xcb_window_t, QRect> frames_;
    QMap<xcb_window_t, xcb_window_t> framesById_;
};

struct Placed {
    QRect frame;
    QSize inner;
    QSize screen;
};

Placed parsePlaced(const QList<QByteArray>& f) {
    return {QRect(f[1].toInt(), f[2].toInt(), f[3].toInt(), f[4].toInt()),
            QSize(f[5].toInt(), f[6].toInt()), QSize(f[7].toInt(), f[8].toInt())};
}

// Where each window's frame belongs: the main window's centre halves the difference, its own
// dialogs halve each side, and the font and file dialogs sit over the main window.
void checkCentred(const QMap<QString, Placed>& placed) {
    const QRect mainFrame = placed[QStringLiteral("mainWindow")].frame;
    QCOMPARE(mainFrame.size(), kMainOuter);
    for (auto it = placed.cbegin(); it != placed.cend(); ++it) {
        const Placed& p = it.value();
        const QString what = it.key() + QStringLiteral(": frame %1,%2 %3x%4")
                                            .arg(p.frame.x())
                                            .arg(p.frame.y())
                                            .arg(p.frame.width())
                                            .arg(p.frame.height());
        QVERIFY2(p.frame.height() > p.inner.height(), qPrintable(what + " has no frame"));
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

} // namespace

class TestOnScreen : public QObject {
    Q_OBJECT
    RuntimeFolder runtime_;

    // Starts the session of `kind` on `display` (offscreen without one). `onLine` gets each
    // line of its standard output as it comes.
    void start(QProcess& p, const QByteArray& kind, const QString& display,
               const std::function<void(const QList<QByteArray>&)>& onLine) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kChild, QString::fromLatin1(kind));
        env.insert("QT_QPA_PLATFORM", display.isEmpty() ? "offscreen" : "xcb");
        env.insert("XDG_RUNTIME_DIR", runtime_.path());
        if (!display.isEmpty())
            env.insert("DISPLAY", display);
        p.setProcessEnvironment(env);
        connect(&p, &QProcess::readyReadStandardOutput, &p, [&p, onLine] {
            while (p.canReadLine())
                onLine(p.readLine().trimmed().split(' '));
        });
        p.start(QCoreApplication::applicationFilePath(), {});
    }

    // Whether the session ended well; its standard error in `errors`.
    static bool endedWell(QProcess& p, bool finished, QString* errors) {
        *errors = QString::fromUtf8(p.readAllStandardError());
        if (!finished) {
            p.kill();
            p.waitForFinished();
        }
        if (!finished || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            qWarning("the session ended with %d: %s", p.exitCode(), qPrintable(*errors));
            return false;
        }
        return true;
    }

    // A session that reports each window's place itself (offscreen, under openbox); `stuck`
    // gets the windows it never saw framed or placed.
    bool session(const QString& display, QMap<QString, Placed>* placed, QString* errors,
                 QStringList* stuck) {
        QProcess p;
        start(p, display.isEmpty() ? "offscreen" : "openbox", display,
              [&](const QList<QByteArray>& f) {
                  if (f.size() == 2)
                      *stuck << QString::fromLatin1(f[0] + ' ' + f[1]);
                  else if (f.size() == 9)
                      (*placed)[QString::fromLatin1(f[0])] = parsePlaced(f);
              });
        const bool finished = QTest::qWaitFor([&] { return p.state() == QProcess::NotRunning; },
                                              2 * XConnection::kHang);
        return endedWell(p, finished, errors);
    }

private slots:
    void initTestCase() {
        QVERIFY(runtime_.isValid());
    }

    // Without a display: nothing on standard error, the sounds included (no sound card here).
    void offscreenSessionIsQuiet() {
        QMap<QString, Placed> placed;
        QString errors;
        QStringList stuck;
        const bool ended = session(QString(), &placed, &errors, &stuck);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck.join(QStringLiteral(", "))));
        QVERIFY(ended);
        QCOMPARE(placed.size(), 6);
        // The offscreen platform's notes on what it cannot do are its own, not the program's.
        QStringList lines = errors.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        lines.removeIf([](const QString& l) {
            return l.startsWith(QStringLiteral("This plugin does not support "));
        });
        QCOMPARE(lines, QStringList());
    }

    // Under openbox every window's frame is centred, and standard error stays empty.
    void framedWindowsAreCentred() {
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            QSKIP("openbox is not installed");
        XServer server;
        if (!server.start())
            QSKIP(qPrintable(server.error()));
        XConnection x(server.display());
        QVERIFY(x.connected());
        // A window of the test's own, there before openbox: once openbox has framed it, it
        // manages windows, and the toolkit reads at its start what openbox supports.
        const xcb_window_t probe = xcb_generate_id(x.get());
        const uint32_t structure = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
        xcb_create_window(x.get(), XCB_COPY_FROM_PARENT, probe, x.root(), 0, 0, 10, 10, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                          &structure);
        xcb_map_window(x.get(), probe);
        x.flush();
        bool probeFramed = false;
        x.setHandler([&](const xcb_generic_event_t& e) {
            probeFramed = probeFramed || (e.response_type & 0x7f) == XCB_REPARENT_NOTIFY;
        });
        QProcess wm;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", server.display());
        wm.setProcessEnvironment(env);
        wm.start(openbox, {"--sm-disable"});
        QVERIFY(wm.waitForStarted());
        // openbox 3.6 may leave a request it has read unanswered until its next event comes,
        // and on a display without keyboard or mouse none may ever come: so it gets one
        // (a property nobody reads) for as long as the test waits on it. That only wakes it.
        QTimer nudge;
        const xcb_atom_t nudgeAtom = x.atom("_ZORVEL_TEST_NUDGE");
        connect(&nudge, &QTimer::timeout, &nudge, [&] {
            const uint32_t one = 1;
            xcb_change_property(x.get(), XCB_PROP_MODE_REPLACE, x.root(), nudgeAtom,
                                XCB_ATOM_CARDINAL, 32, 1, &one);
            x.flush();
        });
        nudge.start(100);
        QVERIFY2(x.waitFor([&] { return probeFramed; }), "openbox framed no window");
        xcb_destroy_window(x.get(), probe);
        x.flush();

        QMap<QString, Placed> placed;
        QString errors;
        QStringList stuck;
        const bool ended = session(server.display(), &placed, &errors, &stuck);
        wm.terminate();
        wm.waitForFinished();
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck.join(QStringLiteral(", "))));
        QVERIFY(ended);
        QCOMPARE(errors, QString());
        QCOMPARE(placed.keys(),
                 (QStringList{"aboutWindow", "estimateWindow", "fontDialog", "hidePasswordDialog",
                              "mainWindow", "openTextDialog"}));
        checkCentred(placed);
    }

    // A window manager that frames a window where it stands, after the toolkit has taken in
    // the window's place, tells the toolkit nothing it passes on: the windows still centre
    // their frames, and the main window keeps its outer size.
    void framedWhereTheyStand() {
        XServer server;
        if (!server.start())
            QSKIP(qPrintable(server.error()));
        XConnection x(server.display());
        QVERIFY(x.connected());
        ScriptedWindowManager wm(x);
        QVERIFY(wm.start());
        QMap<QString, Placed> placed;
        QStringList stuck;
        QProcess p;
        start(p, "scripted", server.display(), [&](const QList<QByteArray>& f) {
            if (f.size() == 2 && f[0] == "moved") {
                wm.release(xcb_window_t(f[1].toULongLong()));
            } else if (f.size() == 3 && f[0] == "framed") {
                wm.catchUp();
                const xcb_window_t client = xcb_window_t(f[2].toULongLong());
                const QRect frame = wm.frameOf(client);
                placed[QString::fromLatin1(f[1])] = {frame,
                                                     frame.marginsRemoved(kScriptedFrame).size(),
                                                     x.rectOnRoot(x.root()).size()};
            } else if (f.size() == 2) {
                stuck << QString::fromLatin1(f[0] + ' ' + f[1]);
            }
        });
        QString errors;
        const bool finished =
            x.waitFor([&] { return p.state() == QProcess::NotRunning; }, 2 * XConnection::kHang);
        QVERIFY2(stuck.isEmpty(), qPrintable(stuck.join(QStringLiteral(", "))));
        QVERIFY(endedWell(p, finished, &errors));
        QCOMPARE(placed.keys(),
                 (QStringList{"aboutWindow", "estimateWindow", "fontDialog", "hidePasswordDialog",
                              "mainWindow", "openTextDialog"}));
        checkCentred(placed);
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
