#pragma once

// A BMP's headers by their names, as the file holds them, little-endian from offset 0: the
// file header (BITMAPFILEHEADER), then the info header, whose first field is its own size.
// Windows' 40 bytes (BITMAPINFOHEADER), grown by V2 to V5, and OS/2 2.x's 16 to 64 bytes
// share one layout; the 12 bytes of OS/2 1.x hold 16-bit sizes and nothing after the depth.

#include <QByteArray>
#include <cstdint>

inline constexpr int64_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpType = 0x4D42; // "BM"
// Where the fields after a 40-byte info header lie in the file: the colour masks, then the
// V4 and V5 colour space.
inline constexpr int64_t kBmpMasksAt = kBmpFileHeaderSize + 40;
inline constexpr int64_t kBmpColourSpaceAt = kBmpFileHeaderSize + 56;
// Where a classic picture's pixels begin: right after its two headers, where the colour
// masks of a 40-byte header would be.
inline constexpr int64_t kBmpClassicPixelOffset = kBmpFileHeaderSize + 40;

struct BmpFileHeader {
    uint32_t type = 0;     // kBmpType
    uint32_t fileSize = 0; // as stored; readers go by the file's real size
    uint16_t reserved1 = 0;
    uint16_t reserved2 = 0;
    uint32_t pixelOffset = 0; // where the pixels begin
};

struct BmpInfoHeader {
    uint32_t headerSize = 0;
    int32_t width = 0;
    int32_t height = 0; // negative: the rows run from the top down
    uint16_t planes = 0;
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0; // from a size of 20 on
    uint32_t imageSize = 0;
    int32_t xPixelsPerMeter = 0;
    int32_t yPixelsPerMeter = 0;
    uint32_t coloursUsed = 0; // from 36 on; 0: as many as the depth has
    uint32_t coloursImportant = 0;
    uint32_t redMask = 0, greenMask = 0, blueMask = 0; // V2 (52) on
    uint32_t alphaMask = 0;                            // V3 (56) on
    uint32_t colourSpaceType = 0;                      // V4 (108) and V5 (124)
    uint8_t endpointsAndGammas[48] = {};               // V4 and V5: 36 bytes, then 12
};

// The headers as far as `head`, a file's first bytes, holds them; a field that the bytes, or
// the info header's `headerSize`, do not cover wholly reads as 0.
BmpFileHeader readBmpFileHeader(const QByteArray& head);
uint32_t readBmpInfoHeaderSize(const QByteArray& head);
BmpInfoHeader readBmpInfoHeader(const QByteArray& head, int64_t headerSize);

// The file header and the 40 bytes of a BITMAPINFOHEADER from `at`, which has room for 54.
void writeBmpHeaders(char* at, const BmpFileHeader& file, const BmpInfoHeader& info);
