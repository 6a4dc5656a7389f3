#include "codec/BitStream.h"

#include "codec/BitRuns.h"

Cursor StartCursor(PictureFile& file) {
    Cursor c;
    c.ByteOffset = Record::kHeaderOffset;
    c.BitIndex = 0;
    c.CurrentByte = file.Read(c.ByteOffset);
    return c;
}

// The writer's and the reader's runs: many values at a time, moved by BitRuns, the writer's
// in the picture's window and the reader's in place; a value across the end of the window or
// of the file, and the one key position past the password, go the plain way.

void PutBytes(PictureFile& file, Cursor& c, const uint8_t* values, int64_t n, KeyStream& keys,
              uint8_t depth) {
    while (n > 0) {
        int64_t room = 0;
        uint8_t* p = file.Window(c.ByteOffset, &room);
        const uint8_t* run = keys.Run();
        // Values whose bits, and the byte the cursor ends on, lie inside the window.
        const int64_t m =
            std::min({n, (room * depth - c.BitIndex - 1) / 8, int64_t(KeyStream::kRun)});
        if (m <= 0 || !run) {
            PutByte(file, c, *values++, keys.Next(), depth);
            --n;
            continue;
        }
        const BitRuns::End end = BitRuns::Put(p, c.BitIndex, values, run, m, depth);
        keys.Skip(m);
        file.Touched(c.ByteOffset, c.ByteOffset + end.bytes + (end.bit > 0 ? 1 : 0));
        c.ByteOffset += end.bytes;
        c.BitIndex = end.bit;
        c.CurrentByte = p[end.bytes];
        values += m;
        n -= m;
    }
}

int64_t GetBytes(PictureFile& file, Cursor& c, uint8_t* out, int64_t n, KeyStream& keys,
                 uint8_t depth) {
    if (n <= 0 || file.HasError())
        return 0;
    const int64_t bitsLeft = (file.Size() - c.ByteOffset) * depth - c.BitIndex;
    const uint8_t* run = keys.Run();
    // Values whose bits, and the byte the cursor ends on, lie inside the file.
    const int64_t m = std::min({n, (bitsLeft - 1) / 8, int64_t(KeyStream::kRun)});
    if (m <= 0 || !run) {
        // A value never takes bits from past the end of the file.
        if (bitsLeft < 8)
            return 0;
        out[0] = GetByte(file, c, keys.Next(), depth);
        return file.HasError() ? 0 : 1;
    }
    const int bit = c.BitIndex;
    BitRuns::End end{};
    uint8_t next = 0;
    const bool read =
        file.ReadInPlace(c.ByteOffset, (bit + 8 * m) / depth + 1, [&](const uint8_t* p) {
            end = BitRuns::Get(p, bit, run, m, out, depth);
            next = p[end.bytes];
        });
    if (!read)
        return 0;
    keys.Skip(m);
    c.ByteOffset += end.bytes;
    c.BitIndex = end.bit;
    c.CurrentByte = next;
    return m;
}

int64_t TotalCharsOf(const QList<QByteArray>& lines) {
    if (lines.isEmpty())
        return 0;
    int64_t total = 1;
    for (const QByteArray& line : lines)
        total += line.size() + 1;
    return total;
}
