// The main window's start-up and closing handlers over settings files of every size: each case
// in a process of its own (offscreen), with the time and CPU time of the start and of the
// closing, the process's peak memory and the file's size before and after.
//
//   settings_bench            all the cases, files in ZORVEL_BENCH_DIR (default /tmp)
//   settings_bench --run DIR  one start and closing in DIR (what each case runs)

#include "BenchKit.h"
#include "app/Document.h"
#include "app/StartupClosing.h"
#include "app/StartupClosingHost.h"
#include "settings/PrivateIni.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace {

// The main window as far as start-up and closing see it, at its design size and font.
class BenchHost : public StartupClosingHost {
public:
    BenchHost() : document_(&edit_) {}
    Document& document() override { return document_; }
    QRect bounds() const override { return bounds_; }
    // Moves the rectangle and keeps its size, so left and width can be set in any order. With the
    // first bounds, QRect::setLeft(100) would stretch the width from 544 to 684; moveLeft(100)
    // leaves it at 544.
    void setLeft(int v) override { bounds_.moveLeft(v); }
    void setTop(int v) override { bounds_.moveTop(v); }
    void setWidth(int v) override { bounds_.setWidth(v); }
    void setHeight(int v) override { bounds_.setHeight(v); }
    TextFont textFont() const override { return font_; }
    void setFontColor(int32_t n) override { font_.color = n; }
    void setFontName(const QString& name) override { font_.name = name; }
    void setFontSize(int points) override { font_.size = points; }
    void setFontStyle(bool bold, bool italic, bool underline, bool strikeOut) override {
        font_.bold = bold;
        font_.italic = italic;
        font_.underline = underline;
        font_.strikeOut = strikeOut;
    }
    bool hideRunning() const override { return false; }
    ExtractionStop& extractionStop() override { return stop_; }
    void showProgress() override {}
    // Answers at once without a dialog, since nobody could press a button in an offscreen process.
    bool confirmSaveChanges() override { return true; }

private:
    // Must stay declared before document_, which is built with its address: members are
    // constructed in this order and destroyed in reverse, so the editor outlives the document.
    QPlainTextEdit edit_;
    Document document_;
    ExtractionStop stop_;
    QRect bounds_{240, 196, 544, 375};
    TextFont font_{-2147483640, QStringLiteral("MS Sans Serif"), 10, false, false, false, false};
};

// User and system time of this whole process since it began, all threads included. It is a running
// total, so callers take the difference of two readings.
double cpuSeconds() {
    struct rusage ru {};
    getrusage(RUSAGE_SELF, &ru);
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// One start and closing in `dir`; prints "start-wall start-cpu close-wall close-cpu".
int runOnce(int argc, char* argv[], const char* dir) {
    // Has to be set before the QApplication below, whose constructor picks the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The directory reaches the code under test only as the current directory: no path is passed
    // to the host or to StartupClosing.
    if (!QDir::setCurrent(QString::fromLocal8Bit(dir)))
        Bench::die(std::string("cannot enter ") + dir);
    // Holds a QPlainTextEdit, and a widget can't be created before the QApplication exists.
    BenchHost host;
    StartupClosing startupClosing(host);
    QElapsedTimer clock;
    double cpu = cpuSeconds();
    clock.start();
    startupClosing.startUp();
    const double startWall = double(clock.nsecsElapsed()) / 1e9;
    const double startCpu = cpuSeconds() - cpu;
    // Both clocks start afresh here, so the closing's figures hold nothing of the start.
    cpu = cpuSeconds();
    clock.restart();
    if (!startupClosing.acceptClosing())
        Bench::die("the closing was refused");
    const double closeWall = double(clock.nsecsElapsed()) / 1e9;
    const double closeCpu = cpuSeconds() - cpu;
    // Printed after both measurements, so the output costs neither of them. runCase parses these
    // four numbers in this order; the two formats must change together.
    std::printf("%.6f %.6f %.6f %.6f\n", startWall, startCpu, closeWall, closeCpu);
    return 0;
}

// The first pair and the peak are taken by the parent from outside; the start and close pairs are
// what the child measured and printed. The process's wall time also covers loading the program and
// setting up Qt, so it exceeds the sum of the other two.
struct Outcome {
    double wall = 0, cpu = 0;           // the whole process
    double startWall = 0, startCpu = 0; // startUp
    double closeWall = 0, closeCpu = 0; // acceptClosing
    double peakMiB = 0;
};

// Runs this same program again with --run, collects its line through a pipe, then reaps it for its
// CPU time and peak. execl doesn't search PATH, so `self` must be a usable path.
Outcome runCase(const char* self, const std::string& dir) {
    int out[2];
    if (pipe(out) != 0)
        Bench::die("pipe");
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(out[1], 1);
        close(out[0]);
        close(out[1]);
        execl(self, self, "--run", dir.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl failed. _exit skips the stdio flush: table text still buffered in
        // the parent was copied by fork and would otherwise be written into the pipe.
        _exit(127);
    }
    // The parent's copy of the write end must go, or the read loop would never see the end of the
    // output.
    close(out[1]);
    std::string text;
    char buf[256];
    // Reads to the end before waiting, so the child can't block on a full pipe while the parent
    // waits for it.
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    struct rusage ru {};
    // A failed fork is noticed only here: with no child, the read above ends at once. wait4 gives
    // the usage of this one child, where RUSAGE_CHILDREN would carry the largest peak over from
    // earlier cases.
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        Bench::die("a case failed in " + dir);
    Outcome o;
    o.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    o.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    // Linux gives ru_maxrss in KiB.
    o.peakMiB = double(ru.ru_maxrss) / 1024;
    if (std::sscanf(text.c_str(), "%lf %lf %lf %lf", &o.startWall, &o.startCpu, &o.closeWall,
                    &o.closeCpu) != 4)
        Bench::die("no figures from the case in " + dir);
    return o;
}

// The file the program itself leaves after a first start and closing.
const std::string kOwnFile = "[FORM]\r\nLEFT=240\r\nTOP=196\r\nWIDTH=600\r\nHEIGHT=400\r\n\r\n"
                             "[FONT]\r\nCOLOR=-2147483640\r\nNAME=MS Sans Serif\r\nSIZE=10\r\n"
                             "BOLD=False\r\nITALIC=False\r\nUNDERLINE=False\r\nSTRIKEOUT=False\r\n"
                             "\r\n[CLOSE]\r\nDATE=05.03.2004\r\nTIME=09:05\r\n";

// `size` bytes: `fill` repeated, then the program's own file when it fits.
void makeFile(const std::string& path, int64_t size, char fill) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        Bench::die("cannot create " + path);
    // The program's own file is 208 bytes. A size of exactly 208 leaves nothing to fill, and a
    // smaller one gets fill alone.
    const int64_t tail = size >= int64_t(kOwnFile.size()) ? int64_t(kOwnFile.size()) : 0;
    const std::vector<char> block(size_t(Bench::kMiB), fill);
    // The last block is cut to what is left: for 100000000 bytes, 99999792 are fill, written as 95
    // whole blocks and one of 385072 bytes.
    for (int64_t left = size - tail; left > 0; left -= Bench::kMiB)
        Bench::writeAll(fd, block.data(), size_t(std::min(Bench::kMiB, left)));
    Bench::writeAll(fd, kOwnFile.data(), size_t(tail));
    close(fd);
}

// Gives -1 when the file can't be found, which bytes() prints as "none".
int64_t sizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
}

std::string bytes(int64_t n) {
    char buf[32];
    if (n < 0)
        return "none";
    // Exact below 10240 bytes, so small changes in a settings file stay visible; 100000000 prints
    // as 95.37 MiB.
    if (n < 10 * 1024)
        std::snprintf(buf, sizeof buf, "%lld B", static_cast<long long>(n));
    else
        std::snprintf(buf, sizeof buf, "%.2f MiB", double(n) / double(Bench::kMiB));
    return buf;
}

} // namespace

int main(int argc, char* argv[]) {
    // Comes before any set-up, so a child measures its one case and makes no directories of its
    // own.
    if (argc == 3 && std::strcmp(argv[1], "--run") == 0)
        return runOnce(argc, argv, argv[2]);

    const char* env = std::getenv("ZORVEL_BENCH_DIR");
    const std::string base = (env && *env ? env : "/tmp") + std::string("/zorvel-settings-bench-") +
                             std::to_string(getpid());
    // An existing directory also fails here, so the cases never run among files left by something
    // else.
    if (mkdir(base.c_str(), 0700) != 0)
        Bench::die("cannot make " + base);
    // The toolkit's own folder for the cases, so that it has nothing to say about it.
    const std::string runtime = base + "/runtime";
    mkdir(runtime.c_str(), 0700);
    // Set before the first fork, so that each case inherits it.
    setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    const std::string dir = base + "/run";
    const std::string ini = dir + "/private.ini";

    struct Case {
        const char* name;
        int64_t size; // -1: no file
        char fill;
    };
    const int64_t limit = kPrivateFileSizeLimit;
    // The case without a file must stay first: its peak is the baseline subtracted in the later
    // rows.
    const std::vector<Case> cases = {
        {"no file (first start)", -1, 0},
        {"the program's own file", int64_t(kOwnFile.size()), 0},
        {"CR, 1 KiB under the bound", limit - 1024, '\r'},
        {"CR, 1 byte over the bound", limit + 1, '\r'},
        {"100 MB of CR", 100000000, '\r'},
        {"100 MB of LF", 100000000, '\n'},
    };
    std::printf("settings_bench: start-up and closing over private.ini (bound %lld bytes), "
                "one process a case, in %s\n",
                static_cast<long long>(limit), base.c_str());
    std::printf("%-28s %10s %16s %16s %16s %9s %8s %11s %8s\n", "case", "file", "start s (CPU)",
                "close s (CPU)", "process s (CPU)", "peak MiB", "x file", "after", "x file");
    // With 40 MiB here and a peak of 231 MiB for a file of 100000000 bytes, the ratio is 191 *
    // 1048576 / 100000000, or 2.00.
    double emptyPeak = 0;
    for (const Case& c : cases) {
        mkdir(dir.c_str(), 0700);
        if (c.size >= 0)
            makeFile(ini, c.size, c.fill);
        const Outcome o = runCase(argv[0], dir);
        // Read before the unlink below; it shows what the closing left in the file.
        const int64_t after = sizeOf(ini);
        if (c.size < 0)
            emptyPeak = o.peakMiB;
        char start[32], closing[32], whole[32], peakRatio[16], sizeRatio[16];
        std::snprintf(start, sizeof start, "%.3f (%.3f)", o.startWall, o.startCpu);
        std::snprintf(closing, sizeof closing, "%.3f (%.3f)", o.closeWall, o.closeCpu);
        std::snprintf(whole, sizeof whole, "%.3f (%.3f)", o.wall, o.cpu);
        // The peak above a first start's, against the file's size; noise for a small file.
        if (c.size >= 64 * 1024)
            std::snprintf(peakRatio, sizeof peakRatio, "%.2f",
                          (o.peakMiB - emptyPeak) * double(Bench::kMiB) / double(c.size));
        else
            std::snprintf(peakRatio, sizeof peakRatio, "-");
        // Leaves out the case without a file, whose size of -1 would give a meaningless ratio.
        if (c.size > 0)
            std::snprintf(sizeRatio, sizeof sizeRatio, "%.3f", double(after) / double(c.size));
        else
            std::snprintf(sizeRatio, sizeof sizeRatio, "-");
        std::printf("%-28s %10s %16s %16s %16s %9.1f %8s %11s %8s\n", c.name, bytes(c.size).c_str(),
                    start, closing, whole, o.peakMiB, peakRatio, bytes(after).c_str(), sizeRatio);
        // Shows the row before the next, possibly slow, case and empties the buffer ahead of its
        // fork.
        std::fflush(stdout);
        // Removed before its directory, as rmdir takes only an empty one; the next case then
        // starts without this one's settings.
        unlink(ini.c_str());
        rmdir(dir.c_str());
    }
    std::printf("x file: the peak above a first start's, and the size after, each over the "
                "file's size\n");
    rmdir(runtime.c_str());
    rmdir(base.c_str());
    return 0;
}
