/*
 * Runs Xvfb as a child process, learns its display number from its standard output, and opens one
 * xcb connection through which windows are found and asked about. start() must have succeeded
 * before any window method is called, as they all use that connection unchecked. Windows are
 * matched by the process id they carry in _NET_WM_PID and by being viewable; the waiting methods
 * repeat that search until it succeeds or time runs out.
 */
#include "tests/support/XServer.h"

#include "tests/support/XConnection.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>
#include <cstdlib>
#include <sys/stat.h>
#include <xcb/xcb.h>

RuntimeFolder::RuntimeFolder() {
    // Valid only when the folder exists and its mode was set; callers see one flag for both.
    valid_ = dir_.isValid() && ::chmod(QFile::encodeName(dir_.path()).constData(), 0700) == 0;
}

XServer::~XServer() {
    // The connection is closed while the server still runs, then the server is asked to end and is
    // killed if it has not done so in ten seconds. The last wait collects a killed process and
    // returns at once for one already finished.
    if (connection_)
        xcb_disconnect(connection_);
    if (xvfb_.state() != QProcess::NotRunning) {
        xvfb_.terminate();
        if (!xvfb_.waitForFinished(10000))
            xvfb_.kill();
        xvfb_.waitForFinished(10000);
    }
}

bool XServer::start() {
    const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (program.isEmpty()) {
        error_ = QStringLiteral("Xvfb is not installed");
        return false;
    }
    // The server picks a free display itself and writes its number when it is ready.
    xvfb_.start(program, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    if (!xvfb_.waitForStarted()) {
        error_ = QStringLiteral("Xvfb did not start");
        return false;
    }
    // The end of the process also stops the wait, so a server that dies at once does not cost the
    // full minute; the line read is then empty and its standard error becomes the reason.
    const bool answered = QTest::qWaitFor(
        [&] { return xvfb_.canReadLine() || xvfb_.state() == QProcess::NotRunning; }, 60000);
    const QByteArray number = xvfb_.readLine().trimmed();
    if (!answered || number.isEmpty()) {
        error_ = QStringLiteral("Xvfb gave no display: ") +
                 QString::fromLocal8Bit(xvfb_.readAllStandardError());
        return false;
    }
    // The line "7\n" becomes the display ":7".
    display_ = QStringLiteral(":") + QString::fromLatin1(number);
    connection_ = xcb_connect(display_.toLatin1().constData(), nullptr);
    if (xcb_connection_has_error(connection_)) {
        error_ = QStringLiteral("cannot connect to ") + display_;
        return false;
    }
    return true;
}

uint32_t XServer::atom(const char* name) {
    return internAtom(connection_, name);
}

uint32_t XServer::mappedWindowOf(qint64 pid) {
    // The server lists children from the bottom of the stack upwards, so with several windows this
    // is the lowest one.
    const QList<uint32_t> windows = mappedWindowsOf(pid);
    return windows.isEmpty() ? 0 : windows.constFirst();
}

QList<uint32_t> XServer::mappedWindowsOf(qint64 pid) {
    // Only direct children of the root are searched, which is enough while no window manager puts
    // windows into frames.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const xcb_atom_t pidAtom = atom("_NET_WM_PID");
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
    if (!tree)
        return {};
    QList<uint32_t> found;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
        xcb_get_property_reply_t* prop = xcb_get_property_reply(
            connection_,
            xcb_get_property(connection_, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1),
            nullptr);
        // The length is checked before the value is read: a window without the property, or with
        // one of another type, yields no value bytes.
        const bool ours = prop && xcb_get_property_value_length(prop) == 4 &&
                          *static_cast<const uint32_t*>(xcb_get_property_value(prop)) == pid;
        std::free(prop);
        if (!ours)
            continue;
        xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
            connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
        // Viewable, not merely created: a toolkit may also keep hidden helper windows that carry
        // the same process id.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE)
            found << children[i];
        std::free(attributes);
    }
    std::free(tree);
    return found;
}

uint32_t XServer::waitForWindow(qint64 pid, int ms) {
    uint32_t window = 0;
    return QTest::qWaitFor([&] { return (window = mappedWindowOf(pid)) != 0; }, ms) ? window : 0;
}

QString XServer::title(uint32_t window) {
    // Reads at most 4096 units of four bytes, 16384 bytes. A window that has gone away gives an
    // empty title, the same as one without a title.
    xcb_get_property_reply_t* prop =
        xcb_get_property_reply(connection_,
                               xcb_get_property(connection_, 0, window, atom("_NET_WM_NAME"),
                                                atom("UTF8_STRING"), 0, 4096),
                               nullptr);
    const QString t =
        prop ? QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(prop)),
                                 xcb_get_property_value_length(prop))
             : QString();
    std::free(prop);
    return t;
}

QStringList XServer::titles(qint64 pid) {
    QStringList result;
    for (uint32_t w : mappedWindowsOf(pid))
        result << title(w);
    return result;
}

uint32_t XServer::waitForTitle(qint64 pid, const QString& wanted, int ms) {
    uint32_t found = 0;
    const auto seen = [&] {
        // The loop does not stop at a match, so of several windows with the same title the topmost
        // is returned.
        for (uint32_t w : mappedWindowsOf(pid))
            if (title(w) == wanted)
                found = w;
        return found != 0;
    };
    return QTest::qWaitFor(seen, ms) ? found : 0;
}

QSize XServer::size(uint32_t window) {
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    const QSize s = g ? QSize(g->width, g->height) : QSize();
    std::free(g);
    return s;
}

QList<QByteArray> XServer::wmClass(uint32_t window) {
    xcb_get_property_reply_t* prop = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 1024),
        nullptr);
    QByteArray bytes;
    if (prop)
        bytes = QByteArray(static_cast<const char*>(xcb_get_property_value(prop)),
                           xcb_get_property_value_length(prop));
    std::free(prop);
    // Each half ends with its own zero byte.
    if (bytes.endsWith('\0'))
        bytes.chop(1);
    return bytes.isEmpty() ? QList<QByteArray>{} : bytes.split('\0');
}

bool XServer::requestClose(uint32_t window) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    // Format 32 makes the server treat the data as 32-bit values, which is how the protocol atom
    // and the timestamp are laid out below.
    event.format = 32;
    event.window = window;
    event.type = atom("WM_PROTOCOLS");
    event.data.data32[0] = atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the event goes to the client that created the window. The check
    // waits for the server's verdict, so true means the event was accepted, not that the window
    // has closed.
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
    xcb_generic_error_t* error = xcb_request_check(connection_, sent);
    const bool ok = error == nullptr;
    std::free(error);
    return ok;
}
