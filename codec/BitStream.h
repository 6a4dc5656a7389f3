#pragma once

// The bit writer and reader of the hidden record, the cursor they share and the key stream;
// docs/record-format.md tells where the bits go and which key each value takes.

#include "codec/PictureFile.h"
#include "common/Secret.h"

#include <QByteArrayView>
#include <algorithm>
#include <cstdint>

struct Cursor {
    uint8_t currentByte = 0;
    int64_t byteOffset = 0;
    int bitIndex = 0; // next bit position inside currentByte, 0 to depth - 1
};

// Reads the byte at the first header offset into a fresh cursor.
Cursor startCursor(PictureFile& file);

// Writes one value. The file holds every bit written so far after the call, the partly
// filled byte included.
inline void putByte(PictureFile& file, Cursor& c, uint8_t value, uint8_t key, uint8_t depth) {
    unsigned v = uint8_t(value ^ key);
    int left = 8;
    for (;;) {
        const int n = std::min(depth - c.bitIndex, left);
        const unsigned mask = ((1u << n) - 1u) << c.bitIndex;
        c.currentByte = uint8_t((c.currentByte & ~mask) | ((v << c.bitIndex) & mask));
        c.bitIndex += n;
        v >>= n;
        left -= n;
        if (c.bitIndex == depth) {
            c.bitIndex = 0;
            file.write(c.byteOffset, c.currentByte);
            ++c.byteOffset;
            c.currentByte = file.read(c.byteOffset);
        }
        if (left == 0)
            break;
    }
    file.write(c.byteOffset, c.currentByte);
}

// Reads one value. Past the end of the file the bits come from its last byte, again and
// again; a read never fails.
inline uint8_t getByte(PictureFile& file, Cursor& c, uint8_t key, uint8_t depth) {
    unsigned v = 0;
    int got = 0;
    while (got < 8) {
        const int n = std::min(depth - c.bitIndex, 8 - got);
        v |= ((unsigned(c.currentByte) >> c.bitIndex) & ((1u << n) - 1u)) << got;
        got += n;
        c.bitIndex += n;
        if (c.bitIndex == depth) {
            c.bitIndex = 0;
            ++c.byteOffset;
            if (c.byteOffset < file.size())
                c.currentByte = file.read(c.byteOffset);
        }
    }
    return uint8_t(v ^ key);
}

// The running 1-based key position over the password, with the one position past its end
// that the jump to 2 gives a one-character password (docs/record-format.md).
class KeyStream {
public:
    // The longest stretch of keys run() hands out at once.
    static constexpr int kRun = 4096;

    KeyStream() = default; // no keys until it is made with one
    // `key`: the record's, as keyOfPassword() makes it of the password, so never empty.
    explicit KeyStream(QByteArrayView key) {
        Q_ASSERT(!key.isEmpty());
        if (key.isEmpty())
            return;
        length_ = int(key.size());
        // The password over and over, so that a stretch from any position is one pointer;
        // the positions go round in a whole number of passwords at least kRun long, so that
        // a step of up to kRun keys wraps with one subtraction.
        cycle_ = (kRun + length_ - 1) / length_ * length_;
        const int copies = (cycle_ + kRun) / length_ + 1;
        keys_.reserve(qsizetype(copies) * length_);
        for (int i = 0; i < copies; ++i)
            keys_.append(key);
    }
    // Wipes the keys; the stream is then of no use until it is made again.
    void clear() {
        keys_.clear();
        at_ = 0;
        past_ = false;
    }
    int keyIndex() const { return past_ ? length_ + 1 : at_ % length_ + 1; }
    void setKeyIndex(int index) {
        past_ = index > length_;
        at_ = past_ ? 0 : index - 1;
    }
    uint8_t key() const { return past_ ? 0 : keys()[at_]; }
    void advance() {
        if (past_)
            past_ = false;
        else if (++at_ == cycle_)
            at_ = 0;
    }
    // The key of the current position, then one step on.
    uint8_t next() {
        const uint8_t k = key();
        advance();
        return k;
    }
    // The keys of the next kRun positions, or nullptr at the one position past the end of
    // the password, where they do not simply cycle.
    const uint8_t* run() const { return past_ ? nullptr : keys() + at_; }
    // As `n` calls of advance(), n <= kRun, for a position run() gave keys for.
    void skip(int64_t n) {
        at_ += int(n);
        if (at_ >= cycle_)
            at_ -= cycle_;
    }

private:
    const uint8_t* keys() const { return reinterpret_cast<const uint8_t*>(keys_.constData()); }

    // Its own copy, a pointer into the caller's bytes could dangle; it is the password many
    // times over, so it is wiped like the password.
    SecretBytes keys_;
    int length_ = 1;
    int cycle_ = 1;
    int at_ = 0; // keyIndex() - 1, counted on round the cycle
    bool past_ = false;
};

// Writes `n` values, each with the next key: the same bytes as one putByte a value.
void putBytes(PictureFile& file, Cursor& c, const uint8_t* values, int64_t n, KeyStream& keys,
              uint8_t depth);

// Reads up to `n` values into `out`, each with the next key, at most KeyStream::kRun of them,
// in one run over the picture's bytes where it can (PictureFile::readInPlace), and leaves the
// cursor as that many getByte calls would. Returns how many: at least one while the file still
// holds a value whole; 0 when it holds none, or when the bytes could not be read (a failure,
// a picture cut short meanwhile), whatever `out` then holds being no record.
int64_t getBytes(PictureFile& file, Cursor& c, uint8_t* out, int64_t n, KeyStream& keys,
                 uint8_t depth);
