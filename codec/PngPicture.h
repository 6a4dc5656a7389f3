#pragma once

// A PNG's pixels as the byte stream that stands where a BMP's bytes from offset 54 stand
// (docs/record-format.md, "A PNG's stream"), read and written again exactly with libpng: no
// gamma, no colour management, no premultiplied alpha. Every kind of PNG is read as 8-bit
// B, G, R samples, rows from the bottom up; alpha and the full value of 16-bit samples are
// kept beside the stream, so that writing the picture back changes nothing but the samples
// whose stream bytes changed.
//
// The input must be a random-access device (a file, a buffer): the chunks are looked over
// first, without a pixel decoded, so that what the picture would cost is known, and bounded,
// before anything is allocated for it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

class QIODevice;

enum class PngColour : uint8_t { Grey, GreyAlpha, Palette, Rgb, Rgba };

// What the file's header and chunks say, without a pixel decoded.
struct PngKind {
    uint32_t width = 0;
    uint32_t height = 0;
    PngColour colour = PngColour::Rgb;
    int bitDepth = 8;          // 1, 2, 4, 8 or 16, as stored
    bool interlaced = false;   // Adam7
    bool transparency = false; // a tRNS chunk: one colour, or palette entries, transparent

    // How it is written back: RGB or RGBA, 8 or 16 bits a sample, interlaced as it was.
    bool alphaWritten() const {
        return transparency || colour == PngColour::GreyAlpha || colour == PngColour::Rgba;
    }
    int depthWritten() const { return bitDepth == 16 ? 16 : 8; }
    int64_t pixels() const { return int64_t(width) * int64_t(height); }
    int64_t streamBytes() const { return 3 * pixels(); }
};

// The size of the "file" that the record sees in a PNG: a BMP's 54 bytes of headers, then
// the stream. The capacity rule and the depth rule take this figure.
inline int64_t pngRecordFileSize(const PngKind& kind) {
    return 54 + kind.streamBytes();
}

// An ancillary chunk kept for writing back, its bytes as the file had them.
struct PngChunk {
    QByteArray type; // four letters
    QByteArray data;
    bool afterImage = false; // it came after the image data
};

struct PngPicture {
    PngKind kind; // as read
    // The stream: B, G, R of each pixel, rows from the bottom up, no padding; a 16-bit sample
    // as (v + 128) / 257, the 8-bit value nearest to it.
    QByteArray samples;
    // One value a pixel in the order of `samples`, big-endian at 16 bits; empty where
    // kind.alphaWritten() is false.
    QByteArray alpha;
    // 16-bit pictures: each sample of `samples` as the file had it, big-endian.
    QByteArray wide;
    QList<PngChunk> chunks; // in the file's order
};

enum class PngError {
    None,
    NotPng,    // no PNG signature
    Damaged,   // a chunk, a checksum or the compressed data is wrong
    Truncated, // the file ends before its IEND
    TooLarge,  // past PngLimits, refused before the pixels are allocated
    Io,        // the device failed
};

struct PngLimits {
    // What reading may hold: the stream, alpha, the 16-bit values, libpng's rows, and the
    // whole decoded picture once more for an interlaced one with alpha or 16 bits.
    int64_t maxHeldBytes = int64_t(1) << 30;
    int64_t maxChunkBytes = int64_t(64) << 20; // the ancillary chunks kept, all together
};

// The header and the chunk list only: for `info`, the capacity and a check before a hide.
// `detail`, where given, gets libpng's or the scan's own words on a failure.
PngError probePng(QIODevice& in, PngKind* kind, QString* detail = nullptr,
                  const PngLimits& limits = {});

PngError readPng(QIODevice& in, PngPicture* picture, QString* detail = nullptr,
                 const PngLimits& limits = {});

struct PngWriteSettings {
    int level = 6;              // zlib's compression level, 0 to 9
    bool adaptiveFilter = true; // libpng picks a row filter for each row; else none
};

// Writes `picture` to `out`: 8-bit or 16-bit RGB or RGBA as kind says, interlaced as it was,
// the kept chunks where they were. An unchanged sample keeps the value the file had; a
// 16-bit one whose stream byte changed becomes that byte times 257 plus what the original
// had beyond its nearest 8-bit value, so that it reads back as the new byte. None, or Io with
// the device's words in *detail.
PngError writePng(const PngPicture& picture, QIODevice& out, QString* detail = nullptr,
                  const PngWriteSettings& settings = {});

bool hasPngSignature(const QByteArray& head);
