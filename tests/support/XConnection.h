#pragma once

// A connection of a test's own to an X display, read through the toolkit's event loop: a test
// waits for the events the server sends (a window framed, a property set), not for a time.
// The bound of a wait only turns a hang into a failure.

#include <QByteArray>
#include <QRect>
#include <QString>
#include <functional>
#include <xcb/xcb.h>

class QSocketNotifier;

// The atom of `name` on the server, XCB_ATOM_NONE when it gave none.
xcb_atom_t internAtom(xcb_connection_t* connection, const char* name);

class XConnection {
public:
    // A bound no working session comes near, however loaded the machine.
    static constexpr int kHang = 120000;

    explicit XConnection(const QString& display);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    bool connected() const;
    xcb_connection_t* get() const { return connection_; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(const char* name);

    // Each event that comes while a wait runs goes to `handler`.
    void setHandler(std::function<void(const xcb_generic_event_t&)> handler);
    // Handles the events that come until `done` holds; false when `bound` milliseconds pass
    // first or the connection breaks.
    bool waitFor(const std::function<bool()>& done, int bound = kHang);
    void flush();

    void selectInput(xcb_window_t window, uint32_t mask);
    // The bytes of a property, empty when the window has none.
    QByteArray property(xcb_window_t window, xcb_atom_t name);
    void setProperty(xcb_window_t window, xcb_atom_t name, xcb_atom_t type, const QByteArray& utf8);
    // The ancestor of `window` that is a child of the root window (a window manager's frame,
    // or the window itself where it has none), 0 when the window is gone.
    xcb_window_t topLevelOf(xcb_window_t window);
    // The window's outer rectangle, its border included, in root coordinates.
    QRect rectOnRoot(xcb_window_t window);

private:
    void readEvents();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    std::function<void(const xcb_generic_event_t&)> handler_;
};
