/*
 * Decodes a picture and, where asked, writes it as a classic BMP of 24 or 32 bits in memory.
 * Control runs from the public functions through decode(), which sends PNGs to fromPng() and the
 * rest to fromToolkit(), then brings the pixels to one of two working formats, converts colours to
 * sRGB and looks for transparency. The Decoded it returns goes to finish(), and its `wide` flag
 * tells classicBmp() how the pixels are laid out. Describing a picture runs the same full decoding
 * and leaves out just the BMP, because the BMP's size depends on whether a pixel is transparent.
 */
#include "codec/images/AnyPicture.h"

#include "codec/BmpHeaders.h"
#include "codec/PngPicture.h"

#include <QColorSpace>
#include <QColorTransform>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRgba64>
#include <algorithm>
#include <cmath>
#include <zlib.h>

namespace {

// Formats with more than 8 bits a channel. decode() works on these at 16 bits; one left out of the
// list would be cut to 8 bits before its colours are converted.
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
    // A step is 257 wide: 128 gives 65535 >> 16 = 0, 129 gives 65790 >> 16 = 1, and 65535 gives
    // 255. The product stays far below 32 bits.
    return uint8_t((v * 255 + 32895) >> 16);
}

// sRGB itself, or a pure gamma of 2.2 over sRGB's primaries: the gAMA of 0.45455 that PNG
// writers put for sRGB pictures. Viewers without colour management show such a picture as
// sRGB, and converting it would darken the shadows by several levels.
bool takenAsSrgb(const QColorSpace& space) {
    if (space == QColorSpace(QColorSpace::SRgb))
        return true;
    // A gAMA of 45455 becomes 2.19998 and passes; a gamma of 1.8 does not.
    if (space.transferFunction() != QColorSpace::TransferFunction::Gamma ||
        std::abs(space.gamma() - 2.2f) > 0.02f)
        return false;
    // Given the same gamma as `space`, so the transform can shift the probes only where the
    // primaries differ.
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
        // 65535 / 1000 is 65, about a quarter of one 8-bit step of 257, so a difference let
        // through here is too small to matter in the BMP.
        if (most > 65535 / 1000)
            return false;
    }
    return true;
}

// `image` is to be used only when `error` is None. The readers may leave it in another format;
// decode() brings it to one of the two named here.
struct Decoded {
    PictureError error = PictureError::None;
    QString detail;
    ImageFacts facts;
    QImage image; // Format_ARGB32, or Format_RGBA64 where `wide`
    bool wide = false;
};

Decoded failed(PictureError error, const QString& detail) {
    Decoded d;
    d.error = error;
    d.detail = detail;
    return d;
}

// Worked out in 64 bits, so a huge size is compared with the limit and does not wrap. A 3 x 2
// picture without alpha has rows of 12 bytes, 24 in all after the headers.
int64_t bmpSizeOf(QSize size, bool alpha) {
    return kBmpClassicPixelOffset +
           classicBmpRowBytes(size.width(), alpha) * int64_t(size.height());
}

Decoded tooLarge(QSize size) {
    return failed(PictureError::TooLarge,
                  QStringLiteral("%1 x %2 pixels").arg(size.width()).arg(size.height()));
}

// The largest BMP the size field holds, or the caller's limit.
int64_t mostBmpBytes(const PictureLimits& limits) {
    return std::min<int64_t>(limits.maxBmpBytes, UINT32_MAX);
}

uint32_t be32(const QByteArray& b, qsizetype at) {
    // Each byte goes through uint8_t first: a plain char may be signed, and 0x80 would then spread
    // ones over the higher bits. The caller makes sure four bytes are there.
    return uint32_t(uint8_t(b[at])) << 24 | uint32_t(uint8_t(b[at + 1])) << 16 |
           uint32_t(uint8_t(b[at + 2])) << 8 | uint8_t(b[at + 3]);
}

// An iCCP chunk's profile, at most `most` bytes inflated; empty where it is no sound one.
QByteArray profileOf(const QByteArray& chunk, qsizetype most) {
    // The chunk is a name, a zero, a method byte that must be 0, then the zlib stream. For the
    // name "ICC" the zero is at 3, the method at 4 and the stream at 5. `name < 1` refuses both a
    // missing zero (-1) and an empty name.
    const qsizetype name = chunk.indexOf('\0');
    if (name < 1 || name + 2 > chunk.size() || chunk[name + 1] != '\0')
        return QByteArray();
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return QByteArray();
    QByteArray out(most, Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(chunk.constData() + name + 2));
    z.avail_in = uInt(chunk.size() - name - 2);
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(most);
    // One call with a fixed buffer: a profile that would inflate beyond `most` does not reach
    // Z_STREAM_END and is dropped, so a small chunk cannot claim unbounded memory.
    const int r = inflate(&z, Z_FINISH);
    const qsizetype got = qsizetype(z.total_out);
    inflateEnd(&z);
    if (r != Z_STREAM_END)
        return QByteArray();
    out.resize(got);
    return out;
}

// The colour space the PNG's chunks give its samples, by PNG's precedence: a profile, then
// sRGB, then a gamma with or without chromaticities.
QColorSpace colourSpaceOf(const QList<PngChunk>& chunks) {
    const auto find = [&](const char* type) -> const PngChunk* {
        for (const PngChunk& c : chunks)
            if (c.type == type)
                return &c;
        return nullptr;
    };
    if (const PngChunk* icc = find("iCCP")) {
        // At most 16 MiB inflated. A profile that cannot be used is passed over, and the next kind
        // of chunk decides.
        const QColorSpace space = QColorSpace::fromIccProfile(profileOf(icc->data, 16 << 20));
        if (space.isValid())
            return space;
    }
    if (const PngChunk* srgb = find("sRGB"); srgb && srgb->data.size() == 1)
        return QColorSpace(QColorSpace::SRgb);
    const PngChunk* gama = find("gAMA");
    // A zero is refused because the value is divided by below. The invalid space returned means
    // that nothing is known, and decode() then leaves the colours alone.
    if (!gama || gama->data.size() != 4 || be32(gama->data, 0) == 0)
        return QColorSpace();
    // PNG stores the encoding exponent times 100000, while QColorSpace wants the inverse: 45455
    // gives about 2.2.
    const float gamma = 100000.0f / float(be32(gama->data, 0));
    if (const PngChunk* chrm = find("cHRM"); chrm && chrm->data.size() == 32) {
        // Eight numbers of four bytes, in pairs: white, red, green and blue, the order the
        // constructor below takes. A stored 31270 is 0.3127.
        const auto point = [&](int i) {
            return QPointF(be32(chrm->data, 8 * i) / 100000.0,
                           be32(chrm->data, 8 * i + 4) / 100000.0);
        };
        const QColorSpace space(point(0), point(1), point(2), point(3),
                                QColorSpace::TransferFunction::Gamma, gamma);
        if (space.isValid())
            return space;
    }
    return QColorSpace(QColorSpace::Primaries::SRgb, QColorSpace::TransferFunction::Gamma, gamma);
}

// A PNG through the program's own reader: its samples exactly as the PNG's stream has them,
// within the same bounds, and none of the toolkit's reader's allocations for chunks it
// believes the length of.
Decoded fromPng(QIODevice& in, const PictureLimits& limits) {
    const auto failedAs = [](PngError e, const QString& why) {
        return failed(e == PngError::TooLarge ? PictureError::TooLarge
                      : e == PngError::Io     ? PictureError::CannotOpen
                                              : PictureError::Damaged,
                      why);
    };
    PngLimits pngLimits;
    pngLimits.maxHeldBytes = limits.maxDecodedBytes;
    PngKind kind;
    QString why;
    // The kind is probed first, so an oversized picture is refused before its samples are read
    // into memory.
    if (const PngError e = probePng(in, &kind, &why, pngLimits); e != PngError::None)
        return failedAs(e, why);
    const QSize size(int(kind.width), int(kind.height));
    const bool deep = kind.depthWritten() == 16;
    // The plain bounds come first, so the products after them work on sane numbers. The BMP is
    // reckoned with alpha, the larger case, and the image at 8 bytes a pixel when deep, otherwise
    // 4: a deep 1000 x 1000 picture needs 8,000,000.
    if (kind.width > INT32_MAX / 8 || kind.height > INT32_MAX ||
        bmpSizeOf(size, true) > mostBmpBytes(limits) ||
        kind.pixels() * (deep ? 8 : 4) > limits.maxDecodedBytes)
        return tooLarge(size);

    Decoded d;
    {
        // In a block of its own, so the reader's sample buffers are released once the image is
        // filled.
        PngPicture png;
        if (const PngError e = readPng(in, &png, &why, pngLimits); e != PngError::None)
            return failedAs(e, why);
        const bool alpha = kind.alphaWritten();
        const int w = size.width();
        const int h = size.height();
        const auto* s = reinterpret_cast<const uint8_t*>(png.samples.constData());
        const auto* a = reinterpret_cast<const uint8_t*>(png.alpha.constData());
        const auto* wide = reinterpret_cast<const uint8_t*>(png.wide.constData());
        d.image = QImage(size, deep    ? QImage::Format_RGBA64
                               : alpha ? QImage::Format_ARGB32
                                       : QImage::Format_RGB32);
        // A null image here means that it could not be allocated.
        if (d.image.isNull())
            return tooLarge(size);
        for (int y = 0; y < h; ++y) {
            // The samples start with the bottom row, while QImage starts with the top one. With h
            // = 3, y = 0 reads from 2 * w and y = 2 from 0.
            const size_t line = size_t(h - 1 - y) * size_t(w);
            if (deep) {
                auto* out = reinterpret_cast<QRgba64*>(d.image.scanLine(y));
                const auto at = [&](size_t i) {
                    // 16-bit samples are stored high byte first, put together here whatever the
                    // machine's byte order.
                    return quint16(wide[2 * i] << 8 | wide[2 * i + 1]);
                };
                for (int x = 0; x < w; ++x) {
                    const size_t p = line + size_t(x);
                    const quint16 opacity = alpha ? quint16(a[2 * p] << 8 | a[2 * p + 1]) : 65535;
                    // Colours lie as blue, green, red, hence red at 3 * p + 2.
                    out[x] = QRgba64::fromRgba64(at(3 * p + 2), at(3 * p + 1), at(3 * p), opacity);
                }
            } else {
                auto* out = reinterpret_cast<QRgb*>(d.image.scanLine(y));
                for (int x = 0; x < w; ++x) {
                    const size_t p = line + size_t(x);
                    out[x] = qRgba(s[3 * p + 2], s[3 * p + 1], s[3 * p], alpha ? a[p] : 255);
                }
            }
        }
        // This only labels the image; decode() does the converting. It must happen while `png` and
        // its chunks still exist.
        d.image.setColorSpace(colourSpaceOf(png.chunks));
    }
    d.facts.format = "png";
    d.facts.storedSize = size;
    d.facts.size = size;
    return d;
}

// Any other kind through the toolkit's readers.
Decoded fromToolkit(QIODevice& in, const PictureLimits& limits) {
    QImageReader reader(&in);
    // The content decides, so a wrong file extension does no harm.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // The toolkit counts in MiB and takes 0 as no limit at all. A limit of 500,000 bytes would
    // shift down to 0, so 1 is the least.
    const int64_t mib = std::max<int64_t>(1, limits.maxDecodedBytes >> 20);
    reader.setAllocationLimit(int(std::min<int64_t>(mib, INT32_MAX)));
    if (!reader.canRead())
        return failed(reader.error() == QImageReader::DeviceError ? PictureError::CannotOpen
                                                                  : PictureError::NotAPicture,
                      reader.errorString());

    Decoded d;
    d.facts.format = reader.format();
    // Formats that cannot count their images give 0 or less; the picture then counts as one frame.
    d.facts.frames = std::max(1, reader.imageCount());
    const QSize told = reader.size();
    // Refused from the header where it tells the size: the largest BMP it would make, and
    // what the toolkit would allocate for it in the format it says it decodes to.
    if (told.isValid()) {
        const int64_t pixels = int64_t(told.width()) * told.height();
        // At least 32, because decode() turns the image into four bytes a pixel or more: an 8-bit
        // greyscale picture is weighed as 32.
        const int bits =
            std::max(32, int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel()));
        if (bmpSizeOf(told, true) > mostBmpBytes(limits) ||
            pixels * (bits / 8) > limits.maxDecodedBytes)
            return tooLarge(told);
    }

    d.image = reader.read();
    if (d.image.isNull()) {
        const QImageReader::ImageReaderError e = reader.error();
        return failed(e == QImageReader::DeviceError              ? PictureError::CannotOpen
                      : e == QImageReader::UnsupportedFormatError ? PictureError::NotAPicture
                                                                  : PictureError::Damaged,
                      reader.errorString());
    }
    const QImageIOHandler::Transformations turn = reader.transformation();
    d.facts.turned = turn != QImageIOHandler::TransformationNone;
    d.facts.size = d.image.size();
    // read() has already turned the image. Without a size from the header, the stored one is found
    // by turning back: the Rotate90 bit is also set in the 270-degree and the mirrored quarter
    // turns, which all swap width and height.
    d.facts.storedSize = told.isValid() ? told
                         : (turn & QImageIOHandler::TransformationRotate90)
                             ? d.image.size().transposed()
                             : d.image.size();
    return d;
}

Decoded decode(QIODevice& in, const PictureLimits& limits) {
    // peek() leaves the bytes in the device, so the chosen reader still starts at the signature.
    const bool png = in.isReadable() && hasPngSignature(in.peek(8));
    Decoded d = png ? fromPng(in, limits) : fromToolkit(in, limits);
    if (d.error != PictureError::None)
        return d;
    QImage image = std::move(d.image);
    // Needed for pictures whose header told no size; the later 32-bit casts in classicBmp() rely
    // on it.
    if (bmpSizeOf(image.size(), true) > mostBmpBytes(limits))
        return tooLarge(image.size());

    // Read before the conversion below replaces the format, as is `premultiplied`.
    d.facts.deep = isDeep(image.format());
    // Colours stored premultiplied (a TIFF with associated alpha) are divided by alpha at 16
    // bits, and only then rounded to 8.
    const bool premultiplied = image.pixelFormat().premultiplied() == QPixelFormat::Premultiplied;
    d.wide = d.facts.deep || premultiplied;
    const QImage::Format work = d.wide ? QImage::Format_RGBA64 : QImage::Format_ARGB32;
    if (image.format() != work)
        image.convertTo(work);
    const QColorSpace space = image.colorSpace();
    // Done after the move to the working format, so deep pictures are converted at 16 bits. An
    // image without a colour space is taken as it is.
    if (space.isValid() && !takenAsSrgb(space)) {
        image.convertToColorSpace(QColorSpace::SRgb);
        d.facts.colourConverted = true;
    }

    // Stops after the first row that has a pixel not fully opaque.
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

// Expects what decode() leaves: Format_RGBA64 when `wide`, otherwise Format_ARGB32, with a size
// within mostBmpBytes().
QByteArray classicBmp(const QImage& image, bool alpha, bool wide) {
    const int width = image.width();
    const int height = image.height();
    const int64_t rowBytes = classicBmpRowBytes(width, alpha);
    // A classic BMP: the two headers, then the pixels, from the bottom row up.
    BmpFileHeader file;
    file.type = kBmpType;
    file.pixelOffset = uint32_t(kBmpClassicPixelOffset);
    BmpInfoHeader info;
    info.headerSize = 40;
    info.planes = 1;
    info.width = width;
    // A positive height is what tells readers that the rows run from the bottom up.
    info.height = height;
    info.bitsPerPixel = alpha ? 32 : 24;
    info.imageSize = uint32_t(rowBytes * height);
    info.xPixelsPerMeter = image.dotsPerMeterX();
    info.yPixelsPerMeter = image.dotsPerMeterY();
    file.fileSize = uint32_t(kBmpClassicPixelOffset + rowBytes * height);

    QByteArray bmp(qsizetype(kBmpClassicPixelOffset + rowBytes * height), Qt::Uninitialized);
    writeBmpHeaders(bmp.data(), file, info);
    const int step = alpha ? 4 : 3;
    for (int y = 0; y < height; ++y) {
        // Image row y goes to file row height - 1 - y, so the top row ends up last.
        auto* out = reinterpret_cast<uint8_t*>(bmp.data()) + kBmpClassicPixelOffset +
                    rowBytes * (height - 1 - y);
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
        // `out` now stands just past the last pixel. With a width of 3 at 24 bits, 9 of 12 bytes
        // are written and 3 are zeroed; the array was created uninitialised, so they would
        // otherwise carry stray memory into the file. At 32 bits nothing is left to fill.
        std::fill(out, end, uint8_t(0));
    }
    return bmp;
}

// On an error the facts are still copied, and `bmp` stays empty.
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
    // Rows are padded to whole groups of four bytes: width 5 at 24 bits gives (120 + 31) / 32 * 4
    // = 16 for 15 bytes of pixels. The division must come before the multiplication, as it does
    // the rounding.
    return (width * (alpha ? 32 : 24) + 31) / 32 * 4;
}

ConvertedPicture convertToBmp(const QString& path, const PictureLimits& limits) {
    return fromPath(path, limits, true);
}

ConvertedPicture convertToBmp(QIODevice& in, const PictureLimits& limits) {
    return finish(decode(in, limits), true);
}

// Costs as much time and memory as a conversion, except for the BMP itself, and fails for the same
// pictures.
ConvertedPicture describePicture(const QString& path, const PictureLimits& limits) {
    return fromPath(path, limits, false);
}

ConvertedPicture describePicture(QIODevice& in, const PictureLimits& limits) {
    return finish(decode(in, limits), false);
}
