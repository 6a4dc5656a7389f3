#pragma once

// Where each field of a carrier's body lies, for the carrier's own code, the tests that build
// damaged carriers field by field, and the fuzz target. The body is the bytes that the base64
// lines after the marker line decode to, all lines read as one.
//
// Every kind:
//   0   4  magic "ZRVC"
//   4   1  format version, 1
//   5   1  kind: 1 sealed text, 2 sealed file, 3 plain file (the marker line names it too)
//   6   8  payload length in bytes, unsigned, low byte first
// Sealed text and sealed file:
//   14  1  key derivation: 2, Argon2id version 1.3
//   15  4  passes (Argon2id's time cost), low byte first
//   19  4  memory in KiB, low byte first
//   23 16  salt
//   39 24  nonce
//   63 16  key check: a value derived from the key beside the cipher key
//   79 16  header checksum: BLAKE2b-128 of the marker line and bytes 0 to 78
//   95  n  the payload, encrypted, then its 16-byte tag; the marker line and bytes 0 to 94
//          are the associated data
// Plain file:
//   14  n  the payload
//   14+n 32  checksum: BLAKE2b-256 of the marker line, bytes 0 to 13 and the payload
//
// Keys: Argon2id makes a 32-byte master key of the password and the salt; libsodium's
// crypto_kdf derives from it, in the context "ZorvSeal", subkey 1 (32 bytes) as the cipher key
// and subkey 2 (16 bytes) as the key check.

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
