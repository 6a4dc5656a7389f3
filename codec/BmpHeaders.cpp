#include "codec/BmpHeaders.h"

#include <algorithm>

namespace {

// The headers' little-endian fields one after another from `at`. A field that does not lie
// wholly inside both the bytes and [at, limit) reads as 0: a header gives only the fields its
// size covers.
class FieldReader {
public:
    FieldReader(const QByteArray& bytes, int64_t at, int64_t limit)
        : bytes_(bytes), at_(at), limit_(std::min<int64_t>(limit, bytes.size())) {}

    uint8_t u8() { return uint8_t(take(1)); }
    uint16_t u16() { return uint16_t(take(2)); }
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

class FieldWriter {
public:
    explicit FieldWriter(char* at) : p_(at) {}
    template <class T> FieldWriter& operator<<(T v) {
        auto u = static_cast<std::make_unsigned_t<T>>(v);
        for (size_t i = 0; i < sizeof(T); ++i, u = decltype(u)(u >> 8))
            *p_++ = char(u & 0xFF);
        return *this;
    }

private:
    char* p_;
};

} // namespace

BmpFileHeader readBmpFileHeader(const QByteArray& head) {
    FieldReader in(head, 0, kBmpFileHeaderSize);
    BmpFileHeader h;
    h.type = in.u16();
    h.fileSize = in.u32();
    h.reserved1 = in.u16();
    h.reserved2 = in.u16();
    h.pixelOffset = in.u32();
    return h;
}

uint32_t readBmpInfoHeaderSize(const QByteArray& head) {
    return FieldReader(head, kBmpFileHeaderSize, kBmpFileHeaderSize + 4).u32();
}

BmpInfoHeader readBmpInfoHeader(const QByteArray& head, int64_t headerSize) {
    FieldReader in(head, kBmpFileHeaderSize, kBmpFileHeaderSize + headerSize);
    BmpInfoHeader h;
    h.headerSize = in.u32();
    if (headerSize == 12) {
        h.width = int32_t(in.u16());
        h.height = int32_t(in.u16());
        h.planes = in.u16();
        h.bitsPerPixel = in.u16();
        return h;
    }
    h.width = in.i32();
    h.height = in.i32();
    h.planes = in.u16();
    h.bitsPerPixel = in.u16();
    h.compression = in.u32();
    h.imageSize = in.u32();
    h.xPixelsPerMeter = in.i32();
    h.yPixelsPerMeter = in.i32();
    h.coloursUsed = in.u32();
    h.coloursImportant = in.u32();
    h.redMask = in.u32();
    h.greenMask = in.u32();
    h.blueMask = in.u32();
    h.alphaMask = in.u32();
    h.colourSpaceType = in.u32();
    for (uint8_t& b : h.endpointsAndGammas)
        b = in.u8();
    return h;
}

void writeBmpHeaders(char* at, const BmpFileHeader& f, const BmpInfoHeader& i) {
    FieldWriter(at) << uint16_t(f.type) << f.fileSize << f.reserved1 << f.reserved2 << f.pixelOffset
                    << i.headerSize << i.width << i.height << i.planes << i.bitsPerPixel
                    << i.compression << i.imageSize << i.xPixelsPerMeter << i.yPixelsPerMeter
                    << i.coloursUsed << i.coloursImportant;
}
