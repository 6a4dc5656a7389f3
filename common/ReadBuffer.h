#pragma once

// Memory for the kernel to read a file into. Its start lies on a cache line: the kernel's copy
// into memory that begins off one runs at a third of its speed on some processors (seen with
// a 1 MiB buffer 16 bytes past a page's start, as the allocator hands out large blocks).

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

inline constexpr std::size_t kReadAlign = 64;

// The first place in `p` (which has kReadAlign - 1 bytes to spare) to read into.
inline char* alignedForReading(char* p) {
    return p + (-reinterpret_cast<std::uintptr_t>(p) & (kReadAlign - 1));
}

template <class T> struct ReadAllocator {
    using value_type = T;
    static constexpr std::align_val_t kAlign{kReadAlign};

    ReadAllocator() = default;
    template <class U> ReadAllocator(const ReadAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
    void deallocate(T* p, std::size_t) { ::operator delete(p, kAlign); }
    template <class U> bool operator==(const ReadAllocator<U>&) const { return true; }
};

template <class T> using ReadBuffer = std::vector<T, ReadAllocator<T>>;
