/*
 * Keeps an xcb connection and feeds its events to one handler, both from a socket notifier in the
 * Qt event loop and from the wait loop itself. Requests that need an answer block for their reply,
 * and while doing so xcb may move events from the socket into its own queue; the wait loop
 * therefore looks at that queue before it sleeps. Setters flush, since no reply is awaited that
 * would push them out.
 */
#include "tests/support/XConnection.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QTimer>
#include <cstdlib>
#include <cstring>

XConnection::XConnection(const QString& display) {
    connection_ = xcb_connect(display.toLatin1().constData(), nullptr);
    // xcb_connect returns an object even on failure, so the pointer is kept for the destructor to
    // release; root and notifier stay unset.
    if (xcb_connection_has_error(connection_))
        return;
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    notifier_ = new QSocketNotifier(xcb_get_file_descriptor(connection_), QSocketNotifier::Read);
    // Read at once, waiting or not: the notifier would fire again for bytes left unread.
    QObject::connect(notifier_, &QSocketNotifier::activated, notifier_, [this] { readEvents(); });
}

XConnection::~XConnection() {
    // The notifier goes first, because disconnecting closes the descriptor it watches.
    delete notifier_;
    if (connection_ != nullptr)
        xcb_disconnect(connection_);
}

bool XConnection::connected() const {
    return connection_ != nullptr && !xcb_connection_has_error(connection_);
}

xcb_atom_t internAtom(xcb_connection_t* connection, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return a;
}

xcb_atom_t XConnection::atom(const char* name) {
    return internAtom(connection_, name);
}

void XConnection::setHandler(std::function<void(const xcb_generic_event_t&)> handler) {
    handler_ = std::move(handler);
}

void XConnection::readEvents() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        // The event is freed right after the handler returns, so a handler must copy what it wants
        // to keep.
        if (handler_)
            handler_(*event);
        std::free(event);
    }
}

bool XConnection::waitFor(const std::function<bool()>& done, int bound) {
    const QDeadlineTimer deadline(bound);
    QTimer wake; // only so that the loop below wakes at the bound
    wake.setSingleShot(true);
    wake.start(bound);
    for (;;) {
        readEvents();
        // Tested after the events are drained and before the deadline, so a condition met just at
        // the bound still counts as success.
        if (done())
            return true;
        if (deadline.hasExpired() || !connected())
            return false;
        // A reply awaited in `done` may have taken events off the socket into the queue,
        // where the notifier no longer sees them.
        if (xcb_generic_event_t* queued = xcb_poll_for_queued_event(connection_)) {
            if (handler_)
                handler_(*queued);
            std::free(queued);
            // Round again instead of sleeping: this event may have made `done` true, and more may
            // be queued.
            continue;
        }
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void XConnection::flush() {
    xcb_flush(connection_);
}

void XConnection::selectInput(xcb_window_t window, uint32_t mask) {
    // The mask replaces the one this connection had set on the window; it is not added to it.
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);
}

QByteArray XConnection::property(xcb_window_t window, xcb_atom_t name) {
    // The length is counted in units of four bytes, so up to 262144 bytes are read and a longer
    // value is cut there.
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, name, XCB_GET_PROPERTY_TYPE_ANY, 0, 1 << 16),
        nullptr);
    QByteArray value;
    if (reply != nullptr)
        value = QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                           xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

void XConnection::setProperty(xcb_window_t window, xcb_atom_t name, xcb_atom_t type,
                              const QByteArray& utf8) {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, name, type, 8,
                        uint32_t(utf8.size()), utf8.constData());
    xcb_flush(connection_);
}

// Climbs one parent at a time. With window 5 inside frame 3 on the root, the first pass moves to
// 3, the second finds the root as parent and returns 3.
xcb_window_t XConnection::topLevelOf(xcb_window_t window) {
    for (;;) {
        xcb_query_tree_reply_t* tree =
            xcb_query_tree_reply(connection_, xcb_query_tree(connection_, window), nullptr);
        if (tree == nullptr)
            return 0;
        const xcb_window_t parent = tree->parent;
        std::free(tree);
        if (parent == root_ || parent == XCB_WINDOW_NONE)
            return window;
        window = parent;
    }
}

QRect XConnection::rectOnRoot(xcb_window_t window) {
    xcb_get_geometry_reply_t* g =
        xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr);
    xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, window, root_, 0, 0), nullptr);
    QRect r;
    // The translated point is the corner inside the border, so the border is taken off it and
    // added twice to each side. A 100x50 window with border 2 and inner corner at (12,22) gives
    // (10,20) and 104x54. If either reply is missing the rectangle stays null.
    if (g != nullptr && at != nullptr)
        r = QRect(at->dst_x - g->border_width, at->dst_y - g->border_width,
                  g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    std::free(g);
    std::free(at);
    return r;
}
