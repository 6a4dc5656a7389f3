#pragma once

// What kind of picture a file is, told from its headers (never a decode; at 32 bits a pixel
// also from its pixels' fourth bytes), and what a hide would spoil in it. The record always
// goes from offset 54 on, whatever the picture: only a classic BMP (a 40-byte header, no
// compression, 16, 24 or 32 bits a pixel) has plain pixels there, and of those only 24 bits,
// and 32 with fourth bytes not all 0, change by the low bits of their colours alone.
// Elsewhere the bytes from 54 on may be colour masks, a palette, compressed data, more
// header, or no picture at all. Reading a record never looks at any of this. What is found
// here is facts; texts/PictureText.h words them.

#include <QByteArray>
#include <cstdint>

class PictureFile;

enum class PictureKind {
    Classic,        // 40-byte header, plain pixels of 16, 24 or 32 bits
    ExtendedHeader, // V2 to V5 header (pixels at 122 or 138 for V4 and V5), plain pixels
    BitFields,      // colour masks tell where each colour lies in a 16- or 32-bit pixel
    Compressed,     // RLE4, RLE8, RLE24, Huffman, or a JPEG or PNG inside
    Palette,        // 1, 4 or 8 bits a pixel: indices into a colour table
    OtherHeader,    // OS/2 headers and header sizes that no other kind has
    Inconsistent,   // BMP headers that contradict each other or the file
    NotBmp,         // no "BM" (a PNG, a JPEG, anything), or shorter than the headers
};

// How the pixels of a compressed BMP are stored, as the compression field and the header's
// family say it.
enum class Compression {
    None,
    Rle8,
    Rle4,
    Huffman1D, // OS/2 2.x
    Rle24,     // OS/2 2.x
    Jpeg,      // a whole JPEG file inside
    Png,       // a whole PNG file inside
};

// What a file that is no BMP is, where its first bytes say it.
enum class OtherFormat {
    Unknown,
    Png,
    Jpeg,
    Gif,
    Tiff,
    WebP,
    CutBmp, // "BM", but the file ends inside its headers
};

// What contradicts what in a BMP whose headers contradict each other or the file; the fields
// of PictureFormat named here hold the values.
enum class Contradiction {
    None,
    HeaderSize,          // an info header too small for any BMP (headerSize)
    Dimensions,          // no width, or no height (width, height)
    UnknownCompression,  // a compression no reader knows (compression)
    BitsPerPixel,        // a depth no BMP has, or that its compression does not take
                         // (bitsPerPixel, and method where there is one)
    PixelsInsideHeaders, // the pixels begin before the headers, masks or palette end
    PixelsPastEnd,       // the pixels begin at or after the file's end
    PaletteTooLarge,     // more colours than the depth has (paletteColours, bitsPerPixel)
    PaletteOverPixels,   // the colour table runs into the pixels
    NoWholeRow,          // the file ends before one row of pixels
};

// The info header's families: OS/2 1.x (12 bytes), Windows (40, 52, 56, 108 and 124 bytes),
// OS/2 2.x (16 to 64 bytes otherwise), and sizes that none of them has.
enum class HeaderFamily { Os2v1, Os2v2, Windows, Unknown };
HeaderFamily headerFamily(int64_t headerSize);

struct PictureFormat {
    PictureKind kind = PictureKind::NotBmp;
    int64_t fileSize = 0;
    int headerSize = 0; // the info header's: 12 and 16-64 OS/2, 40, 52, 56, 108 V4, 124 V5
    int64_t width = 0;
    int64_t height = 0; // negative: the rows run from the top down
    int bitsPerPixel = 0;
    uint32_t compression = 0; // as the header stores it; its meaning depends on the header
    int64_t pixelOffset = 0;
    int64_t rows = 0;       // of pixels, uncompressed
    int64_t rowsInFile = 0; // fewer than `rows` where the file was cut short
    // Byte ranges of the file, `to` exclusive; empty where the picture has none.
    int64_t masksFrom = 0, masksTo = 0;     // colour masks that the pixels are read by
    int64_t paletteFrom = 0, paletteTo = 0; // the colour table, used or not
    bool paletteUsed = false;               // the pixels are indices into it
    int64_t fieldsFrom = 0, fieldsTo = 0;   // header fields after the masks (V4, V5, OS/2 2.x)
    bool colourSpaceUsed = false;           // V4/V5: calibrated colours or a colour profile
    // 32 bits a pixel, no masks: the fourth byte of every pixel in the file is 0. Readers that
    // take a non-zero one for alpha then read none. Known only where the pixels were read.
    bool fourthBytesZero = false;
    Compression method = Compression::None;   // Compressed; also Inconsistent's BitsPerPixel
    OtherFormat other = OtherFormat::Unknown; // NotBmp
    Contradiction contradiction = Contradiction::None; // Inconsistent
    int64_t paletteColours = 0; // as the header gives them; 0: as many as the depth has
    QByteArray head;            // the first bytes it was read from
};

// Whether the pixels are plain ones whose low bits a hide may change: Classic, ExtendedHeader
// and OtherHeader.
bool hasPlainPixels(const PictureFormat& format);
// A JPEG, GIF, TIFF or WebP: its compressed bytes would be ruined by a record and keep none,
// so such a picture is hidden into only through a BMP copy of its pixels.
bool onlyThroughCopy(const PictureFormat& format);

// `head` holds the file's first bytes (kHeadBytes, or the whole file when it is shorter); where
// it holds the whole file, the pixels' fourth bytes are read from it too.
inline constexpr int kHeadBytes = 160;
PictureFormat readPictureFormat(const QByteArray& head, int64_t fileSize);
// Through a picture that is already open (and locked): its first bytes and, at 32 bits a
// pixel, its pixels' fourth bytes up to the first that is not 0; nothing written.
PictureFormat readPictureFormat(PictureFile& picture);

// One past the last picture byte that the record of such a text can change: the header at
// one bit a byte from 54, then the fields at `depth` bits a byte from 94.
int64_t recordEnd(int64_t passwordLength, int64_t totalChars, int depth);
// The most characters a text may have whose record, with a password of `passwordLength`
// characters at one bit a byte, ends before the byte at `offset`; 0 or less where none does.
int64_t charsBefore(int64_t offset, int64_t passwordLength);

// What a hide changes besides the low bits of plain pixels.
enum HideHarm : unsigned {
    // Harmless: the picture looks and reads as before.
    IgnoredBytes = 1u << 0,   // header fields that readers do not use, bytes before the pixels
    PaletteLowBits = 1u << 1, // the palette's colours, by the low bits only
    // The look or the file's readability suffers: the user is asked first.
    ColourMasks = 1u << 2,    // every pixel's colour is read through them
    CompressedData = 1u << 3, // the stream no longer decodes as it did
    PixelIndices = 1u << 4,   // a pixel's index changed is another colour altogether
    ColourSpace = 1u << 5,    // calibrated colours or a profile that colour-managed readers use
    HeaderFields = 1u << 6,   // fields of a header whose readers may refuse it changed
    Readability = 1u << 7,    // not a BMP, or a BMP whose headers contradict the file
    GreenBits = 1u << 8,      // 16 bits (5-5-5): bit 0 of a pixel's second byte is green's bit 3
    AlphaAppears = 1u << 9,   // 32 bits, fourth bytes all 0: one made 1 is read as alpha
};
inline constexpr unsigned kHarmsThatAsk = ColourMasks | CompressedData | PixelIndices |
                                          ColourSpace | HeaderFields | Readability | GreenBits |
                                          AlphaAppears;

struct HideDamage {
    PictureFormat format;
    unsigned harms = 0;

    bool asksFirst() const { return (harms & kHarmsThatAsk) != 0; }
};

// What a record that changes the bytes from 54 up to `recordEnd` does to this picture, the
// header part (54 to 93) taken bit by bit as it will be written. `depth` 0: not known yet, and
// the depth byte's bits count as changed.
HideDamage damageOfHide(const PictureFormat& format, int64_t recordEnd, int depth);
// The same for a picture that is open for the hide.
HideDamage damageOfHide(PictureFile& picture, int64_t passwordLength, int64_t totalChars,
                        int depth);
