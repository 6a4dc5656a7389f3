#pragma once

// The bit writer and reader of the hidden record, the cursor they share and the key stream.
// Every value is spread over the low `depth` bits of consecutive picture bytes, least
// significant bit first, XOR-ed with its key character.

#include "codec/Capacity.h"
#include "codec/PictureFile.h"

#include <QByteArray>
#include <QList>
#include <algorithm>
#include <cstdint>

namespace Record {
inline constexpr int64_t kHeaderOffset = 54; // the picture's own headers stay untouched
inline constexpr int64_t kFieldsOffset = 94; // 54 + 5 header values at one bit a byte
inline constexpr int kMaxDepth = 8;
inline constexpr int kMaxPassword = 255; // the stored length is one byte
inline constexpr char kSignature[4] = {'Q', 'Z', 'M', 'R'};
} // namespace Record

struct Cursor {
    uint8_t CurrentByte = 0;
    int64_t ByteOffset = 0;
    int BitIndex = 0; // next bit position inside CurrentByte, 0 to depth - 1
};

// Reads the byte at the first header offset into a fresh cursor.
Cursor StartCursor(PictureFile& file);

// Writes one value. The file holds every bit written so far after the call, the partly
// filled byte included.
inline void PutByte(PictureFile& file, Cursor& c, uint8_t value, uint8_t key, uint8_t depth) {
    unsigned v = uint8_t(value ^ key);
    int left = 8;
    for (;;) {
        const int n = std::min(depth - c.BitIndex, left);
        const unsigned mask = ((1u << n) - 1u) << c.BitIndex;
        c.CurrentByte = uint8_t((c.CurrentByte & ~mask) | ((v << c.BitIndex) & mask));
        c.BitIndex += n;
        v >>= n;
        left -= n;
        if (c.BitIndex == depth) {
            c.BitIndex = 0;
            file.Write(c.ByteOffset, c.CurrentByte);
            ++c.ByteOffset;
            c.CurrentByte = file.Read(c.ByteOffset);
        }
        if (left == 0)
            break;
    }
    file.Write(c.ByteOffset, c.CurrentByte);
}

// Reads one value. Past the end of the file the bits come from its last byte, again and
// again; a read never fails.
inline uint8_t GetByte(PictureFile& file, Cursor& c, uint8_t key, uint8_t depth) {
    unsigned v = 0;
    int got = 0;
    while (got < 8) {
        const int n = std::min(depth - c.BitIndex, 8 - got);
        v |= ((unsigned(c.CurrentByte) >> c.BitIndex) & ((1u << n) - 1u)) << got;
        got += n;
        c.BitIndex += n;
        if (c.BitIndex == depth) {
            c.BitIndex = 0;
            ++c.ByteOffset;
            if (c.ByteOffset < file.Size())
                c.CurrentByte = file.Read(c.ByteOffset);
        }
    }
    return uint8_t(v ^ key);
}

// The running 1-based key position over the password. Position 1 scrambles the length byte;
// the position then jumps to 2 unchecked, so with a one-character password the next byte
// sees a position past the end, which stands for the character 0.
class KeyStream {
public:
    // The longest stretch of keys Run() hands out at once.
    static constexpr int kRun = 4096;

    KeyStream() = default;
    explicit KeyStream(const QByteArray& password) : key_(password), length_(int(password.size())) {
        // The password over and over, so that a stretch from any position is one pointer.
        if (length_ > 0) {
            const int need = length_ - 1 + kRun;
            cycle_.reserve(need);
            while (cycle_.size() < need)
                cycle_.append(key_.constData(), std::min<qsizetype>(length_, need - cycle_.size()));
        }
    }
    int KeyIndex() const { return index_; }
    void SetKeyIndex(int index) { index_ = index; }
    uint8_t Key() const { return index_ <= length_ ? uint8_t(key_.constData()[index_ - 1]) : 0; }
    void Advance() {
        if (++index_ > length_)
            index_ = 1;
    }
    // The key of the current position, then one step on.
    uint8_t Next() {
        const uint8_t k = Key();
        Advance();
        return k;
    }
    // The keys of the next kRun positions, or nullptr where they do not simply cycle (the one
    // position past the end of the password, or no password at all).
    const uint8_t* Run() const {
        return index_ <= length_ ? reinterpret_cast<const uint8_t*>(cycle_.constData()) + index_ - 1
                                 : nullptr;
    }
    // As `n` calls of Advance(), for a position Run() gave keys for.
    void Skip(int64_t n) { index_ = int((index_ - 1 + n) % length_) + 1; }

private:
    QByteArray key_; // its own copy: a pointer into the caller's bytes could dangle
    QByteArray cycle_;
    int length_ = 0;
    int index_ = 1;
};

// Writes `n` values, each with the next key: the same bytes as one PutByte a value.
void PutBytes(PictureFile& file, Cursor& c, const uint8_t* values, int64_t n, KeyStream& keys,
              uint8_t depth);

// 1 + sum(line length + 1); 0 for no lines.
int64_t TotalCharsOf(const QList<QByteArray>& lines);
