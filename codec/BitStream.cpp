#include "codec/BitStream.h"

#include "codec/BitRuns.h"
#include "codec/Record.h"

Cursor startCursor(PictureFile& file) {
    Cursor c;
    c.byteOffset = Record::kHeaderOffset;
    c.bitIndex = 0;
    c.currentByte = file.read(c.byteOffset);
    return c;
}

// The writer's and the reader's runs: many values at a time, moved by BitRuns in the picture's
// bytes in place; a value across the end of the file, and the one key position past the
// password, go the plain way.

void putBytes(PictureFile& file, Cursor& c, const uint8_t* values, int64_t n, KeyStream& keys,
              uint8_t depth) {
    while (n > 0 && !file.hasError()) {
        // Values whose bits, and the byte the cursor ends on, lie inside the file and inside
        // one stretch changed in place.
        const int64_t room = std::min(file.size() - c.byteOffset, PictureFile::kMaxWindow);
        const int64_t m = std::min(n, (room * depth - c.bitIndex - 1) / 8);
        if (m <= 0 || !keys.run()) {
            putByte(file, c, *values++, keys.next(), depth);
            --n;
            continue;
        }
        const int bit = c.bitIndex;
        const int64_t span = (bit + 8 * m) / depth + 1;
        int64_t bytes = 0;
        int endBit = bit;
        uint8_t next = 0;
        // Only plain memory and the key position change in here: a fault may stop it anywhere,
        // and the run is lost then anyway.
        const bool changed = file.writeInPlace(c.byteOffset, span, [&](uint8_t* p) {
            for (int64_t done = 0; done < m;) {
                const int64_t k = std::min(m - done, int64_t(KeyStream::kRun));
                const BitRuns::End end =
                    BitRuns::put(p + bytes, endBit, values + done, keys.run(), k, depth);
                keys.skip(k);
                bytes += end.bytes;
                endBit = end.bit;
                done += k;
            }
            next = p[bytes];
        });
        if (!changed)
            return;
        c.byteOffset += bytes;
        c.bitIndex = endBit;
        c.currentByte = next;
        values += m;
        n -= m;
    }
}

int64_t getBytes(PictureFile& file, Cursor& c, uint8_t* out, int64_t n, KeyStream& keys,
                 uint8_t depth) {
    if (n <= 0 || file.hasError())
        return 0;
    const int64_t bitsLeft = (file.size() - c.byteOffset) * depth - c.bitIndex;
    const uint8_t* run = keys.run();
    // Values whose bits, and the byte the cursor ends on, lie inside the file.
    const int64_t m = std::min({n, (bitsLeft - 1) / 8, int64_t(KeyStream::kRun)});
    if (m <= 0 || !run) {
        // A value never takes bits from past the end of the file.
        if (bitsLeft < 8)
            return 0;
        out[0] = getByte(file, c, keys.next(), depth);
        return file.hasError() ? 0 : 1;
    }
    const int bit = c.bitIndex;
    BitRuns::End end{};
    uint8_t next = 0;
    const bool read =
        file.readInPlace(c.byteOffset, (bit + 8 * m) / depth + 1, [&](const uint8_t* p) {
            end = BitRuns::get(p, bit, run, m, out, depth);
            next = p[end.bytes];
        });
    if (!read)
        return 0;
    keys.skip(m);
    c.byteOffset += end.bytes;
    c.bitIndex = end.bit;
    c.currentByte = next;
    return m;
}
