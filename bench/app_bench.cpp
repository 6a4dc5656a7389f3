// Hiding, extracting and opening a book in the real main window (offscreen): the wall and CPU
// time of each, the longest time the window goes without an event pump (from the command's
// start to its first pump, between two pumps, and from the last pump to the end), and the
// ratio to loading the same text into the text area in one piece. The hide is the "Шифровать"
// command into the current picture, its measure of the text included; the extraction starts
// where "Открыть шифр" has its picture and password; the opening is a text file given to the
// window (as `zorvel FILE`, a drop or "Открыть" once its file is chosen), run in a process of
// its own so that its peak memory is its own.
//
//   app_bench [lines] [runs]   (default 300000 lines, about 20 MiB; 5 runs, medians printed)
//   app_bench open MIB         one opening of a text of about MIB MiB, with its memory:
//                              the resident size before, after and at the peak
//
#include "app/ExtractFlow.h"
#include "app/HideFlow.h"
#include "app/MainWindow.h"
#include "common/MessageBox.h"
#include "common/Pump.h"

#include "BenchKit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <malloc.h>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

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

// CPU time of the whole process, its threads included (the syncs run on threads of their own).
double cpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// One run of a command: its times and the pumps it made.
struct RunFigures {
    double wallMs = 0, cpuMs = 0;
    double firstMs = 0;   // from the command's start to its first pump (the whole run if none)
    double longestMs = 0; // the longest time without a pump, the wait for the first included
    int pumps = 0;
};

struct PumpWatch {
    QElapsedTimer clock;
    double cpuStart = 0;
    qint64 last = 0;
    qint64 longest = 0;
    qint64 first = -1;
    int pumps = 0;
    void start() {
        last = 0;
        longest = 0;
        first = -1;
        pumps = 0;
        PumpSeam::setHook([this] {
            const qint64 now = clock.nsecsElapsed();
            if (now - last > 50000000 && qEnvironmentVariableIsSet("ZORVEL_BENCH_TRACE"))
                std::printf("  gap of %.1f ms before pump %d\n", (now - last) / 1e6, pumps + 1);
            if (pumps == 0)
                first = now;
            longest = std::max(longest, now - last);
            last = now;
            ++pumps;
        });
        cpuStart = cpuMs();
        clock.start();
    }
    RunFigures stop() {
        const qint64 end = clock.nsecsElapsed();
        RunFigures f;
        f.cpuMs = cpuMs() - cpuStart;
        PumpSeam::clear();
        f.wallMs = end / 1e6;
        f.longestMs = std::max(longest, end - last) / 1e6;
        f.firstMs = (first < 0 ? end : first) / 1e6;
        f.pumps = pumps;
        return f;
    }
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The medians of each figure over the runs, and the worst of the longest times.
void printRuns(const char* name, const std::vector<RunFigures>& runs, double loadMs,
               const char* target) {
    std::vector<double> wall, cpu, first, longest;
    double worst = 0;
    for (const RunFigures& r : runs) {
        wall.push_back(r.wallMs);
        cpu.push_back(r.cpuMs);
        first.push_back(r.firstMs);
        longest.push_back(r.longestMs);
        worst = std::max(worst, r.longestMs);
    }
    std::printf("%-8s wall %7.1f ms, CPU %7.1f ms, ratio %.2fx (target <= %s), %d pumps; first "
                "pump after %.1f ms, longest without a pump %.1f ms (worst %.1f; target <= 50 "
                "ms)\n",
                name, median(wall), median(cpu), median(wall) / loadMs, target, runs.back().pumps,
                median(first), median(longest), worst);
}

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

// The resident size now, in MiB.
double residentMiB() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmRSS:") {
            double kib = 0;
            status >> kib;
            return kib / 1024;
        }
    return 0;
}

double peakMiB() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_maxrss) / 1024;
}

// The lines of the book written out as a text file with CR LF, a line at a time.
qint64 writeBook(const QString& path, const QList<QByteArray>& lines) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    qint64 bytes = 0;
    for (const QByteArray& l : lines)
        bytes += f.write(l) + f.write("\r\n", 2);
    return bytes;
}

// `app_bench open MIB`: one text of about that size opened in the window. The book is made
// and written out a million lines at a time, so that it is not in memory when the opening
// begins.
int openOnce(double mib) {
    QTemporaryDir dir(QDir::temp().filePath(QStringLiteral("app_bench-XXXXXX")));
    QDir::setCurrent(dir.path());
    MessageSeam::enable();
    MainWindow window;
    window.show();
    QCoreApplication::processEvents();
    const QString text = dir.filePath(QStringLiteral("book.txt"));
    qint64 bytes = 0;
    int lines = 0;
    {
        QFile f(text);
        f.open(QIODevice::WriteOnly);
        for (int part = 0; bytes < qint64(mib * 1048576); ++part) {
            QList<QByteArray> book = makeBook(200000);
            for (const QByteArray& l : book) {
                bytes += f.write(l) + f.write("\r\n", 2);
                ++lines;
                if (bytes >= qint64(mib * 1048576))
                    break;
            }
        }
    }
    window.document().clear();
    QCoreApplication::processEvents();
    malloc_trim(0);
    const double before = residentMiB();
    const double peakBefore = peakMiB();
    PumpWatch watch;
    watch.start();
    window.openGivenFile(text);
    const RunFigures f = watch.stop();
    QCoreApplication::processEvents();
    malloc_trim(0);
    const double after = residentMiB();
    const double peak = peakMiB();
    const auto boxes = MessageSeam::takeBoxes();
    const bool whole = window.document().count() == lines;
    std::printf("open %.1f MiB (%d lines): wall %.1f ms, CPU %.1f ms, %d pumps, first pump after "
                "%.1f ms, longest without a pump %.1f ms (target <= 50 ms); text %s%s\n",
                bytes / 1048576.0, lines, f.wallMs, f.cpuMs, f.pumps, f.firstMs, f.longestMs,
                whole ? "whole" : "NOT WHOLE",
                boxes.isEmpty() ? "" : qPrintable(QStringLiteral(", said: ") + boxes.last().text));
    std::printf("  resident before %.0f MiB, after %.0f MiB (the text area: %.0f MiB), peak %.0f "
                "MiB (%.2fx the text area's; target <= 2x)%s\n",
                before, after, after - before, peak, (peak - before) / (after - before),
                peakBefore >= peak ? " (the peak came before the opening)" : "");
    return whole ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[]) {
    toolkitMessages = qInstallMessageHandler(quietOffscreen);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "open")
        return openOnce(std::atof(argv[2]));
    const int count = argc > 1 ? std::atoi(argv[1]) : 300000;
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    MessageSeam::enable(); // every message box answered at once, nothing shown
    MainWindow window;
    window.show();
    QCoreApplication::processEvents();

    const QList<QByteArray> book = makeBook(count);
    qint64 bytes = 0;
    for (const QByteArray& l : book)
        bytes += l.size() + 1;

    // The yardstick: the same text into the text area in one piece, laid out and painted.
    QElapsedTimer t;
    t.start();
    window.document().setLines(book, true);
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
    const QByteArray key = "a long enough password";
    window.setCurrentPicture(picture, key);

    std::vector<RunFigures> hides, extractions;
    bool ok = true;
    bool same = true;
    QString hideMessage, extractMessage;
    PumpWatch watch;
    for (int run = 0; run < runs; ++run) {
        window.document().setLines(book, true);
        QCoreApplication::processEvents();
        MessageSeam::takeBoxes();
        MessageSeam::queue(MsgResult::Yes); // "Записать в ...?"
        watch.start();
        window.hideInPicture();
        hides.push_back(watch.stop());
        const auto hideBoxes = MessageSeam::takeBoxes();
        hideMessage = hideBoxes.isEmpty() ? QStringLiteral("(no message)") : hideBoxes.last().text;

        window.document().clear();
        QCoreApplication::processEvents();
        watch.start();
        ok = extractText(window, picture, key, window.extractionStop()) && ok;
        extractions.push_back(watch.stop());
        same = same && window.document().lines() == book;
        const auto extractBoxes = MessageSeam::takeBoxes();
        extractMessage =
            extractBoxes.isEmpty() ? QStringLiteral("(no message)") : extractBoxes.last().text;
    }
    const QString bookFile = dir.filePath("book.txt");
    writeBook(bookFile, book);
    std::vector<RunFigures> openings;
    bool opened = true;
    for (int run = 0; run < runs; ++run) {
        window.document().clear();
        QCoreApplication::processEvents();
        watch.start();
        window.openGivenFile(bookFile);
        openings.push_back(watch.stop());
        opened = opened && window.document().lines() == book;
    }

    std::printf("text: %d lines, %.1f MiB; picture %.1f MiB\n", count, bytes / 1048576.0,
                pictureSize / 1048576.0);
    std::printf("hide result: %s\n", qPrintable(hideMessage));
    std::printf("extract result: %s, %s, text %s\n", ok ? "true" : "false",
                qPrintable(extractMessage), same ? "identical" : "DIFFERENT");
    std::printf("load into the text area in one piece: %8.1f ms; %d runs, medians:\n", loadMs,
                runs);
    printRuns("hide:", hides, loadMs, "1x");
    printRuns("extract:", extractions, loadMs, "1.5x");
    printRuns("open:", openings, loadMs, "1.5x");
    std::printf("open result: text %s (its peak memory: app_bench open MIB)\n",
                opened ? "identical" : "DIFFERENT");
    return same && opened ? 0 : 1;
}
