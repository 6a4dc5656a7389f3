#pragma once

// A child on a pseudo-terminal of its own, which is its controlling terminal and its standard
// input, output and error, as a program started in a terminal window has. Its signals start
// at their default dispositions (tests/support/Child.h). By default the terminal passes the
// child's output through as written (no LF to CR LF), so the bytes a program wrote are the
// bytes read; a shell on it may keep the terminal's own translation instead.

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>
#include <sys/types.h>

enum class TerminalOutput {
    AsWritten,    // the bytes the child wrote
    AsTerminalsDo // each LF shown as CR LF, as a terminal's output processing sets it
};

class PtyChild {
public:
    // `body` runs in the forked child and its result is the exit code; it may exec instead.
    // `environment` holds "NAME=value" to set and "NAME" to unset before it runs.
    explicit PtyChild(const std::function<int()>& body, const QList<QByteArray>& environment = {},
                      TerminalOutput output = TerminalOutput::AsWritten);
    ~PtyChild(); // kills a child still running, with its process group, and reaps it
    PtyChild(const PtyChild&) = delete;
    PtyChild& operator=(const PtyChild&) = delete;

    bool started() const { return pid_ > 0; }
    // Reads what it shows until `text` turns up or the terminal closes (at most 60 s).
    bool waitFor(const QByteArray& text);
    // Until the child has turned the terminal's echo off for a secret (at most 60 s): keys
    // typed before that would be thrown away with the terminal's pending input.
    bool waitForQuiet();
    bool echo() const;                 // the terminal echoes what is typed
    bool type(const QByteArray& keys); // false when the terminal took less
    bool signal(int sig);
    // Reads to the end and reaps it: the wait status.
    int finish();
    const QByteArray& screen() const { return screen_; }

private:
    bool readSome(int timeoutMs);

    pid_t pid_ = -1;
    int master_ = -1;
    bool reaped_ = false;
    QByteArray screen_;
};

// `program` with `args` on a terminal of its own, through PtyChild.
std::unique_ptr<PtyChild> startOnPty(const QByteArray& program, const QList<QByteArray>& args,
                                     const QList<QByteArray>& environment = {});
