#pragma once

// PNG files made and taken apart by hand, chunk by chunk, with zlib alone: the kinds and
// faults that no tool writes on purpose, and a look at which chunks a writer kept.

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdint>

namespace PngChunks {

struct Chunk {
    QByteArray type;
    QByteArray data;
};

// Length, type, data and checksum.
QByteArray chunk(const QByteArray& type, const QByteArray& data);
QByteArray header(uint32_t width, uint32_t height, int depth, int colourType, int interlace = 0);
// The signature and the chunks.
QByteArray file(const QList<Chunk>& chunks);
// Rows as stored (each without its filter byte), filter 0 before each, compressed.
QByteArray imageData(const QList<QByteArray>& rows);
// A whole picture, not interlaced: IHDR, the extra chunks, IDAT, IEND.
QByteArray picture(uint32_t width, uint32_t height, int depth, int colourType,
                   const QList<QByteArray>& rows, const QList<Chunk>& before = {});

// The chunks of a file in order; stops at the first that does not fit.
QList<Chunk> chunksOf(const QByteArray& png);
QStringList typesOf(const QByteArray& png);
// `png` with `extra` put before its first IDAT, or before IEND.
QByteArray withChunk(const QByteArray& png, const Chunk& extra, bool beforeImage);

uint32_t be32(const char* p);

} // namespace PngChunks
