#include "codec/BitStream.h"

#include <array>
#include <bit>
#include <cstring>

namespace {

// Where the depth divides 8, a value fills whole picture bytes: its bits spread over them
// once, from a table, and go in with one masked store instead of a step per byte.
template <int D> constexpr std::array<uint64_t, 256> MakeSpread() {
    std::array<uint64_t, 256> t{};
    for (unsigned v = 0; v < 256; ++v)
        for (int i = 0; i < 8; ++i)
            t[v] |= uint64_t((v >> i) & 1u) << (8 * (i / D) + i % D);
    return t;
}
constexpr std::array<uint64_t, 256> kSpread1 = MakeSpread<1>();
constexpr std::array<uint64_t, 256> kSpread2 = MakeSpread<2>();
constexpr std::array<uint64_t, 256> kSpread4 = MakeSpread<4>();

// The tables lay a value's first bits in the word's low bytes, which are the first in memory
// only on a little-endian machine.
constexpr bool kWordForms = std::endian::native == std::endian::little;

// `m` values at depth D from the first bit of `p`, one word of 8 / D bytes each.
template <int D, typename W>
void WriteWords(uint8_t* p, const uint8_t* values, const uint8_t* keys, int64_t m,
                const std::array<uint64_t, 256>& spread) {
    constexpr W keep = W(~(0x0101010101010101ull * ((1u << D) - 1u)));
    for (int64_t i = 0; i < m; ++i) {
        W w;
        std::memcpy(&w, p + i * int64_t(sizeof(W)), sizeof(W));
        w = W((w & keep) | W(spread[uint8_t(values[i] ^ keys[i])]));
        std::memcpy(p + i * int64_t(sizeof(W)), &w, sizeof(W));
    }
}

// Returns false for a depth without a word form.
bool WriteAligned(uint8_t* p, const uint8_t* values, const uint8_t* keys, int64_t m,
                  uint8_t depth) {
    switch (depth) {
    case 1:
        WriteWords<1, uint64_t>(p, values, keys, m, kSpread1);
        return true;
    case 2:
        WriteWords<2, uint32_t>(p, values, keys, m, kSpread2);
        return true;
    case 4:
        WriteWords<4, uint16_t>(p, values, keys, m, kSpread4);
        return true;
    case 8:
        for (int64_t i = 0; i < m; ++i)
            p[i] = uint8_t(values[i] ^ keys[i]);
        return true;
    default:
        return false;
    }
}

} // namespace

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
        const uint8_t* run = kWordForms && b == 0 ? keys.Run() : nullptr;
        const int64_t w = std::min<int64_t>(m, KeyStream::kRun);
        if (run && WriteAligned(p, values, run, w, depth)) {
            const int64_t k = w * 8 / depth;
            keys.Skip(w);
            file.Touched(start, start + k);
            c.ByteOffset = start + k;
            c.CurrentByte = p[k]; // inside the window: m leaves the byte after the run in it
            values += w;
            n -= w;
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

int64_t TotalCharsOf(const QList<QByteArray>& lines) {
    if (lines.isEmpty())
        return 0;
    int64_t total = 1;
    for (const QByteArray& line : lines)
        total += line.size() + 1;
    return total;
}
