#include "app/DesktopStart.h"
#include "app/GivenFile.h"
#include "app/MainWindow.h"
#include "app/SignalEnding.h"
#include "app/Toolkit.h"
#include "codec/texts/Language.h"
#include "common/EndingSignals.h"
#include "common/ErrorReport.h"
#include "common/ProcessGuard.h"
#include "dialogs/WindowTexts.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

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

// "--version" or "--help" among the options (those before "--") is answered before the
// toolkit's windowing starts, so it needs no display; the first of them counts. -1 when
// neither is asked.
int answerBeforeToolkit(int argc, char* argv[]) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        const bool version = std::strcmp(argv[i], "--version") == 0;
        if (!version && std::strcmp(argv[i], "--help") != 0 && std::strcmp(argv[i], "-h") != 0)
            continue;
        // The words are translated through an application object, which needs no display.
        int wordsArgc = 1;
        const QCoreApplication words(wordsArgc, argv);
        Language::install(Language::chosen(), false);
        const QByteArray answer =
            version ? QByteArray("zorvel " ZORVEL_VERSION "\n") : WindowTexts::usage().toUtf8();
        if (std::fputs(answer.constData(), stdout) >= 0 && std::fflush(stdout) == 0)
            return 0;
        const int error = errno;
        std::fputs(WindowTexts::outputFailed(std::strerror(error)).constData(), stderr);
        return 1;
    }
    return -1;
}

// What the arguments ask for, besides the toolkit's own options.
struct StartRequest {
    bool desktop = false;              // started from the desktop: settings in their folder
    std::optional<QByteArray> file;    // the first file argument
    std::optional<QByteArray> unknown; // an option this program does not know
};

// `argv` as the toolkit left it, having taken its own options ("-platform", "-style"...) out;
// `afterDashes` the arguments after "--", which the toolkit never saw, all of them files.
StartRequest readArguments(int argc, char* argv[], const std::vector<char*>& afterDashes) {
    StartRequest request;
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        if (arg == "--desktop")
            request.desktop = true;
        else if (arg.startsWith('-') && arg != "-")
            request.unknown = request.unknown.value_or(arg);
        else if (!request.file)
            request.file = arg;
    }
    if (!request.file && !afterDashes.empty())
        request.file = QByteArray(afterDashes.front());
    return request;
}

} // namespace

int main(int argc, char* argv[]) {
    guardProcess();
    if (const int answered = answerBeforeToolkit(argc, argv); answered >= 0)
        return answered;
    EndingSignals::ignoreFileSizeLimitSignal();
    // Before anything else: a signal from now on waits for the event loop.
    const int noted = EndingSignals::endThroughPipe();
    // The toolkit sees only the options before "--": a file named "-style" after it stays a
    // file.
    std::vector<char*> toolkitArgs(argv, argv + argc);
    std::vector<char*> afterDashes;
    for (auto it = toolkitArgs.begin(); it != toolkitArgs.end(); ++it) {
        if (std::strcmp(*it, "--") == 0) {
            afterDashes.assign(it + 1, toolkitArgs.end());
            toolkitArgs.erase(it, toolkitArgs.end());
            break;
        }
    }
    int toolkitArgc = int(toolkitArgs.size());
    toolkitArgs.push_back(nullptr);
    ZorvelApplication app(toolkitArgc, toolkitArgs.data());
    loadTranslations();
    const StartRequest request = readArguments(toolkitArgc, toolkitArgs.data(), afterDashes);
    if (request.unknown) {
        std::fputs(WindowTexts::unknownOption(*request.unknown).constData(), stderr);
        return 2;
    }
    // Made absolute before the desktop start leaves the folder it is relative to.
    const std::optional<QString> file =
        request.file ? std::optional(givenFileName(*request.file)) : std::nullopt;
    const QByteArray launchFolder = request.desktop ? enterSettingsFolder() : QByteArray();
    setUpToolkit();

    // The window's start-up has taken the settings' folder, and the closing goes back to it.
    MainWindow window;
    returnToFolder(launchFolder);
    SignalEnding ending(window, noted);

    window.show();
    if (file)
        QTimer::singleShot(0, &window,
                           [&file, &window] { runHandler([&] { window.openGivenFile(*file); }); });
    const int result = QApplication::exec();
    ending.endIfNoted();
    return result;
}
