#pragma once

// The window's ending on SIGTERM, SIGHUP or SIGINT (a desktop log-out, a closed terminal,
// Ctrl+C where it was started): the signal handler only notes the signal
// (common/EndingSignals.h) and the event loop ends the program here, where no write of a file
// is half-way and any toolkit call may be made.
//
// Idle or during an extraction: the extraction stops, the settings are stored as a closing
// stores them, without the question about a changed text that nobody would answer, and the
// program ends of the signal. A hide that has begun to write is let run to its end first: cut
// short, it would leave the picture with no record at all, and what is left of it is the
// writing of its last block and a sync. Only then does the program end, its message unshown.

#include <QObject>

class QSocketNotifier;
class MainWindow;

class SignalEnding : public QObject {
    Q_OBJECT
public:
    // `noted` is the pipe of EndingSignals::endThroughPipe(); -1 watches nothing.
    SignalEnding(MainWindow& window, int noted);

    // Ends now when a signal was noted that the event loop has not yet taken (one that came
    // while the last closing ran).
    void endIfNoted();

private:
    void take();
    [[noreturn]] void end(int sig);

    MainWindow& window_;
    QSocketNotifier* notifier_ = nullptr;
    int pending_ = 0; // the signal to end with once the hide has written
};
