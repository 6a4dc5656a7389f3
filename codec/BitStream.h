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

    KeyStream() : KeyStream(QByteArray()) {}
    explicit KeyStream(const QByteArray& password) {
        // No password scrambles with the character 0 everywhere.
        const QByteArray key = password.isEmpty() ? QByteArray(1, '\0') : password;
        length_ = int(key.size());
        // The password over and over, so that a stretch from any position is one pointer;
        // the positions go round in a whole number of passwords at least kRun long, so that
        // a step of up to kRun keys wraps with one subtraction.
        cycle_ = (kRun + length_ - 1) / length_ * length_;
        keys_ = key.repeated((cycle_ + kRun) / length_ + 1);
    }
    int KeyIndex() const { return past_ ? length_ + 1 : at_ % length_ + 1; }
    void SetKeyIndex(int index) {
        past_ = index > length_;
        at_ = past_ ? 0 : index - 1;
    }
    uint8_t Key() const { return past_ ? 0 : Keys()[at_]; }
    void Advance() {
        if (past_)
            past_ = false;
        else if (++at_ == cycle_)
            at_ = 0;
    }
    // The key of the current position, then one step on.
    uint8_t Next() {
        const uint8_t k = Key();
        Advance();
        return k;
    }
    // The keys of the next kRun positions, or nullptr at the one position past the end of
    // the password, where they do not simply cycle.
    const uint8_t* Run() const { return past_ ? nullptr : Keys() + at_; }
    // As `n` calls of Advance(), n <= kRun, for a position Run() gave keys for.
    void Skip(int64_t n) {
        at_ += int(n);
        if (at_ >= cycle_)
            at_ -= cycle_;
    }

private:
    const uint8_t* Keys() const { return reinterpret_cast<const uint8_t*>(keys_.constData()); }

    QByteArray keys_; // its own copy: a pointer into the caller's bytes could dangle
    int length_ = 1;
    int cycle_ = 1;
    int at_ = 0; // KeyIndex() - 1, counted on round the cycle
    bool past_ = false;
};

// Writes `n` values, each with the next key: the same bytes as one PutByte a value.
void PutBytes(PictureFile& file, Cursor& c, const uint8_t* values, int64_t n, KeyStream& keys,
              uint8_t depth);

// Reads up to `n` values into `out`, each with the next key, at most KeyStream::kRun of them,
// straight from the picture's bytes where it can (PictureFile::ReadInPlace), and leaves the
// cursor as that many GetByte calls would. Returns how many: at least one while the file still
// holds a value whole; 0 when it holds none, or when the bytes could not be read (a failure,
// a picture cut short meanwhile), whatever `out` then holds being no record.
int64_t GetBytes(PictureFile& file, Cursor& c, uint8_t* out, int64_t n, KeyStream& keys,
                 uint8_t depth);

// 1 + sum(line length + 1); 0 for no lines.
int64_t TotalCharsOf(const QList<QByteArray>& lines);
