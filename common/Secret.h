#pragma once

// A password, a derived key or a plaintext that must not outlive its use. QByteArray shares
// its data and frees it as it is, so a secret kept in one leaves copies that no fill() of
// another copy reaches; a SecretBytes is the one owner of its bytes, never copied implicitly,
// and wipes them wherever they stop being used (a move, a growth, a resize down, the end).
// Its memory is libsodium's guarded memory: locked against swapping where the limit allows,
// and marked to be left out of core dumps.

#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>

class SecretBytes {
public:
    SecretBytes() = default;
    // A copy of `bytes`, made on purpose.
    explicit SecretBytes(QByteArrayView bytes);
    SecretBytes(const SecretBytes&) = delete;
    SecretBytes& operator=(const SecretBytes&) = delete;
    SecretBytes(SecretBytes&& other) noexcept;
    SecretBytes& operator=(SecretBytes&& other) noexcept;
    ~SecretBytes();

    qsizetype size() const { return size_; }
    bool isEmpty() const { return size_ == 0; }
    char* data() { return data_; }
    const char* constData() const { return data_; }
    QByteArrayView view() const { return QByteArrayView(data_, size_); }
    // For an interface that takes a QByteArray and only reads it: a QByteArray over these
    // bytes that copies nothing (QByteArray::fromRawData). It must not outlive this owner, nor
    // be changed: a change would make it detach into a copy of its own.
    QByteArray borrowed() const;

    void append(char c);
    void append(QByteArrayView bytes);
    // Bytes past the new size are wiped; new ones are zero.
    void resize(qsizetype size);
    // Makes room for `capacity` bytes, so that appends up to it move nothing.
    void reserve(qsizetype capacity);
    void clear(); // wipes and frees

    bool operator==(QByteArrayView other) const;
    bool operator!=(QByteArrayView other) const { return !(*this == other); }

private:
    void regrow(qsizetype capacity);

    char* data_ = nullptr;
    qsizetype size_ = 0;
    qsizetype capacity_ = 0;
};

// Wipes `bytes` where they live: a buffer of the caller's own that has held a secret. A
// QByteArray whose data is shared is left alone, since its bytes belong to another owner too.
void wipeBytes(QByteArray& bytes);
void wipeBytes(QString& text);
// Makes room for `capacity` bytes in a buffer of the caller's own as reserve() does, but
// wipes the old block instead of leaving it to the allocator as it was.
void reserveWiping(QByteArray& bytes, qsizetype capacity);

// Wipes a buffer of the caller's own as wipeBytes() does when the scope ends, whichever way
// it ends.
class WipedAtEnd {
public:
    explicit WipedAtEnd(QByteArray& bytes) : bytes_(bytes) {}
    WipedAtEnd(const WipedAtEnd&) = delete;
    WipedAtEnd& operator=(const WipedAtEnd&) = delete;
    ~WipedAtEnd() { wipeBytes(bytes_); }

private:
    QByteArray& bytes_;
};
