#pragma once

// Runs of record values moved into and out of picture bytes that are already in memory (the
// picture file's window): the fast paths of the bit writer and of the bit reader, side by side
// and built on one statement of where a value's bits lie, so that the two cannot drift apart.
// A run takes the keys of its values as an array (KeyStream::run()); what is stored is each
// value XOR its key, least significant bit first, `depth` bits a picture byte from bit 0 up.

#include "common/SeamGuard.h"

#include <cstdint>

namespace BitRuns {

// Where a run ends: the picture bytes it passed over whole, and the bit position it leaves in
// the byte after them (0 when it ended on a byte's end).
struct End {
    int64_t bytes;
    int bit;
};

// Stores values[i] ^ keys[i] for i < n into the low `depth` bits of p[0], p[1], ..., starting
// at bit `bit` (below `depth`) of p[0]. The bits from `depth` up, the bits below `bit` in p[0]
// and, in a last byte filled only in part, the bits above the run keep their values.
End put(uint8_t* p, int bit, const uint8_t* values, const uint8_t* keys, int64_t n, int depth);

// Reads `n` values from the same places: out[i] is the stored value XOR keys[i].
End get(const uint8_t* p, int bit, const uint8_t* keys, int64_t n, uint8_t* out, int depth);

// Marks where `values` holds `a` or `b`: bit i % 64 of marks[i / 64] is set exactly where
// values[i] is one of them, for i < n; the bits of the last word from n on are 0. For the
// reader, whose lines end at a 13 and whose text ends at a 0.
void mark(const uint8_t* values, int64_t n, uint8_t a, uint8_t b, uint64_t* marks);

// Which instructions the runs use. Each path gives the same bytes; the widest one the
// processor has is the default.
enum class Isa { Portable, Sse2, Avx2 };
Isa widestIsa(); // what this processor offers

} // namespace BitRuns

// Test seam: forces the runs onto narrower instructions, so that every path is tested.
namespace BitRunsSeam {
void setIsa(BitRuns::Isa isa); // at most widestIsa()
void clear();                  // the widest again

struct Guard : SeamGuard<clear> {
    explicit Guard(BitRuns::Isa isa) { setIsa(isa); }
};
} // namespace BitRunsSeam
