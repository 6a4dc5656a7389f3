#include "codec/BitStream.h"

Cursor StartCursor(PictureFile& file) {
    Cursor c;
    c.ByteOffset = Record::kHeaderOffset;
    c.BitIndex = 0;
    c.CurrentByte = file.Read(c.ByteOffset);
    return c;
}

namespace {
// One value over 8 / D whole picture bytes, for the depths that divide 8.
template <int D> inline void PutAligned(uint8_t* p, unsigned v) {
    constexpr unsigned low = (1u << D) - 1u;
    for (int b = 0; b < 8 / D; ++b)
        p[b] = uint8_t((p[b] & ~low) | ((v >> (b * D)) & low));
}

template <int D>
int64_t PutRun(uint8_t* p, int64_t room, const uint8_t* values, int64_t n, KeyStream& keys) {
    const int64_t m = std::min(n, room / (8 / D));
    for (int64_t i = 0; i < m; ++i, p += 8 / D)
        PutAligned<D>(p, unsigned(values[i] ^ keys.Next()));
    return m;
}
} // namespace

void PutBytes(PictureFile& file, Cursor& c, const uint8_t* values, int64_t n, KeyStream& keys,
              uint8_t depth) {
    const bool aligned = depth == 1 || depth == 2 || depth == 4 || depth == 8;
    while (n > 0) {
        if (aligned && c.BitIndex == 0) {
            // CurrentByte is the unchanged byte at ByteOffset here, so the window holds
            // what PutByte would see.
            int64_t room = 0;
            uint8_t* p = file.Window(c.ByteOffset, &room);
            int64_t m = 0;
            switch (depth) {
            case 1:
                m = PutRun<1>(p, room, values, n, keys);
                break;
            case 2:
                m = PutRun<2>(p, room, values, n, keys);
                break;
            case 4:
                m = PutRun<4>(p, room, values, n, keys);
                break;
            default:
                m = PutRun<8>(p, room, values, n, keys);
                break;
            }
            if (m > 0) {
                const int64_t bytes = m * (8 / depth);
                file.Touched(c.ByteOffset, c.ByteOffset + bytes);
                c.ByteOffset += bytes;
                c.CurrentByte = file.Read(c.ByteOffset);
                values += m;
                n -= m;
                continue;
            }
        }
        // Unaligned depth, or a value that crosses the window's or the file's end.
        PutByte(file, c, *values++, keys.Next(), depth);
        --n;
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
