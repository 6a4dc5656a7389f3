// zorvel-cli as whole processes, sealed beside unsealed: `hide --seal` and `extract` of a
// sealed text against the plain `hide` and `extract` of the same text, for texts of 1 KB, 1 MB
// and 100 MB (lines of 78 characters ended by CR LF). The picture of each text takes its
// sealed form at depth 1, so both hides write the same depth; the extract writes --output.
// Wall and CPU (user + system) time are medians of several runs that take turns; the peak is
// the largest resident set of one process. The key derivation (Argon2id at the product's own
// costs) dominates the small texts.
//
//   seal_cli_bench   files in $ZORVEL_BENCH_DIR, else /tmp; $ZORVEL_BENCH_RUNS runs (3)

#include "BenchKit.h"
#include "codec/Carrier.h"
#include "codec/SealedRecord.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bench::die;
using Bench::median;
using Bench::Run;
using Bench::spawn;

// A text of about `bytes` bytes: its lines, and the file that holds them.
int64_t makeText(const std::string& path, int64_t bytes, int64_t* lines) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        die("cannot create " + path);
    std::string line(78, 'a');
    std::string block;
    *lines = 0;
    int64_t written = 0;
    while (written + 80 <= bytes) {
        for (size_t k = 0; k < line.size(); ++k)
            line[k] = char(k % 3 == 0 ? 'a' + (*lines + int64_t(k)) % 26
                                      : 0xE0 + (*lines * 7 + int64_t(k)) % 32);
        block += line;
        block += "\r\n";
        ++*lines;
        written += 80;
        if (block.size() >= size_t(Bench::kMiB)) {
            Bench::writeAll(fd, block.data(), block.size());
            block.clear();
        }
    }
    Bench::writeAll(fd, block.data(), block.size());
    ::close(fd);
    return written;
}

struct Figures {
    std::vector<double> hideWall, hideCpu, extractWall, extractCpu;
    long hidePeak = 0, extractPeak = 0;
};

void add(Figures& f, const Run& hide, const Run& extract) {
    f.hideWall.push_back(hide.wall);
    f.hideCpu.push_back(hide.cpu);
    f.extractWall.push_back(extract.wall);
    f.extractCpu.push_back(extract.cpu);
    f.hidePeak = std::max(f.hidePeak, hide.peakKiB);
    f.extractPeak = std::max(f.extractPeak, extract.peakKiB);
}

void row(const char* text, const char* kind, const Figures& f) {
    std::printf("%-7s %-9s | %8.3f / %7.3f | %8.3f / %7.3f | %8ld / %8ld\n", text, kind,
                median(f.hideWall), median(f.hideCpu), median(f.extractWall), median(f.extractCpu),
                f.hidePeak / 1024, f.extractPeak / 1024);
}

} // namespace

int main() {
    const char* dirEnv = std::getenv("ZORVEL_BENCH_DIR");
    const std::string dir = dirEnv ? dirEnv : "/tmp";
    const char* runsEnv = std::getenv("ZORVEL_BENCH_RUNS");
    const int runs = runsEnv ? std::atoi(runsEnv) : 3;
    if (runs < 1)
        die("ZORVEL_BENCH_RUNS must be 1 or more");
    const std::string cli = ZORVEL_CLI;
    const std::string base = dir + "/zorvel-seal-bench-" + std::to_string(getpid());
    const std::string picture = base + ".bmp", text = base + ".txt", out = base + ".out",
                      password = base + ".pw";
    {
        const int fd = ::open(password.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        Bench::writeAll(fd, "bench password\n", 15);
        ::close(fd);
    }

    std::printf("zorvel-cli processes; Argon2id at %u passes over %u MiB; medians of %d runs\n",
                kSealingCosts.passes, kSealingCosts.memoryKiB / 1024, runs);
    std::printf("%-7s %-9s | %18s | %18s | %19s\n", "text", "kind", "hide wall / CPU s",
                "extract wall / CPU s", "peak MiB hide / ext");
    struct Case {
        const char* name;
        int64_t bytes;
    };
    for (const Case c : {Case{"1 KB", 1000}, Case{"1 MB", 1000 * 1000},
                         Case{"100 MB", int64_t(100) * 1000 * 1000}}) {
        int64_t lines = 0;
        const int64_t bytes = makeText(text, c.bytes, &lines);
        const int64_t total = bytes - lines + 1; // the record's count: CR LF is one
        const int64_t sealed = sealedTotalChars(total, lines);
        const int64_t size = 8 * (1 + sealed + 5) + 95 + 4096;
        Bench::makeNoise(picture, size);
        Figures plain, seal;
        for (int r = 0; r < runs; ++r) {
            for (const bool sealing : {false, true}) {
                Bench::settle(picture);
                std::vector<std::string> hide{cli,      "hide", picture, text, "--password-file",
                                              password, "--yes"};
                if (sealing)
                    hide.push_back("--seal");
                const Run h = spawn(hide);
                Bench::settle(picture);
                const Run e =
                    spawn({cli, "extract", picture, "--password-file", password, "--output", out});
                struct stat st {};
                if (::stat(out.c_str(), &st) != 0 || st.st_size != bytes)
                    die("the extract did not give the text back");
                add(sealing ? seal : plain, h, e);
            }
        }
        row(c.name, "unsealed", plain);
        row(c.name, "sealed", seal);
        std::printf("%-7s %-9s | %8.2fx wall %6.2fx CPU | %6.2fx wall %6.2fx CPU\n", c.name,
                    "ratio", median(seal.hideWall) / median(plain.hideWall),
                    median(seal.hideCpu) / median(plain.hideCpu),
                    median(seal.extractWall) / median(plain.extractWall),
                    median(seal.extractCpu) / median(plain.extractCpu));
    }
    for (const std::string& f : {picture, text, out, password})
        ::unlink(f.c_str());
    std::printf("Ratio: sealed over unsealed. Each hide's picture takes the sealed text at "
                "depth 1.\n");
    return 0;
}
