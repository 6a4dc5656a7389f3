// Hiding and extracting a book in the real main window (offscreen): the time of each, the
// longest gap between two event pumps, and the ratio to loading the same text into the text
// area in one piece.
//
//   app_bench [lines]        (default 300000 lines, about 20 MiB)

#include "app/CipherFlow.h"
#include "app/MainWindow.h"
#include "common/MessageBox.h"
#include "common/Pump.h"
#include "common/State.h"

#include "BenchKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <random>

namespace {

QList<QByteArray> makeBook(int count) {
    std::mt19937 rng(7);
    QList<QByteArray> lines;
    lines.reserve(count);
    const char letters[] = "abcdefghijklmnopqrstuvwxyz \xE0\xE1\xE2\xE5\xEE\xF2";
    for (int i = 0; i < count; ++i) {
        const int length = 40 + static_cast<int>(rng() % 60);
        QByteArray line(length, Qt::Uninitialized);
        for (int k = 0; k < length; ++k)
            line[k] = letters[rng() % (sizeof(letters) - 1)];
        lines.append(line);
    }
    return lines;
}

struct PumpWatch {
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 longest = 0; // between two pumps
    qint64 first = 0;   // from the start of the run to its first pump
    int pumps = 0;
    void start() {
        clock.start();
        last = 0;
        longest = 0;
        first = 0;
        pumps = 0;
        PumpSeam::setHook([this] {
            const qint64 now = clock.nsecsElapsed();
            if (now - last > 50000000 && qEnvironmentVariableIsSet("ZORVEL_BENCH_TRACE"))
                std::printf("  gap of %.1f ms before pump %d\n", (now - last) / 1e6, pumps + 1);
            if (pumps == 0)
                first = now;
            else
                longest = std::max(longest, now - last);
            last = now;
            ++pumps;
        });
    }
    void stop() {
        longest = std::max(longest, clock.nsecsElapsed() - last);
        PumpSeam::clear();
    }
};

// The offscreen platform's notes on what it cannot do (raise a window) are not figures.
QtMessageHandler toolkitMessages = nullptr;
void quietOffscreen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (text.startsWith(QLatin1String("This plugin does not support ")))
        return;
    if (toolkitMessages)
        toolkitMessages(type, context, text);
    else
        std::fprintf(stderr, "%s\n", qPrintable(text));
}

} // namespace

int main(int argc, char* argv[]) {
    toolkitMessages = qInstallMessageHandler(quietOffscreen);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::atoi(argv[1]) : 300000;

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    MessageSeam::enable(); // every message box answered at once, nothing shown
    createProgramWindows();
    mainWindow->show();
    QCoreApplication::processEvents();

    const QList<QByteArray> book = makeBook(count);
    qint64 bytes = 0;
    for (const QByteArray& l : book)
        bytes += l.size() + 1;

    // The yardstick: the same text into the text area in one piece, laid out and painted.
    QElapsedTimer t;
    t.start();
    mainWindow->document().setLines(book, true);
    QCoreApplication::processEvents();
    const double loadMs = t.nsecsElapsed() / 1e6;

    // A picture for depth 2: a little more than half the bits the text needs at depth 1.
    const qint64 pictureSize = 94 + (8 * (bytes + 1 + 5 + 8)) / 2 + 4096;
    const QString picture = dir.filePath("book.bmp");
    {
        QFile f(picture);
        f.open(QIODevice::WriteOnly);
        const std::vector<char> header = Bench::classicHeader(pictureSize);
        f.write(header.data(), qint64(header.size()));
        f.resize(pictureSize);
    }
    mainWindow->document().setModified(false);
    measuredTotalChars = 0;
    measuredPrintableChars = 0;
    // the counters as the commands leave them
    measuredTotalChars = static_cast<int32_t>(bytes + 1);
    pictureFileName = picture;
    currentPassword = "a long enough password";

    PumpWatch watch;
    watch.start();
    t.restart();
    hideText(*mainWindow, mainWindow->document().snapshot(), measuredTotalChars);
    const double hideMs = t.nsecsElapsed() / 1e6;
    watch.stop();
    const double hideGap = watch.longest / 1e6;
    const double hideFirst = watch.first / 1e6;
    const int hidePumps = watch.pumps;
    const auto hideBoxes = MessageSeam::takeBoxes();

    mainWindow->document().clear();
    QCoreApplication::processEvents();
    watch.start();
    t.restart();
    const bool ok = extractText(*mainWindow);
    const double extractMs = t.nsecsElapsed() / 1e6;
    watch.stop();
    const double extractGap = watch.longest / 1e6;
    const double extractFirst = watch.first / 1e6;
    const bool same = mainWindow->document().lines() == book;
    const auto extractBoxes = MessageSeam::takeBoxes();

    std::printf("text: %d lines, %.1f MiB; picture %.1f MiB\n", count, bytes / 1048576.0,
                pictureSize / 1048576.0);
    std::printf("hide result: %s\n",
                hideBoxes.isEmpty() ? "(no message)" : qPrintable(hideBoxes.last().text));
    std::printf("extract result: %s, %s, text %s\n", ok ? "true" : "false",
                extractBoxes.isEmpty() ? "(no message)" : qPrintable(extractBoxes.last().text),
                same ? "identical" : "DIFFERENT");
    std::printf("load into the text area in one piece: %8.1f ms\n", loadMs);
    std::printf("hide:    %8.1f ms  ratio %.2fx (target <= 1x), %d pumps, longest gap %.1f ms "
                "(target <= 50 ms), first pump after %.1f ms\n",
                hideMs, hideMs / loadMs, hidePumps, hideGap, hideFirst);
    std::printf("extract: %8.1f ms  ratio %.2fx (target <= 1.5x), %d pumps, longest gap %.1f ms "
                "(target <= 50 ms), first pump after %.1f ms\n",
                extractMs, extractMs / loadMs, watch.pumps, extractGap, extractFirst);
    delete mainWindow;
    return same ? 0 : 1;
}
