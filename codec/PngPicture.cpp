/*
 * Turns a PNG into rows of 8-bit blue, green and red bytes, last row first, with separate planes
 * for alpha and for full 16-bit samples, and encodes such a picture as an RGB or RGBA PNG again.
 * Reading goes over the device twice: a scan of the chunk structure collects the header and the
 * chunks to carry over, a cost check compares what the header claims with the limits and the image
 * data, and then libpng decodes from the start. Writing runs the same layout backwards and merges
 * changed bytes into the 16-bit samples. Both directions give libpng a plain block that holds the
 * device, its buffer and the failure flags, and libpng's errors come back through setjmp() and
 * longjmp().
 */
#include "codec/PngPicture.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>
#include <png.h>
#include <vector>
#include <zlib.h>

namespace {

constexpr char kSignature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1A', '\n'};
constexpr qsizetype kBlock = qsizetype(1) << 20; // reads and writes of the device
// No deflate stream expands more than this (258 bytes from a 2-bit code, over a byte): a
// picture whose image data could not hold its rows even so is no whole picture.
constexpr int64_t kMostInflation = 1032;

// PNG stores its numbers high byte first. Each byte is widened before the shift: as a plain int, a
// first byte of 0x80 or more shifted by 24 would not fit.
uint32_t be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// ASCII letters whatever the locale. The case of a chunk type's letters carries flags, so the
// tests of bit 0x20 in this code make sense only once all four are known to be letters.
bool isLetter(uint8_t c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Compares exactly four bytes, because `type` points into a chunk's head and has no terminator.
bool sameType(const uint8_t* type, const char* name) {
    return std::memcmp(type, name, 4) == 0;
}

// Ancillary chunks written back as the file had them: what describes the samples' colours
// (still true of the same samples), text, time, geometry. An ICC profile of a grey picture is
// a grey one, which an RGB picture may not carry.
bool keptChunk(const uint8_t* type, PngColour colour) {
    // The list is needed for types whose last letter is a capital, such as gAMA or tIME: bit 0x20
    // is clear in them, and the final test would drop them.
    static const char* const kKept[] = {"gAMA", "cHRM", "sRGB", "iCCP", "cICP", "mDCv",
                                        "cLLi", "tEXt", "zTXt", "iTXt", "tIME", "pHYs",
                                        "oFFs", "sCAL", "sTER", "eXIf"};
    // Those that no longer describe the pixels written: a background and a histogram given
    // as palette indices or in the old depth, significant bits that the record's low bits
    // contradict, a suggested palette, a calibration of the old sample values, and the
    // frames of an animation, which stay in the old colour type.
    static const char* const kDropped[] = {"bKGD", "hIST", "sBIT", "sPLT",
                                           "pCAL", "acTL", "fcTL", "fdAT"};
    // Decided before the list is searched, since iCCP is in it too and would be kept for grey
    // pictures as well.
    if (sameType(type, "iCCP"))
        return colour != PngColour::Grey && colour != PngColour::GreyAlpha;
    for (const char* name : kKept)
        if (sameType(type, name))
            return true;
    for (const char* name : kDropped)
        if (sameType(type, name))
            return false;
    return (type[3] & 0x20) != 0; // an unknown chunk is copied only when it says it is safe
}

// Takes the colour type as the raw number from the file, since colourOf() turns every number it
// does not know into Rgb and the mistake would no longer show in `k.colour`.
bool validHeader(const PngKind& k, int colourType, int compression, int filter, int interlace) {
    // PNG limits both sides to 2^31 - 1, and a side of 0 is invalid. Later code relies on it when
    // it allocates and steps through rows.
    if (k.width == 0 || k.height == 0 || k.width > 0x7FFFFFFFu || k.height > 0x7FFFFFFFu)
        return false;
    if (compression != 0 || filter != 0 || interlace > 1)
        return false;
    const int d = k.bitDepth;
    switch (colourType) {
    case 0:
        return d == 1 || d == 2 || d == 4 || d == 8 || d == 16;
    case 3:
        return d == 1 || d == 2 || d == 4 || d == 8;
    case 2:
    case 4:
    case 6:
        return d == 8 || d == 16;
    default:
        return false;
    }
}

// The default covers 2 and also numbers that PNG does not have, so the result counts only after
// validHeader() has accepted the raw number.
PngColour colourOf(int colourType) {
    switch (colourType) {
    case 0:
        return PngColour::Grey;
    case 3:
        return PngColour::Palette;
    case 4:
        return PngColour::GreyAlpha;
    case 6:
        return PngColour::Rgba;
    default:
        return PngColour::Rgb;
    }
}

// Samples a pixel has in the file, not after decoding: a palette pixel is one index here, though
// three or four samples come out of it.
int storedChannels(PngColour c) {
    switch (c) {
    case PngColour::Grey:
    case PngColour::Palette:
        return 1;
    case PngColour::GreyAlpha:
        return 2;
    case PngColour::Rgb:
        return 3;
    case PngColour::Rgba:
        return 4;
    }
    return 4;
}

// Callers may pass no `detail`; each error text goes through here so that none of them has to
// check.
void say(QString* detail, const QString& text) {
    if (detail)
        *detail = text;
}

// What the first pass learns without decoding a pixel. checkCost() judges `kind` and
// `imageDataBytes`, and the Decoder hands `chunks` on to the picture.
struct Scan {
    PngKind kind;
    // In file order, each marked with whether it came after the first IDAT, so that the Encoder
    // can put it back on the same side of the image.
    QList<PngChunk> chunks;
    int64_t imageDataBytes = 0;
};

// The chunks from the signature to IEND, each one's header read and its data skipped, but for
// the header and the chunks kept, whose checksums are checked here (one that fails is dropped,
// as libpng drops a damaged ancillary chunk).
PngError scanChunks(QIODevice& in, const PngLimits& limits, Scan* scan, QString* detail) {
    // Starts at the beginning wherever the device stood. It has to be seekable with a known size:
    // pos() is compared with size() further down, and readPng() rewinds it for libpng.
    if (!in.seek(0)) {
        say(detail, in.errorString());
        return PngError::Io;
    }
    char signature[8];
    const qint64 got = in.read(signature, 8);
    if (got < 0) {
        say(detail, in.errorString());
        return PngError::Io;
    }
    // A file of fewer than 8 bytes counts as no PNG rather than as a cut one, since nothing shows
    // that it was meant to be one.
    if (got < 8 || std::memcmp(signature, kSignature, 8) != 0) {
        say(detail, QStringLiteral("no PNG signature"));
        return PngError::NotPng;
    }
    // Tells a failing device (Io) from a file that is too short (Truncated). A short read is taken
    // as the end and not tried again.
    const auto readExactly = [&](void* to, qint64 n) -> PngError {
        const qint64 r = in.read(static_cast<char*>(to), n);
        if (r < 0) {
            say(detail, in.errorString());
            return PngError::Io;
        }
        if (r < n) {
            say(detail, QStringLiteral("the file ends before IEND"));
            return PngError::Truncated;
        }
        return PngError::None;
    };
    const auto damaged = [&](const QString& why) {
        say(detail, why);
        return PngError::Damaged;
    };

    // Bytes of the sound chunks collected so far. The limit applies to their sum, so many small
    // chunks cannot get past it.
    int64_t kept = 0;
    // Stays 0 until PLTE is met, so a palette picture's tRNS that comes before it does not fit. A
    // PLTE of 60 bytes has 20 entries, but at 4 bits a pixel only min(20, 16) = 16 count.
    int64_t paletteEntries = 0;
    bool first = true;
    bool sawImage = false;
    // Left through IEND or through an error; a file that simply stops fails in one of the reads.
    for (;;) {
        uint8_t head[8];
        if (const PngError e = readExactly(head, 8); e != PngError::None)
            return e;
        // The length counts the data alone: not these 8 bytes, nor the 4 of the checksum that
        // follows the data.
        const uint32_t length = be32(head);
        const uint8_t* type = head + 4;
        const QString name = QString::fromLatin1(reinterpret_cast<const char*>(type), 4);
        if (length > 0x7FFFFFFFu)
            return damaged(QStringLiteral("a chunk length out of range"));
        if (!std::all_of(type, type + 4, isLetter))
            return damaged(QStringLiteral("a chunk type that is no four letters"));
        const bool isHeader = sameType(type, "IHDR");
        // Catches both cases at once: a first chunk that is not IHDR (true against false) and a
        // later one that is (false against true). From the second chunk on, `scan->kind` is
        // therefore filled and checked.
        if (first != isHeader)
            return damaged(QStringLiteral("IHDR is not the first chunk, or not the only one"));
        first = false;

        const bool ancillary = (type[0] & 0x20) != 0;
        const bool transparency = sameType(type, "tRNS");
        // IHDR is tested first, so keptChunk() is not asked about a colour that is still unknown.
        // tRNS is read for its effect on the kind and is not put among the kept chunks.
        const bool wanted =
            isHeader || transparency || (ancillary && keptChunk(type, scan->kind.colour));
        // The checksum's four bytes have to be there, but their value is not compared. Whatever
        // follows IEND is not looked at.
        if (sameType(type, "IEND")) {
            uint8_t crc[4];
            if (const PngError e = readExactly(crc, 4); e != PngError::None)
                return e;
            break;
        }
        // Image data is only counted here and then skipped as unwanted; libpng reads it in the
        // second pass. From the first IDAT on, kept chunks are marked as coming after the image.
        if (sameType(type, "IDAT")) {
            sawImage = true;
            scan->imageDataBytes += length;
        } else if (sameType(type, "PLTE")) {
            // libpng keeps no more entries than the depth can index.
            paletteEntries = std::min<int64_t>(length / 3, scan->kind.colour == PngColour::Palette
                                                               ? 1 << scan->kind.bitDepth
                                                               : 256);
        } else if (!ancillary && !isHeader) {
            // A capital first letter means that a picture cannot be read properly without
            // understanding the chunk, so skipping it could give wrong pixels.
            return damaged(QStringLiteral("an unknown critical chunk ") + name);
        }
        // IDAT, PLTE and the dropped ancillary chunks end here, unread. Skipping data and checksum
        // together leaves the device at the next chunk's length.
        if (!wanted) {
            const qint64 skip = qint64(length) + 4;
            const qint64 skipped = in.skip(skip);
            if (skipped < 0) {
                say(detail, in.errorString());
                return PngError::Io;
            }
            if (skipped < skip) {
                say(detail, QStringLiteral("the file ends before IEND"));
                return PngError::Truncated;
            }
            continue;
        }

        // Tested before the data is read, because the fields are taken from fixed places up to
        // byte 12.
        if (isHeader && length != 13)
            return damaged(QStringLiteral("IHDR of the wrong length"));
        // Nothing is allocated for bytes the file does not have.
        if (in.pos() + qint64(length) + 4 > in.size()) {
            say(detail, QStringLiteral("the file ends before IEND"));
            return PngError::Truncated;
        }
        if (transparency && length > 256) {
            // Longer than any tRNS libpng takes: skipped as it skips it.
            if (in.skip(qint64(length) + 4) < qint64(length) + 4) {
                say(detail, QStringLiteral("the file ends before IEND"));
                return PngError::Truncated;
            }
            continue;
        }
        // IHDR and tRNS are left out of the sum: they are already held to 13 and 256 bytes. The
        // test comes before the allocation, so a chunk over the limit costs no memory.
        if (!isHeader && !transparency && kept + length > limits.maxChunkBytes) {
            say(detail,
                QStringLiteral("more than %1 bytes of ancillary chunks").arg(limits.maxChunkBytes));
            return PngError::TooLarge;
        }
        QByteArray data(qsizetype(length), Qt::Uninitialized);
        uint8_t crc[4];
        if (const PngError e = readExactly(data.data(), length); e != PngError::None)
            return e;
        if (const PngError e = readExactly(crc, 4); e != PngError::None)
            return e;
        // PNG's checksum covers the type and the data but not the length, so it is carried on from
        // the four type bytes into the data.
        uLong sum = crc32(0, type, 4);
        sum = crc32_z(sum, reinterpret_cast<const Bytef*>(data.constData()), size_t(length));
        const bool sound = sum == be32(crc);
        if (isHeader) {
            if (!sound)
                return damaged(QStringLiteral("IHDR's checksum is wrong"));
            const auto* p = reinterpret_cast<const uint8_t*>(data.constData());
            PngKind& k = scan->kind;
            k.width = be32(p);
            k.height = be32(p + 4);
            k.bitDepth = p[8];
            k.colour = colourOf(p[9]);
            // Values above 1 come out as not interlaced here; validHeader() gets the raw byte and
            // refuses them.
            k.interlaced = p[12] == 1;
            if (!validHeader(k, p[9], p[10], p[11], p[12]))
                return damaged(QStringLiteral("IHDR holds values that PNG does not have"));
        } else if (transparency) {
            // Taken where libpng takes it: the first sound one before the image data, of the
            // length the colour type gives, after the palette and no longer than it.
            const PngColour c = scan->kind.colour;
            // Grey has one 16-bit sample as its transparent colour, RGB three, and a palette up to
            // one alpha byte an entry: with 16 entries, lengths 1 to 16 fit. Types that have an
            // alpha channel already take none.
            const bool fits = c == PngColour::Grey      ? length == 2
                              : c == PngColour::Rgb     ? length == 6
                              : c == PngColour::Palette ? length > 0 && length <= paletteEntries
                                                        : false;
            if (sound && fits && !sawImage && !scan->kind.transparency)
                scan->kind.transparency = true;
        } else if (sound) {
            // Only sound chunks get this far, so a damaged one neither uses up the limit nor
            // reaches the new file.
            kept += length;
            scan->chunks.append(
                {QByteArray(reinterpret_cast<const char*>(type), 4), std::move(data), sawImage});
        }
    }
    if (!sawImage)
        return damaged(QStringLiteral("no image data"));
    return PngError::None;
}

// Rounds up to whole bytes, as PNG packs small depths: 10 pixels of 1 bit take (10 + 7) / 8 = 2
// bytes. The filter byte before each row is not included.
int64_t storedRowBytes(const PngKind& k) {
    return (int64_t(k.width) * storedChannels(k.colour) * k.bitDepth + 7) / 8;
}

// What reading holds at its peak, 0 where even the pixel count is past any limit.
int64_t heldBytes(const PngKind& k) {
    // Keeps the products below well inside 64 bits. The 0 is no size: checkCost() reads it as too
    // large.
    if (k.pixels() > (int64_t(1) << 40))
        return 0;
    const int64_t sampleBytes = k.depthWritten() / 8;
    const int64_t outChannels = k.alphaWritten() ? 4 : 3;
    const int64_t decodedRow = int64_t(k.width) * outChannels * sampleBytes;
    int64_t held = k.streamBytes();
    // The alpha plane has one sample a pixel. The plane of 16-bit samples takes 6 bytes a pixel,
    // twice the stream's 3.
    if (k.alphaWritten())
        held += k.pixels() * sampleBytes;
    if (sampleBytes == 2)
        held += 2 * k.streamBytes();
    // The same condition by which Decoder::decode() reads straight into the stream. Otherwise an
    // interlaced picture is held decoded as a whole in `scratch_`, so a change in one place must
    // be made in the other.
    const bool direct = outChannels == 3 && sampleBytes == 1;
    if (k.interlaced && !direct)
        held += decodedRow * k.height;
    // libpng's current and previous row as stored, its row as transformed, and ours.
    held += 2 * (storedRowBytes(k) + 1) + 2 * decodedRow;
    return held;
}

// Has to run between the scan, which gives the sum of image data, and the Decoder, which allocates
// by what the header claims. A few bytes of header could otherwise ask for gigabytes.
PngError checkCost(const Scan& scan, const PngLimits& limits, QString* detail) {
    const PngKind& k = scan.kind;
    const int64_t held = heldBytes(k);
    if (held == 0 || held > limits.maxHeldBytes) {
        say(detail, QStringLiteral("%1 x %2 pixels need more than %3 bytes")
                        .arg(k.width)
                        .arg(k.height)
                        .arg(limits.maxHeldBytes));
        return PngError::TooLarge;
    }
    // Each row is stored with its filter byte; Adam7 only adds to that.
    const int64_t rawBytes = (storedRowBytes(k) + 1) * int64_t(k.height);
    // With 1000 bytes of image data at most 1000 * 1032 + 64 = 1032064 can come out. An 8-bit RGB
    // picture of 1000 x 1000 needs 3001 * 1000 = 3001000, so it is refused before anything is
    // decoded.
    if (rawBytes > scan.imageDataBytes * kMostInflation + 64) {
        say(detail, QStringLiteral("%1 bytes of image data cannot hold %2 x %3 pixels")
                        .arg(scan.imageDataBytes)
                        .arg(k.width)
                        .arg(k.height));
        return PngError::Damaged;
    }
    return PngError::None;
}

// What libpng's callbacks share with us. Only plain data: a png_error() jumps over every frame
// between it and the setjmp().
struct PngIo {
    QIODevice* device = nullptr;
    uint8_t* buffer = nullptr;
    // When reading, the bytes from `at` to `end` are still to be handed out. When writing, `end`
    // is the number of bytes waiting and `at` stays 0.
    qsizetype at = 0;
    qsizetype end = 0;
    bool failed = false; // the device failed
    bool ended = false;  // the device had no more bytes
    // Zeroed, and onError() copies one byte less than its size, so the text is terminated even
    // when it is cut.
    char message[256] = {};
};

// libpng requires that its error handler does not return. The jump lands at the setjmp() in run(),
// which takes the text from `message`.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* io = static_cast<PngIo*>(png_get_error_ptr(png));
    std::strncpy(io->message, message, sizeof io->message - 1);
    png_longjmp(png, 1);
}

// Keeps libpng from printing its warnings to stderr, as it does by default.
void onWarning(png_structp, png_const_charp) {}

// Has to deliver all `n` bytes or call png_error(), as libpng has no notion of a short read. It
// reads whole blocks ahead, so the device may end up beyond what libpng has used.
void readData(png_structp png, png_bytep out, size_t n) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    while (n > 0) {
        if (io->at == io->end) {
            const qint64 got = io->device->read(reinterpret_cast<char*>(io->buffer), kBlock);
            if (got <= 0) {
                // Both flags are set before png_error(), which does not come back; run() chooses
                // between Io, Truncated and Damaged by them.
                io->failed = got < 0;
                io->ended = got == 0;
                png_error(png, got < 0 ? "read error" : "unexpected end of file");
            }
            io->at = 0;
            io->end = qsizetype(got);
        }
        const size_t take = std::min(n, size_t(io->end - io->at));
        std::memcpy(out, io->buffer + io->at, take);
        io->at += qsizetype(take);
        out += take;
        n -= take;
    }
}

// A full block goes out only when more bytes arrive, so up to one block is still waiting after
// libpng's last call. Encoder::run() writes that rest itself.
void writeData(png_structp png, png_bytep data, size_t n) {
    auto* io = static_cast<PngIo*>(png_get_io_ptr(png));
    while (n > 0) {
        if (io->end == kBlock) {
            if (io->device->write(reinterpret_cast<const char*>(io->buffer), kBlock) != kBlock) {
                io->failed = true;
                png_error(png, "write error");
            }
            io->end = 0;
        }
        const size_t take = std::min(n, size_t(kBlock - io->end));
        std::memcpy(io->buffer + io->end, data, take);
        io->end += qsizetype(take);
        data += take;
        n -= take;
    }
}

// Nothing to do, but it has to be given: for a null pointer libpng would use its own flush, which
// takes the io pointer for a FILE.
void flushData(png_structp) {}

// 16 bits to the nearest 8-bit value, halves down: (v + 128) / 257.
inline uint8_t nearest8(uint32_t v) {
    // A division by 257 done as multiply and shift: 385 gives 131070 >> 16 = 1, and 386 gives
    // 131325 >> 16 = 2. The largest input, 65535, reaches 16744320, well inside 32 bits, and gives
    // 255.
    return uint8_t((v * 255 + 32895) >> 16);
}

// Good for one run(). Its buffers are members rather than locals of the functions that call
// libpng, because a longjmp() out of those would skip the locals' destructors.
class Decoder {
public:
    Decoder(QIODevice& in, const Scan& scan) : scan_(scan), buffer_(size_t(kBlock)) {
        io_.device = &in;
        io_.buffer = buffer_.data();
    }
    ~Decoder() {
        if (png_)
            png_destroy_read_struct(&png_, &info_, nullptr);
    }
    // A copy would keep `io_.buffer` pointing into the other object's buffer and destroy the same
    // libpng structures twice.
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    PngError run(PngPicture* picture, QString* detail) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &io_, onError, onWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!png_ || !info_) {
            say(detail, QStringLiteral("libpng could not start"));
            return PngError::TooLarge;
        }
        // Any libpng call after this can come back here with a non-zero value. `picture` has not
        // been touched by then, and the destructor frees libpng's structures.
        if (setjmp(png_jmpbuf(png_))) {
            say(detail, QString::fromLatin1(io_.message));
            return io_.failed ? PngError::Io : io_.ended ? PngError::Truncated : PngError::Damaged;
        }
        png_set_read_fn(png_, &io_, readData);
        // Every ancillary chunk but tRNS goes by unread: the kept ones were taken whole by
        // the scan, and none of them may change the samples (no gamma, no colour space).
        png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
        png_set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF); // the scan has bounded the cost
        // Streams whose header claims too small a window still decode, as other readers take
        // them.
        png_set_option(png_, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
        png_read_info(png_, info_);
        decode();
        // Reads on to IEND, so damage that libpng finds behind the last row still fails the whole
        // read before the result is handed over.
        png_read_end(png_, nullptr);

        picture->kind = kind_;
        picture->samples = std::move(samples_);
        picture->alpha = std::move(alpha_);
        picture->wide = std::move(wide_);
        picture->chunks = scan_.chunks;
        return PngError::None;
    }

private:
    // Asks libpng for transformations that bring every colour type to rows of B, G, R and maybe A.
    // They have to be set before png_read_update_info(), which works out the resulting row layout.
    void decode() {
        kind_ = scan_.kind;
        // Asked of libpng again rather than taken from the scan, because the channels it will
        // deliver depend on whether it accepted the tRNS itself.
        kind_.transparency = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
        const int colourType = png_get_color_type(png_, info_);
        if (colourType == PNG_COLOR_TYPE_PALETTE)
            png_set_palette_to_rgb(png_);
        if (colourType == PNG_COLOR_TYPE_GRAY && kind_.bitDepth < 8)
            png_set_expand_gray_1_2_4_to_8(png_);
        if (kind_.transparency)
            png_set_tRNS_to_alpha(png_);
        if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png_);
        png_set_bgr(png_);
        // 7 for Adam7 and 1 otherwise. It too must come before the update, since it makes libpng
        // deliver rows of full width in each pass.
        const int passes = png_set_interlace_handling(png_);
        png_read_update_info(png_, info_);

        width_ = kind_.width;
        height_ = kind_.height;
        channels_ = kind_.alphaWritten() ? 4 : 3;
        sampleBytes_ = kind_.depthWritten() / 8;
        rowBytes_ = size_t(width_) * channels_ * sampleBytes_;
        // The buffers are sized by our own figures while libpng writes by its own; were they to
        // differ, rows would run past their memory.
        if (png_get_channels(png_, info_) != channels_ ||
            png_get_bit_depth(png_, info_) != 8 * sampleBytes_ ||
            png_get_rowbytes(png_, info_) != rowBytes_)
            png_error(png_, "unexpected layout after the transformations");

        const int64_t pixels = kind_.pixels();
        samples_ = QByteArray(qsizetype(3 * pixels), Qt::Uninitialized);
        if (channels_ == 4)
            alpha_ = QByteArray(qsizetype(pixels * sampleBytes_), Qt::Uninitialized);
        if (sampleBytes_ == 2)
            wide_ = QByteArray(qsizetype(6 * pixels), Qt::Uninitialized);

        // With Adam7 each pass fills in only its own pixels and leaves the others in the row as
        // they are, so each pass must be given the same memory for the same row.
        if (channels_ == 3 && sampleBytes_ == 1) {
            // The stream's rows are libpng's rows: it decodes straight into them.
            for (int pass = 0; pass < passes; ++pass)
                for (uint32_t y = 0; y < height_; ++y)
                    png_read_row(png_, streamRow(y), nullptr);
            return;
        }
        if (passes == 1) {
            scratch_.resize(rowBytes_);
            for (uint32_t y = 0; y < height_; ++y) {
                png_read_row(png_, scratch_.data(), nullptr);
                split(scratch_.data(), y);
            }
            return;
        }
        // Adam7 fills each row over several passes: the whole picture is needed meanwhile.
        scratch_.resize(rowBytes_ * height_);
        for (int pass = 0; pass < passes; ++pass)
            for (uint32_t y = 0; y < height_; ++y)
                png_read_row(png_, scratch_.data() + rowBytes_ * y, nullptr);
        for (uint32_t y = 0; y < height_; ++y)
            split(scratch_.data() + rowBytes_ * y, y);
    }

    // Rows lie from the bottom up: in a picture 4 wide and 3 high, row 0 begins at (3 - 1 - 0) * 3
    // * 4 = 24 and row 2 at 0.
    uint8_t* streamRow(uint32_t y) {
        return reinterpret_cast<uint8_t*>(samples_.data()) + size_t(height_ - 1 - y) * 3 * width_;
    }

    // One decoded row (B, G, R and maybe A; 8 or 16 bits) into the stream and the planes.
    void split(const uint8_t* row, uint32_t y) {
        // The alpha and 16-bit planes are bottom-up too, so one line number serves all three.
        const size_t line = height_ - 1 - y;
        uint8_t* s = streamRow(y);
        // With 8-bit samples only rows with alpha come here, since those without are decoded
        // straight into the stream. That is why the step is 4 and the alpha plane exists.
        if (sampleBytes_ == 1) {
            uint8_t* a = reinterpret_cast<uint8_t*>(alpha_.data()) + line * width_;
            for (uint32_t x = 0; x < width_; ++x, row += 4, s += 3) {
                s[0] = row[0];
                s[1] = row[1];
                s[2] = row[2];
                a[x] = row[3];
            }
            return;
        }
        // Keeps each 16-bit sample as libpng gives it, high byte first, beside its rounded byte in
        // the stream. Encoder::row() needs the full value to restore the precision that the stream
        // lacks.
        uint8_t* w = reinterpret_cast<uint8_t*>(wide_.data()) + line * 6 * width_;
        uint8_t* a = channels_ == 4 ? reinterpret_cast<uint8_t*>(alpha_.data()) + line * 2 * width_
                                    : nullptr;
        for (uint32_t x = 0; x < width_; ++x) {
            for (int c = 0; c < 3; ++c, row += 2) {
                *s++ = nearest8(uint32_t(row[0]) << 8 | row[1]);
                *w++ = row[0];
                *w++ = row[1];
            }
            if (a) {
                *a++ = row[0];
                *a++ = row[1];
                row += 2;
            }
        }
    }

    const Scan& scan_;
    std::vector<uint8_t> buffer_;
    PngIo io_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    PngKind kind_;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int channels_ = 3;
    int sampleBytes_ = 1;
    size_t rowBytes_ = 0;
    QByteArray samples_;
    QByteArray alpha_;
    QByteArray wide_;
    // Decoded rows before split(): one row, or the whole picture for Adam7.
    std::vector<uint8_t> scratch_;
};

// The Decoder's counterpart, also good for one run(). It refers to the caller's picture without
// copying it, so the picture must outlive it and stay unchanged meanwhile.
class Encoder {
public:
    Encoder(const PngPicture& picture, QIODevice& out)
        : picture_(picture), buffer_(size_t(kBlock)) {
        io_.device = &out;
        io_.buffer = buffer_.data();
    }
    ~Encoder() {
        if (png_)
            png_destroy_write_struct(&png_, &info_);
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    PngError run(const PngWriteSettings& settings, QString* detail) {
        const PngKind& k = picture_.kind;
        width_ = k.width;
        height_ = k.height;
        channels_ = k.alphaWritten() ? 4 : 3;
        sampleBytes_ = k.depthWritten() / 8;
        const int64_t pixels = k.pixels();
        // row() indexes the planes with no further check, so each must have exactly the size its
        // kind calls for, and be empty where the kind has no such plane.
        if (width_ == 0 || height_ == 0 || picture_.samples.size() != 3 * pixels ||
            picture_.alpha.size() != (channels_ == 4 ? pixels * sampleBytes_ : 0) ||
            picture_.wide.size() != (sampleBytes_ == 2 ? 6 * pixels : 0)) {
            say(detail, QStringLiteral("the planes do not match the picture's kind"));
            return PngError::Damaged;
        }
        chunks_.reserve(size_t(picture_.chunks.size()));
        for (const PngChunk& c : picture_.chunks) {
            // Exactly four bytes are copied below, so a type of another length is left out.
            if (c.type.size() != 4)
                continue;
            png_unknown_chunk u{};
            std::memcpy(u.name, c.type.constData(), 4);
            // libpng's field is not const, but png_set_unknown_chunks() takes its own copy and
            // does not write here.
            u.data = reinterpret_cast<png_bytep>(const_cast<char*>(c.data.constData()));
            u.size = size_t(c.data.size());
            // Chunks from before the image go out right after IHDR, the others from
            // png_write_end(). Colour chunks such as gAMA and iCCP must precede the image data.
            u.location = c.afterImage ? PNG_AFTER_IDAT : PNG_HAVE_IHDR;
            chunks_.push_back(u);
        }
        if (channels_ != 3 || sampleBytes_ != 1)
            scratch_.resize(size_t(width_) * channels_ * sampleBytes_);

        png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &io_, onError, onWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
        if (!png_ || !info_) {
            say(detail, QStringLiteral("libpng could not start"));
            return PngError::Io;
        }
        // Whatever goes wrong from here on is reported as Io. The text is the device's own where
        // the device failed, and libpng's otherwise.
        if (setjmp(png_jmpbuf(png_))) {
            say(detail, io_.failed ? io_.device->errorString() : QString::fromLatin1(io_.message));
            return PngError::Io;
        }
        png_set_write_fn(png_, &io_, writeData, flushData);
        // Grey and palette pictures become RGB, or RGBA where there is alpha, because the stream
        // may by now hold colours that the old type could not express.
        png_set_IHDR(png_, info_, width_, height_, 8 * sampleBytes_,
                     channels_ == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                     k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png_, std::clamp(settings.level, 0, 9));
        png_set_filter(png_, PNG_FILTER_TYPE_BASE,
                       settings.adaptiveFilter ? PNG_ALL_FILTERS : PNG_FILTER_NONE);
        if (!chunks_.empty()) {
            // Without this libpng writes only unknown chunks whose last letter is small, and
            // leaves out gAMA, tIME and others that were kept on purpose.
            png_set_keep_unknown_chunks(png_, PNG_HANDLE_CHUNK_ALWAYS, nullptr, 0);
            png_set_unknown_chunks(png_, info_, chunks_.data(), int(chunks_.size()));
        }
        png_write_info(png_, info_);
        // Transformations for writing are set after png_write_info(). This one makes libpng swap
        // the blue-first samples of row() into PNG's order.
        png_set_bgr(png_);
        const int passes = png_set_interlace_handling(png_);
        // libpng wants every full row in each pass and picks the pass's pixels itself, so for
        // Adam7 row() builds each row seven times.
        for (int pass = 0; pass < passes; ++pass)
            for (uint32_t y = 0; y < height_; ++y)
                png_write_row(png_, row(y));
        png_write_end(png_, info_);
        // The rest that writeData() left in the buffer, IEND among it; without this the file would
        // lack its end.
        if (io_.end > 0 &&
            io_.device->write(reinterpret_cast<const char*>(io_.buffer), io_.end) != io_.end) {
            say(detail, io_.device->errorString());
            return PngError::Io;
        }
        return PngError::None;
    }

private:
    // Row y from the top, in libpng's layout with B and R swapped.
    const uint8_t* row(uint32_t y) {
        const size_t line = height_ - 1 - y;
        const auto* s =
            reinterpret_cast<const uint8_t*>(picture_.samples.constData()) + line * 3 * width_;
        if (channels_ == 3 && sampleBytes_ == 1)
            return s;
        uint8_t* out = scratch_.data();
        if (sampleBytes_ == 1) {
            const auto* a =
                reinterpret_cast<const uint8_t*>(picture_.alpha.constData()) + line * width_;
            for (uint32_t x = 0; x < width_; ++x, s += 3, out += 4) {
                out[0] = s[0];
                out[1] = s[1];
                out[2] = s[2];
                out[3] = a[x];
            }
            return scratch_.data();
        }
        const auto* w =
            reinterpret_cast<const uint8_t*>(picture_.wide.constData()) + line * 6 * width_;
        const uint8_t* a =
            channels_ == 4
                ? reinterpret_cast<const uint8_t*>(picture_.alpha.constData()) + line * 2 * width_
                : nullptr;
        for (uint32_t x = 0; x < width_; ++x) {
            for (int c = 0; c < 3; ++c, w += 2) {
                const uint32_t was = uint32_t(w[0]) << 8 | w[1];
                const uint8_t near = nearest8(was);
                uint32_t v = was;
                // An unchanged byte sends the old 16-bit value out exactly. For a changed one the
                // old distance is kept: 1000 rounds to 4, and 1000 - 4 * 257 = -28, so a new byte
                // 5 gives 5 * 257 - 28 = 1257, which rounds to 5 again.
                if (near != *s) {
                    // The new byte, with what the old value had beyond its nearest byte.
                    const int64_t moved = int64_t(*s) * 257 + (int64_t(was) - int64_t(near) * 257);
                    // The ends can be overshot: 200 rounds to 1 with a distance of -57, and a new
                    // byte 0 would give -57. Clamped to 0, it still reads back as 0.
                    v = uint32_t(std::clamp<int64_t>(moved, 0, 65535));
                }
                ++s;
                *out++ = uint8_t(v >> 8);
                *out++ = uint8_t(v);
            }
            if (a) {
                *out++ = *a++;
                *out++ = *a++;
            }
        }
        return scratch_.data();
    }

    const PngPicture& picture_;
    std::vector<uint8_t> buffer_;
    std::vector<uint8_t> scratch_;
    std::vector<png_unknown_chunk> chunks_;
    PngIo io_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    uint32_t width_ = 0;
    uint32_t height_ = 0;
    int channels_ = 3;
    int sampleBytes_ = 1;
};

} // namespace

// Fewer than 8 bytes give false; anything after the eighth is ignored.
bool hasPngSignature(const QByteArray& head) {
    return head.size() >= 8 && std::memcmp(head.constData(), kSignature, 8) == 0;
}

// Reads the structure without decoding, so damage inside the compressed data goes unnoticed here.
PngError probePng(QIODevice& in, PngKind* kind, QString* detail, const PngLimits& limits) {
    Scan scan;
    PngError e = scanChunks(in, limits, &scan, detail);
    if (e == PngError::None)
        e = checkCost(scan, limits, detail);
    // The kind is given for TooLarge as well, so that a caller can still tell the dimensions.
    // Where the limit on chunks stopped the scan, a later tRNS has not been seen yet.
    if (kind && (e == PngError::None || e == PngError::TooLarge))
        *kind = scan.kind;
    return e;
}

PngError readPng(QIODevice& in, PngPicture* picture, QString* detail, const PngLimits& limits) {
    Scan scan;
    PngError e = scanChunks(in, limits, &scan, detail);
    if (e == PngError::None)
        e = checkCost(scan, limits, detail);
    if (e != PngError::None)
        return e;
    // The scan left the device behind IEND, and libpng expects the signature first.
    if (!in.seek(0)) {
        say(detail, in.errorString());
        return PngError::Io;
    }
    Decoder decoder(in, scan);
    return decoder.run(picture, detail);
}

// On an error `out` may already hold part of a PNG; it is up to the caller to discard it.
PngError writePng(const PngPicture& picture, QIODevice& out, QString* detail,
                  const PngWriteSettings& settings) {
    Encoder encoder(picture, out);
    return encoder.run(settings, detail);
}
