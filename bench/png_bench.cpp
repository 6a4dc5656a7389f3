// A PNG read into the carrier stream and written back, against the physical work it cannot
// beat: libpng itself decoding the same file into one buffer and encoding that buffer again at
// the same settings (compression level, filters, B,G,R order), file to file, with no stream,
// no planes and no chunk list. The picture is 4096 x 4096 RGB of 8 bits, smooth colour with
// noise in its low bits as a photograph has. Wall and CPU times are medians of several runs,
// which take turns so that a slow spell of the machine falls on both alike; the ratio is ours
// over libpng's. Then what each compression setting costs and gives for the same picture,
// and the peak memory of one run of each kind (a child process's maximum resident set).
// `optipng -o1` over the same file is shown beside, where it is installed: a whole process
// that decodes and encodes it at its own settings (one trial: level 9, no filter), for
// comparison only (-o0 would not encode at all).
//
// Then the whole hide and extraction through the codec's one-call forms, as the program and
// zorvel-cli make them: a text that fills the picture at one bit a byte, hidden into the PNG
// in place (decoded, the record written into its stream, encoded again into a new file that is
// synced and renamed over the old one), and read back (decoded, the record read). Against
// them the physical work of the same: libpng decoding the file and encoding it again, synced,
// at the same settings; and libpng decoding it alone.
//
//   png_bench [RUNS]       pictures in $ZORVEL_BENCH_DIR, else /tmp; 5 runs unless told

#include "BenchKit.h"
#include "codec/Capacity.h"
#include "codec/PngPicture.h"
#include "codec/Record.h"
#include "common/Password.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <chrono>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <png.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Bench::die;
using Bench::measure;
using Bench::Times;

constexpr uint32_t kSide = 4096;

// Smooth colour over the picture, with a few levels of noise in every sample.
QByteArray photoLike() {
    QByteArray bgr(qsizetype(3) * kSide * kSide, Qt::Uninitialized);
    uint64_t x = 0x9E3779B97F4A7C15ull;
    auto* p = reinterpret_cast<uint8_t*>(bgr.data());
    for (uint32_t row = 0; row < kSide; ++row)
        for (uint32_t col = 0; col < kSide; ++col) {
            x ^= x << 13;
            x ^= x >> 7;
            x ^= x << 17;
            const int base[3] = {int(col * 255 / kSide), int(row * 255 / kSide),
                                 int((col + row) * 127 / kSide)};
            for (int c = 0; c < 3; ++c) {
                const int v = base[c] + int((x >> (8 * c)) & 7) - 3;
                *p++ = uint8_t(std::clamp(v, 0, 255));
            }
        }
    return bgr;
}

void settings(png_structp png, const PngWriteSettings& s) {
    png_set_compression_level(png, s.level);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, s.adaptiveFilter ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
}

// libpng alone: the whole file into one buffer of B,G,R rows.
std::vector<uint8_t> libpngDecode(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        die("cannot open " + path);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<uint8_t> pixels(size_t(3) * kSide * kSide);
    std::vector<png_bytep> rows(kSide);
    if (setjmp(png_jmpbuf(png)))
        die("libpng could not read " + path);
    png_init_io(png, f);
    png_read_info(png, info);
    png_set_bgr(png);
    png_read_update_info(png, info);
    for (uint32_t y = 0; y < kSide; ++y)
        rows[y] = pixels.data() + size_t(3) * kSide * y;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(f);
    return pixels;
}

void libpngEncode(const std::vector<uint8_t>& pixels, const std::string& path,
                  const PngWriteSettings& s, bool synced = false) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        die("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_bytep> rows(kSide);
    if (setjmp(png_jmpbuf(png)))
        die("libpng could not write " + path);
    png_init_io(png, f);
    png_set_IHDR(png, info, kSide, kSide, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    settings(png, s);
    png_write_info(png, info);
    png_set_bgr(png);
    for (uint32_t y = 0; y < kSide; ++y)
        rows[y] = const_cast<png_bytep>(pixels.data() + size_t(3) * kSide * y);
    png_write_image(png, rows.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    if (synced && (std::fflush(f) != 0 || ::fsync(fileno(f)) != 0))
        die("cannot sync " + path);
    if (std::fclose(f) != 0)
        die("cannot write " + path);
}

// A text in the record's form (lines of 79 characters, each followed by 13) of `chars`
// characters, its count with the terminator.
QByteArray bodyOf(int64_t chars) {
    QByteArray body(qsizetype(chars - 1), 'x');
    for (qsizetype i = 79; i < body.size(); i += 80)
        body[i] = '\r';
    body[body.size() - 1] = '\r';
    return body;
}

PngPicture ourDecode(const std::string& path) {
    QFile f(QString::fromStdString(path));
    if (!f.open(QIODevice::ReadOnly))
        die("cannot open " + path);
    PngPicture picture;
    QString why;
    if (readPng(f, &picture, &why) != PngError::None)
        die("could not read " + path + ": " + why.toStdString());
    return picture;
}

void ourEncode(const PngPicture& picture, const std::string& path, const PngWriteSettings& s) {
    QFile f(QString::fromStdString(path));
    QString why;
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        die("cannot create " + path + ": " + f.errorString().toStdString());
    if (writePng(picture, f, &why, s) != PngError::None)
        die("could not write " + path + ": " + why.toStdString());
}

// The peak resident set of `work` run once in a child, in KiB.
long peakOf(const std::function<void()>& work) {
    const pid_t pid = fork();
    if (pid == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    struct rusage ru {};
    if (pid < 0 || wait4(pid, &status, 0, &ru) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        die("the memory run failed");
    return ru.ru_maxrss;
}

double medianOf(const std::vector<Times>& v, double Times::*field) {
    std::vector<double> x;
    for (const Times& t : v)
        x.push_back(t.*field);
    return Bench::median(x);
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const char* dirEnv = std::getenv("ZORVEL_BENCH_DIR");
    const std::string dir = dirEnv && *dirEnv ? dirEnv : "/tmp";
    const std::string stem = dir + "/zorvel-png-bench-" + std::to_string(getpid());
    const std::string source = stem + ".png";
    const std::string ours = stem + "-ours.png";
    const std::string theirs = stem + "-libpng.png";
    const std::string optipngOut = stem + "-optipng.png";
    const PngWriteSettings chosen; // the writer's own defaults

    {
        PngPicture p;
        p.kind.width = kSide;
        p.kind.height = kSide;
        p.samples = photoLike();
        ourEncode(p, source, chosen);
    }
    std::printf("picture: %u x %u RGB, 8 bits, %lld bytes as PNG (zlib level %d, %s filters)\n",
                kSide, kSide, static_cast<long long>(QFile(QString::fromStdString(source)).size()),
                chosen.level, chosen.adaptiveFilter ? "adaptive" : "no");

    // Warm the page cache and the code once, outside the clocks.
    libpngEncode(libpngDecode(source), theirs, chosen);
    ourEncode(ourDecode(source), ours, chosen);

    std::vector<Times> oursRead, oursWrite, oursAll, theirsRead, theirsWrite, theirsAll;
    for (int r = 0; r < runs; ++r) {
        PngPicture picture;
        const Times a = measure([&] { picture = ourDecode(source); });
        const Times b = measure([&] { ourEncode(picture, ours, chosen); });
        oursRead.push_back(a);
        oursWrite.push_back(b);
        oursAll.push_back({a.wall + b.wall, a.cpu + b.cpu});
        std::vector<uint8_t> pixels;
        const Times c = measure([&] { pixels = libpngDecode(source); });
        const Times d = measure([&] { libpngEncode(pixels, theirs, chosen); });
        theirsRead.push_back(c);
        theirsWrite.push_back(d);
        theirsAll.push_back({c.wall + d.wall, c.cpu + d.cpu});
    }
    const auto line = [&](const char* what, const std::vector<Times>& o,
                          const std::vector<Times>& t) {
        const double ow = medianOf(o, &Times::wall), oc = medianOf(o, &Times::cpu);
        const double tw = medianOf(t, &Times::wall), tc = medianOf(t, &Times::cpu);
        std::printf("%-18s ours %7.3f s wall %7.3f s CPU   libpng %7.3f s wall %7.3f s CPU   "
                    "ratio %.2fx wall %.2fx CPU\n",
                    what, ow, oc, tw, tc, ow / tw, oc / tc);
    };
    std::printf("\nmedians of %d runs, file to file:\n", runs);
    line("decode", oursRead, theirsRead);
    line("encode", oursWrite, theirsWrite);
    line("decode + encode", oursAll, theirsAll);

    const long ourPeak = peakOf([&] { ourEncode(ourDecode(source), ours, chosen); });
    const long theirPeak = peakOf([&] { libpngEncode(libpngDecode(source), theirs, chosen); });
    std::printf("peak memory: ours %ld KiB, libpng %ld KiB (the stream is %u KiB)\n", ourPeak,
                theirPeak, 3 * kSide * kSide / 1024);

    const QString optipng = QStandardPaths::findExecutable(QStringLiteral("optipng"));
    if (!optipng.isEmpty()) {
        std::vector<double> wall, cpu;
        for (int r = 0; r < runs; ++r) {
            std::remove(optipngOut.c_str()); // it will not write over a file, or backs it up
            const Bench::Run run = Bench::spawn(
                {optipng.toStdString(), "-quiet", "-o1", "-force", "-out", optipngOut, source});
            wall.push_back(run.wall);
            cpu.push_back(run.cpu);
        }
        std::printf(
            "optipng -o1 (a process, one trial at level 9, no filter): %.3f s wall %.3f s CPU\n",
            Bench::median(wall), Bench::median(cpu));
    }

    // What each setting costs to encode and what it gives, from memory to memory.
    std::printf("\nencoding the same picture at each setting (medians of %d, memory to memory):\n",
                std::max(1, runs / 2));
    const PngPicture picture = ourDecode(source);
    for (const bool adaptive : {true, false})
        for (const int level : {1, 3, 6, 9}) {
            const PngWriteSettings s{level, adaptive};
            std::vector<double> wall, cpu;
            qint64 size = 0;
            for (int r = 0; r < std::max(1, runs / 2); ++r) {
                QBuffer out;
                out.open(QIODevice::WriteOnly);
                const Times t = measure([&] {
                    if (writePng(picture, out, nullptr, s) != PngError::None)
                        die("could not encode");
                });
                wall.push_back(t.wall);
                cpu.push_back(t.cpu);
                size = out.data().size();
            }
            std::printf("  level %d, %-8s filters: %7.3f s wall %7.3f s CPU  %10lld bytes (%.1f%% "
                        "of the stream)\n",
                        level, adaptive ? "adaptive" : "no", Bench::median(wall),
                        Bench::median(cpu), static_cast<long long>(size),
                        100.0 * double(size) / double(picture.samples.size()));
        }

    // The hide and the extraction as a whole, in place, against libpng's decode and encode.
    {
        const QString path = QString::fromStdString(source);
        const QByteArray password = "bench password";
        const SecretBytes key = keyOfPassword(password);
        const int64_t recordSize = 54 + 3 * int64_t(kSide) * kSide;
        const int64_t chars = charsThatFit(recordSize, 1, password.size());
        const QByteArray body = bodyOf(chars);
        std::vector<Times> hide, extract, decodeEncode, decodeEncodeSynced, decode;
        int depth = 0;
        for (int r = 0; r < runs; ++r) {
            hide.push_back(measure([&] {
                const HideOutcome out = hideBody(path, key.view(), body);
                if (out.result != CodecResult::Ok)
                    die("the hide failed: " + out.error.toStdString());
                depth = out.depth;
            }));
            extract.push_back(measure([&] {
                const ExtractOutcome out = extractLines(path, key.view());
                if (out.result != CodecResult::Ok || out.lines.size() < 2)
                    die("the extraction failed");
            }));
            decodeEncodeSynced.push_back(
                measure([&] { libpngEncode(libpngDecode(source), theirs, chosen, true); }));
            decodeEncode.push_back(
                measure([&] { libpngEncode(libpngDecode(source), theirs, chosen); }));
            decode.push_back(measure([&] {
                if (libpngDecode(source).empty())
                    die("nothing decoded");
            }));
        }
        std::printf("\nhide and extract in place, a text of %lld characters at depth %d "
                    "(medians of %d runs):\n",
                    static_cast<long long>(chars), depth, runs);
        line("hide", hide, decodeEncodeSynced);
        std::printf("%-18s   (against libpng's decode + encode, synced like the hide)\n", "");
        line("hide", hide, decodeEncode);
        std::printf("%-18s   (against libpng's decode + encode, not synced)\n", "");
        line("extract", extract, decode);
        std::printf("%-18s   (against libpng's decode)\n", "");
    }

    for (const std::string& f : {source, ours, theirs, optipngOut})
        std::remove(f.c_str());
    return 0;
}
