/*
 * Keeps secret bytes in libsodium's guarded memory under a single owner, and wipes ordinary Qt
 * buffers that have held a secret. Growth goes through regrow(), which fills a new block before
 * sodium_free() wipes and releases the old one; a move hands the block over and leaves the source
 * empty. An empty, cleared or moved-from owner has a null pointer with zero size and capacity, so
 * clearing it again does nothing.
 */
#include "common/Secret.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <new>
#include <sodium.h>
#include <utility>

namespace {
void* guardedAlloc(size_t n) {
    // sodium_init() is cheap once done, and guarded memory needs it first.
    if (sodium_init() < 0)
        throw std::bad_alloc();
    void* p = sodium_malloc(n);
    if (p == nullptr)
        throw std::bad_alloc();
    return p;
}
} // namespace

SecretBytes::SecretBytes(QByteArrayView bytes) {
    append(bytes);
}

SecretBytes::SecretBytes(SecretBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

SecretBytes& SecretBytes::operator=(SecretBytes&& other) noexcept {
    if (this != &other) {
        clear();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
    }
    return *this;
}

SecretBytes::~SecretBytes() {
    clear();
}

QByteArray SecretBytes::borrowed() const {
    return data_ == nullptr ? QByteArray() : QByteArray::fromRawData(data_, size_);
}

// The new block is allocated first: if that throws, the old bytes are still in place. `capacity`
// must be at least size_.
void SecretBytes::regrow(qsizetype capacity) {
    char* grown = static_cast<char*>(guardedAlloc(size_t(capacity)));
    if (size_ > 0)
        std::memcpy(grown, data_, size_t(size_));
    if (data_ != nullptr)
        sodium_free(data_); // wipes the old bytes
    data_ = grown;
    capacity_ = capacity;
}

void SecretBytes::reserve(qsizetype capacity) {
    if (capacity > capacity_)
        regrow(capacity);
}

void SecretBytes::append(char c) {
    append(QByteArrayView(&c, 1));
}

void SecretBytes::append(QByteArrayView bytes) {
    if (bytes.isEmpty())
        return;
    // Doubles, with a floor of 64: 10 bytes into an empty owner give 64, one byte more on a full
    // 64 gives 128, and 300 on a full 128 give 428, since doubling stops at 256.
    if (size_ + bytes.size() > capacity_)
        regrow(std::max<qsizetype>(size_ + bytes.size(), std::max<qsizetype>(2 * capacity_, 64)));
    std::memcpy(data_ + size_, bytes.data(), size_t(bytes.size()));
    size_ += bytes.size();
}

void SecretBytes::resize(qsizetype size) {
    if (size > capacity_)
        regrow(size);
    // sodium_malloc() does not zero its memory, so new bytes are cleared here.
    if (size > size_)
        std::memset(data_ + size_, 0, size_t(size - size_));
    else if (size < size_)
        sodium_memzero(data_ + size, size_t(size_ - size));
    size_ = size;
}

void SecretBytes::clear() {
    if (data_ != nullptr)
        sodium_free(data_);
    data_ = nullptr;
    size_ = 0;
    capacity_ = 0;
}

bool SecretBytes::operator==(QByteArrayView other) const {
    return view() == other;
}

// isDetached() is asked before data(): on shared bytes data() would make a copy, and only that
// copy would be wiped.
void wipeBytes(QByteArray& bytes) {
    if (!bytes.isDetached() || bytes.isEmpty())
        return;
    // The room after the end too: a shortened buffer keeps its old bytes there.
    sodium_memzero(bytes.data(), size_t(bytes.size() + bytes.data_ptr().freeSpaceAtEnd()));
}

void wipeBytes(QString& text) {
    if (!text.isDetached() || text.isEmpty())
        return;
    sodium_memzero(text.data(),
                   size_t(text.size() + text.data_ptr().freeSpaceAtEnd()) * sizeof(QChar));
}

void reserveWiping(QByteArray& bytes, qsizetype capacity) {
    if (capacity <= bytes.size() + bytes.data_ptr().freeSpaceAtEnd())
        return;
    QByteArray grown;
    grown.reserve(capacity);
    grown.append(bytes);
    // Wiped only after the copy is made; after the swap `grown` holds the old block and releases
    // it on return.
    wipeBytes(bytes);
    bytes.swap(grown);
}
