// Pictures of every kind the toolkit reads turned into classic BMPs, without a
// QGuiApplication, as the command line will: the BMP's bytes are what ImageMagick and the
// toolkit read from it, and what both read from the cover (exactly for the lossless kinds,
// turned as the orientation says, converted where the colour space is not sRGB); and a
// picture too large is refused before its pixels are allocated.

#include "codec/PngPicture.h"
#include "codec/images/AnyPicture.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/ImageMagick.h"
#include "tests/support/PicturePixels.h"
#include "tests/support/PngChunks.h"
#include "tests/support/RecordFixtures.h"

#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <new>
#include <zlib.h>

namespace {

QByteArray deflated(const QByteArray& data) {
    uLongf size = compressBound(uLong(data.size()));
    QByteArray out(qsizetype(size), '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(data.constData()), uLong(data.size()), 9);
    out.resize(qsizetype(size));
    return out;
}

// `png` with its colour chunks (gAMA, cHRM, sRGB, iCCP) replaced by `colour`.
QByteArray withColour(const QByteArray& png, const QList<PngChunks::Chunk>& colour) {
    QList<PngChunks::Chunk> all;
    for (const PngChunks::Chunk& c : PngChunks::chunksOf(png)) {
        if (c.type == "gAMA" || c.type == "cHRM" || c.type == "sRGB" || c.type == "iCCP")
            continue;
        all += c;
        if (c.type == "IHDR")
            all += colour;
    }
    return PngChunks::file(all);
}

// What sRGB's curve gives a linear value, to 8 bits.
int srgbOfLinear(int v) {
    const double l = v / 255.0;
    const double e = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
    return int(std::lround(e * 255));
}

} // namespace

Q_DECLARE_METATYPE(PictureError)

class TestAnyPicture : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

    QString path(const QString& name) const { return dir_.filePath(name); }

    void makeSources() {
        if (QFileInfo::exists(path("source.png")))
            return;
        QString error;
        QVERIFY2(makeOddSources(dir_.path(), &error), qPrintable(error));
        QVERIFY2(writeWhole(path("srgb.icc"), QColorSpace(QColorSpace::SRgb).iccProfile()),
                 "srgb.icc");
        QVERIFY2(writeWhole(path("adobe.icc"), QColorSpace(QColorSpace::AdobeRgb).iccProfile()),
                 "adobe.icc");
    }

    // The cover of the row: convert's output from a source, or one of the kinds made by hand.
    QString make(const QString& name, const QStringList& args, const QString& byHand,
                 bool alphaSource) {
        makeSources();
        QString error;
        const QString file = path(name);
        if (byHand == "BMP kind") {
            if (!makePicture(args.first(), file, &error))
                qWarning("convert: %s", qPrintable(error));
            return file;
        }
        QStringList all{path(alphaSource ? "source-alpha.png" : "source.png")};
        all += args;
        all.last() += file;
        if (!convert(all, &error))
            qWarning("convert: %s", qPrintable(error));
        if (byHand == "transparent colour") {
            // The colour of its first pixel made transparent, as a tRNS chunk does.
            QByteArray first;
            convertOutput({file, "-depth", "16", "-endian", "MSB", "rgb:-"}, &first, &error);
            writeWhole(file, PngChunks::withChunk(readWhole(file), {"tRNS", first.left(6)}, true));
        } else if (byHand == "orientation 6")
            writeWhole(file, withOrientation(readWhole(file), 6));
        else if (byHand == "linear gamma")
            writeWhole(file,
                       withColour(readWhole(file), {{"gAMA", QByteArray("\0\x01\x86\xa0", 4)}}));
        else if (byHand == "Display P3 profile")
            writeWhole(
                file,
                withColour(
                    readWhole(file),
                    {{"iCCP", QByteArray("P3\0\0", 4) +
                                  deflated(QColorSpace(QColorSpace::DisplayP3).iccProfile())}}));
        return file;
    }

    QByteArray refusedBytes(const QString& kind) {
        const auto png = [](uint32_t w, uint32_t h) {
            return PngChunks::file({{"IHDR", PngChunks::header(w, h, 8, 2)},
                                    {"IDAT", PngChunks::imageData({QByteArray(4, '\0')})},
                                    {"IEND", {}}});
        };
        if (kind == "text")
            return "just some words, no picture\n";
        if (kind == "cut PNG")
            return readWhole(make("whole.png", {"PNG24:"}, QString(), false)).left(300);
        if (kind == "huge PNG")
            return png(100000, 100000);
        if (kind == "PNG text bomb") {
            // A zTXt after the image data that claims 738 MB in a file of a few hundred bytes.
            const QByteArray whole = png(4, 4);
            return whole.left(whole.size() - 12) + QByteArray("\x2C\0\0\x12zTXtKey", 11);
        }
        if (kind == "huge BMP") {
            Fixtures::Bmp bmp;
            bmp.width = 100000;
            bmp.height = 100000;
            bmp.fileSize = 200;
            return bmp.bytes();
        }
        if (kind == "huge JPEG") {
            // The frame header's height and width after its marker, length and precision.
            QByteArray jpeg = readWhole(make("small.jpg", {"JPEG:"}, QString(), false));
            const qsizetype sof = jpeg.indexOf("\xFF\xC0");
            for (int at : {5, 7}) {
                jpeg[sof + at] = char(0xFD);
                jpeg[sof + at + 1] = char(0xE8);
            }
            return jpeg;
        }
        if (kind == "huge GIF") {
            QByteArray gif = readWhole(make("small.gif", {"GIF:"}, QString(), false));
            gif.replace(6, 4, QByteArray("\xFF\xFF\xFF\xFF", 4)); // the logical screen
            // The image descriptor: after the colour table and the extensions' sub-blocks.
            qsizetype image = 13;
            if (uint8_t(gif[10]) & 0x80)
                image += 3 << ((uint8_t(gif[10]) & 7) + 1);
            while (image < gif.size() && gif[image] == '!') {
                image += 2;
                while (image < gif.size() && gif[image] != '\0')
                    image += uint8_t(gif[image]) + 1;
                ++image;
            }
            if (image + 9 > gif.size() || gif[image] != ',')
                return QByteArray();
            gif.replace(image + 5, 4, QByteArray("\xFF\xFF\xFF\xFF", 4));
            return gif;
        }
        return QByteArray();
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(!QCoreApplication::instance()->inherits("QGuiApplication"));
        if (convertProgram().isEmpty())
            QSKIP("ImageMagick's convert is not installed (packaging/debian-packages-test.txt)");
        const QList<QByteArray> formats = QImageReader::supportedImageFormats();
        for (const char* f : {"png", "jpeg", "gif", "bmp", "tiff", "webp"})
            QVERIFY2(formats.contains(f), f); // qt6-image-formats-plugins for the last two
    }

    void everyKind_data() {
        QTest::addColumn<QStringList>("args"); // convert's, the output's coder last
        QTest::addColumn<QString>("byHand");
        QTest::addColumn<bool>("alphaSource");
        QTest::addColumn<QByteArray>("format");
        QTest::addColumn<bool>("alpha");
        QTest::addColumn<bool>("deep");
        QTest::addColumn<bool>("turned");
        QTest::addColumn<bool>("converted");
        // The largest difference of a channel between the BMP and ImageMagick's reading of the
        // cover: 0 for the lossless kinds.
        QTest::addColumn<int>("fromMagick");
        QTest::addColumn<int>("how"); // Compare: how the BMP and that reading are compared
        // The toolkit's reader gets the cover right (Qt 6.4 misreads a 16-bit RGB PNG with
        // tRNS, which is why a PNG goes through the program's own reader).
        QTest::addColumn<bool>("toolkitReadsIt");
        const auto row = [](const char* name, const QStringList& args, const char* byHand,
                            bool alphaSource, const char* format, bool alpha, bool deep,
                            bool turned, bool converted, int fromMagick, Compare how = Compare::All,
                            bool toolkitReadsIt = true) {
            QTest::newRow(name) << args << QString::fromLatin1(byHand) << alphaSource
                                << QByteArray(format) << alpha << deep << turned << converted
                                << fromMagick << int(how) << toolkitReadsIt;
        };
        row("PNG RGB", {"PNG24:"}, "", false, "png", false, false, false, false, 0);
        row("PNG RGBA", {"PNG32:"}, "", true, "png", true, false, false, false, 0);
        row("PNG RGBA, all opaque", {"PNG32:"}, "", false, "png", false, false, false, false, 0);
        row("PNG 16-bit RGBA", {"PNG64:"}, "", true, "png", true, true, false, false, 0);
        row("PNG palette", {"PNG8:"}, "", false, "png", false, false, false, false, 0);
        row("PNG grey", {"-type", "Grayscale", "PNG:"}, "", false, "png", false, true, false, false,
            0);
        row("PNG linear gamma", {"PNG24:"}, "linear gamma", false, "png", false, false, false, true,
            255);
        row("PNG Display P3 profile", {"PNG24:"}, "Display P3 profile", false, "png", false, false,
            false, true, 255);
        row("JPEG", {"-quality", "90", "JPEG:"}, "", false, "jpeg", false, false, false, false, 0);
        row("JPEG turned by EXIF", {"-quality", "90", "JPEG:"}, "orientation 6", false, "jpeg",
            false, false, true, false, 0);
        row("JPEG Adobe RGB", {"-profile", "ADOBE", "-quality", "95", "JPEG:"}, "", false, "jpeg",
            false, false, false, true, 255);
        row("GIF", {"GIF:"}, "", true, "gif", true, false, false, false, 0);
        row("TIFF", {"-compress", "LZW", "TIFF:"}, "", false, "tiff", false, true, false, false, 0);
        // The toolkit reads a TIFF's unassociated alpha premultiplied (libtiff's RGBA reading).
        row("TIFF with alpha", {"-depth", "8", "TIFF:"}, "", true, "tiff", true, false, false,
            false, 1, Compare::AsShown);
        row("WebP lossless", {"-define", "webp:lossless=true", "WEBP:"}, "", true, "webp", true,
            false, false, false, 0);
        row("WebP lossy", {"-quality", "80", "WEBP:"}, "", false, "webp", false, false, false,
            false, 0);
        for (const QString& kind : pictureKinds()) {
            if (kind == "PNG" || kind == "JPEG")
                continue;
            const bool alpha = kind == "V5 32 alpha";
            // The two scale 5 and 6 bits up to 8 each their own way.
            const int fromMagick = kind == "RGB565" ? 7 : 0;
            // Qt 6.4 takes the fourth byte of a 32-bit BMP with a 40-byte header for padding,
            // ImageMagick for alpha. Such a BMP needs no copy: a hide takes it as it is.
            const Compare how = kind == "classic 32" ? Compare::Colours : Compare::All;
            QTest::newRow(qPrintable("BMP " + kind))
                << QStringList{kind} << QStringLiteral("BMP kind") << false << QByteArray("bmp")
                << alpha << false << false << false << fromMagick << int(how) << true;
        }
    }

    void everyKind() {
        QFETCH(QStringList, args);
        QFETCH(QString, byHand);
        QFETCH(bool, alphaSource);
        QFETCH(QByteArray, format);
        QFETCH(bool, alpha);
        QFETCH(bool, deep);
        QFETCH(bool, turned);
        QFETCH(bool, converted);
        QFETCH(int, fromMagick);
        QFETCH(int, how);
        QFETCH(bool, toolkitReadsIt);
        if (args.contains("ADOBE"))
            args.replace(args.indexOf("ADOBE"), path("adobe.icc"));
        const QString name =
            QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_').replace('/', '_');
        const QString cover = make(name, args, byHand, alphaSource);

        const ConvertedPicture c = convertToBmp(cover);
        QCOMPARE(c.error, PictureError::None);
        QCOMPARE(c.facts.format, format);
        QCOMPARE(c.facts.alpha, alpha);
        QCOMPARE(c.facts.deep, deep);
        QCOMPARE(c.facts.turned, turned);
        QCOMPARE(c.facts.colourConverted, converted);
        QCOMPARE(c.facts.storedSize, QSize(67, 41));
        QCOMPARE(c.facts.size, turned ? QSize(41, 67) : QSize(67, 41));
        QCOMPARE(c.facts.bmpSize, c.bmp.size());

        // A classic BMP: "BM", the pixels at 54, a 40-byte header, one plane, no compression.
        const QByteArray& bmp = c.bmp;
        QCOMPARE(bmp.left(2), QByteArray("BM"));
        QCOMPARE(bmp.mid(10, 4), QByteArray("\x36\0\0\0", 4));
        QCOMPARE(bmp.mid(14, 4), QByteArray("\x28\0\0\0", 4));
        QCOMPARE(bmp.mid(26, 2), QByteArray("\x01\0", 2));
        QCOMPARE(int(uint8_t(bmp[28])), alpha ? 32 : 24);
        QCOMPARE(bmp.mid(30, 4), QByteArray(4, '\0'));
        const QString bmpPath = path(name + ".bmp");
        QVERIFY(writeWhole(bmpPath, bmp));

        // The BMP as both decoders read it. The toolkit (Qt 6.4) takes the fourth byte of a
        // 32-bit BMP with a 40-byte header for no alpha, so only its colours count there.
        const Pixels mine = fromBmpBytes(bmp);
        QCOMPARE(largestDifference(magickPixels(bmpPath), mine), 0);
        QCOMPARE(largestDifference(toolkitPixels(bmp), mine, Compare::Colours), 0);
        // The cover as both read it.
        if (!converted) {
            if (toolkitReadsIt)
                QCOMPARE(largestDifference(toolkitPixels(cover), mine), 0);
            QCOMPARE(largestDifference(magickPixels(cover), mine, Compare(how)), fromMagick);
        } else if (byHand == "linear gamma") {
            // ImageMagick takes a gamma of 1 for linear RGB and gives sRGB of it; the
            // toolkit's reading, untouched, through sRGB's curve gives the same.
            QVERIFY(largestDifference(magickPixels(cover), mine) <= 1);
            const Pixels raw = toolkitPixels(cover);
            int most = 0;
            for (qsizetype i = 0; i < raw.rgba.size(); i += 4)
                for (int ch = 0; ch < 3; ++ch)
                    most = std::max(most, std::abs(uint8_t(mine.rgba[i + ch]) -
                                                   srgbOfLinear(uint8_t(raw.rgba[i + ch]))));
            QVERIFY2(most <= 1, qPrintable(QString::number(most)));
        } else {
            // ImageMagick's own conversion (lcms) to the same sRGB profile, rounded its way.
            const int most =
                largestDifference(magickPixels(cover, {"-profile", path("srgb.icc")}), mine);
            QVERIFY2(most >= 0 && most <= 2, qPrintable(QString::number(most)));
        }
        if (deep && format == "png") {
            // The same pixels as the PNG's own stream, by the same rounding.
            QFile f(cover);
            QVERIFY(f.open(QIODevice::ReadOnly));
            PngPicture png;
            QCOMPARE(readPng(f, &png), PngError::None);
            for (int y = 0; y < 41; ++y)
                for (int x = 0; x < 67; ++x)
                    for (int ch = 0; ch < 3; ++ch)
                        QCOMPARE(mine.rgba[(y * 67 + x) * 4 + ch],
                                 png.samples[((40 - y) * 67 + x) * 3 + 2 - ch]);
        }

        const ConvertedPicture facts = describePicture(cover);
        QCOMPARE(facts.error, PictureError::None);
        QVERIFY(facts.bmp.isEmpty());
        QCOMPARE(facts.facts.bmpSize, c.facts.bmpSize);
        QCOMPARE(facts.facts.alpha, c.facts.alpha);
    }

    // What is no picture, or no whole one, or too large, each refused with its kind; the large
    // ones from their headers, before the toolkit allocates anything for them.
    void refused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<PictureError>("error");
        QTest::addColumn<bool>("bomb"); // tells a size that no allocation could hold
        QTest::newRow("a text file") << "text" << PictureError::NotAPicture << false;
        QTest::newRow("missing") << "missing" << PictureError::CannotOpen << false;
        QTest::newRow("a folder") << "folder" << PictureError::CannotOpen << false;
        QTest::newRow("a PNG cut short") << "cut PNG" << PictureError::Damaged << false;
        QTest::newRow("a PNG of 10^10 pixels") << "huge PNG" << PictureError::TooLarge << true;
        // The toolkit's own PNG reader would allocate the 738 MB before it finds the file short.
        QTest::newRow("a PNG whose text claims 738 MB")
            << "PNG text bomb" << PictureError::Damaged << true;
        QTest::newRow("a JPEG of 65000 x 65000") << "huge JPEG" << PictureError::TooLarge << true;
        QTest::newRow("a GIF of 65535 x 65535") << "huge GIF" << PictureError::TooLarge << true;
        // The toolkit's BMP reader refuses such a header itself, as damaged.
        QTest::newRow("a BMP of 10^10 pixels") << "huge BMP" << PictureError::Damaged << true;
    }

    void refused() {
        QFETCH(QString, kind);
        QFETCH(PictureError, error);
        QFETCH(bool, bomb);
        const QByteArray bytes = refusedBytes(kind);
        const QString file = kind == "folder" ? dir_.path() : path(kind);
        if (kind != "missing" && kind != "folder")
            QVERIFY(writeWhole(file, bytes));
        const ConvertedPicture c = convertToBmp(file);
        QCOMPARE(c.error, error);
        QVERIFY(c.bmp.isEmpty());
        QCOMPARE(describePicture(file).error, error);

#if defined(__SANITIZE_ADDRESS__)
        bomb = false; // AddressSanitizer's own mappings do not fit under a data-size limit
#endif
        if (bomb) {
            // Under a data limit of 64 MiB an allocation for the pixels would fail.
            ChildLimits limits;
            limits.dataSize = qint64(64) << 20;
            const ChildOutcome out = runInChild(limits, [&]() -> QByteArray {
                try {
                    return QByteArray::number(int(convertToBmp(file).error));
                } catch (const std::bad_alloc&) {
                    return "allocated";
                }
            });
            QVERIFY(out.ran);
            QCOMPARE(out.report, QByteArray::number(int(error)));
        }
    }

    // The limits are the caller's: the BMP of a 67 x 41 picture with alpha takes 11046 bytes.
    void limits() {
        const QString cover = make("limits.png", {"PNG32:"}, QString(), true);
        PictureLimits limits;
        limits.maxBmpBytes = 54 + 67 * 4 * 41 - 1;
        QCOMPARE(convertToBmp(cover, limits).error, PictureError::TooLarge);
        limits.maxBmpBytes += 1;
        QCOMPARE(convertToBmp(cover, limits).error, PictureError::None);
        limits.maxDecodedBytes = 67 * 41 * 4 - 1;
        QCOMPARE(convertToBmp(cover, limits).error, PictureError::TooLarge);
    }

    // From a device as from a file, the format told by the content whatever the name says.
    void fromDevice() {
        const QString cover = make("named.bmp", {"PNG24:"}, QString(), false);
        QFile f(cover);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const ConvertedPicture c = convertToBmp(f);
        QCOMPARE(c.error, PictureError::None);
        QCOMPARE(c.facts.format, QByteArray("png"));
        QCOMPARE(c.bmp, convertToBmp(cover).bmp);
    }
};

QTEST_GUILESS_MAIN(TestAnyPicture)
#include "test_any_picture.moc"
