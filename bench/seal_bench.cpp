// Sealing and opening a text of 1 KB, 1 MB and 100 MB with the costs the product seals with,
// against the key derivation alone at the same costs (libsodium's crypto_pwhash, called here
// directly) and against the unsealed form of the same text, the record's lines each ended by
// CR LF. Wall and CPU time are medians of several runs, which take turns so that a slow spell
// of the machine falls on all kinds alike. The peak memory of one seal and one open of each
// text is measured in a child process (its maximum resident set).
//
//   seal_bench [RUNS]      5 runs unless told

#include "BenchKit.h"
#include "codec/Carrier.h"
#include "common/TextMeasure.h"

#include <QByteArray>
#include <QList>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bench::die;
using Bench::measure;
using Bench::Times;

const QByteArray kPassword("bench password");

// Lines of 78 Cyrillic and Latin letters (80 bytes with CR LF) and a shorter last one, whose
// sealed payload is `bytes` long.
QList<QByteArray> textOf(int64_t bytes) {
    QList<QByteArray> lines;
    int64_t left = bytes;
    int i = 0;
    while (left >= 3) {
        const int64_t n = std::min<int64_t>(80, left);
        QByteArray line(int(n - 2), Qt::Uninitialized);
        for (qsizetype k = 0; k < line.size(); ++k)
            line[k] = char(k % 3 == 0 ? 'a' + (i + k) % 26 : 0xE0 + (i * 7 + k) % 32);
        lines.append(line);
        left -= n;
        ++i;
    }
    return lines;
}

QByteArray crLf(const QList<QByteArray>& lines) {
    QByteArray out;
    out.reserve(textPayloadBytes(lines));
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

void deriveOnly() {
    unsigned char key[32];
    const unsigned char salt[16] = {1, 2, 3};
    if (crypto_pwhash(key, sizeof key, kPassword.constData(), size_t(kPassword.size()), salt,
                      kSealingCosts.passes, size_t(kSealingCosts.memoryKiB) * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        die("the key derivation found no memory");
}

// The peak resident memory, in MiB, of a child that seals and opens the text once.
double peakMiB(const QList<QByteArray>& text) {
    const pid_t pid = ::fork();
    if (pid < 0)
        die("fork failed");
    if (pid == 0) {
        const SealOutcome sealed = sealText(text, kPassword);
        const bool ok = sealed.result == SealResult::Ok &&
                        openText(sealed.carrier, kPassword).result == OpenResult::Ok;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        die("the child's seal and open failed");
    return double(usage.ru_maxrss) / 1024;
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    if (runs < 1 || sodium_init() < 0)
        die("usage: seal_bench [RUNS]");

    struct Case {
        const char* name;
        int64_t bytes;
    };
    const Case cases[] = {{"1 KB", 1000}, {"1 MB", 1000 * 1000}, {"100 MB", 100 * 1000 * 1000}};

    std::printf("Key derivation: Argon2id, %u passes over %u MiB; medians of %d runs\n",
                kSealingCosts.passes, kSealingCosts.memoryKiB / 1024, runs);
    std::printf("%-7s %10s %11s | %17s | %17s | %17s | %15s | %8s | %9s\n", "text", "lines",
                "carrier ch", "seal wall / CPU s", "open wall / CPU s", "KDF wall / CPU s",
                "KDF share s / o", "unsealed", "peak MiB");

    for (const Case& c : cases) {
        const QList<QByteArray> text = textOf(c.bytes);
        std::vector<double> sealWall, sealCpu, openWall, openCpu, kdfWall, kdfCpu, plainWall;
        for (int r = 0; r < runs; ++r) {
            const Times kdf = measure(deriveOnly);
            SealOutcome sealed;
            const Times seal = measure([&] { sealed = sealText(text, kPassword); });
            if (sealed.result != SealResult::Ok)
                die("sealing failed");
            OpenedText opened;
            const Times open = measure([&] { opened = openText(sealed.carrier, kPassword); });
            if (opened.result != OpenResult::Ok || opened.lines.size() != text.size())
                die("opening failed");
            QByteArray plain;
            const Times unsealed = measure([&] { plain = crLf(text); });
            if (plain.size() != textPayloadBytes(text))
                die("the unsealed form is wrong");
            sealWall.push_back(seal.wall);
            sealCpu.push_back(seal.cpu);
            openWall.push_back(open.wall);
            openCpu.push_back(open.cpu);
            kdfWall.push_back(kdf.wall);
            kdfCpu.push_back(kdf.cpu);
            plainWall.push_back(unsealed.wall);
        }
        const double sw = Bench::median(sealWall), ow = Bench::median(openWall);
        const double kw = Bench::median(kdfWall);
        const long long carrierChars = sealedTotalChars(totalCharsOf(text), text.size());
        std::printf("%-7s %10lld %11lld | %8.3f / %6.3f | %8.3f / %6.3f | %8.3f / %6.3f | "
                    "%6.1f%% / %5.1f%% | %7.4fs | %9.0f\n",
                    c.name, qlonglong(text.size()), carrierChars, sw, Bench::median(sealCpu), ow,
                    Bench::median(openCpu), kw, Bench::median(kdfCpu), 100 * kw / sw, 100 * kw / ow,
                    Bench::median(plainWall), peakMiB(text));
    }
    std::printf("KDF share: the key derivation alone over a whole seal (s) and open (o). "
                "Unsealed: the same lines each ended by CR LF, the payload before sealing.\n");
    return 0;
}
