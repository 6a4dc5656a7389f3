// zorvel-cli as a whole process against the plain file work it cannot beat, on a 256 MiB
// picture and a text that fills it at depth 1, in two shapes: many short lines (random
// lengths 1 to 78 of every byte value 33 to 255) and lines of 1,000 characters, each ended by
// CR LF in the text file.
//
//   hide              against reading the text file plus an in-place copy of the picture
//                     onto itself with dd (the same file, so the same page cache), synced to
//                     the disk (conv=notrunc,fdatasync) as the hide is; the copy alone and the
//                     copy without the sync beside it
//   extract --output  against reading the picture plus writing a file of the text's size,
//                     synced (dd conv=fdatasync) as the output is before it replaces anything
//   peak memory       max RSS of the whole process, against the text's size + 32 MiB
//   hide from a pipe  the same text through `cat`, against the hide from the file
//   endless pipe      `yes` into a hide, which ends as too small once the text cannot fit
//                     at depth 8: its peak against the picture's room + 32 MiB
//
// Wall and CPU (user + system) times are medians of several runs, the page cache warm. Every
// run starts with the picture synced (untimed), so none pays for the dirty pages of the one
// before. Several programs are measured in turns, run by run, so that a slow spell of the
// machine falls on all of them alike; each later one is also set against the first. The load
// average is printed before and after, since a busy machine stretches the wall times.
//
//   cli_bench        files in $ZORVEL_BENCH_DIR, else /tmp; $ZORVEL_BENCH_RUNS runs (7);
//                    $ZORVEL_BENCH_CLI: the zorvel-cli programs to measure, separated by ':'
//                    (an older build first), else the one built beside this benchmark;
//                    $ZORVEL_BENCH_CALLGRIND=1: also each hide and extract once under
//                    valgrind's callgrind, for instruction counts that the load cannot stretch
//                    (user space only: the kernel's copies and page faults are not in them);
//                    $ZORVEL_BENCH_PIPES=0: without the two hides from a pipe, for quick
//                    comparisons of builds
//
// The closing summary puts every program's figures for both shapes in one table.

#include "BenchKit.h"
#include "codec/Capacity.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bench::argvOf;
using Bench::commandLine;
using Bench::die;
using Bench::kMiB;
using Bench::makeNoise;
using Bench::median;
using Bench::Run;
using Bench::runOf;
using Bench::settle;
using Bench::spawn;
using Bench::writeAll;

constexpr int64_t kPictureSize = 256 * kMiB;
constexpr double kTarget = 1.3; // the most a hide or an extract may take of its plain file work

// `args` with its standard input fed by `feeder` through a pipe, its other streams on
// /dev/null; dies unless it exits with one of `codes`. The feeder is ended once the program
// has: an endless one keeps writing until then.
Run spawnFed(const std::vector<std::string>& feeder, const std::vector<std::string>& args,
             std::initializer_list<int> codes, int* code = nullptr) {
    std::vector<char*> feederArgv = argvOf(feeder);
    std::vector<char*> argv = argvOf(args);
    int fds[2];
    if (pipe(fds) != 0)
        die("no pipe");
    const pid_t feeding = fork();
    if (feeding == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(fds[1], 1);
        dup2(null, 2);
        close(fds[0]);
        close(fds[1]);
        execvp(feederArgv[0], feederArgv.data());
        _exit(127);
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(fds[0], 0);
        dup2(null, 1);
        dup2(null, 2);
        close(fds[0]);
        close(fds[1]);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    close(fds[0]);
    close(fds[1]);
    int status = 0;
    struct rusage ru {};
    if (feeding < 0 || pid < 0 || wait4(pid, &status, 0, &ru) != pid)
        die("cannot run " + args[0]);
    const Run r = runOf(start, ru);
    kill(feeding, SIGTERM);
    waitpid(feeding, nullptr, 0);
    const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::find(codes.begin(), codes.end(), exit) == codes.end())
        die("failed with " + std::to_string(exit) + ": " + commandLine(args));
    if (code)
        *code = exit;
    return r;
}

// The instructions callgrind counts for one run of `args` (its own streams on /dev/null).
long long instructions(const std::vector<std::string>& args, const std::string& log) {
    std::vector<std::string> under{"valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null",
                                   "--log-file=" + log};
    under.insert(under.end(), args.begin(), args.end());
    spawn(under);
    std::ifstream in(log);
    std::string line;
    long long count = -1;
    while (std::getline(in, line)) {
        const size_t at = line.find("Collected : ");
        if (at != std::string::npos)
            count = std::atoll(line.c_str() + at + 12);
    }
    unlink(log.c_str());
    if (count < 0)
        die("no instruction count from callgrind for " + commandLine(args));
    return count;
}

// The text's two shapes. Each fills the picture at depth 1 with the built-in key (one
// character) as closely as its lines allow.
enum class Shape { ShortLines, LongLines };

struct Text {
    int64_t lines = 0;
    int64_t chars = 0; // the record's count: 1 + each line's length + 1
    int64_t bytes = 0; // the file, CR LF after each line
};

Text makeText(const std::string& path, Shape shape) {
    const int64_t room = charsThatFit(kPictureSize, 1, 1);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        die("cannot create " + path);
    std::string block;
    uint64_t x = 0x2545F4914F6CDD1Dull;
    const auto next = [&x] {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        return x;
    };
    Text t;
    t.chars = 1;
    for (;;) {
        int64_t length = shape == Shape::ShortLines ? int64_t(1 + next() % 78) : 1000;
        if (t.chars + length + 1 > room) {
            // The short lines end with one that takes what is left; a 1,000 line does not fit.
            if (shape == Shape::LongLines || room - t.chars < 2)
                break;
            length = room - t.chars - 1;
        }
        for (int64_t i = 0; i < length; ++i)
            block += char(33 + next() % 223);
        block += "\r\n";
        ++t.lines;
        t.chars += length + 1;
        if (block.size() >= size_t(kMiB)) {
            writeAll(fd, block.data(), block.size());
            t.bytes += int64_t(block.size());
            block.clear();
        }
    }
    writeAll(fd, block.data(), block.size());
    t.bytes += int64_t(block.size());
    close(fd);
    if (computeDepth(kPictureSize, 1, t.chars) != 1)
        die("the text does not fit at depth 1");
    return t;
}

// Compared a block at a time: a whole copy here would count in the peak of every process
// forked from this one.
bool sameContent(const std::string& a, const std::string& b) {
    std::ifstream in1(a, std::ios::binary);
    std::ifstream in2(b, std::ios::binary);
    std::vector<char> x(static_cast<size_t>(kMiB));
    std::vector<char> y(static_cast<size_t>(kMiB));
    for (;;) {
        in1.read(x.data(), std::streamsize(x.size()));
        in2.read(y.data(), std::streamsize(y.size()));
        if (in1.gcount() != in2.gcount() ||
            std::memcmp(x.data(), y.data(), size_t(in1.gcount())) != 0)
            return false;
        if (in1.gcount() == 0)
            return true;
    }
}

struct Figures {
    std::vector<double> wall, cpu, peak;
    void add(const Run& r) {
        wall.push_back(r.wall);
        cpu.push_back(r.cpu);
        peak.push_back(double(r.peakKiB) / 1024.0);
    }
    void add(const Run& a, const Run& b) { // two processes one after the other
        wall.push_back(a.wall + b.wall);
        cpu.push_back(a.cpu + b.cpu);
        peak.push_back(double(std::max(a.peakKiB, b.peakKiB)) / 1024.0);
    }
    double medianWall() const { return median(wall); }
    double medianCpu() const { return median(cpu); }
    double medianPeak() const { return median(peak); }
};

// What one program did with one text.
struct Program {
    std::string path;
    Figures hide, extract, pipe;
    long long hideInstructions = -1, extractInstructions = -1;
};

void row(const std::string& what, const Figures& f) {
    std::printf("  %-44s %8.3f s   cpu %7.3f s   peak %7.1f MiB\n", what.c_str(), f.medianWall(),
                f.medianCpu(), f.medianPeak());
}

void ratio(const std::string& what, double ratio, double target) {
    if (target > 0)
        std::printf("  %-44s %8.2fx   target <= %.1fx  %s\n", what.c_str(), ratio, target,
                    ratio <= target ? "met" : "MISSED");
    else
        std::printf("  %-44s %8.2fx   (for comparison)\n", what.c_str(), ratio);
}

void memory(const std::string& what, double peak, double limit) {
    std::printf("  %-44s %8.1f MiB target <= %.1f MiB  %s\n", what.c_str(), peak, limit,
                peak <= limit ? "met" : "MISSED");
}

std::string loadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " " + five + " " + fifteen;
}

std::vector<std::string> programsToMeasure() {
    const char* list = std::getenv("ZORVEL_BENCH_CLI");
    std::vector<std::string> programs;
    std::stringstream in(list && *list ? list : ZORVEL_CLI);
    for (std::string p; std::getline(in, p, ':');)
        if (!p.empty())
            programs.push_back(p);
    return programs;
}

// One line of the closing table: a program's figures for one text shape, or the plain file
// work they are set against (a negative figure is printed as "-").
struct SummaryRow {
    std::string shape, what;
    double hideWall, hideCpu, hideRatio, hideCpuRatio;
    double extractWall, extractCpu, extractRatio, extractCpuRatio;
    double hidePeak, extractPeak;
    long long hideInstructions = -1, extractInstructions = -1;
};

std::string figure(double value, const char* format) {
    char text[32] = "-";
    if (value >= 0)
        std::snprintf(text, sizeof text, format, value);
    return text;
}

void printSummary(const std::vector<SummaryRow>& rows) {
    std::printf(
        "\n==== summary: medians, wall and cpu (user + system) in s, ratios of wall (ratio) "
        "and cpu (cpu-r) times against the dd references (the first row of each shape), "
        "peaks in MiB, callgrind's instructions in millions\n");
    std::printf("%-6s %-38s %7s %7s %6s %6s %7s %7s %6s %6s %6s %6s %8s %8s\n", "shape", "program",
                "hide", "cpu", "ratio", "cpu-r", "extract", "cpu", "ratio", "cpu-r", "peak-h",
                "peak-e", "instr-h", "instr-e");
    for (const SummaryRow& r : rows)
        std::printf("%-6s %-38s %7s %7s %6s %6s %7s %7s %6s %6s %6s %6s %8s %8s\n", r.shape.c_str(),
                    r.what.c_str(), figure(r.hideWall, "%.3f").c_str(),
                    figure(r.hideCpu, "%.3f").c_str(), figure(r.hideRatio, "%.2fx").c_str(),
                    figure(r.hideCpuRatio, "%.2fx").c_str(), figure(r.extractWall, "%.3f").c_str(),
                    figure(r.extractCpu, "%.3f").c_str(), figure(r.extractRatio, "%.2fx").c_str(),
                    figure(r.extractCpuRatio, "%.2fx").c_str(), figure(r.hidePeak, "%.1f").c_str(),
                    figure(r.extractPeak, "%.1f").c_str(),
                    figure(double(r.hideInstructions) / 1e6, "%.1f").c_str(),
                    figure(double(r.extractInstructions) / 1e6, "%.1f").c_str());
    std::printf("targets: hide <= %.2fx the text's read + the synced copy, extract <= %.2fx the "
                "read + synced write, peaks <= the text's size + 32 MiB\n",
                kTarget, kTarget);
}

// The last `n` characters of a path, so that the table keeps its columns.
std::string tail(const std::string& path, size_t n) {
    return path.size() <= n ? path : "..." + path.substr(path.size() - (n - 3));
}

const char* nameOf(Shape shape) {
    return shape == Shape::ShortLines ? "short lines (random length 1-78, bytes 33-255)"
                                      : "lines of 1,000 characters (bytes 33-255)";
}

} // namespace

int main() {
    const char* env = std::getenv("ZORVEL_BENCH_DIR");
    const std::string dir = env && *env ? env : "/tmp";
    const char* runsEnv = std::getenv("ZORVEL_BENCH_RUNS");
    const int runs = std::max(1, runsEnv && *runsEnv ? std::atoi(runsEnv) : 7);
    const char* callgrindEnv = std::getenv("ZORVEL_BENCH_CALLGRIND");
    const bool callgrind = callgrindEnv && std::string(callgrindEnv) == "1";
    const char* pipesEnv = std::getenv("ZORVEL_BENCH_PIPES");
    const bool pipes = !(pipesEnv && std::string(pipesEnv) == "0");
    const std::string tag = std::to_string(getpid());
    const std::string picture = dir + "/zorvel-cli-bench-" + tag + ".bmp";
    const std::string text = dir + "/zorvel-cli-bench-" + tag + ".txt";
    const std::string output = dir + "/zorvel-cli-bench-" + tag + ".out";
    const std::string written = dir + "/zorvel-cli-bench-" + tag + ".dd";
    const std::string log = dir + "/zorvel-cli-bench-" + tag + ".log";
    const std::vector<std::string> programs = programsToMeasure();

    std::printf("cli_bench: picture of %lld MiB in %s, depth 1, medians of %d runs, page cache "
                "warm\n",
                static_cast<long long>(kPictureSize / kMiB), dir.c_str(), runs);
    for (size_t p = 0; p < programs.size(); ++p)
        std::printf("  [%zu] %s\n", p + 1, programs[p].c_str());
    std::printf("load average at the start: %s\n", loadAverage().c_str());
    makeNoise(picture, kPictureSize);

    const std::vector<std::string> copySynced{"dd",    "if=" + picture,          "of=" + picture,
                                              "bs=1M", "conv=notrunc,fdatasync", "status=none"};
    const std::vector<std::string> copy{"dd",    "if=" + picture, "of=" + picture,
                                        "bs=1M", "conv=notrunc",  "status=none"};
    const std::vector<std::string> readPicture{"dd", "if=" + picture, "of=/dev/null", "bs=1M",
                                               "status=none"};
    const std::vector<std::string> writeText{"dd",    "if=" + text,     "of=" + written,
                                             "bs=1M", "conv=fdatasync", "status=none"};
    const std::vector<std::string> readText{"dd", "if=" + text, "of=/dev/null", "bs=1M",
                                            "status=none"};
    const auto hideBy = [&](const std::string& cli) {
        return std::vector<std::string>{cli, "hide", picture, text, "--no-password"};
    };
    const auto pipeBy = [&](const std::string& cli) {
        return std::vector<std::string>{cli, "hide", picture, "-", "--no-password", "--yes"};
    };
    const auto extractBy = [&](const std::string& cli) {
        return std::vector<std::string>{cli,        "extract", picture, "--no-password",
                                        "--output", output};
    };

    std::vector<SummaryRow> summary;
    for (const Shape shape : {Shape::ShortLines, Shape::LongLines}) {
        const Text t = makeText(text, shape);
        std::printf("\n==== %s: %lld lines, %lld characters, text file %lld bytes\n", nameOf(shape),
                    static_cast<long long>(t.lines), static_cast<long long>(t.chars),
                    static_cast<long long>(t.bytes));

        // Warm-up: the fixtures in the page cache, each program run once.
        spawn(readPicture);
        spawn(readText);
        for (const std::string& cli : programs)
            spawn(hideBy(cli));

        std::vector<Program> measured;
        for (const std::string& cli : programs)
            measured.push_back(Program{cli, {}, {}, {}});
        Figures hideReference, copiedSynced, copied, read, reference;
        for (int i = 0; i < runs; ++i) {
            const Run textRun = spawn(readText);
            const Run copyRun = spawn(copySynced);
            copiedSynced.add(copyRun);
            hideReference.add(textRun, copyRun);
            copied.add(spawn(copy));
            unlink(written.c_str());
            const Run readRun = spawn(readPicture);
            read.add(readRun);
            reference.add(readRun, spawn(writeText));
            for (Program& p : measured) {
                settle(picture);
                p.hide.add(spawn(hideBy(p.path)));
                unlink(output.c_str());
                p.extract.add(spawn(extractBy(p.path)));
                if (!sameContent(output, text))
                    die("the text extracted by " + p.path + " is not the text hidden");
                if (!pipes)
                    continue;
                settle(picture);
                p.pipe.add(spawnFed({"cat", text}, pipeBy(p.path), {0}));
            }
        }
        if (callgrind)
            for (Program& p : measured) {
                settle(picture);
                p.hideInstructions = instructions(hideBy(p.path), log);
                unlink(output.c_str());
                p.extractInstructions = instructions(extractBy(p.path), log);
            }

        std::printf("the plain file work\n");
        row("dd read of the text + copy in place, synced", hideReference);
        row("dd copy in place, conv=notrunc,fdatasync", copiedSynced);
        row("dd copy in place, conv=notrunc (no sync)", copied);
        row("dd read of the picture", read);
        row("dd read + write of the text, fdatasync", reference);
        const double limit = double(t.bytes) / double(kMiB) + 32;
        const std::string shapeTag = shape == Shape::ShortLines ? "short" : "1000";
        const auto against = [&](const Figures& f) {
            return SummaryRow{shapeTag,
                              "",
                              f.medianWall(),
                              f.medianCpu(),
                              f.medianWall() / hideReference.medianWall(),
                              f.medianCpu() / hideReference.medianCpu(),
                              -1,
                              -1,
                              -1,
                              -1,
                              -1,
                              -1};
        };
        SummaryRow plainWork = against(hideReference);
        plainWork.what = "text + synced copy; read + synced write";
        plainWork.extractWall = reference.medianWall();
        plainWork.extractCpu = reference.medianCpu();
        plainWork.extractRatio = plainWork.extractCpuRatio = 1;
        summary.push_back(plainWork);
        summary.push_back(against(copiedSynced));
        summary.back().what = "dd copy synced, alone";
        summary.push_back(against(copied));
        summary.back().what = "dd copy, no sync";
        std::printf("  (text size + 32 MiB: %.1f MiB)\n", limit);
        for (size_t n = 0; n < measured.size(); ++n) {
            const Program& p = measured[n];
            std::printf("[%zu] %s\n", n + 1, p.path.c_str());
            row("hide", p.hide);
            ratio("hide / (text read + synced copy)",
                  p.hide.medianWall() / hideReference.medianWall(), kTarget);
            ratio("cpu: hide / (text read + synced copy)",
                  p.hide.medianCpu() / hideReference.medianCpu(), 0);
            ratio("hide / synced copy alone", p.hide.medianWall() / copiedSynced.medianWall(), 0);
            ratio("hide / copy without a sync", p.hide.medianWall() / copied.medianWall(), 0);
            row("extract --output", p.extract);
            ratio("extract / (read + synced write)",
                  p.extract.medianWall() / reference.medianWall(), kTarget);
            ratio("cpu: extract / (read + synced write)",
                  p.extract.medianCpu() / reference.medianCpu(), 0);
            if (pipes) {
                row("cat TEXT | hide -", p.pipe);
                ratio("pipe / file", p.pipe.medianWall() / p.hide.medianWall(), 0);
            }
            memory("peak of hide", p.hide.medianPeak(), limit);
            memory("peak of extract --output", p.extract.medianPeak(), limit);
            if (pipes)
                memory("peak of cat TEXT | hide -", p.pipe.medianPeak(), limit);
            if (p.hideInstructions >= 0)
                std::printf("  %-44s %8.1f M instructions (callgrind)\n", "hide",
                            double(p.hideInstructions) / 1e6);
            if (p.extractInstructions >= 0)
                std::printf("  %-44s %8.1f M instructions (callgrind)\n", "extract --output",
                            double(p.extractInstructions) / 1e6);
            summary.push_back({shapeTag, "[" + std::to_string(n + 1) + "] " + tail(p.path, 34),
                               p.hide.medianWall(), p.hide.medianCpu(),
                               p.hide.medianWall() / hideReference.medianWall(),
                               p.hide.medianCpu() / hideReference.medianCpu(),
                               p.extract.medianWall(), p.extract.medianCpu(),
                               p.extract.medianWall() / reference.medianWall(),
                               p.extract.medianCpu() / reference.medianCpu(), p.hide.medianPeak(),
                               p.extract.medianPeak(), p.hideInstructions, p.extractInstructions});
            if (n == 0)
                continue;
            const Program& first = measured[0];
            const std::string against = " [" + std::to_string(n + 1) + "] / [1]";
            ratio("hide, wall:" + against, p.hide.medianWall() / first.hide.medianWall(), 0);
            ratio("hide, cpu:" + against, p.hide.medianCpu() / first.hide.medianCpu(), 0);
            ratio("extract, wall:" + against, p.extract.medianWall() / first.extract.medianWall(),
                  0);
            ratio("extract, cpu:" + against, p.extract.medianCpu() / first.extract.medianCpu(), 0);
            if (p.hideInstructions >= 0)
                ratio("hide, instructions:" + against,
                      double(p.hideInstructions) / double(first.hideInstructions), 0);
            if (p.extractInstructions >= 0)
                ratio("extract, instructions:" + against,
                      double(p.extractInstructions) / double(first.extractInstructions), 0);
        }
        std::fflush(stdout);
    }

    printSummary(summary);
    std::fflush(stdout);

    // The endless pipe does not depend on the text's shape.
    if (pipes) {
        std::printf("\n==== yes | zorvel-cli hide - (the picture's room at depth 8 + 32 MiB)\n");
        const double room = double(charsThatFit(kPictureSize, 8, 1)) / double(kMiB) + 32;
        for (size_t n = 0; n < programs.size(); ++n) {
            Figures endless;
            int code = 0;
            for (int i = 0; i < std::min(runs, 3); ++i) {
                settle(picture);
                // An older build reads on to the text limit (exit 10).
                endless.add(spawnFed({"yes"}, pipeBy(programs[n]), {4, 10}, &code));
            }
            std::printf("[%zu] exit %d\n", n + 1, code);
            row("yes | hide -", endless);
            memory("peak of yes | hide -", endless.medianPeak(), room);
        }
    }
    std::printf("load average at the end: %s\n", loadAverage().c_str());

    unlink(picture.c_str());
    unlink(text.c_str());
    unlink(output.c_str());
    unlink(written.c_str());
    return 0;
}
