// A PNG's stream against two decoders that share no code with it: ImageMagick's (at 16 bits,
// so that nothing is rounded on the way) and the toolkit's. Every kind ImageMagick writes, and
// those it does not (palettes of 1, 2 and 4 bits, a transparent colour) made by hand; written
// back unchanged it decodes to the same samples, written back changed it decodes to the
// changed stream. The stream outlives what keeps pixels (convert, optipng), the chunks that
// still describe the picture are kept, and what is damaged, cut short or too large is refused
// before its pixels are allocated.

#include "codec/PngPicture.h"
#include "codec/Record.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/PngChunks.h"
#include "tests/support/Process.h"
#include "tests/support/RecordFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <new>
#include <zlib.h>

namespace {

using PngChunks::Chunk;

// The samples as ImageMagick decodes them at 16 bits, laid out as the stream is.
struct Decoding {
    QByteArray stream; // B, G, R, rows from the bottom up, each sample (v + 128) / 257
    QByteArray wide;   // the same samples' 16-bit values, big-endian
    QByteArray alpha8; // one byte a pixel
    QByteArray alpha16;
};

uint8_t nearest(uint32_t v) {
    return uint8_t((v + 128) / 257);
}

Decoding fromRgba16(const QByteArray& rgba, int width, int height) {
    Decoding d;
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const char* p = rgba.constData() + (qsizetype(y) * width + x) * 8;
            for (int c : {2, 1, 0, 3}) {
                const uint32_t v = uint32_t(uint8_t(p[2 * c])) << 8 | uint8_t(p[2 * c + 1]);
                if (c == 3) {
                    d.alpha8 += char(nearest(v));
                    d.alpha16 += p[2 * c];
                    d.alpha16 += p[2 * c + 1];
                } else {
                    d.stream += char(nearest(v));
                    d.wide += p[2 * c];
                    d.wide += p[2 * c + 1];
                }
            }
        }
    }
    return d;
}

// The toolkit's decoding in the same layout: 8-bit kinds through ARGB32, 16-bit ones
// through RGBA64 (both without premultiplied alpha).
Decoding toolkitDecoding(const QString& path) {
    const QImage image(path);
    const QImage wide = image.convertToFormat(QImage::Format_RGBA64);
    QByteArray rgba;
    for (int y = 0; y < wide.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgba64*>(wide.constScanLine(y));
        for (int x = 0; x < wide.width(); ++x)
            for (quint16 v : {p[x].red(), p[x].green(), p[x].blue(), p[x].alpha()}) {
                rgba += char(v >> 8);
                rgba += char(v);
            }
    }
    return fromRgba16(rgba, wide.width(), wide.height());
}

// The stream with the colour of every wholly transparent pixel made black.
QByteArray transparentBlack(QByteArray stream, const QByteArray& alpha8) {
    for (qsizetype i = 0; i < alpha8.size(); ++i)
        if (alpha8[i] == '\0')
            stream.replace(3 * i, 3, QByteArray(3, '\0'));
    return stream;
}

PngError load(const QString& path, PngPicture* picture, QString* detail = nullptr,
              const PngLimits& limits = {}) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return PngError::Io;
    return readPng(f, picture, detail, limits);
}

PngError loadBytes(const QByteArray& bytes, PngPicture* picture, const PngLimits& limits = {}) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    return readPng(b, picture, nullptr, limits);
}

PngError save(const PngPicture& picture, const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return PngError::Io;
    return writePng(picture, f);
}

PngKind probeFile(const QString& path) {
    QFile f(path);
    PngKind k;
    if (f.open(QIODevice::ReadOnly))
        probePng(f, &k);
    return k;
}

// Bit 0 of every seventh sample flipped, as a record at depth 1 would, and a few samples set
// to the ends of the range, where a 16-bit value must be held inside it.
QByteArray changed(QByteArray s) {
    for (qsizetype i = 0; i < s.size(); i += 7)
        s[i] = char(s[i] ^ 1);
    for (qsizetype i = 5; i < s.size(); i += 97)
        s[i] = char(i % 2 ? 0xFF : 0x00);
    return s;
}

// A palette picture of 1, 2 or 4 bits, which ImageMagick does not write: 67 x 41 pixels whose
// index runs through every entry, and entries whose low bits vary.
QByteArray paletteByHand(int depth) {
    const int entries = 1 << depth;
    QByteArray palette;
    for (int i = 0; i < entries; ++i)
        for (int v : {i * 37 + 1, 255 - i * 11, i * 5 + 128})
            palette += char(v);
    const int width = 67, height = 41;
    QList<QByteArray> rows;
    for (int y = 0; y < height; ++y) {
        QByteArray row((width * depth + 7) / 8, '\0');
        for (int x = 0; x < width; ++x) {
            const int index = (x + 3 * y) % entries;
            const int bit = x * depth;
            row[bit / 8] = char(uint8_t(row[bit / 8]) | index << (8 - depth - bit % 8));
        }
        rows << row;
    }
    return PngChunks::picture(width, height, depth, 3, rows, {{"PLTE", palette}});
}

// `png` (grey or RGB) with the colour of its first pixel made transparent by a tRNS chunk.
QByteArray withTransparentColour(const QByteArray& png, const QByteArray& firstPixelRgba16,
                                 bool grey, int depth) {
    QByteArray key;
    for (int c = 0; c < (grey ? 1 : 3); ++c) {
        const uint32_t v =
            uint32_t(uint8_t(firstPixelRgba16[2 * c])) << 8 | uint8_t(firstPixelRgba16[2 * c + 1]);
        const uint32_t stored = depth == 16 ? v : nearest(v);
        key += char(stored >> 8);
        key += char(stored);
    }
    return PngChunks::withChunk(png, {"tRNS", key}, true);
}

QString optipngProgram() {
    return QStandardPaths::findExecutable(QStringLiteral("optipng"));
}

bool optipng(const QString& in, const QString& out, QString* error) {
    const ProgramResult r =
        runProgram(QFile::encodeName(optipngProgram()),
                   utf8Arguments({"-quiet", "-o2", "-out", out, in}), {.timeoutMs = 60000});
    if (r.code != 0) {
        *error = r.err;
        return false;
    }
    return true;
}

// A device that takes `budget` bytes and fails on the write that would pass them.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 budget) : budget_(budget) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char*, qint64 n) override {
        if (n > budget_) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        budget_ -= n;
        return n;
    }

private:
    qint64 budget_;
};

} // namespace

Q_DECLARE_METATYPE(PngColour)
Q_DECLARE_METATYPE(PngError)
Q_DECLARE_METATYPE(PngChunks::Chunk)

class TestPngPicture : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    // The small sources with and without alpha (makeOddSources), made once.
    void makeSources() {
        if (QFileInfo::exists(path("source.png")))
            return;
        QString error;
        QVERIFY2(makeOddSources(dir_.path(), &error), qPrintable(error));
    }

    Decoding magickDecoding(const QString& file) {
        QByteArray rgba;
        QString error;
        if (!convertOutput({file, "-depth", "16", "-endian", "MSB", "rgba:-"}, &rgba, &error))
            qWarning("convert: %s", qPrintable(error));
        const PngKind k = probeFile(file);
        return fromRgba16(rgba, int(k.width), int(k.height));
    }

    // The first pixel of a file as ImageMagick reads it, 16-bit RGBA.
    QByteArray firstPixel(const QString& file) {
        QByteArray rgba;
        QString error;
        convertOutput({file, "-depth", "16", "-endian", "MSB", "rgba:-"}, &rgba, &error);
        return rgba.left(8);
    }

    // The picture of the row: made by convert from a source, or by hand.
    QString make(const QString& name, const QStringList& args, const QString& byHand,
                 bool alphaSource) {
        makeSources();
        const QString file = path(name + ".png");
        QString error;
        if (byHand.startsWith("palette")) {
            writeWhole(file, paletteByHand(byHand.back().digitValue()));
        } else if (byHand.startsWith("tRNS")) {
            // "tRNS grey 8", "tRNS RGB 16", ...: that kind from convert, then its first
            // pixel's colour made the transparent one.
            const QStringList words = byHand.split(' ');
            const bool grey = words[1] == "grey";
            const int depth = words[2].toInt();
            const QString plain = path(name + "-plain.png");
            const QStringList kind =
                grey ? QStringList{"-type", "Grayscale", "-depth", words[2], "PNG:" + plain}
                     : QStringList{(depth == 16 ? "PNG48:" : "PNG24:") + plain};
            if (!convert(QStringList{path("source.png")} + kind, &error))
                qWarning("convert: %s", qPrintable(error));
            writeWhole(file,
                       withTransparentColour(readWhole(plain), firstPixel(plain), grey, depth));
        } else {
            QStringList all{path(alphaSource ? "source-alpha.png" : "source.png")};
            all += args;
            all.last() += file;
            if (!convert(all, &error))
                qWarning("convert: %s", qPrintable(error));
        }
        return file;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages-test.txt)");
    }

    void everyKind_data() {
        QTest::addColumn<QStringList>("args"); // for convert, the output's coder last
        QTest::addColumn<QString>("byHand");
        QTest::addColumn<bool>("alphaSource");
        QTest::addColumn<PngColour>("colour");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("interlaced");
        QTest::addColumn<bool>("transparency");
        // How the toolkit (Qt 6.4) decodes it: exactly; with the colour of its transparent
        // pixels lost (a grey picture with a transparent grey becomes a palette of which that
        // entry is transparent black); or with its samples shifted (16-bit RGB with tRNS).
        QTest::addColumn<QString>("toolkit");
        const QStringList none;
        const auto row = [](const char* name, const QStringList& args, const QString& byHand,
                            bool alpha, PngColour c, int depth, bool interlaced, bool trns,
                            const char* toolkit = "exact") {
            QTest::newRow(name) << args << byHand << alpha << c << depth << interlaced << trns
                                << QString::fromLatin1(toolkit);
        };
        const QStringList grey{"-colorspace", "Gray", "-define", "png:color-type=0"};
        row("grey 1", grey + QStringList{"-threshold", "50%", "-define", "png:bit-depth=1", "PNG:"},
            "", false, PngColour::Grey, 1, false, false);
        row("grey 2", grey + QStringList{"-depth", "2", "-define", "png:bit-depth=2", "PNG:"}, "",
            false, PngColour::Grey, 2, false, false);
        row("grey 4", grey + QStringList{"-depth", "4", "-define", "png:bit-depth=4", "PNG:"}, "",
            false, PngColour::Grey, 4, false, false);
        row("grey 8", {"-type", "Grayscale", "-depth", "8", "PNG:"}, "", false, PngColour::Grey, 8,
            false, false);
        row("grey 16", {"-type", "Grayscale", "-depth", "16", "PNG:"}, "", false, PngColour::Grey,
            16, false, false);
        row("grey 2 interlaced",
            grey + QStringList{"-depth", "2", "-define", "png:bit-depth=2", "-interlace", "PNG",
                               "PNG:"},
            "", false, PngColour::Grey, 2, true, false);
        row("grey+alpha 8", {"-type", "GrayscaleAlpha", "-depth", "8", "PNG:"}, "", true,
            PngColour::GreyAlpha, 8, false, false);
        row("grey+alpha 16", {"-type", "GrayscaleAlpha", "-depth", "16", "PNG:"}, "", true,
            PngColour::GreyAlpha, 16, false, false);
        row("grey+alpha 8 interlaced",
            {"-type", "GrayscaleAlpha", "-depth", "8", "-interlace", "PNG", "PNG:"}, "", true,
            PngColour::GreyAlpha, 8, true, false);
        row("palette 1 by hand", none, "palette 1", false, PngColour::Palette, 1, false, false);
        row("palette 2 by hand", none, "palette 2", false, PngColour::Palette, 2, false, false);
        row("palette 4 by hand", none, "palette 4", false, PngColour::Palette, 4, false, false);
        row("palette 8", {"PNG8:"}, "", false, PngColour::Palette, 8, false, false);
        row("palette 8 interlaced", {"-interlace", "PNG", "PNG8:"}, "", false, PngColour::Palette,
            8, true, false);
        row("palette with tRNS", {"PNG8:"}, "", true, PngColour::Palette, 8, false, true);
        row("RGB 8", {"PNG24:"}, "", false, PngColour::Rgb, 8, false, false);
        row("RGB 16", {"PNG48:"}, "", false, PngColour::Rgb, 16, false, false);
        row("RGB 8 interlaced", {"-interlace", "PNG", "PNG24:"}, "", false, PngColour::Rgb, 8, true,
            false);
        row("RGB 16 interlaced", {"-interlace", "PNG", "PNG48:"}, "", false, PngColour::Rgb, 16,
            true, false);
        row("RGBA 8", {"PNG32:"}, "", true, PngColour::Rgba, 8, false, false);
        row("RGBA 16", {"PNG64:"}, "", true, PngColour::Rgba, 16, false, false);
        row("RGBA 8 interlaced", {"-interlace", "PNG", "PNG32:"}, "", true, PngColour::Rgba, 8,
            true, false);
        row("RGBA 16 interlaced", {"-interlace", "PNG", "PNG64:"}, "", true, PngColour::Rgba, 16,
            true, false);
        row("grey 8 with tRNS by hand", none, "tRNS grey 8", false, PngColour::Grey, 8, false, true,
            "transparent black");
        row("grey 16 with tRNS by hand", none, "tRNS grey 16", false, PngColour::Grey, 16, false,
            true);
        row("RGB 8 with tRNS by hand", none, "tRNS RGB 8", false, PngColour::Rgb, 8, false, true);
        row("RGB 16 with tRNS by hand", none, "tRNS RGB 16", false, PngColour::Rgb, 16, false, true,
            "misreads");
    }

    // Read, written back unchanged, written back changed: each against both decoders.
    void everyKind() {
        QFETCH(QStringList, args);
        QFETCH(QString, byHand);
        QFETCH(bool, alphaSource);
        QFETCH(PngColour, colour);
        QFETCH(int, depth);
        QFETCH(bool, interlaced);
        QFETCH(bool, transparency);
        QFETCH(QString, toolkit);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '-');
        const QString file = make(name, args, byHand, alphaSource);

        const PngKind kind = probeFile(file);
        QCOMPARE(kind.colour, colour);
        QCOMPARE(kind.bitDepth, depth);
        QCOMPARE(kind.interlaced, interlaced);
        QCOMPARE(kind.transparency, transparency);
        QCOMPARE(kind.width, 67u);
        QCOMPARE(kind.height, 41u);

        PngPicture picture;
        QString detail;
        QCOMPARE(load(file, &picture, &detail), PngError::None);
        const bool alpha = kind.alphaWritten();
        const bool deep = depth == 16;
        const Decoding magick = magickDecoding(file);
        QCOMPARE(picture.samples.size(), 3 * 67 * 41);
        QCOMPARE(picture.samples, magick.stream);
        QCOMPARE(picture.wide, deep ? magick.wide : QByteArray());
        QCOMPARE(picture.alpha, !alpha ? QByteArray() : deep ? magick.alpha16 : magick.alpha8);
        const Decoding qt = toolkitDecoding(file);
        if (toolkit == "misreads")
            QEXPECT_FAIL("", "Qt 6.4 shifts the samples of a 16-bit RGB PNG with tRNS", Continue);
        QCOMPARE(qt.alpha8, magick.alpha8);
        if (toolkit == "transparent black")
            QCOMPARE(qt.stream, transparentBlack(magick.stream, magick.alpha8));
        else if (toolkit == "exact")
            QCOMPARE(qt.wide, magick.wide);

        // Unchanged: the same samples at full depth, as RGB or RGBA, interlaced as it was.
        const QString same = path(name + "-same.png");
        QCOMPARE(save(picture, same), PngError::None);
        const PngKind written = probeFile(same);
        QCOMPARE(written.colour, alpha ? PngColour::Rgba : PngColour::Rgb);
        QCOMPARE(written.bitDepth, deep ? 16 : 8);
        QCOMPARE(written.interlaced, interlaced);
        QCOMPARE(written.transparency, false);
        const Decoding again = magickDecoding(same);
        QCOMPARE(again.wide, magick.wide);
        QCOMPARE(again.alpha16, magick.alpha16);
        PngPicture reread;
        QCOMPARE(load(same, &reread), PngError::None);
        QCOMPARE(reread.samples, picture.samples);
        QCOMPARE(reread.alpha, picture.alpha);
        QCOMPARE(reread.wide, picture.wide);

        // Changed: every decoder reads the changed stream, alpha as it was; a 16-bit sample
        // whose byte did not change keeps its value.
        PngPicture hidden = picture;
        hidden.samples = changed(picture.samples);
        const QString moved = path(name + "-changed.png");
        QCOMPARE(save(hidden, moved), PngError::None);
        const Decoding magickMoved = magickDecoding(moved);
        QCOMPARE(magickMoved.stream, hidden.samples);
        QCOMPARE(toolkitDecoding(moved).stream, hidden.samples); // RGB or RGBA, read well
        QCOMPARE(magickMoved.alpha16, magick.alpha16);
        for (qsizetype i = 0; deep && i < hidden.samples.size(); ++i)
            if (hidden.samples[i] == picture.samples[i])
                QVERIFY2(magickMoved.wide.mid(2 * i, 2) == magick.wide.mid(2 * i, 2),
                         qPrintable(QStringLiteral("sample %1").arg(i)));
        PngPicture back;
        QCOMPARE(load(moved, &back), PngError::None);
        QCOMPARE(back.samples, hidden.samples);
        QCOMPARE(back.alpha, picture.alpha);
    }

    // A picture after a hide, through the tools that keep pixels: the stream read back from
    // what they wrote is the stream that was written, whatever kind they chose to write.
    void outlivesTools_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("alphaSource");
        QTest::addColumn<qsizetype>("reach");     // bytes of the stream the "record" changes
        QTest::addColumn<bool>("becomesPalette"); // the tools write a palette PNG of it
        const qsizetype all = -1;
        QTest::newRow("RGB 8") << QStringList{"PNG24:"} << false << all << false;
        QTest::newRow("RGB 16") << QStringList{"PNG48:"} << false << all << false;
        QTest::newRow("RGBA 8") << QStringList{"PNG32:"} << true << all << false;
        QTest::newRow("RGBA 16") << QStringList{"PNG64:"} << true << all << false;
        QTest::newRow("RGB 8 interlaced")
            << QStringList{"-interlace", "PNG", "PNG24:"} << false << all << false;
        QTest::newRow("palette, written as RGB") << QStringList{"PNG8:"} << false << all << false;
        QTest::newRow("grey, written as RGB")
            << QStringList{"-type", "Grayscale", "PNG:"} << false << all << false;
        // Few colours and a short record: both tools make a palette of it again.
        QTest::newRow("few colours, a short record")
            << QStringList{"+antialias", "-colors", "6", "PNG24:"} << false << qsizetype(600)
            << true;
        QTest::newRow("few colours, binary alpha, a short record")
            << QStringList{"+antialias", "-colors", "6",        "-channel", "A",
                           "-threshold", "50%",     "+channel", "PNG32:"}
            << true << qsizetype(600) << true;
    }

    void outlivesTools() {
        QFETCH(QStringList, args);
        QFETCH(bool, alphaSource);
        QFETCH(qsizetype, reach);
        QFETCH(bool, becomesPalette);
        if (optipngProgram().isEmpty())
            QSKIP("optipng is not installed (packaging/debian-packages-test.txt)");
        const QString name = QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
        const QString file = make(name, args, QString(), alphaSource);
        PngPicture picture;
        QCOMPARE(load(file, &picture), PngError::None);
        const qsizetype n = reach < 0 ? picture.samples.size() : reach;
        picture.samples = changed(picture.samples.left(n)) + picture.samples.mid(n);
        const QString hidden = path(name + "-hidden.png");
        QCOMPARE(save(picture, hidden), PngError::None);
        PngPicture written; // a changed 16-bit sample has a new 16-bit value
        QCOMPARE(load(hidden, &written), PngError::None);

        QString error;
        const QString byConvert = path(name + "-convert.png");
        const QString byOptipng = path(name + "-optipng.png");
        QVERIFY2(convert({hidden, byConvert}, &error), qPrintable(error));
        QVERIFY2(optipng(hidden, byOptipng, &error), qPrintable(error));
        for (const QString& out : {byConvert, byOptipng}) {
            PngPicture back;
            QCOMPARE(load(out, &back), PngError::None);
            QCOMPARE(back.kind.colour == PngColour::Palette, becomesPalette);
            QCOMPARE(back.samples, written.samples);
            QCOMPARE(back.alpha, written.alpha);
            QCOMPARE(back.wide, written.wide);
        }
    }

    // The stream of a PNG is what a classic 24-bit BMP of the same pixels holds from offset 54
    // where its rows need no padding: a record hidden in such a BMP reads from the PNG that
    // convert makes of it, and one hidden in the stream reads from the BMP made of the PNG.
    void streamIsTheBmpsPixels() {
        makeSources();
        QString error;
        const QString bmp = path("classic.bmp");
        QVERIFY2(
            convert({path("source.png"), "-crop", "64x41+0+0", "+repage", "BMP3:" + bmp}, &error),
            qPrintable(error));
        const QList<QByteArray> lines{"\xcf\xf0\xe8\xe2\xe5\xf2", "", "second line"};
        QCOMPARE(hideLines(bmp, "pw", lines).result, CodecResult::Ok);
        QVERIFY2(convert({bmp, path("classic.png")}, &error), qPrintable(error));
        PngPicture picture;
        QCOMPARE(load(path("classic.png"), &picture), PngError::None);
        const QByteArray bmpBytes = readWhole(bmp);
        QCOMPARE(picture.samples, bmpBytes.mid(54));
        QCOMPARE(pngRecordFileSize(picture.kind), bmpBytes.size());

        // The other way: the record into the stream under a BMP's headers, the PNG written
        // from it, then through optipng and back to a BMP.
        const QString carrier = path("carrier.bmp");
        writeWhole(carrier, bmpBytes.left(54) + picture.samples);
        const QList<QByteArray> other{"another text", "of two lines"};
        QCOMPARE(hideLines(carrier, "secret", other).result, CodecResult::Ok);
        picture.samples = readWhole(carrier).mid(54);
        QCOMPARE(save(picture, path("hidden.png")), PngError::None);
        if (!optipngProgram().isEmpty()) {
            QVERIFY2(optipng(path("hidden.png"), path("hidden-o.png"), &error), qPrintable(error));
            QVERIFY(QFile::remove(path("hidden.png")));
            QVERIFY(QFile::rename(path("hidden-o.png"), path("hidden.png")));
        }
        QVERIFY2(convert({path("hidden.png"), "BMP3:" + path("back.bmp")}, &error),
                 qPrintable(error));
        const ExtractOutcome out = extractLines(path("back.bmp"), "secret");
        QCOMPARE(out.result, CodecResult::Ok);
        QCOMPARE(out.lines, other);
    }

    // What still describes the written picture is copied byte for byte, in its place before
    // or after the image data; what describes the old samples, the old palette or an
    // animation is dropped, and an unknown chunk goes only where it says it is safe to copy.
    // The written file is one that neither decoder has a word to say about.
    void chunks_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QList<Chunk>>("early");  // right after IHDR
        QTest::addColumn<QList<Chunk>>("late");   // right before the image data
        QTest::addColumn<QList<Chunk>>("after");  // right before IEND
        QTest::addColumn<QStringList>("written"); // the chunk types, IDAT and IEND aside

        const QByteArray profile = QColorSpace(QColorSpace::SRgb).iccProfile();
        uLongf size = compressBound(uLong(profile.size()));
        QByteArray packed(qsizetype(size), '\0');
        compress2(reinterpret_cast<Bytef*>(packed.data()), &size,
                  reinterpret_cast<const Bytef*>(profile.constData()), uLong(profile.size()), 9);
        packed.resize(qsizetype(size));
        const Chunk iccp{"iCCP", QByteArray("sRGB profile\0\0", 14) + packed};
        const Chunk srgb{"sRGB", QByteArray(1, '\0')};
        const Chunk phys{"pHYs", QByteArray("\0\0\x0b\x13\0\0\x0b\x13\x01", 9)};
        const Chunk exif{"eXIf", QByteArray("MM\0*\0\0\0\x08\0\0", 10)};
        const Chunk itxt{"iTXt", QByteArray("Title\0\0\0ru\0\xd0\x97\0\xd0\x97\xd0\xbe", 19)};
        const Chunk ztxt{"zTXt", QByteArray("Comment\0\0x\x9c\x03\0\0\0\0\x01", 17)};
        const Chunk sbit{"sBIT", QByteArray("\x05\x06\x05", 3)};
        const Chunk splt{"sPLT", QByteArray("few\0\x08\x10\x20\x30\xff\0\x01", 11)};
        const Chunk safe{"prVt", "private, safe to copy"};
        const Chunk unsafe{"prVT", "private, unsafe to copy"};
        const Chunk actl{"acTL", QByteArray("\0\0\0\x01\0\0\0\0", 8)};
        const Chunk hist{"hIST", QByteArray(2 * 256, '\x01')};

        // ImageMagick writes gAMA, cHRM, bKGD and tIME before the image data, two tEXt after.
        QTest::newRow("RGB with sRGB")
            << QStringList{"PNG24:"} << QList<Chunk>{srgb, sbit, actl}
            << QList<Chunk>{phys, exif, itxt, splt, safe, unsafe} << QList<Chunk>{ztxt, safe}
            << QStringList{"sRGB", "gAMA", "cHRM", "tIME", "pHYs", "eXIf",
                           "iTXt", "prVt", "tEXt", "tEXt", "zTXt", "prVt"};
        QTest::newRow("RGB with a profile")
            << QStringList{"PNG24:"} << QList<Chunk>{iccp} << QList<Chunk>{} << QList<Chunk>{}
            << QStringList{"iCCP", "gAMA", "cHRM", "tIME", "tEXt", "tEXt"};
        // A grey picture's profile is a grey one, which an RGB picture may not carry.
        QTest::newRow("grey: its profile dropped")
            << QStringList{"-type", "Grayscale", "PNG:"} << QList<Chunk>{iccp} << QList<Chunk>{phys}
            << QList<Chunk>{} << QStringList{"gAMA", "tIME", "pHYs", "tEXt", "tEXt"};
        QTest::newRow("palette: PLTE, tRNS and hIST dropped, its profile kept")
            << QStringList{"PNG8:"} << QList<Chunk>{iccp} << QList<Chunk>{hist} << QList<Chunk>{}
            << QStringList{"iCCP", "gAMA", "cHRM", "tIME", "tEXt", "tEXt"};
    }

    void chunks() {
        QFETCH(QStringList, args);
        QFETCH(QList<Chunk>, early);
        QFETCH(QList<Chunk>, late);
        QFETCH(QList<Chunk>, after);
        QFETCH(QStringList, written);
        const QString name = QString::fromLatin1(QTest::currentDataTag()).left(8).replace(' ', '_');
        const QList<Chunk> made =
            PngChunks::chunksOf(readWhole(make(name, args, QString(), args.contains("PNG8:"))));
        QList<Chunk> all{made.first()};
        all += early;
        for (const Chunk& c : made.mid(1)) {
            if (c.type == "IDAT" && all.last().type != "IDAT")
                all += late;
            if (c.type == "IEND")
                all += after;
            all += c;
        }
        const QByteArray png = PngChunks::file(all);
        const QString source = path(name + "-chunks.png");
        writeWhole(source, png);

        PngPicture picture;
        QCOMPARE(load(source, &picture), PngError::None);
        const QString out = path(name + "-chunks-out.png");
        QCOMPARE(save(picture, out), PngError::None);
        const QList<Chunk> got = PngChunks::chunksOf(readWhole(out));
        QStringList types;
        for (const Chunk& c : got)
            types << QString::fromLatin1(c.type);
        QCOMPARE(types.takeFirst(), QStringLiteral("IHDR"));
        QCOMPARE(types.takeLast(), QStringLiteral("IEND"));
        types.removeAll(QStringLiteral("IDAT"));
        QCOMPARE(types, written);
        const auto dataOf = [](const QList<Chunk>& list, const QString& type) {
            QList<QByteArray> d;
            for (const Chunk& c : list)
                if (c.type == type.toLatin1())
                    d << c.data;
            return d;
        };
        for (const QString& t : written)
            QCOMPARE(dataOf(got, t), dataOf(all, t));

        static QStringList heard;
        heard.clear();
        const QtMessageHandler before = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { heard << m; });
        const Decoding qt = toolkitDecoding(out);
        qInstallMessageHandler(before);
        QCOMPARE(heard, QStringList());
        QCOMPARE(qt.stream, picture.samples);
        QByteArray said;
        QString error;
        QVERIFY2(convertOutput({"-regard-warnings", out, "info:"}, &said, &error),
                 qPrintable(error));
        QCOMPARE(magickDecoding(out).stream, picture.samples);
    }

    // Files that are no whole PNG, made by hand, each refused with its reason by the look over
    // the chunks or by libpng, the same from probePng() wherever the chunks already show it.
    void refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<PngError>("error");
        QTest::addColumn<bool>("probeSees"); // the chunk list alone shows it

        QList<QByteArray> rows;
        for (int y = 0; y < 16; ++y) {
            QByteArray r;
            for (int x = 0; x < 48; ++x)
                r += char(x * 5 + y * 3);
            rows << r;
        }
        const QByteArray good = PngChunks::picture(16, 16, 8, 2, rows);
        const qsizetype image = good.indexOf("IDAT") - 4;
        const qsizetype end = good.indexOf("IEND") - 4;
        const auto with = [&](qsizetype at, char c) {
            QByteArray b = good;
            b[at] = c;
            return b;
        };
        const auto header = [](uint32_t w, uint32_t h, int depth, int colour) {
            return PngChunks::file({{"IHDR", PngChunks::header(w, h, depth, colour)},
                                    {"IDAT", PngChunks::imageData({QByteArray(8, '\0')})},
                                    {"IEND", {}}});
        };
        QTest::newRow("a GIF") << QByteArray("GIF89a\x01\0\x01\0", 10) << PngError::NotPng << true;
        QTest::newRow("empty") << QByteArray() << PngError::NotPng << true;
        QTest::newRow("cut in the signature") << good.left(5) << PngError::NotPng << true;
        QTest::newRow("cut in IHDR") << good.left(20) << PngError::Truncated << true;
        QTest::newRow("cut in the image data")
            << good.left(image + 30) << PngError::Truncated << true;
        QTest::newRow("cut before IEND") << good.left(end) << PngError::Truncated << true;
        QTest::newRow("IHDR checksum") << with(29, 'x') << PngError::Damaged << true;
        QTest::newRow("image data checksum")
            << with(image + 20, char(good[image + 20] ^ 0x10)) << PngError::Damaged << false;
        QTest::newRow("compressed data wrong")
            << PngChunks::file({{"IHDR", PngChunks::header(16, 16, 8, 2)},
                                {"IDAT", QByteArray("\x78\x9c not deflate at all")},
                                {"IEND", {}}})
            << PngError::Damaged << false;
        QTest::newRow("no image data")
            << PngChunks::file({{"IHDR", PngChunks::header(16, 16, 8, 2)}, {"IEND", {}}})
            << PngError::Damaged << true;
        QTest::newRow("IHDR not first")
            << PngChunks::file({{"tEXt", "a\0b"}, {"IHDR", PngChunks::header(16, 16, 8, 2)}})
            << PngError::Damaged << true;
        QTest::newRow("width 0") << header(0, 16, 8, 2) << PngError::Damaged << true;
        QTest::newRow("16-bit palette") << header(16, 16, 16, 3) << PngError::Damaged << true;
        QTest::newRow("colour type 5") << header(16, 16, 8, 5) << PngError::Damaged << true;
        QTest::newRow("an unknown critical chunk")
            << PngChunks::withChunk(good, {"ZZZZ", "x"}, true) << PngError::Damaged << true;
        QTest::newRow("a chunk type of no letters")
            << PngChunks::withChunk(good, {"t\x01Xt", "x"}, true) << PngError::Damaged << true;
        // The bomb: 100000 x 100000 pixels in a few bytes, refused from its header.
        QTest::newRow("10^10 pixels") << header(100000, 100000, 8, 2) << PngError::TooLarge << true;
        // Inside the limit, but far more rows than any deflate stream of its size can hold.
        QTest::newRow("16000 x 16000 in 20 bytes")
            << header(16000, 16000, 8, 2) << PngError::Damaged << true;
    }

    void refused() {
        QFETCH(QByteArray, bytes);
        QFETCH(PngError, error);
        QFETCH(bool, probeSees);
        PngPicture picture;
        QCOMPARE(loadBytes(bytes, &picture), error);
        QBuffer b;
        b.setData(bytes);
        b.open(QIODevice::ReadOnly);
        PngKind kind;
        QCOMPARE(probePng(b, &kind), probeSees ? error : PngError::None);
    }

    // The large refusals happen before anything is allocated for the pixels: in a child whose
    // data may not pass 64 MiB, where 768 MB of stream would fail as on a machine short of
    // memory, they come back as refusals.
    void largeRefusedBeforeAllocating() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's own mappings do not fit under a data-size limit");
#endif
        const auto header = [](uint32_t w, uint32_t h) {
            return PngChunks::file({{"IHDR", PngChunks::header(w, h, 8, 6)},
                                    {"IDAT", PngChunks::imageData({QByteArray(8, '\0')})},
                                    {"IEND", {}}});
        };
        const QByteArray bomb = header(100000, 100000);
        const QByteArray liar = header(16000, 16000);
        ChildLimits limits;
        limits.dataSize = qint64(64) << 20;
        const ChildOutcome out = runInChild(limits, [&]() -> QByteArray {
            try {
                PngPicture p;
                return QByteArray::number(int(loadBytes(bomb, &p))) + ' ' +
                       QByteArray::number(int(loadBytes(liar, &p)));
            } catch (const std::bad_alloc&) {
                return "allocated";
            }
        });
        QVERIFY(out.ran);
        QCOMPARE(out.report, QByteArray::number(int(PngError::TooLarge)) + ' ' +
                                 QByteArray::number(int(PngError::Damaged)));
    }

    // The limits are the caller's: a picture or its kept chunks one byte past them refused,
    // at them taken.
    void limits() {
        QList<QByteArray> rows(10, QByteArray(30, 'x'));
        const QByteArray text(1000, 't');
        const QByteArray png = PngChunks::picture(10, 10, 8, 2, rows, {{"tEXt", text}});
        PngPicture picture;
        QBuffer b;
        b.setData(png);
        b.open(QIODevice::ReadOnly);
        PngKind kind;
        QCOMPARE(probePng(b, &kind), PngError::None);

        PngLimits chunks;
        chunks.maxChunkBytes = text.size() - 1;
        QCOMPARE(loadBytes(png, &picture, chunks), PngError::TooLarge);
        chunks.maxChunkBytes = text.size();
        QCOMPARE(loadBytes(png, &picture, chunks), PngError::None);

        PngLimits held;
        held.maxHeldBytes = 300; // the stream alone
        QCOMPARE(loadBytes(png, &picture, held), PngError::TooLarge);
        held.maxHeldBytes = 1 << 20;
        QCOMPARE(loadBytes(png, &picture, held), PngError::None);
    }

    // A device that fails anywhere, in the first block or the last, fails the write with its
    // own words.
    void writeFails_data() {
        QTest::addColumn<qint64>("budget");
        QTest::newRow("the first block") << qint64(0);
        QTest::newRow("a later block") << (qint64(1) << 20);
        QTest::newRow("the last bytes") << qint64(-1);
    }

    void writeFails() {
        QFETCH(qint64, budget);
        PngPicture picture;
        picture.kind.width = 1000;
        picture.kind.height = 1000;
        picture.samples = Fixtures::noise(3 * 1000 * 1000, 7);
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        QCOMPARE(writePng(picture, whole), PngError::None);
        QVERIFY(whole.data().size() > (qint64(1) << 20) + 1000);
        FailingDevice device(budget < 0 ? whole.data().size() - 1 : budget);
        QString detail;
        QCOMPARE(writePng(picture, device, &detail), PngError::Io);
        QCOMPARE(detail, QStringLiteral("No space left on device"));
    }
};

QTEST_GUILESS_MAIN(TestPngPicture)
#include "test_png_picture.moc"
