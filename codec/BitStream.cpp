#include "codec/BitStream.h"

Cursor StartCursor(PictureFile& file) {
    Cursor c;
    c.ByteOffset = Record::kHeaderOffset;
    c.BitIndex = 0;
    c.CurrentByte = file.Read(c.ByteOffset);
    return c;
}

void PutBytes(PictureFile& file, Cursor& c, const uint8_t* values, int64_t n, KeyStream& keys,
              uint8_t depth) {
    const unsigned low = (1u << depth) - 1u;
    while (n > 0) {
        const int64_t start = c.ByteOffset;
        const int b = c.BitIndex;
        int64_t room = 0;
        uint8_t* p = file.Window(start, &room);
        // Values whose bits, and the byte the cursor ends on, lie inside the window.
        const int64_t m = std::min(n, (room * depth - b - 1) / 8);
        if (m <= 0) {
            // The run crosses the window's or the file's end: one value the plain way.
            PutByte(file, c, *values++, keys.Next(), depth);
            --n;
            continue;
        }
        // Bits gather in a register and go out `depth` at a time, one picture byte a step;
        // the register starts with the record bits already in the current byte.
        unsigned acc = c.CurrentByte & ((1u << b) - 1u);
        int held = b;
        int64_t k = 0;
        for (int64_t i = 0; i < m; ++i) {
            acc |= unsigned(values[i] ^ keys.Next()) << held;
            held += 8;
            while (held >= depth) {
                p[k] = uint8_t((p[k] & ~low) | (acc & low));
                ++k;
                acc >>= depth;
                held -= depth;
            }
        }
        if (held > 0) {
            const unsigned part = (1u << held) - 1u;
            p[k] = uint8_t((p[k] & ~part) | (acc & part));
        }
        file.Touched(start, start + k + (held > 0 ? 1 : 0));
        c.ByteOffset = start + k;
        c.BitIndex = held;
        c.CurrentByte = p[k];
        values += m;
        n -= m;
    }
}

uint64_t DepthRule(int64_t fileSize, int64_t passwordLength, int64_t totalChars) {
    const uint64_t need = 8u * (uint64_t(passwordLength) + uint64_t(totalChars) + 5u);
    return need / uint64_t(fileSize - Record::kFieldsOffset) + 1u;
}

int ComputeDepth(int64_t fileSize, int64_t passwordLength, int64_t totalChars) {
    if (fileSize <= Record::kFieldsOffset)
        return 0;
    const uint64_t depth = DepthRule(fileSize, passwordLength, totalChars);
    return depth <= uint64_t(Record::kMaxDepth) ? int(depth) : 0;
}

int64_t TotalCharsOf(const QList<QByteArray>& lines) {
    if (lines.isEmpty())
        return 0;
    int64_t total = 1;
    for (const QByteArray& line : lines)
        total += line.size() + 1;
    return total;
}
