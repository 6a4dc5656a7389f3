#pragma once

// An X server of the test's own (Xvfb, no window manager) for running the real program as a
// separate process, and what a window manager would do to its windows: find the one a
// process shows, read its size, and ask it to close as the frame's close button does.

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdint>

struct xcb_connection_t;

// A folder for XDG_RUNTIME_DIR, which the toolkit and a compositor want their owner's alone: a
// fresh temporary folder with mode 0700 for the life of the object.
class RuntimeFolder {
public:
    RuntimeFolder();
    bool isValid() const { return valid_; }
    QString path() const { return dir_.path(); }
    QString filePath(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    bool valid_ = false;
};

class XServer {
public:
    XServer() = default;
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    // Starts the server and connects to it; false (with the reason in error()) when Xvfb is
    // missing or does not come up.
    bool start();
    QString error() const { return error_; }
    QString display() const { return display_; } // ":N"

    // The mapped top-level window of process `pid`, or 0; waits up to `ms` for it to appear.
    uint32_t waitForWindow(qint64 pid, int ms);
    QSize size(uint32_t window);
    // The two halves of the window's WM_CLASS, instance and class, as the bytes it holds.
    QList<QByteArray> wmClass(uint32_t window);
    // The titles of the mapped top-level windows of process `pid`, and the window among them
    // whose title is `title`, waited for up to `ms` (0 when none came).
    QStringList titles(qint64 pid);
    uint32_t waitForTitle(qint64 pid, const QString& title, int ms);
    // Sends WM_DELETE_WINDOW, the close request of a window's frame.
    bool requestClose(uint32_t window);

private:
    uint32_t atom(const char* name);
    uint32_t mappedWindowOf(qint64 pid);
    QList<uint32_t> mappedWindowsOf(qint64 pid);
    QString title(uint32_t window);

    QProcess xvfb_;
    xcb_connection_t* connection_ = nullptr;
    QString display_;
    QString error_;
};
