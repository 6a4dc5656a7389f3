// zorvel-cli as a whole process against the plain file work it cannot beat, on a 256 MiB
// picture and a text that fills it at depth 1 (lines of 79 characters ended by CR LF):
//
//   hide              against an in-place copy of the picture with dd, synced to the disk
//                     (conv=notrunc,fdatasync) as the hide is, and also without the sync
//   extract --output  against reading the picture plus writing a file of the text's size,
//                     synced (dd conv=fdatasync) as the output is before it replaces anything
//   peak memory       max RSS of the whole process, against the text's size + 32 MiB
//   hide from a pipe  the same text through `cat`, against the hide from the file
//   endless pipe      `yes` into a hide, which ends as too small once the text cannot fit
//                     at depth 8: its peak against the picture's room + 32 MiB
//
// Each figure is the median of several runs, the page cache warm. Every run starts with the
// picture synced (untimed), so none pays for the dirty pages of the one before.
//
//   cli_bench        files in $ZORVEL_BENCH_DIR, else /tmp; $ZORVEL_BENCH_RUNS runs (7);
//                    $ZORVEL_BENCH_CLI: another zorvel-cli to measure (an older build)

#include "BenchKit.h"
#include "codec/Capacity.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bench::die;
using Bench::kMiB;
using Bench::makeNoise;
using Bench::median;
using Bench::settle;
using Bench::writeAll;

constexpr int64_t kPictureSize = 256 * kMiB;
constexpr int kLineChars = 79;

struct Run {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds
    long peakKiB = 0;
};

// One process, its standard streams on /dev/null; dies unless it exits with 0.
Run spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid)
        die("cannot run " + args[0]);
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    r.peakKiB = ru.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::string line;
        for (const std::string& a : args)
            line += a + ' ';
        die("failed: " + line);
    }
    return r;
}

// `args` with its standard input fed by `feeder` through a pipe, its other streams on
// /dev/null; dies unless it exits with one of `codes`. The feeder is ended once the program
// has: an endless one keeps writing until then.
Run spawnFed(const std::vector<std::string>& feeder, const std::vector<std::string>& args,
             std::initializer_list<int> codes, int* code = nullptr) {
    const auto argvOf = [](const std::vector<std::string>& v) {
        std::vector<char*> argv;
        for (const std::string& a : v)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        return argv;
    };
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
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    r.peakKiB = ru.ru_maxrss;
    kill(feeding, SIGTERM);
    waitpid(feeding, nullptr, 0);
    const int exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (std::find(codes.begin(), codes.end(), exit) == codes.end())
        die("failed with " + std::to_string(exit) + ": " + args[0] + " " + args[1]);
    if (code)
        *code = exit;
    return r;
}

// `lines` lines of printable characters, each ended by CR LF; returns the file's size.
int64_t makeText(const std::string& path, int64_t lines) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        die("cannot create " + path);
    std::string block;
    uint32_t x = 12345;
    int64_t size = 0;
    for (int64_t l = 0; l < lines; ++l) {
        for (int i = 0; i < kLineChars; ++i) {
            x = x * 1103515245u + 12345u;
            block += char(0x21 + (x >> 16) % 94);
        }
        block += "\r\n";
        if (block.size() >= size_t(kMiB) || l + 1 == lines) {
            writeAll(fd, block.data(), block.size());
            size += int64_t(block.size());
            block.clear();
        }
    }
    close(fd);
    return size;
}

int64_t sizeOf(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 ? int64_t(st.st_size) : -1;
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
};

void row(const char* what, const Figures& f) {
    std::printf("  %-42s %8.3f s   cpu %7.3f s   peak %7.1f MiB\n", what, median(f.wall),
                median(f.cpu), median(f.peak));
}

void ratio(const char* what, double ratio, double target) {
    if (target > 0)
        std::printf("  %-42s %8.2fx   target <= %.1fx  %s\n", what, ratio, target,
                    ratio <= target ? "met" : "MISSED");
    else
        std::printf("  %-42s %8.2fx   (for comparison)\n", what, ratio);
}

void memory(const char* what, double peak, double limit) {
    std::printf("  %-42s %8.1f MiB target <= %.1f MiB  %s\n", what, peak, limit,
                peak <= limit ? "met" : "MISSED");
}

} // namespace

int main() {
    const char* env = std::getenv("ZORVEL_BENCH_DIR");
    const std::string dir = env && *env ? env : "/tmp";
    const char* runsEnv = std::getenv("ZORVEL_BENCH_RUNS");
    const int runs = std::max(1, runsEnv && *runsEnv ? std::atoi(runsEnv) : 7);
    const std::string tag = std::to_string(getpid());
    const std::string picture = dir + "/zorvel-cli-bench-" + tag + ".bmp";
    const std::string text = dir + "/zorvel-cli-bench-" + tag + ".txt";
    const std::string output = dir + "/zorvel-cli-bench-" + tag + ".out";
    const std::string written = dir + "/zorvel-cli-bench-" + tag + ".dd";
    const char* other = std::getenv("ZORVEL_BENCH_CLI");
    const std::string cli = other && *other ? other : ZORVEL_CLI;

    // The most lines that still take depth 1 with the built-in key (one character).
    const int64_t lines = (charsThatFit(kPictureSize, 1, 1) - 1) / (kLineChars + 1);
    const int64_t chars = lines * (kLineChars + 1) + 1;
    if (computeDepth(kPictureSize, 1, chars) != 1)
        die("the text does not fit at depth 1");
    makeNoise(picture, kPictureSize);
    const int64_t textBytes = makeText(text, lines);
    const std::string mib = std::to_string(kPictureSize / kMiB);

    std::printf("cli_bench: %s\n", cli.c_str());
    std::printf("picture of %lld MiB and text of %lld characters (%lld lines of %d, CR LF: %lld "
                "bytes) in %s, depth 1\n",
                static_cast<long long>(kPictureSize / kMiB), static_cast<long long>(chars),
                static_cast<long long>(lines), kLineChars, static_cast<long long>(textBytes),
                dir.c_str());
    std::printf("medians of %d runs, page cache warm\n\n", runs);

    const std::vector<std::string> hide{cli, "hide", picture, text, "--no-password"};
    const std::vector<std::string> extract{cli,        "extract", picture, "--no-password",
                                           "--output", output};
    const std::vector<std::string> copySynced{"dd",    "if=" + picture,          "of=" + picture,
                                              "bs=1M", "conv=notrunc,fdatasync", "status=none"};
    const std::vector<std::string> copy{"dd",    "if=" + picture, "of=" + picture,
                                        "bs=1M", "conv=notrunc",  "status=none"};
    const std::vector<std::string> readPicture{"dd", "if=" + picture, "of=/dev/null", "bs=1M",
                                               "status=none"};
    const std::vector<std::string> writeText{"dd",    "if=" + text,     "of=" + written,
                                             "bs=1M", "conv=fdatasync", "status=none"};

    // Warm-up: the fixtures in the page cache, the record in the picture.
    spawn(readPicture);
    spawn({"dd", "if=" + text, "of=/dev/null", "bs=1M", "status=none"});
    spawn(hide);

    const std::vector<std::string> hidePipe{cli, "hide", picture, "-", "--no-password", "--yes"};
    Figures fHide, fCopySynced, fCopy, fExtract, fRead, fReference, fPipe, fEndless;
    int endlessCode = 0;
    for (int i = 0; i < runs; ++i) {
        // Taken in turns, so that a slow moment of the machine falls on all of them alike.
        fCopySynced.add(spawn(copySynced));
        fCopy.add(spawn(copy));
        settle(picture);
        fHide.add(spawn(hide));
        unlink(output.c_str());
        fExtract.add(spawn(extract));
        if (sizeOf(output) != textBytes)
            die("the extracted text has the wrong size");
        unlink(written.c_str());
        const Run read = spawn(readPicture);
        fRead.add(read);
        fReference.add(read, spawn(writeText));
        settle(picture);
        fPipe.add(spawnFed({"cat", text}, hidePipe, {0}));
        // An older build reads on to the text limit (exit 10).
        fEndless.add(spawnFed({"yes"}, hidePipe, {4, 10}, &endlessCode));
    }

    std::printf("hide\n");
    row("zorvel-cli hide", fHide);
    row("dd copy in place, conv=notrunc,fdatasync", fCopySynced);
    row("dd copy in place, conv=notrunc (no sync)", fCopy);
    ratio("hide / synced copy (same durability)", median(fHide.wall) / median(fCopySynced.wall),
          1.5);
    ratio("hide / copy without a sync", median(fHide.wall) / median(fCopy.wall), 0);
    ratio("cpu: hide / synced copy", median(fHide.cpu) / median(fCopySynced.cpu), 0);

    std::printf("extract --output\n");
    row("zorvel-cli extract --output", fExtract);
    row("dd read of the picture", fRead);
    row("dd read + write of the text, fdatasync", fReference);
    ratio("extract / (read + synced write)", median(fExtract.wall) / median(fReference.wall), 1.5);
    ratio("cpu: extract / (read + synced write)", median(fExtract.cpu) / median(fReference.cpu), 0);

    std::printf("hide from a pipe\n");
    row("cat TEXT | zorvel-cli hide -", fPipe);
    row(("yes | zorvel-cli hide - (exit " + std::to_string(endlessCode) + ")").c_str(), fEndless);
    ratio("pipe / file", median(fPipe.wall) / median(fHide.wall), 0);
    ratio("cpu: pipe / file", median(fPipe.cpu) / median(fHide.cpu), 0);

    const double limit = double(textBytes) / double(kMiB) + 32;
    const double room = double(charsThatFit(kPictureSize, 8, 1)) / double(kMiB) + 32;
    std::printf("peak memory (max RSS of the whole process)\n");
    memory("zorvel-cli hide", median(fHide.peak), limit);
    memory("zorvel-cli extract --output", median(fExtract.peak), limit);
    memory("cat TEXT | zorvel-cli hide -", median(fPipe.peak), limit);
    memory("yes | zorvel-cli hide -", median(fEndless.peak), room);

    unlink(picture.c_str());
    unlink(text.c_str());
    unlink(output.c_str());
    unlink(written.c_str());
    return 0;
}
