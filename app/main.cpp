#include "app/MainWindow.h"
#include "app/SignalEnding.h"
#include "app/Toolkit.h"
#include "common/EndingSignals.h"
#include "common/ErrorReport.h"

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// A failure that escapes an event handler is shown in the general error report, and the
// program goes on with the next event.
class ZorvelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false; // an event whose handler failed counts as not handled
        runHandler([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

// "--version" among the options (those before "--") is answered before the application
// object exists, so it needs no display. -1 when not asked.
int answerVersion(int argc, char* argv[]) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") != 0)
            continue;
        if (std::fputs("zorvel " ZORVEL_VERSION "\n", stdout) >= 0 && std::fflush(stdout) == 0)
            return 0;
        std::fprintf(stderr, "zorvel: ошибка записи в стандартный вывод: %s\n",
                     std::strerror(errno));
        return 1;
    }
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const int answered = answerVersion(argc, argv); answered >= 0)
        return answered;
    EndingSignals::ignoreFileSizeLimitSignal();
    // Before anything else: a signal from now on waits for the event loop.
    const int noted = EndingSignals::endThroughPipe();
    ZorvelApplication app(argc, argv);
    setUpToolkit();

    createProgramWindows();
    SignalEnding ending(*mainWindow, noted);

    mainWindow->show();
    const int result = QApplication::exec();
    ending.endIfNoted();
    delete mainWindow;
    return result;
}
