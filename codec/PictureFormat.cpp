#include "codec/PictureFormat.h"

#include "codec/PictureFile.h"
#include "codec/Record.h"
#include "common/Texts.h"

#include <QStringList>
#include <algorithm>

namespace {

// The headers' little-endian fields one after another from `at`. A field that does not lie
// wholly inside both the bytes and [at, limit) reads as 0: a header gives only the fields its
// size covers.
class Fields {
public:
    Fields(const QByteArray& bytes, int64_t at, int64_t limit)
        : bytes_(bytes), at_(at), limit_(std::min<int64_t>(limit, bytes.size())) {}

    uint32_t u8() { return take(1); }
    uint32_t u16() { return take(2); }
    uint32_t u32() { return take(4); }
    int32_t i32() { return int32_t(take(4)); }

private:
    uint32_t take(int n) {
        uint32_t value = 0;
        if (at_ + n <= limit_)
            for (int i = 0; i < n; ++i)
                value |= uint32_t(uint8_t(bytes_[qsizetype(at_ + i)])) << (8 * i);
        at_ += n;
        return value;
    }

    const QByteArray& bytes_;
    int64_t at_;
    int64_t limit_;
};

// The file header (BITMAPFILEHEADER), 14 bytes from the file's start.
struct BmpFileHeader {
    uint32_t type = 0;     // kBmpType
    uint32_t fileSize = 0; // as stored; readers go by the file's real size
    uint32_t reserved = 0;
    uint32_t pixelOffset = 0; // where the pixels begin
};
constexpr int64_t kFileHeaderSize = 14;
constexpr uint32_t kBmpType = 0x4D42; // "BM"

// The info header that follows it, whose first field is its own size. Windows' 40 bytes
// (BITMAPINFOHEADER), grown by V2 to V5, and OS/2 2.x's 16 to 64 bytes share one layout; the
// 12 bytes of OS/2 1.x hold 16-bit sizes and nothing after the depth.
struct BmpInfoHeader {
    uint32_t size = 0;
    int32_t width = 0;
    int32_t height = 0; // negative: the rows run from the top down
    uint32_t planes = 0;
    uint32_t bitCount = 0;
    uint32_t compression = 0; // from a size of 20 on
    uint32_t imageSize = 0;
    int32_t xPixelsPerMetre = 0;
    int32_t yPixelsPerMetre = 0;
    uint32_t coloursUsed = 0; // from 36 on; 0: as many as the depth has
    uint32_t coloursImportant = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0; // V2 (52) on
    uint32_t alphaMask = 0;                            // V3 (56) on
    uint32_t colourSpaceType = 0;                      // V4 (108) and V5 (124)
    uint8_t endpointsAndGammas[48] = {};               // V4 and V5: 36 bytes, then 12
};
// Where the fields after a 40-byte header lie in the file: the colour masks, then the V4 and
// V5 colour space.
constexpr int64_t kMasksAt = kFileHeaderSize + 40;
constexpr int64_t kColourSpaceAt = kFileHeaderSize + 56;

BmpFileHeader readFileHeader(const QByteArray& head) {
    Fields in(head, 0, kFileHeaderSize);
    BmpFileHeader h;
    h.type = in.u16();
    h.fileSize = in.u32();
    h.reserved = in.u32();
    h.pixelOffset = in.u32();
    return h;
}

// Up to `size` bytes of the info header, which `head` need not hold whole.
BmpInfoHeader readInfoHeader(const QByteArray& head, int64_t size) {
    Fields in(head, kFileHeaderSize, kFileHeaderSize + size);
    BmpInfoHeader h;
    h.size = in.u32();
    if (size == 12) {
        h.width = int32_t(in.u16());
        h.height = int32_t(in.u16());
        h.planes = in.u16();
        h.bitCount = in.u16();
        return h;
    }
    h.width = in.i32();
    h.height = in.i32();
    h.planes = in.u16();
    h.bitCount = in.u16();
    h.compression = in.u32();
    h.imageSize = in.u32();
    h.xPixelsPerMetre = in.i32();
    h.yPixelsPerMetre = in.i32();
    h.coloursUsed = in.u32();
    h.coloursImportant = in.u32();
    h.redMask = in.u32();
    h.greenMask = in.u32();
    h.blueMask = in.u32();
    h.alphaMask = in.u32();
    h.colourSpaceType = in.u32();
    for (uint8_t& b : h.endpointsAndGammas)
        b = uint8_t(in.u8());
    return h;
}

bool starts(const QByteArray& head, const char* magic, qsizetype n, qsizetype at = 0) {
    return head.size() >= at + n && std::equal(magic, magic + n, head.constData() + at);
}

// What a file that is no BMP is, where its first bytes say it.
QString magicName(const QByteArray& head) {
    if (starts(head, "\x89PNG\r\n\x1A\n", 8))
        return QStringLiteral("PNG");
    if (starts(head, "\xFF\xD8\xFF", 3))
        return QStringLiteral("JPEG");
    if (starts(head, "GIF8", 4))
        return QStringLiteral("GIF");
    if (starts(head, "II*\0", 4) || starts(head, "MM\0*", 4))
        return QStringLiteral("TIFF");
    if (starts(head, "RIFF", 4) && starts(head, "WEBP", 4, 8))
        return QStringLiteral("WebP");
    return QString();
}

enum class Family { Os2v1, Os2v2, Windows, Unknown };

Family familyOf(int64_t headerSize) {
    switch (headerSize) {
    case 12:
        return Family::Os2v1;
    case 40:
    case 52:
    case 56:
    case 108:
    case 124:
        return Family::Windows;
    default:
        if (headerSize >= 16 && headerSize <= 64)
            return Family::Os2v2;
        return Family::Unknown;
    }
}

// The compression field's values.
constexpr uint32_t kNone = 0;
constexpr uint32_t kRle8 = 1;
constexpr uint32_t kRle4 = 2;
constexpr uint32_t kBitFields = 3; // OS/2 2.x: Huffman 1D
constexpr uint32_t kJpeg = 4;      // OS/2 2.x: RLE24
constexpr uint32_t kPng = 5;
constexpr uint32_t kAlphaBitFields = 6;

// V4/V5 colour-space types that make readers look further: a profile, linked or embedded.
// Calibrated (0) counts only with endpoints or gammas given. "sRGB", "Win " and unknown
// types leave the colours as they are.
constexpr uint32_t kLinked = 0x4C494E4B;   // "LINK"
constexpr uint32_t kEmbedded = 0x4D424544; // "MBED"

PictureFormat contradiction(PictureFormat f, const QString& why) {
    f.kind = PictureKind::Inconsistent;
    f.detail = why;
    return f;
}

QString bitsName(int bits) {
    const int last = bits % 10;
    const bool teen = bits % 100 >= 11 && bits % 100 <= 14;
    const char* word = !teen && last >= 2 && last <= 4 ? "бита" : "бит";
    return QStringLiteral("%1 %2 на точку").arg(bits).arg(QString::fromUtf8(word));
}

QString bytesName(int64_t n) {
    const int64_t last = n % 10;
    const bool teen = n % 100 >= 11 && n % 100 <= 14;
    const char* word = teen                     ? "байт"
                       : last == 1              ? "байт"
                       : last >= 2 && last <= 4 ? "байта"
                                                : "байт";
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(word));
}

// "V5", "OS/2 1.x", "40 байт": what follows the word "заголовок".
QString headerName(int size) {
    switch (size) {
    case 12:
        return QStringLiteral("OS/2 1.x");
    case 52:
        return QStringLiteral("V2");
    case 56:
        return QStringLiteral("V3");
    case 108:
        return QStringLiteral("V4");
    case 124:
        return QStringLiteral("V5");
    default:
        break;
    }
    if (familyOf(size) == Family::Os2v2)
        return QStringLiteral("OS/2 2.x (%1)").arg(bytesName(size));
    return bytesName(size);
}

QString joinedWithAnd(const QStringList& parts) {
    if (parts.size() < 2)
        return parts.value(0);
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" и ") +
           parts.last();
}

QString notBmpWhat(const PictureFormat& f) {
    if (f.detail.isEmpty() || f.detail.startsWith(QLatin1String("файл")))
        return f.detail;
    return QStringLiteral("файл %1").arg(f.detail);
}

bool embedded(const PictureFormat& f) {
    return f.kind == PictureKind::Compressed &&
           (f.detail == QLatin1String("JPEG") || f.detail == QLatin1String("PNG"));
}

bool plainPixels(const PictureFormat& f) {
    return f.kind == PictureKind::Classic || f.kind == PictureKind::ExtendedHeader ||
           f.kind == PictureKind::OtherHeader;
}

bool hasFourthBytes(const PictureFormat& f) {
    return plainPixels(f) && f.bitsPerPixel == 32;
}

// One past the last pixel byte; a file cut short is pixels to its end, its last row unfinished.
int64_t pixelsEnd(const PictureFormat& f) {
    const int64_t row = (f.width * f.bitsPerPixel + 31) / 32 * 4;
    return f.rowsInFile < f.rows ? f.fileSize : f.pixelOffset + row * f.rows;
}

// Whether every fourth byte of the 32-bit pixels in [p, p + n) is 0.
bool fourthBytesZeroIn(const uint8_t* p, int64_t n) {
    uint8_t any = 0;
    for (int64_t i = 3; i < n; i += 4)
        any |= p[i];
    return any == 0;
}

} // namespace

PictureFormat readPictureFormat(const QByteArray& head, int64_t fileSize) {
    PictureFormat f;
    f.fileSize = fileSize;
    f.head = head.left(kHeadBytes);
    if (readFileHeader(head).type != kBmpType) {
        f.detail = magicName(head);
        return f;
    }
    const QString tooShort = QStringLiteral("файл короче заголовков BMP");
    constexpr int64_t kSizeEnd = kFileHeaderSize + 4; // the info header's own size field
    if (fileSize < kSizeEnd || head.size() < kSizeEnd) {
        f.detail = tooShort;
        return f;
    }
    f.headerSize = int(std::min<uint32_t>(Fields(head, kFileHeaderSize, kSizeEnd).u32(), 1u << 30));
    const Family family = familyOf(f.headerSize);
    const int64_t headerEnd = kFileHeaderSize + int64_t(f.headerSize);
    if (f.headerSize < 12 || (family == Family::Unknown && f.headerSize < 40))
        return contradiction(f, QStringLiteral("заголовок %1").arg(bytesName(f.headerSize)));
    if (fileSize < headerEnd || head.size() < std::min<int64_t>(headerEnd, kHeadBytes)) {
        f.detail = tooShort;
        return f;
    }
    const BmpFileHeader file = readFileHeader(head);
    const BmpInfoHeader info = readInfoHeader(head, f.headerSize);
    f.pixelOffset = file.pixelOffset;
    f.width = info.width;
    f.height = info.height;
    f.bitsPerPixel = int(info.bitCount);
    f.compression = info.compression;
    const int64_t colours = info.coloursUsed; // the palette's entries, 0: by the depth
    if (f.width <= 0 || f.height == 0)
        return contradiction(f, QStringLiteral("размеры %1 на %2").arg(f.width).arg(f.height));

    // What the compression field says, and the depths it allows.
    const bool os2 = family == Family::Os2v1 || family == Family::Os2v2;
    const int bits = f.bitsPerPixel;
    const bool plainBits =
        bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    bool masks = false;
    bool bitsFit = plainBits;
    switch (f.compression) {
    case kNone:
        break;
    case kRle8:
        f.detail = QStringLiteral("RLE8");
        bitsFit = bits == 8;
        break;
    case kRle4:
        f.detail = QStringLiteral("RLE4");
        bitsFit = bits == 4;
        break;
    case kBitFields:
        if (os2) {
            f.detail = QStringLiteral("Huffman 1D");
            bitsFit = bits == 1;
        } else {
            masks = true;
            bitsFit = bits == 16 || bits == 32;
        }
        break;
    case kJpeg:
        f.detail = os2 ? QStringLiteral("RLE24") : QStringLiteral("JPEG");
        bitsFit = os2 ? bits == 24 : true;
        break;
    case kPng:
        if (!os2) {
            f.detail = QStringLiteral("PNG");
            bitsFit = true;
            break;
        }
        [[fallthrough]];
    case kAlphaBitFields:
        if (!os2 && f.headerSize == 40) {
            masks = true;
            bitsFit = bits == 16 || bits == 32;
            break;
        }
        [[fallthrough]];
    default:
        return contradiction(f, QStringLiteral("неизвестный вид сжатия %1").arg(f.compression));
    }
    if (!bitsFit)
        return contradiction(f, f.detail.isEmpty()
                                    ? bitsName(bits)
                                    : f.detail + QStringLiteral(" и ") + bitsName(bits));
    const bool compressed = !f.detail.isEmpty();

    // The masks: inside a header of 52 bytes or more, after a 40-byte one.
    int64_t tableFrom = headerEnd;
    if (masks || (!os2 && f.headerSize >= 52)) {
        const int64_t count = f.headerSize >= 56 || f.compression == kAlphaBitFields ? 4 : 3;
        if (masks) {
            f.masksFrom = kMasksAt;
            f.masksTo = kMasksAt + 4 * count;
        }
        if (f.headerSize == 40)
            tableFrom = f.masksTo;
    }
    if (f.headerSize == 108 || f.headerSize == 124) {
        f.fieldsFrom = kColourSpaceAt;
        f.fieldsTo = headerEnd;
        const uint32_t space = info.colourSpaceType;
        const bool calibrated =
            std::any_of(std::begin(info.endpointsAndGammas), std::end(info.endpointsAndGammas),
                        [](uint8_t b) { return b != 0; });
        f.colourSpaceUsed = space == kLinked || space == kEmbedded || (space == 0 && calibrated);
    } else if (family == Family::Os2v2 || family == Family::Unknown) {
        f.fieldsFrom = std::max<int64_t>(kMasksAt, f.masksTo);
        f.fieldsTo = std::max(f.fieldsFrom, headerEnd);
    }

    if (f.pixelOffset < tableFrom)
        return contradiction(f, QStringLiteral("точки начинаются внутри заголовков"));
    if (f.pixelOffset >= fileSize)
        return contradiction(f, QStringLiteral("точки начинаются за концом файла"));

    // The colour table: given by the header, else as many entries as the depth has colours.
    const bool indexed =
        bits <= 8 && !(f.detail == QLatin1String("JPEG") || f.detail == QLatin1String("PNG"));
    const int64_t entry = family == Family::Os2v1 ? 3 : 4;
    f.paletteFrom = tableFrom;
    if (colours > 0) {
        if (indexed && colours > (int64_t(1) << bits))
            return contradiction(
                f, QStringLiteral("палитра из %1 цветов, а %2").arg(colours).arg(bitsName(bits)));
        f.paletteTo = tableFrom + colours * entry;
        if (f.paletteTo > f.pixelOffset)
            return contradiction(f, QStringLiteral("палитра заходит на точки"));
    } else if (indexed) {
        // Writers often leave the unused end of the table out.
        f.paletteTo = std::min(tableFrom + (int64_t(1) << bits) * entry, f.pixelOffset);
    } else {
        f.paletteTo = tableFrom;
    }
    f.paletteUsed = indexed;

    if (!compressed) {
        // A file cut short keeps its kind: the bytes it has are what its headers say, and a
        // hide does to them what it does to the whole. Not one row is a contradiction.
        const int64_t row = (f.width * bits + 31) / 32 * 4;
        f.rows = f.height < 0 ? -f.height : f.height;
        f.rowsInFile = std::min(f.rows, (fileSize - f.pixelOffset) / row);
        if (f.rowsInFile == 0)
            return contradiction(f, QStringLiteral("файл короче, чем нужно для его точек"));
    }

    if (compressed)
        f.kind = PictureKind::Compressed;
    else if (masks)
        f.kind = PictureKind::BitFields;
    else if (indexed)
        f.kind = PictureKind::Palette;
    else if (f.headerSize == 40)
        f.kind = PictureKind::Classic;
    else if (family == Family::Windows)
        f.kind = PictureKind::ExtendedHeader;
    else
        f.kind = PictureKind::OtherHeader;
    if (hasFourthBytes(f) && head.size() >= fileSize)
        f.fourthBytesZero =
            fourthBytesZeroIn(reinterpret_cast<const uint8_t*>(head.constData()) + f.pixelOffset,
                              pixelsEnd(f) - f.pixelOffset);
    return f;
}

PictureFormat readPictureFormat(PictureFile& picture) {
    const int64_t n = std::min<int64_t>(picture.size(), kHeadBytes);
    QByteArray head(n, Qt::Uninitialized);
    for (int64_t i = 0; i < n; ++i)
        head[qsizetype(i)] = char(picture.read(i));
    PictureFormat f = readPictureFormat(head, picture.size());
    if (!hasFourthBytes(f))
        return f;
    // Whole pixels a block, so that each block begins with a pixel's first byte.
    constexpr int64_t kBlock = int64_t(1) << 20;
    bool zero = true;
    for (int64_t at = f.pixelOffset, end = pixelsEnd(f); zero && at < end; at += kBlock) {
        const int64_t n = std::min(kBlock, end - at);
        if (!picture.readInPlace(at, n, [&](const uint8_t* p) { zero = fourthBytesZeroIn(p, n); }))
            zero = false; // unread: nothing is claimed of them
    }
    f.fourthBytesZero = zero;
    return f;
}

int64_t recordEnd(int64_t passwordLength, int64_t totalChars, int depth) {
    const int64_t bits = 8 * (passwordLength + totalChars + 5);
    return Record::kFieldsOffset + (bits + depth - 1) / depth;
}

namespace {

// Whether the record changes any byte of [from, to). The header part (54 to 93) gets a known
// bit in bit 0; from 94 on the bits are the scrambled text's, and a byte there counts as
// changed.
class RecordBits {
public:
    RecordBits(const QByteArray& head, int64_t end, int depth)
        : head_(head), end_(end), depth_(depth) {}

    bool changes(int64_t from, int64_t to) const {
        from = std::max(from, Record::kHeaderOffset);
        to = std::min(to, end_);
        for (int64_t at = from; at < to; ++at) {
            if (at >= Record::kFieldsOffset || at >= head_.size())
                return true;
            const int64_t bit = at - Record::kHeaderOffset;
            int value = depth_;
            if (bit < 32)
                value = Record::kSignature[bit / 8];
            else if (depth_ == 0)
                return true;
            if (((uint8_t(head_[qsizetype(at)]) ^ (value >> (bit % 8))) & 1) != 0)
                return true;
        }
        return false;
    }
    // The same for the bytes from, from + stride, ... before to.
    bool changesEvery(int64_t from, int64_t to, int64_t stride) const {
        for (int64_t at = from; at < std::min(to, end_); at += stride)
            if (changes(at, at + 1))
                return true;
        return false;
    }

private:
    const QByteArray& head_;
    int64_t end_;
    int depth_;
};

} // namespace

HideDamage damageOfHide(const PictureFormat& f, int64_t recordEnd, int depth) {
    HideDamage d;
    d.format = f;
    const RecordBits record(f.head, std::min(recordEnd, f.fileSize), depth);
    if (f.kind == PictureKind::NotBmp || f.kind == PictureKind::Inconsistent) {
        if (record.changes(0, f.fileSize))
            d.harms |= Readability;
        return d;
    }
    const auto mark = [&](int64_t from, int64_t to, unsigned harm) {
        if (from < to && record.changes(from, to))
            d.harms |= harm;
    };
    const int64_t headerEnd = kFileHeaderSize + int64_t(f.headerSize);
    if (f.masksTo > f.masksFrom)
        mark(f.masksFrom, f.masksTo, ColourMasks);
    else if (familyOf(f.headerSize) == Family::Windows && f.headerSize >= 52)
        mark(kMasksAt, std::min(headerEnd, kColourSpaceAt),
             IgnoredBytes); // masks plain pixels ignore
    if (f.headerSize == 108 || f.headerSize == 124)
        mark(f.fieldsFrom, f.fieldsTo, f.colourSpaceUsed ? ColourSpace : IgnoredBytes);
    else
        mark(f.fieldsFrom, f.fieldsTo, HeaderFields);
    mark(f.paletteFrom, f.paletteTo, f.paletteUsed ? PaletteLowBits : IgnoredBytes);
    const int64_t tablesEnd = std::max({headerEnd, f.masksTo, f.paletteTo});
    mark(tablesEnd, f.pixelOffset, IgnoredBytes);
    if (f.kind == PictureKind::Compressed) {
        mark(f.pixelOffset, f.fileSize, CompressedData);
    } else {
        const int64_t end = pixelsEnd(f);
        if (f.paletteUsed)
            mark(f.pixelOffset, end, PixelIndices);
        // A pixel of 16 bits is 5-5-5 (blue, green, red from bit 0): the low bit of its second
        // byte is a middle bit of green, 8 of its 31 levels.
        if (plainPixels(f) && f.bitsPerPixel == 16 &&
            record.changesEvery(f.pixelOffset + 1, end, 2))
            d.harms |= GreenBits;
        if (f.fourthBytesZero && record.changesEvery(f.pixelOffset + 3, end, 4))
            d.harms |= AlphaAppears;
        mark(end, f.fileSize, IgnoredBytes);
    }
    return d;
}

HideDamage damageOfHide(PictureFile& picture, int64_t passwordLength, int64_t totalChars,
                        int depth) {
    return damageOfHide(readPictureFormat(picture), recordEnd(passwordLength, totalChars, depth),
                        depth);
}

QString HideDamage::warning() const {
    const PictureFormat& f = format;
    QStringList sentences;
    if (harms & Readability)
        sentences << (f.kind == PictureKind::Inconsistent ? Texts::inconsistentWarning(f.detail)
                                                          : Texts::notBmpWarning(notBmpWhat(f)));
    if (harms & HeaderFields)
        sentences << Texts::headerWarning(
            familyOf(f.headerSize) == Family::Unknown
                ? QStringLiteral("заголовок необычного размера (%1)").arg(bytesName(f.headerSize))
                : QStringLiteral("заголовок %1").arg(headerName(f.headerSize)));
    if (harms & ColourMasks)
        sentences << Texts::masksWarning();
    if (harms & CompressedData)
        sentences << (embedded(f) ? Texts::embeddedWarning(f.detail)
                                  : Texts::compressedWarning(f.detail));
    if (harms & PixelIndices)
        sentences << Texts::indicesWarning(bitsName(f.bitsPerPixel));
    if (harms & ColourSpace)
        sentences << Texts::colourSpaceWarning();
    if (harms & GreenBits)
        sentences << Texts::greenBitsWarning();
    if (harms & AlphaAppears)
        sentences << Texts::alphaWarning();
    return sentences.join(QLatin1Char(' '));
}

namespace {
QString kindOf(const PictureFormat& f) {
    const QString bits = bitsName(f.bitsPerPixel);
    const QString header = QStringLiteral("заголовок ") + headerName(f.headerSize);
    switch (f.kind) {
    case PictureKind::Classic:
        if (f.pixelOffset != 54)
            return QStringLiteral("обычный BMP, %1, точки со смещения %2")
                .arg(bits)
                .arg(f.pixelOffset);
        return QStringLiteral("обычный BMP, %1").arg(bits);
    case PictureKind::ExtendedHeader:
    case PictureKind::OtherHeader:
        return QStringLiteral("BMP с заголовком %1, %2").arg(headerName(f.headerSize), bits);
    case PictureKind::BitFields:
        return QStringLiteral("BMP с масками цветов, %1, %2").arg(bits, header);
    case PictureKind::Compressed:
        if (embedded(f))
            return QStringLiteral("BMP с картинкой %1 внутри, %2").arg(f.detail, header);
        return QStringLiteral("сжатый BMP (%1), %2, %3").arg(f.detail, bits, header);
    case PictureKind::Palette:
        return QStringLiteral("BMP с палитрой, %1, %2").arg(bits, header);
    case PictureKind::Inconsistent:
        return QStringLiteral("BMP с противоречивыми заголовками: %1").arg(f.detail);
    case PictureKind::NotBmp:
        break;
    }
    const QString what = notBmpWhat(f);
    return what.isEmpty() ? QStringLiteral("не BMP") : QStringLiteral("не BMP: %1").arg(what);
}
} // namespace

QString HideDamage::kindName() const {
    QString name = kindOf(format);
    if (format.rowsInFile < format.rows)
        name += QStringLiteral(", файл обрезан (в нем %1 из %2 строк точек)")
                    .arg(format.rowsInFile)
                    .arg(format.rows);
    return name;
}

QString HideDamage::effect() const {
    const PictureFormat& f = format;
    QStringList spoiled;
    if (harms & Readability)
        spoiled << QStringLiteral("файл");
    if (harms & HeaderFields)
        spoiled << QStringLiteral("поля заголовка");
    if (harms & ColourMasks)
        spoiled << QStringLiteral("маски цветов, а с ними цвета всех точек");
    if (harms & CompressedData)
        spoiled << QStringLiteral("сжатые данные");
    if (harms & PixelIndices)
        spoiled << QStringLiteral("номера цветов точек");
    if (harms & ColourSpace)
        spoiled << QStringLiteral("цветовое пространство");
    if (harms & GreenBits)
        spoiled << QStringLiteral("зеленый цвет точек (средний его бит)");
    if (harms & AlphaAppears)
        spoiled << QStringLiteral("прозрачность точек (четвертые байты, сейчас нулевые)");
    QStringList harmless;
    if (plainPixels(f) && !(harms & GreenBits))
        harmless << QStringLiteral("младшие биты точек");
    if (harms & IgnoredBytes)
        harmless << QStringLiteral("неиспользуемые поля заголовка");
    if (harms & PaletteLowBits)
        harmless << QStringLiteral("младшие биты цветов палитры");
    if (spoiled.isEmpty())
        return QStringLiteral("шифрование незаметно: меняет только %1")
            .arg(joinedWithAnd(harmless));
    QString text = QStringLiteral("шифрование испортит %1").arg(joinedWithAnd(spoiled));
    // A short text at one bit a byte ends before the indices or the compressed data.
    const int64_t spared = (f.pixelOffset - Record::kFieldsOffset) / 8 - kEstimatePassword - 5;
    if ((harms & (PixelIndices | CompressedData)) && spared > 0)
        text += QStringLiteral(" (текст, в котором всего до %1 символов, при пароле до %2 "
                               "символов до них не дойдет)")
                    .arg(spared)
                    .arg(kEstimatePassword);
    if (!harmless.isEmpty())
        text += QStringLiteral("; без вреда меняет %1").arg(joinedWithAnd(harmless));
    return text;
}
