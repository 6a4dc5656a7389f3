#pragma once

// Where each field of a carrier's body lies (docs/record-format.md draws the table), for the
// carrier's own code, the tests that build damaged carriers field by field, and the fuzz
// target.

#include <cstdint>

namespace CarrierLayout {
inline constexpr char kMagic[4] = {'Z', 'R', 'V', 'C'};
inline constexpr uint8_t kVersion = 1;

inline constexpr int kMagicAt = 0;
inline constexpr int kVersionAt = 4;
inline constexpr int kKindAt = 5;
inline constexpr int kLengthAt = 6;
inline constexpr int kCommonSize = 14;

inline constexpr int kDerivationAt = 14;
inline constexpr int kPassesAt = 15;
inline constexpr int kMemoryAt = 19;
inline constexpr int kSaltAt = 23;
inline constexpr int kSaltSize = 16;
inline constexpr int kNonceAt = 39;
inline constexpr int kNonceSize = 24;
inline constexpr int kKeyCheckAt = 63;
inline constexpr int kKeyCheckSize = 16;
inline constexpr int kHeaderSumAt = 79;
inline constexpr int kHeaderSumSize = 16;
inline constexpr int kSealedHeaderSize = 95;
inline constexpr int kTagSize = 16;
inline constexpr uint8_t kArgon2id13 = 2;

inline constexpr int kMasterKeySize = 32;
inline constexpr int kCipherKeySize = 32;
inline constexpr char kKeyContext[8] = {'Z', 'o', 'r', 'v', 'S', 'e', 'a', 'l'};
inline constexpr uint64_t kCipherKeyId = 1;
inline constexpr uint64_t kKeyCheckId = 2;

inline constexpr int kPlainHeaderSize = kCommonSize;
inline constexpr int kPlainSumSize = 32;

// A body line holds 57 bytes as 76 base64 characters; only the last line may be shorter.
inline constexpr int kLineChars = 76;
inline constexpr int kLineBytes = 57;
} // namespace CarrierLayout
