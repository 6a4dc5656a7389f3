#include "codec/BitRuns.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <type_traits>

#if defined(__x86_64__)
#define ZORVEL_X86 1
#include <immintrin.h>
#endif

namespace {

using BitRuns::End;
using BitRuns::Isa;

// The word form. At a depth D that divides 8 a value starts at bit 0 of a picture byte and
// fills 8 / D bytes whole: bit i of the value lies in bit i % D of byte i / D. So eight picture
// bytes, read as one little-endian word, carry D whole values in their low D bits; Pack takes
// those bits out in order and Unpack puts them back, halving or doubling the lanes three times.
// The writer's table and the reader's gather below are made of these two; the vector paths at
// depth 1 are the same placement, bit i of a value in bit 0 of its byte i, many bytes at once.
template <int D> struct WordForm {
    static_assert(D == 1 || D == 2 || D == 4 || D == 8);
    static constexpr int kBytes = 8 / D; // picture bytes of one value

    // In lanes of 8 << s bits, the low D << s bits of each.
    static constexpr uint64_t lanes(int s) {
        const int used = D << s;
        const uint64_t lane = used >= 64 ? ~uint64_t(0) : (uint64_t(1) << used) - 1u;
        uint64_t mask = 0;
        for (int at = 0; at < 64; at += 8 << s)
            mask |= lane << at;
        return mask;
    }
    static constexpr uint64_t pack(uint64_t word) {
        word &= lanes(0);
        for (int s = 0; s < 3; ++s)
            word = (word | word >> ((8 - D) << s)) & lanes(s + 1);
        return word;
    }
    static constexpr uint64_t unpack(uint64_t values) {
        for (int s = 3; s > 0; --s)
            values = (values | values << ((8 - D) << (s - 1))) & lanes(s - 1);
        return values;
    }
};

// 'Q' at depth 1 sets bit 0 of bytes 0, 4 and 6; 0x12 at depth 4 is the nibbles 2, 1.
static_assert(WordForm<1>::unpack(0x51) == 0x0001000100000001ull);
static_assert(WordForm<4>::unpack(0x12) == 0x0102);
static_assert(WordForm<2>::pack(WordForm<2>::unpack(0xB2C7)) == 0xB2C7);
static_assert(WordForm<8>::pack(0x0123456789ABCDEFull) == 0x0123456789ABCDEFull);

// Each word is read and written as it lies in memory, which is the word form's order only on a
// little-endian machine; elsewhere the bit register does all the work.
constexpr bool kWordForms = std::endian::native == std::endian::little;

// One value's picture bytes, from the word form, for the writer.
template <int D> constexpr std::array<uint64_t, 256> spreadTable() {
    std::array<uint64_t, 256> table{};
    for (unsigned v = 0; v < 256; ++v)
        table[v] = WordForm<D>::unpack(v);
    return table;
}
template <int D> constexpr std::array<uint64_t, 256> kSpread = spreadTable<D>();

uint64_t load64(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

// Bytes 0 to n - 1 (n <= 8) of a word, the rest 0.
uint64_t loadPart(const uint8_t* p, int64_t n) {
    uint64_t w = 0;
    std::memcpy(&w, p, size_t(n));
    return w;
}

// ---- the word form, plain C++ ----

template <int D> void putWords(uint8_t* p, const uint8_t* values, const uint8_t* keys, int64_t n) {
    int64_t i = 0;
    if constexpr (D == 8) {
        for (; i + 8 <= n; i += 8) {
            const uint64_t w = load64(values + i) ^ load64(keys + i);
            std::memcpy(p + i, &w, 8);
        }
        for (; i < n; ++i)
            p[i] = uint8_t(values[i] ^ keys[i]);
    } else {
        using W =
            std::conditional_t<D == 1, uint64_t, std::conditional_t<D == 2, uint32_t, uint16_t>>;
        static_assert(sizeof(W) == WordForm<D>::kBytes);
        constexpr W kKeep = W(~WordForm<D>::lanes(0));
        for (; i < n; ++i) {
            uint8_t* at = p + i * WordForm<D>::kBytes;
            W w;
            std::memcpy(&w, at, sizeof w);
            w = W((w & kKeep) | W(kSpread<D>[uint8_t(values[i] ^ keys[i])]));
            std::memcpy(at, &w, sizeof w);
        }
    }
}

template <int D> void getWords(const uint8_t* p, const uint8_t* keys, int64_t n, uint8_t* out) {
    int64_t i = 0;
    for (; i + D <= n; i += D) {
        const uint64_t v =
            WordForm<D>::pack(load64(p + i * WordForm<D>::kBytes)) ^ loadPart(keys + i, D);
        std::memcpy(out + i, &v, D);
    }
    if (i < n) {
        // Fewer than D values left: only their own bytes are read.
        uint64_t v =
            WordForm<D>::pack(loadPart(p + i * WordForm<D>::kBytes, (n - i) * WordForm<D>::kBytes));
        for (; i < n; ++i, v >>= 8)
            out[i] = uint8_t(v ^ keys[i]);
    }
}

// ---- the word form at depth 1 with vector instructions: bit 0 of each picture byte ----

#if defined(ZORVEL_X86)
// Bit 0 of each byte shifted up to bit 7, where one instruction collects 16 of them.
void getBits1Sse2(const uint8_t* p, const uint8_t* keys, int64_t n, uint8_t* out) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t v = 0;
        for (int j = 0; j < 4; ++j) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 8 * i + 16 * j));
            v |= uint64_t(uint16_t(_mm_movemask_epi8(_mm_slli_epi64(x, 7)))) << (16 * j);
        }
        v ^= load64(keys + i);
        std::memcpy(out + i, &v, 8);
    }
    getWords<1>(p + 8 * i, keys + i, n - i, out + i);
}

__attribute__((target("avx2"))) void getBits1Avx2(const uint8_t* p, const uint8_t* keys, int64_t n,
                                                  uint8_t* out) {
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8 * i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 8 * i + 32));
        uint64_t v = uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_slli_epi64(a, 7)))) |
                     uint64_t(uint32_t(_mm256_movemask_epi8(_mm256_slli_epi64(b, 7)))) << 32;
        v ^= load64(keys + i);
        std::memcpy(out + i, &v, 8);
    }
    getWords<1>(p + 8 * i, keys + i, n - i, out + i);
}

// Four values a step: each byte of the four copied into the eight picture bytes it goes to,
// then the one bit of it that belongs there kept.
__attribute__((target("avx2"))) void putBits1Avx2(uint8_t* p, const uint8_t* values,
                                                  const uint8_t* keys, int64_t n) {
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, //
                                            2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3);
    const __m256i bitOfByte = _mm256_set1_epi64x(int64_t(0x8040201008040201ull));
    const __m256i one = _mm256_set1_epi8(1);
    const __m256i keep = _mm256_set1_epi8(char(0xFE));
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        uint32_t v;
        uint32_t k;
        std::memcpy(&v, values + i, 4);
        std::memcpy(&k, keys + i, 4);
        const __m256i copies = _mm256_shuffle_epi8(_mm256_set1_epi32(int32_t(v ^ k)), spread);
        const __m256i bits = _mm256_min_epu8(_mm256_and_si256(copies, bitOfByte), one);
        __m256i* at = reinterpret_cast<__m256i*>(p + 8 * i);
        const __m256i old = _mm256_loadu_si256(at);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_and_si256(old, keep), bits));
    }
    putWords<1>(p + 8 * i, values + i, keys + i, n - i);
}
#endif

// ---- marks ----

void markPlain(const uint8_t* v, int64_t from, int64_t n, uint8_t a, uint8_t b, uint64_t* marks) {
    for (int64_t i = from; i < n; ++i)
        if (v[i] == a || v[i] == b)
            marks[i / 64] |= uint64_t(1) << (i % 64);
}

#if defined(ZORVEL_X86)
void markSse2(const uint8_t* v, int64_t n, uint8_t a, uint8_t b, uint64_t* marks) {
    const __m128i va = _mm_set1_epi8(char(a));
    const __m128i vb = _mm_set1_epi8(char(b));
    int64_t i = 0;
    for (; i + 64 <= n; i += 64) {
        uint64_t m = 0;
        for (int j = 0; j < 4; ++j) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + i + 16 * j));
            const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb));
            m |= uint64_t(uint16_t(_mm_movemask_epi8(hit))) << (16 * j);
        }
        marks[i / 64] = m;
    }
    if (i < n) {
        marks[i / 64] = 0;
        markPlain(v, i, n, a, b, marks);
    }
}

__attribute__((target("avx2"))) void markAvx2(const uint8_t* v, int64_t n, uint8_t a, uint8_t b,
                                              uint64_t* marks) {
    const __m256i va = _mm256_set1_epi8(char(a));
    const __m256i vb = _mm256_set1_epi8(char(b));
    int64_t i = 0;
    for (; i + 64 <= n; i += 64) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i));
        const __m256i y = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(v + i + 32));
        const __m256i hx = _mm256_or_si256(_mm256_cmpeq_epi8(x, va), _mm256_cmpeq_epi8(x, vb));
        const __m256i hy = _mm256_or_si256(_mm256_cmpeq_epi8(y, va), _mm256_cmpeq_epi8(y, vb));
        marks[i / 64] = uint64_t(uint32_t(_mm256_movemask_epi8(hx))) |
                        uint64_t(uint32_t(_mm256_movemask_epi8(hy))) << 32;
    }
    if (i < n) {
        marks[i / 64] = 0;
        markPlain(v, i, n, a, b, marks);
    }
}
#endif

// ---- any depth, any starting bit: a bit register, one picture byte a step ----

End putBits(uint8_t* p, int bit, const uint8_t* values, const uint8_t* keys, int64_t n, int depth) {
    const unsigned low = (1u << depth) - 1u;
    // The register starts with the record bits already in the first byte.
    unsigned acc = p[0] & ((1u << bit) - 1u);
    int held = bit;
    int64_t k = 0;
    for (int64_t i = 0; i < n; ++i) {
        acc |= unsigned(values[i] ^ keys[i]) << held;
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
    return {k, held};
}

End getBits(const uint8_t* p, int bit, const uint8_t* keys, int64_t n, uint8_t* out, int depth) {
    const unsigned low = (1u << depth) - 1u;
    unsigned acc = (p[0] & low) >> bit;
    int have = depth - bit;
    int64_t k = 1;
    for (int64_t i = 0; i < n; ++i) {
        while (have < 8) {
            acc |= (p[k++] & low) << have;
            have += depth;
        }
        out[i] = uint8_t(acc ^ keys[i]);
        acc >>= 8;
        have -= 8;
    }
    const int64_t bits = bit + 8 * n;
    return {bits / depth, int(bits % depth)};
}

Isa& chosen() {
    static Isa isa = BitRuns::widestIsa();
    return isa;
}

} // namespace

namespace BitRuns {

Isa widestIsa() {
#if defined(ZORVEL_X86)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? Isa::Avx2 : Isa::Sse2;
#else
    return Isa::Portable;
#endif
}

End put(uint8_t* p, int bit, const uint8_t* values, const uint8_t* keys, int64_t n, int depth) {
    if (n <= 0)
        return {0, bit};
    if (kWordForms && bit == 0) {
        switch (depth) {
        case 1:
#if defined(ZORVEL_X86)
            if (chosen() == Isa::Avx2) {
                putBits1Avx2(p, values, keys, n);
                return {8 * n, 0};
            }
#endif
            putWords<1>(p, values, keys, n);
            return {8 * n, 0};
        case 2:
            putWords<2>(p, values, keys, n);
            return {4 * n, 0};
        case 4:
            putWords<4>(p, values, keys, n);
            return {2 * n, 0};
        case 8:
            putWords<8>(p, values, keys, n);
            return {n, 0};
        default:
            break;
        }
    }
    return putBits(p, bit, values, keys, n, depth);
}

void mark(const uint8_t* values, int64_t n, uint8_t a, uint8_t b, uint64_t* marks) {
#if defined(ZORVEL_X86)
    if (chosen() == Isa::Avx2)
        return markAvx2(values, n, a, b, marks);
    if (chosen() == Isa::Sse2)
        return markSse2(values, n, a, b, marks);
#endif
    std::fill(marks, marks + (n + 63) / 64, uint64_t(0));
    markPlain(values, 0, n, a, b, marks);
}

End get(const uint8_t* p, int bit, const uint8_t* keys, int64_t n, uint8_t* out, int depth) {
    if (n <= 0)
        return {0, bit};
    if (kWordForms && bit == 0) {
        switch (depth) {
        case 1:
#if defined(ZORVEL_X86)
            if (chosen() == Isa::Avx2)
                getBits1Avx2(p, keys, n, out);
            else if (chosen() == Isa::Sse2)
                getBits1Sse2(p, keys, n, out);
            else
#endif
                getWords<1>(p, keys, n, out);
            return {8 * n, 0};
        case 2:
            getWords<2>(p, keys, n, out);
            return {4 * n, 0};
        case 4:
            getWords<4>(p, keys, n, out);
            return {2 * n, 0};
        case 8:
            getWords<8>(p, keys, n, out);
            return {n, 0};
        default:
            break;
        }
    }
    return getBits(p, bit, keys, n, out, depth);
}

} // namespace BitRuns

namespace BitRunsSeam {

void setIsa(BitRuns::Isa isa) {
    chosen() = std::min(isa, BitRuns::widestIsa());
}

void clear() {
    chosen() = BitRuns::widestIsa();
}

} // namespace BitRunsSeam
