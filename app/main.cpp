#include "app/PicText.h"
#include "app/SignalEnding.h"
#include "app/Toolkit.h"
#include "common/EndingSignals.h"
#include "common/ErrorReport.h"

#include <QApplication>

namespace {

// A failure that escapes an event handler is shown in the general error report, and the
// program goes on with the next event.
class ZorvelApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        bool handled = false; // an event whose handler failed counts as not handled
        RunHandler([&] { handled = QApplication::notify(receiver, event); });
        return handled;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    EndingSignals::IgnoreFileSizeLimitSignal();
    // Before anything else: a signal from now on waits for the event loop.
    const int noted = EndingSignals::EndThroughPipe();
    ZorvelApplication app(argc, argv);
    SetUpToolkit();

    CreateProgramWindows();
    SignalEnding ending(*Form1, noted);

    Form1->show();
    const int result = QApplication::exec();
    ending.endIfNoted();
    delete Form1;
    return result;
}
