#include "codec/images/AnyPicture.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRgba64>
#include <algorithm>
#include <cmath>

namespace {

// The BMP headers by their names: the file header, then the 40-byte information header.
struct BmpFileHeader {
    char magic[2] = {'B', 'M'};
    uint32_t fileSize = 0;
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t pixelOffset = 54;
};
struct BmpInfoHeader {
    uint32_t headerSize = 40;
    int32_t width = 0;
    int32_t height = 0; // positive: the rows run from the bottom up
    uint16_t planes = 1;
    uint16_t bitsPerPixel = 24;
    uint32_t compression = 0; // BI_RGB
    uint32_t imageSize = 0;
    int32_t xPixelsPerMeter = 0;
    int32_t yPixelsPerMeter = 0;
    uint32_t coloursUsed = 0;
    uint32_t coloursImportant = 0;
};

class LittleEndian {
public:
    explicit LittleEndian(char* at) : p_(at) {}
    template <class T> LittleEndian& operator<<(T v) {
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (size_t i = 0; i < sizeof(T); ++i, u = decltype(u)(u >> 8))
            *p_++ = char(u & 0xFF);
        return *this;
    }

private:
    char* p_;
};

void putHeaders(char* at, const BmpFileHeader& f, const BmpInfoHeader& i) {
    at[0] = f.magic[0];
    at[1] = f.magic[1];
    LittleEndian(at + 2) << f.fileSize << f.reserved1 << f.reserved2 << f.pixelOffset
                         << i.headerSize << i.width << i.height << i.planes << i.bitsPerPixel
                         << i.compression << i.imageSize << i.xPixelsPerMeter << i.yPixelsPerMeter
                         << i.coloursUsed << i.coloursImportant;
}

bool isDeep(QImage::Format f) {
    switch (f) {
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

// 16 bits to the nearest 8-bit value, halves down, as libpng's and ImageMagick's reductions
// (the toolkit's own rounds 128 of the 65536 values up instead).
inline uint8_t nearest8(uint32_t v) {
    return uint8_t((v * 255 + 32895) >> 16);
}

// sRGB itself, or a pure gamma of 2.2 over sRGB's primaries: the gAMA of 0.45455 that PNG
// writers put for sRGB pictures. Viewers without colour management show such a picture as
// sRGB, and converting it would darken the shadows by several levels.
bool takenAsSrgb(const QColorSpace& space) {
    if (space == QColorSpace(QColorSpace::SRgb))
        return true;
    if (space.transferFunction() != QColorSpace::TransferFunction::Gamma ||
        std::abs(space.gamma() - 2.2f) > 0.02f)
        return false;
    const QColorSpace srgbPrimaries(QColorSpace::Primaries::SRgb,
                                    QColorSpace::TransferFunction::Gamma, space.gamma());
    const QColorTransform t = space.transformationToColorSpace(srgbPrimaries);
    // Colours well inside both gamuts: a primary would be clipped to itself by any space.
    const QRgba64 probes[] = {QRgba64::fromRgba64(40000, 20000, 10000, 65535),
                              QRgba64::fromRgba64(10000, 40000, 20000, 65535),
                              QRgba64::fromRgba64(20000, 10000, 40000, 65535),
                              QRgba64::fromRgba64(30000, 30000, 30000, 65535)};
    for (const QRgba64& p : probes) {
        const QRgba64 q = t.map(p);
        const int most = std::max({std::abs(int(q.red()) - int(p.red())),
                                   std::abs(int(q.green()) - int(p.green())),
                                   std::abs(int(q.blue()) - int(p.blue()))});
        if (most > 65535 / 1000)
            return false;
    }
    return true;
}

struct Decoded {
    PictureError error = PictureError::None;
    QString detail;
    PictureFacts facts;
    QImage image; // Format_ARGB32, or Format_RGBA64 where `wide`
    bool wide = false;
};

Decoded failed(PictureError error, const QString& detail) {
    Decoded d;
    d.error = error;
    d.detail = detail;
    return d;
}

int64_t bmpSizeOf(QSize size, bool alpha) {
    return 54 + classicBmpRowBytes(size.width(), alpha) * int64_t(size.height());
}

Decoded decode(QIODevice& in, const PictureLimits& limits) {
    QImageReader reader(&in);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    const int64_t mib = std::max<int64_t>(1, limits.maxDecodedBytes >> 20);
    reader.setAllocationLimit(int(std::min<int64_t>(mib, INT32_MAX)));
    if (!reader.canRead())
        return failed(reader.error() == QImageReader::DeviceError ? PictureError::CannotOpen
                                                                  : PictureError::NotAPicture,
                      reader.errorString());

    Decoded d;
    d.facts.format = reader.format();
    d.facts.frames = std::max(1, reader.imageCount());
    const QSize told = reader.size();
    // The largest BMP of that size, with alpha: refused before the toolkit allocates it.
    const int64_t most = std::min<int64_t>(limits.maxBmpBytes, UINT32_MAX); // the size field
    const auto tooLarge = [](QSize size) {
        return failed(PictureError::TooLarge,
                      QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
    };
    // Refused from the header where it tells the size: the largest BMP it would make, and
    // what the toolkit would allocate for it in the format it says it decodes to.
    if (told.isValid()) {
        const int64_t pixels = int64_t(told.width()) * told.height();
        const int bits =
            std::max(32, int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel()));
        if (bmpSizeOf(told, true) > most || pixels * (bits / 8) > limits.maxDecodedBytes)
            return tooLarge(told);
    }

    QImage image = reader.read();
    if (image.isNull()) {
        const QImageReader::ImageReaderError e = reader.error();
        return failed(e == QImageReader::DeviceError              ? PictureError::CannotOpen
                      : e == QImageReader::UnsupportedFormatError ? PictureError::NotAPicture
                                                                  : PictureError::Damaged,
                      reader.errorString());
    }
    const QImageIOHandler::Transformations turn = reader.transformation();
    d.facts.turned = turn != QImageIOHandler::TransformationNone;
    d.facts.size = image.size();
    d.facts.storedSize = told.isValid() ? told
                         : (turn & QImageIOHandler::TransformationRotate90)
                             ? image.size().transposed()
                             : image.size();
    if (bmpSizeOf(image.size(), true) > most)
        return tooLarge(image.size());

    d.facts.deep = isDeep(image.format());
    // Colours stored premultiplied (a TIFF with associated alpha) are divided by alpha at 16
    // bits, and only then rounded to 8.
    const bool premultiplied = image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied;
    d.wide = d.facts.deep || premultiplied;
    const QImage::Format work = d.wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
    if (image.format() != work)
        image.convertTo(work);
    const QColorSpace space = image.colorSpace();
    if (space.isValid() && !takenAsSrgb(space)) {
        image.convertToColorSpace(QColorSpace::SRgb);
        d.facts.colourConverted = true;
    }

    for (int y = 0; y < image.height() && !d.facts.alpha; ++y) {
        if (d.wide) {
            const auto* p = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
            d.facts.alpha = std::any_of(p, p + image.width(),
                                        [](QRgba64 c) { return nearest8(c.alpha()) != 255; });
        } else {
            const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            d.facts.alpha =
                std::any_of(p, p + image.width(), [](QRgb c) { return qAlpha(c) != 255; });
        }
    }
    d.facts.bmpSize = bmpSizeOf(image.size(), d.facts.alpha);
    d.image = std::move(image);
    return d;
}

QByteArray classicBmp(const QImage& image, bool alpha, bool wide) {
    const int width = image.width();
    const int height = image.height();
    const int64_t rowBytes = classicBmpRowBytes(width, alpha);
    BmpFileHeader file;
    BmpInfoHeader info;
    info.width = width;
    info.height = height;
    info.bitsPerPixel = alpha ? 32 : 24;
    info.imageSize = uint32_t(rowBytes * height);
    info.xPixelsPerMeter = image.dotsPerMeterX();
    info.yPixelsPerMeter = image.dotsPerMeterY();
    file.fileSize = uint32_t(54 + rowBytes * height);

    QByteArray bmp(qsizetype(54 + rowBytes * height), Qt::Uninitialized);
    putHeaders(bmp.data(), file, info);
    const int step = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        auto* out = reinterpret_cast<uint8_t*>(bmp.data()) + 54 + rowBytes * (height - 1 - y);
        uint8_t* end = out + rowBytes;
        if (wide) {
            const auto* p = reinterpret_cast<const QRgba64*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x, out += step) {
                out[0] = nearest8(p[x].blue());
                out[1] = nearest8(p[x].green());
                out[2] = nearest8(p[x].red());
                if (alpha)
                    out[3] = nearest8(p[x].alpha());
            }
        } else {
            const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width; ++x, out += step) {
                out[0] = uint8_t(qBlue(p[x]));
                out[1] = uint8_t(qGreen(p[x]));
                out[2] = uint8_t(qRed(p[x]));
                if (alpha)
                    out[3] = uint8_t(qAlpha(p[x]));
            }
        }
        std::fill(out, end, uint8_t(0));
    }
    return bmp;
}

ConvertedPicture finish(Decoded d, bool makeBmp) {
    ConvertedPicture c;
    c.error = d.error;
    c.detail = d.detail;
    c.facts = d.facts;
    if (d.error == PictureError::None && makeBmp)
        c.bmp = classicBmp(d.image, d.facts.alpha, d.wide);
    return c;
}

ConvertedPicture fromPath(const QString& path, const PictureLimits& limits, bool makeBmp) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ConvertedPicture c;
        c.error = PictureError::CannotOpen;
        c.detail = file.errorString();
        return c;
    }
    return finish(decode(file, limits), makeBmp);
}

} // namespace

int64_t classicBmpRowBytes(int64_t width, bool alpha) {
    return (width * (alpha ? 32 : 24) + 31) / 32 * 4;
}

ConvertedPicture convertToBmp(const QString& path, const PictureLimits& limits) {
    return fromPath(path, limits, true);
}

ConvertedPicture convertToBmp(QIODevice& in, const PictureLimits& limits) {
    return finish(decode(in, limits), true);
}

ConvertedPicture describePicture(const QString& path, const PictureLimits& limits) {
    return fromPath(path, limits, false);
}

ConvertedPicture describePicture(QIODevice& in, const PictureLimits& limits) {
    return finish(decode(in, limits), false);
}
