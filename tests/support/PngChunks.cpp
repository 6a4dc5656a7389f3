/*
 * Builds PNG files from the inside out and walks them again by their length fields. picture joins
 * header and imageData into a list of chunks, file puts the signature before them, and chunk
 * frames each one. chunksOf and withChunk both start behind the 8 bytes of the signature and step
 * from chunk to chunk, checking neither signature nor checksums, so files with such faults can be
 * walked too.
 */
#include "tests/support/PngChunks.h"

#include <zlib.h>

namespace PngChunks {

namespace {

void putBe32(QByteArray& out, uint32_t v) {
    out += char(v >> 24);
    out += char(v >> 16);
    out += char(v >> 8);
    out += char(v);
}

const QByteArray kSignature("\x89PNG\r\n\x1A\n", 8);

} // namespace

uint32_t be32(const char* p) {
    const auto* u = reinterpret_cast<const uint8_t*>(p);
    // Read as unsigned bytes, since a plain char such as 0x89 may be negative and would fill the
    // higher bits with ones.
    return uint32_t(u[0]) << 24 | uint32_t(u[1]) << 16 | uint32_t(u[2]) << 8 | u[3];
}

QByteArray chunk(const QByteArray& type, const QByteArray& data) {
    QByteArray out;
    putBe32(out, uint32_t(data.size()));
    out += type + data;
    // The checksum runs over type and data but not the length. An IEND without data is thus 12
    // bytes: a length of 0, the type and the checksum of the type alone.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type.constData()), uInt(type.size()));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.constData()), uInt(data.size()));
    putBe32(out, uint32_t(crc));
    return out;
}

QByteArray header(uint32_t width, uint32_t height, int depth, int colourType, int interlace) {
    QByteArray h;
    putBe32(h, width);
    putBe32(h, height);
    h += char(depth);
    h += char(colourType);
    h += '\0'; // deflate
    h += '\0'; // adaptive filtering
    h += char(interlace);
    return h;
}

QByteArray file(const QList<Chunk>& chunks) {
    QByteArray out = kSignature;
    for (const Chunk& c : chunks)
        out += chunk(c.type, c.data);
    return out;
}

QByteArray imageData(const QList<QByteArray>& rows) {
    QByteArray raw;
    for (const QByteArray& r : rows)
        raw += '\0' + r;
    uLongf size = compressBound(uLong(raw.size()));
    QByteArray out(qsizetype(size), '\0');
    // size goes in as the room in out and comes back as the length used, hence the resize after
    // it.
    compress2(reinterpret_cast<Bytef*>(out.data()), &size,
              reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()), 6);
    out.resize(qsizetype(size));
    return out;
}

QByteArray picture(uint32_t width, uint32_t height, int depth, int colourType,
                   const QList<QByteArray>& rows, const QList<Chunk>& before) {
    QList<Chunk> all{{"IHDR", header(width, height, depth, colourType)}};
    all += before;
    all += Chunk{"IDAT", imageData(rows)};
    all += Chunk{"IEND", {}};
    return file(all);
}

QList<Chunk> chunksOf(const QByteArray& png) {
    QList<Chunk> out;
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const uint32_t length = be32(png.constData() + at);
        // The loop's condition keeps this difference from going below 0, so a huge length is
        // caught here before it is used.
        if (length > uint32_t(png.size() - at - 12))
            break;
        out.append({png.mid(at + 4, 4), png.mid(at + 8, qsizetype(length))});
        // An IHDR at 8 with 13 bytes of data puts the next chunk at 33.
        at += 12 + qsizetype(length);
    }
    return out;
}

QStringList typesOf(const QByteArray& png) {
    QStringList types;
    for (const Chunk& c : chunksOf(png))
        types << QString::fromLatin1(c.type);
    return types;
}

QByteArray withChunk(const QByteArray& png, const Chunk& extra, bool beforeImage) {
    qsizetype at = 8;
    while (at + 12 <= png.size()) {
        const QByteArray type = png.mid(at + 4, 4);
        if (type == (beforeImage ? "IDAT" : "IEND"))
            return png.left(at) + chunk(extra.type, extra.data) + png.mid(at);
        at += 12 + qsizetype(be32(png.constData() + at));
    }
    // Without a chunk of the wanted type the file comes back unchanged.
    return png;
}

} // namespace PngChunks
