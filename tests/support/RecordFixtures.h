#pragma once

// Pictures and records for the tests of the codec and of what drives it. The record writer
// here moves one bit at a time straight from the layout, with no window and no whole-byte
// steps, so the codec's faster paths are checked against something that shares none of their
// code.

#include "tests/support/Files.h"
#include "tests/support/Noise.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>
#include <algorithm>
#include <cstdint>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace Fixtures {

// Every code a record line can hold but 0: 1 to 255 without 10 and 13.
inline QByteArray everyLineCharacter() {
    QByteArray all;
    for (int c = 1; c < 256; ++c)
        if (c != '\n' && c != '\r')
            all += char(c);
    return all;
}

// Noise (tests/support/Noise.h) as the pixels of a classic BMP, for hides that ask nothing of
// the format.
inline QByteArray noiseBmp(qsizetype size, quint32 seed) {
    return withClassicHeader(noise(size, seed));
}

// Whether the header of the picture as it is on the disk this moment, read past any lock, is
// a record's: "QZMR" and a depth of 1 to 8 in the low bits of bytes 54 to 93.
inline bool headerIsRecord(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || !f.seek(54))
        return false;
    const QByteArray b = f.read(40);
    if (b.size() < 40)
        return false;
    uint8_t v[5] = {};
    for (int i = 0; i < 40; ++i)
        v[i / 8] |= uint8_t((uint8_t(b[i]) & 1) << (i % 8));
    return std::memcmp(v, "QZMR", 4) == 0 && v[4] >= 1 && v[4] <= 8;
}

// The body and terminator of `lines`, as the record stores them before scrambling.
inline QByteArray bodyOf(const QList<QByteArray>& lines) {
    QByteArray body;
    for (const QByteArray& l : lines)
        body += l + '\r';
    body += '\0';
    return body;
}

inline uint32_t totalOf(const QList<QByteArray>& lines) {
    return uint32_t(bodyOf(lines).size());
}

struct RefRecord {
    QByteArray signature = "QZMR";
    int depth = 1;
    QByteArray password;
    int storedLength = -1; // -1: the password's length mod 256
    int64_t count = -1;    // -1: the body's size
    QByteArray body;       // unscrambled, terminator included
};

// One value XOR its key, a bit at a time, into bit `bit` of p[off] onwards at depth `d`;
// `off` and `bit` move on.
inline void refPut(uint8_t* p, int64_t& off, int& bit, uint8_t v, uint8_t k, int d) {
    for (int i = 0; i < 8; ++i) {
        const int b = ((v ^ k) >> i) & 1;
        p[off] = uint8_t((p[off] & ~(1 << bit)) | (b << bit));
        if (++bit == d) {
            bit = 0;
            ++off;
        }
    }
}

// The value stored there, XOR its key.
inline uint8_t refGet(const uint8_t* p, int64_t& off, int& bit, uint8_t k, int d) {
    unsigned v = 0;
    for (int i = 0; i < 8; ++i) {
        v |= ((p[off] >> bit) & 1u) << i;
        if (++bit == d) {
            bit = 0;
            ++off;
        }
    }
    return uint8_t(v ^ k);
}

// Writes the record into `pic` bit by bit; returns one past the last byte that holds a bit.
inline int64_t refWrite(QByteArray& pic, const RefRecord& r) {
    int64_t off = 54;
    int bit = 0;
    auto put = [&](uint8_t v, uint8_t k, int d) {
        refPut(reinterpret_cast<uint8_t*>(pic.data()), off, bit, v, k, d);
    };
    for (char c : r.signature)
        put(uint8_t(c), 0, 1);
    put(uint8_t(r.depth), 0, 1);
    // A record with a depth byte out of range still needs its fields somewhere.
    const int depth = r.depth >= 1 && r.depth <= 8 ? r.depth : 1;
    const int passwordSize = int(r.password.size());
    int idx = 1;
    auto key = [&]() -> uint8_t { return idx <= passwordSize ? uint8_t(r.password[idx - 1]) : 0; };
    auto step = [&] {
        if (++idx > passwordSize)
            idx = 1;
    };
    put(uint8_t(r.storedLength >= 0 ? r.storedLength : passwordSize % 256), key(), depth);
    idx = 2;
    const uint32_t count = uint32_t(r.count >= 0 ? r.count : r.body.size());
    for (int i = 0; i < 4; ++i) {
        put(uint8_t(count >> (8 * i)), key(), depth);
        step();
    }
    for (int k = passwordSize - 1; k >= 0; --k) {
        put(uint8_t(r.password[k]), key(), depth);
        step();
    }
    for (char c : r.body) {
        put(uint8_t(c), key(), depth);
        step();
    }
    return bit == 0 ? off : off + 1;
}

// The smallest picture in which a record of this password and text takes `depth`.
inline int64_t sizeForDepth(int passwordLength, int64_t totalChars, int depth) {
    return 8 * (passwordLength + totalChars + 5) / depth + 95;
}

// A BMP made by hand, header field by field, for the kinds and contradictions that no tool
// writes on purpose. Unset figures follow from the others: the palette after the headers (and
// the masks after a 40-byte header), the pixels after the palette, the file's end after them.
struct Bmp {
    int headerSize = 40;
    int64_t width = 8;
    int64_t height = 4;
    int bits = 24;
    uint32_t compression = 0;
    uint32_t colours = 0;              // the header's count of palette entries
    int64_t pixelOffset = -1;          // -1: right after the palette
    int64_t fileSize = -1;             // -1: right after the pixels (compressed: 64 bytes of data)
    QByteArray masks;                  // at 54 on, where the header or the compression has them
    uint32_t colourSpace = 0x73524742; // "sRGB", for V4 and V5
    bool gamma = false;                // V4 and V5: calibrated endpoints and gammas given
    QByteArray magic = "BM";

    int64_t paletteEntries() const {
        return colours > 0 ? colours : bits <= 8 ? int64_t(1) << bits : 0;
    }
    int64_t row() const { return (width * bits + 31) / 32 * 4; }
    QByteArray bytes() const {
        const bool os2 = headerSize == 12;
        const int64_t masksAfter = headerSize == 40 && compression == 3   ? 12
                                   : headerSize == 40 && compression == 6 ? 16
                                                                          : 0;
        const int64_t palette = 14 + headerSize + masksAfter;
        const int64_t pixels =
            pixelOffset >= 0 ? pixelOffset : palette + paletteEntries() * (os2 ? 3 : 4);
        const bool compressed =
            compression == 1 || compression == 2 || compression == 4 || compression == 5;
        const int64_t end = fileSize >= 0 ? fileSize
                            : compressed  ? pixels + 64
                                          : pixels + row() * (height < 0 ? -height : height);
        QByteArray b(qsizetype(std::max<int64_t>(end, 0)), '\0');
        const auto put = [&](int64_t at, uint64_t v, int n) {
            for (int i = 0; i < n && at + i < b.size(); ++i)
                b[qsizetype(at + i)] = char(v >> (8 * i));
        };
        for (qsizetype i = 0; i < magic.size() && i < b.size(); ++i)
            b[i] = magic[i];
        put(2, uint64_t(end), 4);
        put(10, uint64_t(pixels), 4);
        put(14, uint64_t(headerSize), 4);
        if (os2) {
            put(18, uint64_t(width), 2);
            put(20, uint64_t(height), 2);
            put(22, 1, 2);
            put(24, uint64_t(bits), 2);
        } else {
            put(18, uint64_t(width), 4);
            put(22, uint64_t(height), 4);
            put(26, 1, 2);
            put(28, uint64_t(bits), 2);
            if (headerSize >= 20)
                put(30, compression, 4);
            if (headerSize >= 36)
                put(46, colours, 4);
        }
        for (qsizetype i = 0; i < masks.size(); ++i)
            put(54 + i, uint8_t(masks[i]), 1);
        if (headerSize >= 108) {
            put(70, colourSpace, 4);
            if (gamma)
                for (int at = 74; at < 122; at += 4)
                    put(at, 0x10000 + uint64_t(at), 4);
        }
        // Palette entries and pixels alike: a pattern with both low bits in every state.
        for (int64_t at = palette; at < end; ++at)
            put(at, uint64_t(at * 37 + 11), 1);
        return b;
    }
};

// Makes a file read-only even for a superuser (the immutable flag), so that a test of a
// read-only picture means the same whoever runs it. undo() before the directory goes.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& path) : path_(path) {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup |
                                        QFileDevice::ReadOther);
        if (geteuid() == 0)
            immutable_ = setFlag(true);
        ok_ = geteuid() != 0 || immutable_;
    }
    ~ReadOnlyFile() { undo(); }
    bool ok() const { return ok_; }
    void undo() {
        if (immutable_)
            setFlag(false);
        immutable_ = false;
        QFile::setPermissions(path_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

private:
    bool setFlag(bool on) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    QString path_;
    bool immutable_ = false;
    bool ok_ = false;
};

} // namespace Fixtures
