// Any bytes as a picture of any kind the toolkit reads, turned into a classic BMP within small
// limits, or refused. A BMP made is whole and classic (a 40-byte header, no compression, the
// pixels at 54, 24 or 32 bits as its facts say, the size they say), its rows' padding is zero,
// a 24-bit one holds only opaque pixels' colours and a 32-bit one some pixel that is not, the
// toolkit reads it back to the same size and colours, and the facts alone say the same.

#include "FuzzSupport.h"
#include "codec/images/AnyPicture.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>

namespace {

const PictureLimits kLimits{int64_t(16) << 20, int64_t(32) << 20};

uint32_t le32(const QByteArray& b, int at) {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= uint32_t(uint8_t(b[at + i])) << (8 * i);
    return v;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The image plugins are found through the application's library paths.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer in;
    in.setData(bytes);
    in.open(QIODevice::ReadOnly);
    const ConvertedPicture c = convertToBmp(in, kLimits);
    QBuffer again;
    again.setData(bytes);
    again.open(QIODevice::ReadOnly);
    const ConvertedPicture facts = describePicture(again, kLimits);
    FUZZ_CHECK(facts.error == c.error && facts.bmp.isEmpty());
    if (c.error != PictureError::None) {
        FUZZ_CHECK(c.bmp.isEmpty());
        return 0;
    }
    FUZZ_CHECK(facts.facts.bmpSize == c.facts.bmpSize && facts.facts.alpha == c.facts.alpha &&
               facts.facts.size == c.facts.size);

    const QByteArray& bmp = c.bmp;
    const int width = c.facts.size.width();
    const int height = c.facts.size.height();
    const int bits = c.facts.alpha ? 32 : 24;
    const int64_t row = classicBmpRowBytes(width, c.facts.alpha);
    FUZZ_CHECK(width > 0 && height > 0);
    FUZZ_CHECK(bmp.size() == c.facts.bmpSize && bmp.size() == 54 + row * height);
    FUZZ_CHECK(bmp.size() <= kLimits.maxBmpBytes);
    FUZZ_CHECK(bmp.startsWith("BM") && le32(bmp, 2) == uint32_t(bmp.size()));
    FUZZ_CHECK(le32(bmp, 10) == 54 && le32(bmp, 14) == 40);
    FUZZ_CHECK(int(le32(bmp, 18)) == width && int(le32(bmp, 22)) == height);
    FUZZ_CHECK((le32(bmp, 26) & 0xFFFF) == 1 && (le32(bmp, 26) >> 16) == uint32_t(bits));
    FUZZ_CHECK(le32(bmp, 30) == 0 && le32(bmp, 34) == uint32_t(row * height));
    FUZZ_CHECK(le32(bmp, 46) == 0);

    bool translucent = false;
    for (int y = 0; y < height; ++y) {
        const char* line = bmp.constData() + 54 + row * y;
        for (int64_t pad = int64_t(width) * bits / 8; pad < row; ++pad)
            FUZZ_CHECK(line[pad] == 0);
        if (c.facts.alpha)
            for (int x = 0; x < width; ++x)
                translucent = translucent || uint8_t(line[4 * x + 3]) != 255;
    }
    FUZZ_CHECK(translucent == c.facts.alpha);

    // The toolkit reads a 32-bit BMP with a 40-byte header without alpha: colours only.
    const QImage read = QImage::fromData(bmp, "BMP").convertToFormat(QImage::Format_RGB32);
    FUZZ_CHECK(read.width() == width && read.height() == height);
    for (int y = 0; y < height; ++y) {
        const char* line = bmp.constData() + 54 + row * (height - 1 - y);
        const auto* px = reinterpret_cast<const QRgb*>(read.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            const char* p = line + int64_t(x) * bits / 8;
            FUZZ_CHECK(qBlue(px[x]) == uint8_t(p[0]) && qGreen(px[x]) == uint8_t(p[1]) &&
                       qRed(px[x]) == uint8_t(p[2]));
        }
    }
    return 0;
}
