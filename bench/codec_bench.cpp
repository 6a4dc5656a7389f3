// Hiding and extracting against the plain file work they cannot beat: an in-place copy of the
// same bytes and a plain read, in 1 MiB blocks. A hide is durable (the body is on the disk
// before the signature that makes it valid, and that before the hide reports success), so it
// is set against a copy with the same durability, one that waits for the disk at its end; the
// copy without that wait is shown beside it, for comparison. Every time is the median of
// several runs, after a first run of each kind that warms the page cache, and no run waits
// for the disk on another's behalf: what one run left to write back is on the disk before
// the next one starts its clock. The runs of the different kinds take turns, so that a slow
// spell of the machine falls on all of them alike. Peak memory is measured in a child process
// per run (VmHWM), for two picture sizes with the same text.
//
//   codec_bench [RUNS]       pictures in $ZORVEL_BENCH_DIR, else /tmp; 7 runs unless told
//   codec_bench --child hide|extract PICTURE TEXTCHARS   (used by the memory runs)

#include "BenchKit.h"
#include "codec/PictureFile.h"
#include "codec/Record.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bench::die;
using Bench::kMiB;

std::string native(const QString& path) {
    return QFile::encodeName(path).toStdString();
}
void settle(const QString& path) {
    Bench::settle(native(path));
}
void makeNoise(const QString& path, int64_t size) {
    Bench::makeNoise(native(path), size);
}

constexpr int64_t kBlock = kMiB;
const QByteArray kPassword("bench password");

double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int openOrDie(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0)
        die("cannot open a picture");
    return fd;
}

void makeSparse(const QString& path, int64_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(size))
        die("cannot create the sparse picture");
}

// Lines of 79 characters and a last shorter one, a character count of exactly `total` (>= 3).
QList<QByteArray> textOf(int64_t total) {
    QList<QByteArray> lines;
    int64_t left = total - 1; // each line takes its length + 1
    int c = 0;
    while (left > 0) {
        const int64_t n = std::min<int64_t>(80, left);
        lines.append(QByteArray(int(n - 1), char('a' + c++ % 26)));
        left -= n;
    }
    return lines;
}

// The same text in the record's form: each line's characters followed by 13.
QByteArray bodyOf(const QList<QByteArray>& lines) {
    QByteArray body;
    for (const QByteArray& line : lines)
        body.append(line).append('\r');
    return body;
}

// Every block read and written back where it was; with `durable`, on the disk at the end.
void copyInPlace(const QString& path, bool durable) {
    const int fd = openOrDie(path, O_RDWR);
    std::vector<char> buf(static_cast<size_t>(kBlock));
    for (off_t at = 0;; at += kBlock) {
        const ssize_t n = ::pread(fd, buf.data(), size_t(kBlock), at);
        if (n < 0)
            die("copy failed");
        if (n == 0)
            break;
        if (::pwrite(fd, buf.data(), size_t(n), at) != n)
            die("copy failed");
    }
    if (durable && ::fdatasync(fd) != 0)
        die("fdatasync failed");
    ::close(fd);
}

int64_t plainRead(const QString& path) {
    const int fd = openOrDie(path, O_RDONLY);
    std::vector<char> buf(static_cast<size_t>(kBlock));
    int64_t sum = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buf.data(), size_t(kBlock));
        if (n < 0)
            die("read failed");
        if (n == 0)
            break;
        sum += uint8_t(buf[size_t(n - 1)]);
    }
    ::close(fd);
    return sum;
}

void hideLineByLine(const QString& path, const QList<QByteArray>& lines) {
    const HideOutcome out = hideLines(path, kPassword, lines, [](int) { return true; });
    if (out.result != CodecResult::Ok)
        die("hiding failed");
}

void hideWholeBody(const QString& path, const QByteArray& body) {
    const HideOutcome out = hideBody(path, kPassword, body, [](int) { return true; });
    if (out.result != CodecResult::Ok)
        die("hiding failed");
}

// As the command-line companion reads: line by line, nothing kept.
int64_t extractLineByLine(const QString& path) {
    RecordReader reader;
    if (reader.open(path, kPassword) != CodecResult::Ok)
        die("no record to extract");
    QByteArray line;
    int64_t chars = 0;
    while (reader.readLine(line))
        chars += line.size() + 1;
    if (reader.outcome() != CodecResult::Ok || reader.close() != CodecResult::Ok)
        die("extracting failed");
    return chars;
}

// One kind of run and its times.
struct Series {
    Series(const char* what, std::function<void()> work) : what(what), work(std::move(work)) {}

    const char* what;
    std::function<void()> work;
    std::vector<double> times;

    double median() const { return Bench::median(times); }
};

// A first run of each kind, then `runs` rounds of all of them in turn.
void measure(std::vector<Series*> series, const QString& picture, int runs) {
    for (Series* s : series) {
        settle(picture);
        s->work();
    }
    for (int r = 0; r < runs; ++r)
        for (Series* s : series) {
            settle(picture);
            s->times.push_back(seconds(s->work));
        }
}

void row(const Series& s) {
    const auto [low, high] = std::minmax_element(s.times.begin(), s.times.end());
    std::printf("  %-54s %8.4f s   (%.4f to %.4f)\n", s.what, s.median(), *low, *high);
}

void ratio(const char* what, double ratio, double target) {
    std::printf("  %-54s %8.3f     target <= %g: %s\n", what, ratio, target,
                ratio <= target ? "met" : "MISSED");
}

void plain(const char* what, double ratio, const char* note) {
    std::printf("  %-54s %8.3f     %s\n", what, ratio, note);
}

int64_t peakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

int child(const char* op, const QString& path, int64_t chars) {
    if (std::strcmp(op, "hide") == 0)
        hideLineByLine(path, textOf(chars));
    else
        extractLineByLine(path);
    std::printf("%lld\n", static_cast<long long>(peakKiB()));
    return 0;
}

// Peak resident memory of one run in a fresh process, in KiB.
int64_t childPeak(const char* op, const QString& path, int64_t chars) {
    int fds[2];
    if (pipe(fds) != 0)
        die("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string file = path.toStdString();
        const std::string count = std::to_string(chars);
        execl("/proc/self/exe", "codec_bench", "--child", op, file.c_str(), count.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char buf[64] = {};
    const ssize_t n = read(fds[0], buf, sizeof buf - 1);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (n <= 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("memory run failed");
    return std::atoll(buf);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return child(argv[2], QString::fromLocal8Bit(argv[3]), std::atoll(argv[4]));
    const int runs = argc > 1 ? std::atoi(argv[1]) : 7;
    if (runs < 1)
        die("usage: codec_bench [RUNS]");

    const char* env = std::getenv("ZORVEL_BENCH_DIR");
    const QString dir = QString::fromLocal8Bit(env && *env ? env : "/tmp");
    const QString tag = QString::number(getpid());
    const QString big = dir + "/zorvel-bench-256-" + tag + ".bmp";
    const QString mid = dir + "/zorvel-bench-64-" + tag + ".bmp";
    const QString sparse = dir + "/zorvel-bench-3g-" + tag + ".bmp";

    const int64_t bigSize = 256 * kMiB;
    makeNoise(big, bigSize);
    // The largest text that still takes depth 1.
    const int64_t total = (bigSize - 94 - 1) / 8 - kPassword.size() - 5;
    const QList<QByteArray> text = textOf(total);
    const QByteArray body = bodyOf(text);
    if (computeDepth(bigSize, kPassword.size(), total) != 1 ||
        computeDepth(bigSize, kPassword.size(), total + 1) != 2)
        die("the text does not fill the picture at depth 1");

    std::printf("codec_bench: picture of 256 MiB in %s, text of %lld characters (%lld lines) "
                "filling it at depth 1\n",
                qPrintable(dir), static_cast<long long>(total),
                static_cast<long long>(text.size()));
    std::printf("each time is the median of %d runs, their range in brackets (page cache warm, "
                "nothing left to write back when a run starts)\n\n",
                runs);

    Series durableCopy{"in-place copy, on the disk at its end (fdatasync)",
                       [&] { copyInPlace(big, true); }};
    Series copy{"in-place copy, not waited for (no sync)", [&] { copyInPlace(big, false); }};
    Series hide{"hide, line by line (as the program hides)", [&] { hideLineByLine(big, text); }};
    Series hideWhole{"hide, one body (as the command-line companion hides)",
                     [&] { hideWholeBody(big, body); }};
    Series read{"plain read", [&] { plainRead(big); }};
    int64_t got = 0;
    Series extract{"extract, line by line", [&] { got = extractLineByLine(big); }};
    measure({&durableCopy, &copy, &hide, &hideWhole, &read, &extract}, big, runs);
    if (got + 1 != total)
        die("extracted text has the wrong length");

    std::printf("hide against an in-place copy (read and written back in 1 MiB blocks); a hide "
                "waits for the disk three times: after the unfinished header, after the body, "
                "after the signature\n");
    row(durableCopy);
    row(copy);
    row(hide);
    row(hideWhole);
    ratio("hide / durable copy", hide.median() / durableCopy.median(), 1.3);
    ratio("hide (one body) / durable copy", hideWhole.median() / durableCopy.median(), 1.3);
    plain("hide / copy without a sync", hide.median() / copy.median(),
          "for comparison only: unlike the hide, this copy is not on the disk when it ends");
    plain("hide (one body) / copy without a sync", hideWhole.median() / copy.median(),
          "for comparison only");
    std::printf("extract against a plain read (1 MiB blocks)\n");
    row(read);
    row(extract);
    ratio("extract / read", extract.median() / read.median(), 1.3);

    makeSparse(sparse, int64_t(3) << 30);
    const QList<QByteArray> shortText{"a short text in a very large picture"};
    Series readAll{"read 3 GiB", [&] { plainRead(sparse); }};
    Series hideShort{"hide short text", [&] { hideLineByLine(sparse, shortText); }};
    measure({&readAll, &hideShort}, sparse, runs);
    std::printf("a short text into a 3 GiB sparse picture against reading it whole\n");
    row(readAll);
    row(hideShort);
    ratio("hide / read", hideShort.median() / readAll.median(), 0.05);
    QFile::remove(sparse);

    // The same text of 4 MiB in both pictures: what grows with the picture is the codec's.
    makeNoise(mid, 64 * kMiB);
    const int64_t fixed = 4 * kMiB;
    std::printf("peak memory (VmHWM of a child process), text of %lld characters\n",
                static_cast<long long>(fixed));
    int64_t peaks[2][2] = {};
    const QString pictures[2] = {mid, big};
    const char* ops[2] = {"hide", "extract"};
    for (int p = 0; p < 2; ++p)
        for (int o = 0; o < 2; ++o) {
            childPeak(ops[o], pictures[p], fixed);
            peaks[p][o] = childPeak(ops[o], pictures[p], fixed);
        }
    for (int o = 0; o < 2; ++o) {
        std::printf("  %-8s  64 MiB picture %7lld KiB, 256 MiB picture %7lld KiB", ops[o],
                    static_cast<long long>(peaks[0][o]), static_cast<long long>(peaks[1][o]));
        const double growth = double(peaks[1][o]) / double(peaks[0][o]);
        std::printf("   ratio %.3f  target: no growth (<= 1.05)  %s\n", growth,
                    growth <= 1.05 ? "met" : "MISSED");
    }
    const int64_t fullPeak = childPeak("hide", big, total);
    const int64_t fullExtractPeak = childPeak("extract", big, total);
    std::printf("  hide of the whole %lld-character text in the 256 MiB picture: %lld KiB "
                "(the text itself is held in memory)\n",
                static_cast<long long>(total), static_cast<long long>(fullPeak));
    std::printf("  extract of it, line by line: %lld KiB\n",
                static_cast<long long>(fullExtractPeak));

    QFile::remove(mid);
    QFile::remove(big);
    return 0;
}
