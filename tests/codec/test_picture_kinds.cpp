// Real pictures of every kind that ImageMagick writes, and some made over by hand from one of
// them, hidden into and read back with three decoders (the toolkit's, ImageMagick's and PIL's):
// the kinds a hide asks about really are damaged by a hide that goes ahead, and the others
// change by the depth's low bits at most for each decoder. Every record also reads back whole,
// whatever the picture.

#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "codec/texts/PictureText.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/Process.h"
#include "tests/support/RecordFixtures.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>

namespace {

uint32_t u32(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}
void put32(QByteArray& b, int at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char(v >> (8 * i));
}

// ImageMagick writes no RLE4: the 4-bit palette picture it writes (40-byte header, 16
// colours), its indices compressed here in runs of one colour.
QByteArray asRle4(const QByteArray& bmp) {
    const int offset = int(u32(bmp, 10));
    const int width = int(u32(bmp, 18));
    const int height = int(u32(bmp, 22));
    const int row = (width * 4 + 31) / 32 * 4;
    QByteArray data;
    for (int y = 0; y < height; ++y) {
        const char* line = bmp.constData() + offset + y * row;
        const auto index = [&](int x) { return (uint8_t(line[x / 2]) >> (x % 2 ? 0 : 4)) & 15; };
        for (int x = 0; x < width;) {
            int n = 1;
            while (x + n < width && n < 255 && index(x + n) == index(x))
                ++n;
            data += char(n);
            data += char(index(x) * 17);
            x += n;
        }
        data += QByteArray(y == height - 1 ? "\0\1" : "\0\0", 2);
    }
    QByteArray out = bmp.left(offset) + data;
    put32(out, 2, uint32_t(out.size()));
    put32(out, 30, 2);
    put32(out, 34, uint32_t(data.size()));
    return out;
}

// A picture as each decoder sees it: the toolkit's reader, ImageMagick's and PIL's, each
// giving 8-bit RGBA (a picture without alpha as opaque). A null image where it does not read.
enum class Decoder { Toolkit, ImageMagick, Pil };

const char* decoderName(Decoder d) {
    return d == Decoder::Toolkit ? "Qt" : d == Decoder::ImageMagick ? "ImageMagick" : "PIL";
}

// "WIDTH HEIGHT\n" and the RGBA bytes, from a program's standard output.
QImage fromRgba(const QByteArray& out) {
    const qsizetype eol = out.indexOf('\n');
    const QList<QByteArray> size = out.left(eol).split(' ');
    if (eol < 0 || size.size() != 2)
        return QImage();
    const int w = size[0].toInt();
    const int h = size[1].toInt();
    const QByteArray data = out.mid(eol + 1);
    if (w <= 0 || h <= 0 || data.size() != qsizetype(w) * h * 4)
        return QImage();
    QImage image(w, h, QImage::Format_RGBA8888);
    for (int y = 0; y < h; ++y)
        std::memcpy(image.scanLine(y), data.constData() + qsizetype(y) * w * 4, size_t(w) * 4);
    return image;
}

QByteArray run(const QString& program, const QStringList& args) {
    const ProgramResult r =
        runProgram(QFile::encodeName(program), utf8Arguments(args), {.timeoutMs = 60000});
    return r.code >= 0 ? r.out : QByteArray();
}

const QString kPython = QStringLiteral("/usr/bin/python3"); // Debian's, which python3-pil serves

bool pilThere() {
    return run(kPython, {"-c", "import PIL.Image; print('yes')"}).trimmed() == "yes";
}

QImage decode(Decoder d, const QString& path) {
    switch (d) {
    case Decoder::Toolkit:
        return QImage(path).convertToFormat(QImage::Format_RGBA8888);
    case Decoder::ImageMagick: {
        // -matte off would hide what matters: whether it reads an alpha channel.
        const QByteArray size = run(convertProgram(), {path + "[0]", "-format", "%w %h", "info:"});
        const QByteArray rgba = run(convertProgram(), {path + "[0]", "-depth", "8", "RGBA:-"});
        return rgba.isEmpty() ? QImage() : fromRgba(size.trimmed() + '\n' + rgba);
    }
    case Decoder::Pil:
        return fromRgba(
            run(kPython, {"-c",
                          "import sys; from PIL import Image, ImageFile\n"
                          "ImageFile.LOAD_TRUNCATED_IMAGES = True\n"
                          "im = Image.open(sys.argv[1]).convert('RGBA')\n"
                          "sys.stdout.buffer.write(b'%d %d\\n' % im.size + im.tobytes())",
                          path}));
    }
    return QImage();
}

struct Comparison {
    bool reads = false;
    qsizetype beyond = 0; // pixels with a channel that moved by more than the low bits
    int largest = 0;      // the largest move of a channel
};

// Only the last `rows` rows: those that a file cut short still holds (a BMP keeps its rows
// from the bottom up), where a reader makes up the rest as it likes.
Comparison compare(const QImage& a, const QImage& b, int depth, int rows) {
    Comparison c;
    c.reads = !b.isNull() && b.size() == a.size();
    if (!c.reads)
        return c;
    const int lowBits = (1 << depth) - 1;
    for (int y = a.height() - rows; y < a.height(); ++y) {
        const uint8_t* p = a.constScanLine(y);
        const uint8_t* q = b.constScanLine(y);
        for (int x = 0; x < a.width(); ++x) {
            int most = 0;
            for (int k = 0; k < 4; ++k)
                most = std::max(most, std::abs(int(p[4 * x + k]) - int(q[4 * x + k])));
            c.largest = std::max(c.largest, most);
            if (most > lowBits)
                ++c.beyond;
        }
    }
    return c;
}

// ImageMagick's classic 24-bit picture made over by hand into `bits` bits a pixel, no masks:
// 16 (5-5-5) or 32 with every fourth byte `fourth`; with a V5 header (sRGB) where `v5`.
QByteArray repacked(const QByteArray& bmp24, int bits, int fourth, bool v5) {
    const int width = int(u32(bmp24, 18));
    const int height = int(u32(bmp24, 22));
    const int from = int(u32(bmp24, 10));
    const int rowIn = (width * 24 + 31) / 32 * 4;
    const int rowOut = (width * bits + 31) / 32 * 4;
    const int header = v5 ? 124 : 40;
    QByteArray out(14 + header + rowOut * height, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, uint32_t(out.size()));
    put32(out, 10, uint32_t(14 + header));
    put32(out, 14, uint32_t(header));
    put32(out, 18, uint32_t(width));
    put32(out, 22, uint32_t(height));
    out[26] = 1;
    out[28] = char(bits);
    put32(out, 34, uint32_t(rowOut * height));
    if (v5)
        put32(out, 70, 0x73524742); // "sRGB"
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const char* p = bmp24.constData() + from + y * rowIn + 3 * x;
            const int b = uint8_t(p[0]), g = uint8_t(p[1]), r = uint8_t(p[2]);
            char* q = out.data() + 14 + header + y * rowOut + x * bits / 8;
            if (bits == 16) {
                const int v = (r >> 3) << 10 | (g >> 3) << 5 | b >> 3;
                q[0] = char(v);
                q[1] = char(v >> 8);
            } else {
                q[0] = char(b);
                q[1] = char(g);
                q[2] = char(r);
                q[3] = char(fourth);
            }
        }
    return out;
}

// Lines of a text whose record takes `depth` in a picture of `size` bytes and reaches well
// into it: about `fill` of the picture's bits at that depth.
QList<QByteArray> textFor(int64_t size, int depth, double fill) {
    const int64_t room = int64_t(double((size - 94) * depth) * fill / 8.0) - 20;
    QList<QByteArray> lines;
    int64_t total = 1;
    for (int i = 0; total + 61 <= room; ++i) {
        lines << QByteArray::number(i).rightJustified(6, '0') + QByteArray(54, char('a' + i % 26));
        total += 61;
    }
    if (lines.isEmpty())
        lines << "x";
    return lines;
}

} // namespace

Q_DECLARE_METATYPE(PictureKind)

class TestPictureKinds : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    bool pil_ = false;

    // The picture of `kind`, including the two that are made from ImageMagick's.
    QByteArray make(const QString& kind) {
        const QString path = dir_.filePath("made.bmp");
        QString error;
        if (kind == QLatin1String("RLE4")) {
            if (!makePicture("palette 4", path, &error))
                qFatal("convert: %s", qPrintable(error));
            return asRle4(readWhole(path));
        }
        if (kind.startsWith(QLatin1String("by hand "))) {
            // "by hand 16", "by hand 32 alpha 0", "by hand V5 32 alpha 255", ...
            if (!makePicture("classic 24", path, &error))
                qFatal("convert: %s", qPrintable(error));
            const bool v5 = kind.contains(QLatin1String("V5"));
            const int bits = kind.contains(QLatin1String("16")) ? 16 : 32;
            const int fourth = kind.endsWith(QLatin1String("255")) ? 255 : 0;
            return repacked(readWhole(path), bits, fourth, v5);
        }
        if (kind.startsWith(QLatin1String("cut "))) {
            const bool pixels = kind == QLatin1String("cut in the pixels");
            if (!makePicture(pixels ? "classic 24" : "palette 8", path, &error))
                qFatal("convert: %s", qPrintable(error));
            const QByteArray made = readWhole(path);
            return made.left(pixels ? made.size() * 2 / 3 : 700); // the palette's indices from 1078
        }
        if (!makePicture(kind, path, &error))
            qFatal("convert: %s", qPrintable(error));
        return readWhole(path);
    }

private slots:
    void initTestCase() {
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages.txt)");
        QVERIFY(dir_.isValid());
        // ImageMagick and the toolkit are two; PIL, where it is there, a third.
        pil_ = pilThere();
        if (!pil_)
            qWarning("PIL is not installed (python3-pil, packaging/debian-packages-test.txt)");
    }

    void ownRle4ReadsAsThePalettePicture() {
        const QByteArray palette = make("palette 4");
        const QByteArray rle = asRle4(palette);
        const QImage a = QImage::fromData(palette, "BMP");
        const QImage b = QImage::fromData(rle, "BMP");
        QVERIFY(!a.isNull());
        QCOMPARE(b.convertToFormat(QImage::Format_RGB32), a.convertToFormat(QImage::Format_RGB32));
    }

    void hideIntoEveryKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PictureKind>("expected");
        QTest::addColumn<int>("depth");
        QTest::addColumn<double>("fill"); // how much of the picture the record takes
        QTest::addColumn<bool>("asks");
        QTest::addColumn<bool>("seen"); // asked about: one of the decoders here sees the harm
        using K = PictureKind;
        const auto row = [](const char* name, const char* kind, K expected, int depth, double fill,
                            bool asks, bool seen = true) {
            QTest::newRow(name) << QString::fromUtf8(kind) << expected << depth << fill << asks
                                << (asks && seen);
        };
        row("classic 24, depth 1", "classic 24", K::Classic, 1, 0.5, false);
        row("classic 24, depth 3", "classic 24", K::Classic, 3, 0.9, false);
        row("classic 32 with alpha", "classic 32", K::Classic, 1, 0.5, false);
        row("V5 24", "V5 24", K::ExtendedHeader, 1, 0.5, false);
        row("V4 24", "V4 24", K::ExtendedHeader, 1, 0.5, false);
        row("OS/2 24", "OS/2 24", K::OtherHeader, 1, 0.5, false);
        row("32 bits, every fourth byte 255 (by hand)", "by hand 32 alpha 255", K::Classic, 1, 0.5,
            false);
        row("V5 32 bits, every fourth byte 255 (by hand)", "by hand V5 32 alpha 255",
            K::ExtendedHeader, 2, 0.9, false);
        row("classic 24 cut short inside its pixels", "cut in the pixels", K::Classic, 1, 0.5,
            false);
        // A text whose record ends inside the 1024-byte palette moves some palette colours
        // by their low bits only.
        row("palette 8, a record inside the palette", "palette 8", K::Palette, 1, 0.02, false);

        // The low bit of a 5-5-5 pixel's second byte is a middle bit of green; a fourth byte
        // made 1 where all were 0 is read as alpha by some readers.
        row("16 bits 5-5-5 (by hand)", "by hand 16", K::Classic, 1, 0.5, true);
        row("V5 16 bits 5-5-5 (by hand)", "by hand V5 16", K::ExtendedHeader, 1, 0.5, true);
        row("32 bits, every fourth byte 0 (by hand)", "by hand 32 alpha 0", K::Classic, 1, 0.5,
            true);
        // ImageMagick takes a V5 header's alpha mask (0) over the fourth bytes, and the toolkit
        // and PIL never read them; readers that take any fourth byte not 0 for alpha still do.
        row("V5 32 bits, every fourth byte 0 (by hand)", "by hand V5 32 alpha 0", K::ExtendedHeader,
            1, 0.5, true, false);
        row("V5 32 with alpha: bit fields", "V5 32 alpha", K::BitFields, 1, 0.5, true);
        row("RGB565: bit fields", "RGB565", K::BitFields, 1, 0.5, true);
        row("RLE8", "RLE8", K::Compressed, 1, 0.5, true);
        row("RLE4", "RLE4", K::Compressed, 1, 0.5, true);
        row("palette 1", "palette 1", K::Palette, 1, 0.5, true);
        row("palette 4", "palette 4", K::Palette, 1, 0.5, true);
        row("palette 8", "palette 8", K::Palette, 1, 0.5, true);
        row("V5 palette 4", "V5 palette 4", K::Palette, 1, 0.5, true);
        row("OS/2 palette 8", "OS/2 palette 8", K::Palette, 1, 0.5, true);
        row("a JPEG named .bmp", "JPEG", K::NotBmp, 1, 0.5, true);
        // No pixel to spoil: only PIL reads it, making up black pixels before and after.
        row("a palette BMP cut before its pixels", "cut before the pixels", K::Inconsistent, 1, 0.5,
            true, false);
    }

    void hideIntoEveryKind() {
        QFETCH(QString, kind);
        QFETCH(PictureKind, expected);
        QFETCH(int, depth);
        QFETCH(double, fill);
        QFETCH(bool, asks);
        QFETCH(bool, seen);
        const QByteArray bytes = make(kind);
        const QString path = dir_.filePath("kind.bmp");
        QVERIFY(writeWhole(path, bytes));
        QList<Decoder> decoders = {Decoder::Toolkit, Decoder::ImageMagick};
        if (pil_)
            decoders << Decoder::Pil;
        QList<QImage> before;
        for (Decoder dec : decoders)
            before << decode(dec, path);

        const QList<QByteArray> lines = textFor(bytes.size(), depth, fill);
        QList<HideDamage> asked;
        const HideOutcome out = hideLines(
            path, "password", lines, [](int) { return true; },
            [&](const HideDamage& d) {
                asked << d;
                return true;
            });
        QCOMPARE(out.result, CodecResult::Ok);
        QCOMPARE(out.depth, depth);
        QCOMPARE(asked.size(), asks ? 1 : 0);
        const HideDamage d = damageOfHide(readPictureFormat(bytes, bytes.size()), bytes.size(), 0);
        QCOMPARE(d.format.kind, expected);
        QCOMPARE(extractLines(path, "password").lines, lines);
        QCOMPARE(readWhole(path).size(), bytes.size());

        int readers = 0;     // decoders that read the picture before the hide
        bool harmed = false; // one of them sees more than the low bits move, or no picture
        for (qsizetype i = 0; i < decoders.size(); ++i) {
            const QImage& a = before[i];
            if (a.isNull()) {
                qInfo("%s: does not read it before the hide either", decoderName(decoders[i]));
                continue;
            }
            ++readers;
            const int rows =
                d.format.rowsInFile < d.format.rows ? int(d.format.rowsInFile) : a.height();
            const Comparison c = compare(a, decode(decoders[i], path), depth, rows);
            const qsizetype pixels = qsizetype(a.width()) * rows;
            qInfo("%s (%lld bytes), %lld characters at depth %d, %s: %s",
                  qPrintable(Texts::pictureKind(d)), qlonglong(bytes.size()),
                  qlonglong(Fixtures::totalOf(lines)), depth, decoderName(decoders[i]),
                  c.reads ? qPrintable(QStringLiteral("%1 of %2 pixels moved beyond the low bits, "
                                                      "by up to %3 levels")
                                           .arg(c.beyond)
                                           .arg(pixels)
                                           .arg(c.largest))
                          : "no longer reads");
            if (!asks) {
                QVERIFY2(c.reads, decoderName(decoders[i]));
                QCOMPARE(c.beyond, qsizetype(0));
            }
            harmed = harmed || !c.reads || c.beyond > pixels / 100;
        }
        if (!asks) {
            QVERIFY2(readers >= 2, "fewer than two decoders read the picture");
            return;
        }
        if (seen)
            QVERIFY2(harmed, "no decoder sees the harm asked about");
    }
};

QTEST_GUILESS_MAIN(TestPictureKinds)
#include "test_picture_kinds.moc"
