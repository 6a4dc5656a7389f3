#include "codec/PictureFormat.h"

#include "codec/BmpHeaders.h"
#include "codec/PictureFile.h"
#include "codec/Record.h"

#include <algorithm>
#include <iterator>

namespace {

// The length n is passed because some of the magics hold a zero byte, where a C string would end.
// A head too short for the magic simply does not match.
bool starts(const QByteArray& head, const char* magic, qsizetype n, qsizetype at = 0) {
    return head.size() >= at + n && std::equal(magic, magic + n, head.constData() + at);
}

OtherFormat formatByMagic(const QByteArray& head) {
    if (starts(head, "\x89PNG\r\n\x1A\n", 8))
        return OtherFormat::Png;
    if (starts(head, "\xFF\xD8\xFF", 3))
        return OtherFormat::Jpeg;
    if (starts(head, "GIF8", 4))
        return OtherFormat::Gif;
    if (starts(head, "II*\0", 4) || starts(head, "MM\0*", 4))
        return OtherFormat::Tiff;
    if (starts(head, "RIFF", 4) && starts(head, "WEBP", 4, 8))
        return OtherFormat::WebP;
    return OtherFormat::Unknown;
}

using Family = HeaderFamily;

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
// Compared with a little-endian u32(), so in the file itself the letters stand in reverse order.
constexpr uint32_t kEmbedded = 0x4D424544; // "MBED"

PictureFormat contradiction(PictureFormat f, Contradiction why) {
    f.kind = PictureKind::Inconsistent;
    f.contradiction = why;
    return f;
}

bool hasFourthBytes(const PictureFormat& f) {
    return hasPlainPixels(f) && f.bitsPerPixel == 32;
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

HeaderFamily headerFamily(int64_t headerSize) {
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

bool onlyThroughCopy(const PictureFormat& f) {
    if (f.kind != PictureKind::NotBmp)
        return false;
    switch (f.other) {
    case OtherFormat::Jpeg:
    case OtherFormat::Gif:
    case OtherFormat::Tiff:
    case OtherFormat::WebP:
        return true;
    default:
        return false;
    }
}

bool hasPlainPixels(const PictureFormat& f) {
    return f.kind == PictureKind::Classic || f.kind == PictureKind::ExtendedHeader ||
           f.kind == PictureKind::OtherHeader;
}

PictureFormat readPictureFormat(const QByteArray& head, int64_t fileSize) {
    PictureFormat f;
    f.fileSize = fileSize;
    f.head = head.left(kHeadBytes);
    if (readBmpFileHeader(head).type != kBmpType) {
        f.other = formatByMagic(head);
        return f;
    }
    constexpr int64_t kSizeEnd = kBmpFileHeaderSize + 4; // the info header's own size field
    if (fileSize < kSizeEnd || head.size() < kSizeEnd) {
        f.other = OtherFormat::CutBmp;
        return f;
    }
    f.headerSize = int(std::min<uint32_t>(readBmpInfoHeaderSize(head), 1u << 30));
    const Family family = headerFamily(f.headerSize);
    const int64_t headerEnd = kBmpFileHeaderSize + int64_t(f.headerSize);
    if (f.headerSize < 12 || (family == Family::Unknown && f.headerSize < 40))
        return contradiction(f, Contradiction::HeaderSize);
    if (fileSize < headerEnd || head.size() < std::min<int64_t>(headerEnd, kHeadBytes)) {
        f.other = OtherFormat::CutBmp;
        return f;
    }
    const BmpFileHeader file = readBmpFileHeader(head);
    const BmpInfoHeader info = readBmpInfoHeader(head, f.headerSize);
    f.pixelOffset = file.pixelOffset;
    f.width = info.width;
    f.height = info.height;
    f.bitsPerPixel = int(info.bitsPerPixel);
    f.compression = info.compression;
    f.paletteColours = info.coloursUsed;
    if (f.width <= 0 || f.height == 0)
        return contradiction(f, Contradiction::Dimensions);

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
        f.method = Compression::Rle8;
        bitsFit = bits == 8;
        break;
    case kRle4:
        f.method = Compression::Rle4;
        bitsFit = bits == 4;
        break;
    case kBitFields:
        if (os2) {
            f.method = Compression::Huffman1D;
            bitsFit = bits == 1;
        } else {
            masks = true;
            bitsFit = bits == 16 || bits == 32;
        }
        break;
    case kJpeg:
        f.method = os2 ? Compression::Rle24 : Compression::Jpeg;
        bitsFit = os2 ? bits == 24 : true;
        break;
    case kPng:
        if (!os2) {
            f.method = Compression::Png;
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
        return contradiction(f, Contradiction::UnknownCompression);
    }
    if (!bitsFit)
        return contradiction(f, Contradiction::BitsPerPixel);
    const bool compressed = f.method != Compression::None;

    // The masks: inside a header of 52 bytes or more, after a 40-byte one.
    int64_t tableFrom = headerEnd;
    if (masks || (!os2 && f.headerSize >= 52)) {
        const int64_t count = f.headerSize >= 56 || f.compression == kAlphaBitFields ? 4 : 3;
        if (masks) {
            f.masksFrom = kBmpMasksAt;
            f.masksTo = kBmpMasksAt + 4 * count;
        }
        if (f.headerSize == 40)
            tableFrom = f.masksTo;
    }
    if (f.headerSize == 108 || f.headerSize == 124) {
        f.fieldsFrom = kBmpColourSpaceAt;
        f.fieldsTo = headerEnd;
        const uint32_t space = info.colourSpaceType;
        const bool calibrated =
            std::any_of(std::begin(info.endpointsAndGammas), std::end(info.endpointsAndGammas),
                        [](uint8_t b) { return b != 0; });
        f.colourSpaceUsed = space == kLinked || space == kEmbedded || (space == 0 && calibrated);
    } else if (family == Family::Os2v2 || family == Family::Unknown) {
        f.fieldsFrom = std::max<int64_t>(kBmpMasksAt, f.masksTo);
        f.fieldsTo = std::max(f.fieldsFrom, headerEnd);
    }

    if (f.pixelOffset < tableFrom)
        return contradiction(f, Contradiction::PixelsInsideHeaders);
    if (f.pixelOffset >= fileSize)
        return contradiction(f, Contradiction::PixelsPastEnd);

    // The colour table: given by the header, else as many entries as the depth has colours.
    const bool indexed =
        bits <= 8 && !(f.method == Compression::Jpeg || f.method == Compression::Png);
    const int64_t entry = family == Family::Os2v1 ? 3 : 4;
    f.paletteFrom = tableFrom;
    if (f.paletteColours > 0) {
        if (indexed && f.paletteColours > (int64_t(1) << bits))
            return contradiction(f, Contradiction::PaletteTooLarge);
        f.paletteTo = tableFrom + f.paletteColours * entry;
        if (f.paletteTo > f.pixelOffset)
            return contradiction(f, Contradiction::PaletteOverPixels);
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
            return contradiction(f, Contradiction::NoWholeRow);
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

// Each character takes 8 bits and each file byte carries `depth` of them, the last byte perhaps
// fewer. Password 10 and text 100 make 8 * 115 = 920 bits; at depth 3 that is (920 + 2) / 3 = 307
// bytes from kFieldsOffset on. The depth is a divisor, so it must be above zero here.
int64_t recordEnd(int64_t passwordLength, int64_t totalChars, int depth) {
    const int64_t bits = 8 * (passwordLength + totalChars + 5);
    return Record::kFieldsOffset + (bits + depth - 1) / depth;
}

int64_t charsBefore(int64_t offset, int64_t passwordLength) {
    return (offset - Record::kFieldsOffset) / 8 - passwordLength - 5;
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
    // A reference, so the head must outlive this object; damageOfHide() passes that of its own
    // argument.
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
    const int64_t headerEnd = kBmpFileHeaderSize + int64_t(f.headerSize);
    if (f.masksTo > f.masksFrom)
        mark(f.masksFrom, f.masksTo, ColourMasks);
    else if (headerFamily(f.headerSize) == Family::Windows && f.headerSize >= 52)
        mark(kBmpMasksAt, std::min(headerEnd, kBmpColourSpaceAt),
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
        if (hasPlainPixels(f) && f.bitsPerPixel == 16 &&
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
