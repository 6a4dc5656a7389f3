// What the progress line costs zorvel-cli. In the process: a loop that reports its position at
// every step to a line that is shown (after its first second) against the same loop with the
// line turned off. As a whole program: the same hide and extraction of a large text run on a
// pseudo-terminal, where the percentage is shown once a run takes a second, and with standard
// error into a pipe, where it never is. Medians of wall and CPU time, and their ratios.

#include "BenchKit.h"
#include "cli/Progress.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace Bench;

namespace {

constexpr int64_t kPictureSize = 384 * kMiB;
constexpr int kLineChars = 99;

struct ShownRun {
    double wall = 0;
    double cpu = 0; // user and system time of the program
    int shown = 0;  // percentage lines it wrote
};

// Reads everything from `fd` until it closes, counting the CRs that start a percentage line.
int drain(int fd) {
    int shown = 0;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return shown;
        for (ssize_t i = 0; i + 1 < n; ++i)
            shown += buf[i] == '\r' && buf[i + 1] != ' ' && buf[i + 1] != '\n';
    }
}

ShownRun spawn(const std::vector<std::string>& args, bool onTerminal) {
    std::vector<char*> argv = argvOf(args);
    const auto start = std::chrono::steady_clock::now();
    int fd = -1;
    pid_t pid = -1;
    if (onTerminal) {
        pid = ::forkpty(&fd, nullptr, nullptr, nullptr);
    } else {
        int p[2];
        if (::pipe(p) != 0)
            die("no pipe");
        pid = ::fork();
        if (pid == 0) {
            ::setsid(); // no terminal at all
            ::dup2(p[1], 1);
            ::dup2(p[1], 2);
        }
        ::close(p[1]);
        fd = p[0];
    }
    if (pid == 0) {
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (pid < 0)
        die("cannot start " + args[0]);
    ShownRun run;
    run.shown = drain(fd);
    ::close(fd);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = cpuSeconds(usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die(args[1] + " failed");
    return run;
}

void report(const char* what, const std::vector<ShownRun>& first,
            const std::vector<ShownRun>& second, const char* firstName = "on a terminal",
            const char* secondName = "into a pipe") {
    const auto medianOf = [](const std::vector<ShownRun>& runs, double ShownRun::*field) {
        std::vector<double> v;
        for (const ShownRun& r : runs)
            v.push_back(r.*field);
        return median(v);
    };
    int shown = 0;
    for (const ShownRun& r : first)
        shown = std::max(shown, r.shown);
    const double fw = medianOf(first, &ShownRun::wall), fc = medianOf(first, &ShownRun::cpu);
    const double sw = medianOf(second, &ShownRun::wall), sc = medianOf(second, &ShownRun::cpu);
    std::printf("  %-8s %-14s wall %7.3f s, CPU %7.3f s", what, firstName, fw, fc);
    if (shown > 0)
        std::printf(" (%d percentage lines)", shown);
    std::printf("\n  %-8s %-14s wall %7.3f s, CPU %7.3f s\n", what, secondName, sw, sc);
    std::printf("  %-8s %-14s wall %7.3fx,  CPU %7.3fx\n", what, "ratio", fw / sw, fc / sc);
}

double cpuNow() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// `steps` steps of a little work each, the position reported after every one.
ShownRun loop(int64_t steps, bool shown, int fd) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = cpuNow();
    uint64_t x = 0x9E3779B97F4A7C15ull;
    {
        ProgressLine line(QStringLiteral("Шифрование"), steps, shown, fd);
        for (int64_t i = 0; i < steps; ++i) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            line.at(i + 1);
        }
    }
    if (x == 42)
        std::printf(" "); // keeps the work from being optimised away
    ShownRun run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.cpu = cpuNow() - cpu;
    return run;
}

} // namespace

int main() {
    const char* env = std::getenv("ZORVEL_BENCH_DIR");
    const std::string dir = env && *env ? env : "/tmp";
    const char* runsEnv = std::getenv("ZORVEL_BENCH_RUNS");
    const int runs = std::max(1, runsEnv && *runsEnv ? std::atoi(runsEnv) : 5);
    const std::string tag = std::to_string(getpid());
    const std::string picture = dir + "/zorvel-progress-bench-" + tag + ".bmp";
    const std::string text = dir + "/zorvel-progress-bench-" + tag + ".txt";
    const std::string output = dir + "/zorvel-progress-bench-" + tag + ".out";

    // Lines that fill about seven eighths of the picture's room at depth 1.
    const int64_t lines = kPictureSize / 8 / (kLineChars + 1) * 7 / 8;
    {
        const int fd = ::open(text.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            die("cannot create " + text);
        std::string block;
        for (int64_t l = 0; l < lines; ++l) {
            block.append(size_t(kLineChars), char('a' + l % 26));
            block += "\r\n";
            if (block.size() >= size_t(kMiB) || l + 1 == lines) {
                writeAll(fd, block.data(), block.size());
                block.clear();
            }
        }
        ::close(fd);
    }
    makeNoise(picture, kPictureSize);

    // Long enough for the line to show for a while.
    const int64_t steps = int64_t(3) << 30;
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    std::vector<ShownRun> shownLoops, plainLoops;
    for (int i = 0; i < 3; ++i) {
        shownLoops.push_back(loop(steps, true, null));
        plainLoops.push_back(loop(steps, false, null));
    }
    std::printf("progress_bench: a loop of %lld steps, each reporting its position; medians of 3 "
                "runs, turns alternating\n",
                static_cast<long long>(steps));
    report("loop", shownLoops, plainLoops, "line shown", "line off");
    std::printf("\n");

    const std::vector<std::string> hide{ZORVEL_CLI, "hide", picture, text, "--no-password"};
    const std::vector<std::string> extract{ZORVEL_CLI,      "extract",  picture,
                                           "--no-password", "--output", output};
    std::printf("progress_bench: picture of %lld MiB, text of %lld lines of %d characters, "
                "depth 1; medians of %d runs each, turns alternating\n",
                static_cast<long long>(kPictureSize / kMiB), static_cast<long long>(lines),
                kLineChars, runs);
    spawn(hide, false); // warm-up: the files in the page cache
    std::vector<ShownRun> hideTerminal, hidePipe, extractTerminal, extractPipe;
    for (int i = 0; i < runs; ++i) {
        settle(picture);
        hideTerminal.push_back(spawn(hide, true));
        settle(picture);
        hidePipe.push_back(spawn(hide, false));
        extractTerminal.push_back(spawn(extract, true));
        extractPipe.push_back(spawn(extract, false));
    }
    report("hide", hideTerminal, hidePipe);
    report("extract", extractTerminal, extractPipe);
    ::unlink(picture.c_str());
    ::unlink(text.c_str());
    ::unlink(output.c_str());
    return 0;
}
