// Hiding and extracting against the plain file work they cannot beat: an in-place copy of the
// same bytes and a plain read, in the same 1 MiB blocks the picture file uses. Each figure is
// the second of two runs, so both sides see a warm page cache. Peak memory is measured in a
// child process per run (VmHWM), for two picture sizes with the same text.
//
//   codec_bench              pictures in $ZORVEL_BENCH_DIR, else /tmp
//   codec_bench --child hide|extract PICTURE TEXTCHARS   (used by the memory runs)

#include "codec/PictureFile.h"
#include "codec/Record.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int64_t kMiB = int64_t(1) << 20;
constexpr int64_t kBlock = PictureFile::kMaxWindow;
const QByteArray kPassword("bench password");

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The second of two runs: the first one warms the page cache.
double Warm(const std::function<void()>& work) {
    Seconds(work);
    return Seconds(work);
}

[[noreturn]] void Die(const char* what) {
    std::fprintf(stderr, "codec_bench: %s\n", what);
    std::exit(1);
}

void MakeNoise(const QString& path, int64_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        Die("cannot create a picture");
    std::vector<uint64_t> block(static_cast<size_t>(kBlock / 8));
    uint64_t x = 0x9E3779B97F4A7C15ull;
    for (int64_t done = 0; done < size; done += kBlock) {
        for (uint64_t& w : block) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            w = x;
        }
        const int64_t n = std::min(kBlock, size - done);
        if (f.write(reinterpret_cast<const char*>(block.data()), n) != n)
            Die("cannot write a picture");
    }
}

void MakeSparse(const QString& path, int64_t size) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || !f.resize(size))
        Die("cannot create the sparse picture");
}

// Lines of 79 characters and a last shorter one, TotalChars exactly `total` (>= 3).
QList<QByteArray> TextOf(int64_t total) {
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

void CopyInPlace(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite | QIODevice::Unbuffered))
        Die("cannot open for the copy");
    std::vector<char> buf(static_cast<size_t>(kBlock));
    const int64_t size = f.size();
    for (int64_t at = 0; at < size; at += kBlock) {
        const int64_t n = std::min(kBlock, size - at);
        if (!f.seek(at) || f.read(buf.data(), n) != n || !f.seek(at) || f.write(buf.data(), n) != n)
            Die("copy failed");
    }
}

int64_t PlainRead(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        Die("cannot open for reading");
    std::vector<char> buf(static_cast<size_t>(kBlock));
    int64_t sum = 0;
    for (;;) {
        const int64_t n = f.read(buf.data(), kBlock);
        if (n < 0)
            Die("read failed");
        if (n == 0)
            break;
        sum += uint8_t(buf[size_t(n - 1)]);
    }
    return sum;
}

void Hide(const QString& path, const QList<QByteArray>& lines) {
    const HideOutcome out = HideLines(path, kPassword, lines, [](int) { return true; });
    if (out.result != CodecResult::Ok)
        Die("hiding failed");
}

// As the command-line companion reads: line by line, nothing kept.
int64_t Extract(const QString& path) {
    RecordReader reader;
    if (reader.Open(path, kPassword) != CodecResult::Ok)
        Die("no record to extract");
    QByteArray line;
    int64_t chars = 0;
    while (reader.ReadLine(line))
        chars += line.size() + 1;
    if (reader.Outcome() != CodecResult::Ok || reader.Close() != CodecResult::Ok)
        Die("extracting failed");
    return chars;
}

int64_t PeakKiB() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

int Child(const char* op, const QString& path, int64_t chars) {
    if (std::strcmp(op, "hide") == 0)
        Hide(path, TextOf(chars));
    else
        Extract(path);
    std::printf("%lld\n", static_cast<long long>(PeakKiB()));
    return 0;
}

// Peak resident memory of one run in a fresh process, in KiB.
int64_t ChildPeak(const char* op, const QString& path, int64_t chars) {
    int fds[2];
    if (pipe(fds) != 0)
        Die("pipe");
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
        Die("memory run failed");
    return std::atoll(buf);
}

void Row(const char* what, double seconds) {
    std::printf("  %-44s %9.4f s\n", what, seconds);
}

void Ratio(const char* what, double ratio, double target) {
    std::printf("  %-44s %9.4f    target <= %g  %s\n", what, ratio, target,
                ratio <= target ? "met" : "MISSED");
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--child") == 0)
        return Child(argv[2], QString::fromLocal8Bit(argv[3]), std::atoll(argv[4]));

    const char* env = std::getenv("ZORVEL_BENCH_DIR");
    const QString dir = QString::fromLocal8Bit(env && *env ? env : "/tmp");
    const QString tag = QString::number(getpid());
    const QString big = dir + "/zorvel-bench-256-" + tag + ".bmp";
    const QString mid = dir + "/zorvel-bench-64-" + tag + ".bmp";
    const QString sparse = dir + "/zorvel-bench-3g-" + tag + ".bmp";

    const int64_t bigSize = 256 * kMiB;
    MakeNoise(big, bigSize);
    // The largest text that still takes depth 1.
    const int64_t total = (bigSize - 94 - 1) / 8 - kPassword.size() - 5;
    const QList<QByteArray> text = TextOf(total);
    if (ComputeDepth(bigSize, kPassword.size(), total) != 1 ||
        ComputeDepth(bigSize, kPassword.size(), total + 1) != 2)
        Die("the text does not fill the picture at depth 1");

    std::printf("codec_bench: picture of 256 MiB in %s, text of %lld characters (%lld lines) "
                "filling it at depth 1\n",
                qPrintable(dir), static_cast<long long>(total),
                static_cast<long long>(text.size()));
    std::printf("every time is the second of two runs (warm page cache)\n\n");

    const double copy = Warm([&] { CopyInPlace(big); });
    const double hide = Warm([&] { Hide(big, text); });
    const double read = Warm([&] { PlainRead(big); });
    int64_t got = 0;
    const double extract = Warm([&] { got = Extract(big); });
    if (got + 1 != total)
        Die("extracted text has the wrong length");
    std::printf("hide against an in-place copy (read and write back in 1 MiB blocks)\n");
    Row("in-place copy", copy);
    Row("hide", hide);
    Ratio("hide / copy", hide / copy, 2.0);
    std::printf("extract against a plain read (1 MiB blocks)\n");
    Row("plain read", read);
    Row("extract", extract);
    Ratio("extract / read", extract / read, 3.0);

    MakeSparse(sparse, int64_t(3) << 30);
    const QList<QByteArray> shortText{"a short text in a very large picture"};
    const double readAll = Warm([&] { PlainRead(sparse); });
    const double hideShort = Warm([&] { Hide(sparse, shortText); });
    std::printf("a short text into a 3 GiB sparse picture against reading it whole\n");
    Row("read 3 GiB", readAll);
    Row("hide short text", hideShort);
    Ratio("hide / read", hideShort / readAll, 0.05);
    QFile::remove(sparse);

    // The same text of 4 MiB in both pictures: what grows with the picture is the codec's.
    MakeNoise(mid, 64 * kMiB);
    const int64_t fixed = 4 * kMiB;
    std::printf("peak memory (VmHWM of a child process), text of %lld characters\n",
                static_cast<long long>(fixed));
    int64_t peaks[2][2] = {};
    const QString pictures[2] = {mid, big};
    const char* ops[2] = {"hide", "extract"};
    for (int p = 0; p < 2; ++p)
        for (int o = 0; o < 2; ++o) {
            ChildPeak(ops[o], pictures[p], fixed);
            peaks[p][o] = ChildPeak(ops[o], pictures[p], fixed);
        }
    for (int o = 0; o < 2; ++o) {
        std::printf("  %-8s  64 MiB picture %7lld KiB, 256 MiB picture %7lld KiB", ops[o],
                    static_cast<long long>(peaks[0][o]), static_cast<long long>(peaks[1][o]));
        const double growth = double(peaks[1][o]) / double(peaks[0][o]);
        std::printf("   ratio %.3f  target: no growth (<= 1.05)  %s\n", growth,
                    growth <= 1.05 ? "met" : "MISSED");
    }
    const int64_t fullPeak = ChildPeak("hide", big, total);
    std::printf("  hide of the whole %lld-character text in the 256 MiB picture: %lld KiB "
                "(the text itself is held in memory)\n",
                static_cast<long long>(total), static_cast<long long>(fullPeak));

    QFile::remove(mid);
    QFile::remove(big);
    return 0;
}
