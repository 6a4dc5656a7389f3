#include "app/SignalEnding.h"

#include "app/MainWindow.h"
#include "app/StartupClosing.h"
#include "common/EndingSignals.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

SignalEnding::SignalEnding(MainWindow& window, int noted) : window_(window) {
    if (noted < 0)
        return;
    notifier_ = new QSocketNotifier(noted, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalEnding::take);
    connect(&window_, &MainWindow::hideWritten, this, [this] {
        if (pending_ != 0)
            end(pending_);
    });
}

void SignalEnding::endIfNoted() {
    if (const int sig = EndingSignals::takeNotedSignal())
        end(sig);
}

void SignalEnding::take() {
    const int sig = EndingSignals::takeNotedSignal();
    if (sig == 0 || pending_ != 0)
        return;
    if (!window_.hideWriting())
        end(sig);
    pending_ = sig;
    // A window opened from within the hide's event handling (the about or estimate window, a
    // warning) holds the hide until it closes: closed, it lets the hide go on to its end.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal())
            w->close();
}

void SignalEnding::end(int sig) {
    window_.startupClosing().storeClosingSettings();
    EndingSignals::endNow(sig);
}
