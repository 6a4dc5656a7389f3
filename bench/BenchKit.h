#pragma once

// What the benchmarks share: the noise pictures they work on, putting a file's dirty pages on
// the disk between runs, running a program as a timed child, medians, and giving up with a
// message; timing a piece of work in this process.

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace Bench {

constexpr int64_t kMiB = int64_t(1) << 20;

[[noreturn]] inline void die(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, what.c_str());
    std::exit(1);
}

inline void writeAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t put = ::write(fd, data, n);
        if (put <= 0)
            die("cannot write a fixture");
        data += put;
        n -= size_t(put);
    }
}

// The 54 bytes of a classic BMP header (24 bits a pixel, pixels from 54) for a file of
// `size` bytes, so that a hide asks nothing about the picture's format.
inline std::vector<char> classicHeader(int64_t size) {
    std::vector<char> h(54, 0);
    const auto put = [&](int at, uint64_t v, int n) {
        for (int i = 0; i < n; ++i)
            h[size_t(at + i)] = char(v >> (8 * i));
    };
    const int64_t wide = 4096 * 3; // one row of 4096 pixels
    const int64_t rows = (size - 54) / wide;
    const int64_t width = rows > 0 ? 4096 : (size - 54) / 4 * 4 / 3;
    h[0] = 'B';
    h[1] = 'M';
    put(2, uint64_t(size), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, uint64_t(width), 4);
    put(22, uint64_t(std::max<int64_t>(rows, 1)), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    return h;
}

// `size` bytes of xorshift noise under a classic BMP header: a picture whose low bits all
// change. It is written in pieces of 8 MiB, as a program that saves or downloads a picture
// writes it in large blocks: the page cache then holds it in its largest folios (2 MiB), and
// one made in small writes (`head -c`) stays in small ones that cost any program about twice
// as much to rewrite.
inline void makeNoise(const std::string& path, int64_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        die("cannot create " + path);
    constexpr int64_t kPiece = 8 * kMiB;
    std::vector<uint64_t> block(size_t(kPiece / 8));
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int64_t done = 0; done < size; done += kPiece) {
        for (uint64_t& w : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x;
        }
        if (done == 0 && size >= 58) {
            const std::vector<char> header = classicHeader(size);
            std::copy(header.begin(), header.end(), reinterpret_cast<char*>(block.data()));
        }
        writeAll(fd, reinterpret_cast<const char*>(block.data()),
                 size_t(std::min(kPiece, size - done)));
    }
    ::close(fd);
}

// Puts on the disk whatever an earlier run left to write back, outside every clock.
inline void settle(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        die("cannot open " + path);
    if (::fdatasync(fd) != 0)
        die("fdatasync failed");
    ::close(fd);
}

// What one child process took.
struct Run {
    double wall = 0; // seconds
    double cpu = 0;  // user + system seconds
    long peakKiB = 0;
};

inline std::vector<char*> argvOf(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

inline std::string commandLine(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& a : args)
        line += (line.empty() ? "" : " ") + a;
    return line;
}

inline double cpuSeconds(const struct rusage& ru) {
    return double(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
           double(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
}

// The figures of a child reaped with `ru`, started at `start`.
inline Run runOf(std::chrono::steady_clock::time_point start, const struct rusage& ru) {
    Run r;
    r.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    r.cpu = cpuSeconds(ru);
    r.peakKiB = ru.ru_maxrss;
    return r;
}

// One process, its standard streams on /dev/null; dies unless it exits with 0.
inline Run spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv = argvOf(args);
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
    const Run r = runOf(start, ru);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("failed: " + commandLine(args));
    return r;
}

inline double median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Wall and CPU seconds of work done in this process.
struct Times {
    double wall = 0;
    double cpu = 0;
};

inline double cpuNow() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

inline Times measure(const std::function<void()>& work) {
    const auto wall = std::chrono::steady_clock::now();
    const double cpu = cpuNow();
    work();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count(),
            cpuNow() - cpu};
}

} // namespace Bench
