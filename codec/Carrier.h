#pragma once

// A carrier is an ordinary text of the record whose lines hold a sealed text or a file's
// bytes, in ASCII only, so that every build and every Windows-1251 reader carries it as it
// is: a marker line, then base64 body lines. docs/record-format.md describes the body, the
// keys, how a carrier is recognised and how a wrong password is told from damage.
//
// In the record, a carrier goes under the built-in key of an empty password, never under the
// user's: a wrong password that the record's own check lets through ("passwoXd" for
// "password") would give the carrier back garbled by the record's key stream, which no
// opener can tell from an ordinary text. Reading takes the record with the password typed, as
// before, and where that is a mismatch, with the built-in key, and opens a carrier found
// either way with the password typed (SealedRecord.h). Give an opener the lines the record's
// reader gave.
//
// Nothing of the payload leaves on a failure; the key, the master key and the decrypted copy
// the carrier's code made are wiped.

#include "common/SeamGuard.h"

#include <QByteArray>
#include <QList>
#include <cstdint>

enum class CarrierKind : uint8_t {
    SealedText = 1,
    SealedFile = 2,
    PlainFile = 3,
};

// Argon2id's costs: passes over the memory, and the memory in KiB.
struct KeyCosts {
    uint32_t passes = 0;
    uint32_t memoryKiB = 0;
    bool operator==(const KeyCosts&) const = default;
};

// What sealing uses: about half a second and 256 MiB on the machine it was chosen on.
inline constexpr KeyCosts kSealingCosts{3, 256 * 1024};

// What a carrier may store at all: libsodium's minimums up to 4 GiB, 32 passes and 16 GiB
// passes in all. Costs outside these are no carrier's: damage.
inline constexpr KeyCosts kLeastCosts{1, 8};
inline constexpr uint32_t kMostStoredPasses = 32;
inline constexpr uint32_t kMostStoredMemoryKiB = 4u * 1024 * 1024;
inline constexpr uint64_t kMostStoredWorkKiB = uint64_t(16) * 1024 * 1024;
bool costsPlausible(const KeyCosts& costs);

// What an opener spends: twice sealing's memory, twice its passes and twice its work (passes
// times memory) at most. The key is derived before the password can be checked, so these are
// what anyone who hands over a picture can make a reading spend, whatever password is typed;
// a later build may still raise the costs somewhat and be read here.
inline constexpr uint32_t kMostPasses = 2 * kSealingCosts.passes;
inline constexpr uint32_t kMostMemoryKiB = 2 * kSealingCosts.memoryKiB;
inline constexpr uint64_t kMostWorkKiB =
    2 * uint64_t(kSealingCosts.passes) * kSealingCosts.memoryKiB;
bool costsAccepted(const KeyCosts& costs);

enum class SealResult {
    Ok,
    EmptyPassword,  // the empty password, or the built-in key that stands for it: no secret
                    // (canSealWith)
    LineNotAllowed, // a line holds a 0, a 10 or a 13, which no line of the record holds
    TooLarge,       // the carrier would have more characters than the record can count
    Unavailable,    // no memory for the key derivation, or the library could not start
};

enum class OpenResult {
    Ok,
    NotACarrier,   // an ordinary text: the caller takes it as it is
    WrongPassword, // a sound header whose key check another password gives
    Damaged,       // a changed bit, a cut or added line, bad base64, absurd parameters
    OtherKind,     // a sound carrier of another kind: a file where a text was asked for, or
                   // the reverse
    NewerFormat,   // a marker of a later version of the format, over body lines
    Unavailable,   // no memory for the stored costs, or the library could not start
    TooCostly,     // a sound header whose costs are past what an opener spends (costsAccepted)
    Unsealed,      // a plain file read while a password was given: no password vouches for
                   // it, anybody could have written it (ContentsReader::openFile)
};

struct SealOutcome {
    SealResult result = SealResult::Ok;
    QList<QByteArray> carrier; // the record's lines on Ok, else empty
};

struct OpenedText {
    OpenResult result = OpenResult::Ok;
    QList<QByteArray> lines; // on Ok only
};

struct OpenedFile {
    OpenResult result = OpenResult::Ok;
    CarrierKind kind = CarrierKind::PlainFile; // on Ok and OtherKind
    QByteArray bytes;                          // on Ok only
};

// The lines (Windows-1251, each without its line end) sealed with `password`.
SealOutcome sealText(const QList<QByteArray>& lines, QByteArrayView password);
// The lines that sealText() was given. A file carrier gives OtherKind.
OpenedText openText(const QList<QByteArray>& carrier, QByteArrayView password);

// Any bytes, sealed with `password` (not empty), or in a plain carrier that only checks them.
SealOutcome sealFile(const QByteArray& bytes, QByteArrayView password);
SealOutcome wrapFile(const QByteArray& bytes);
// The bytes of a sealed or plain file carrier; `password` is not used for a plain one. A
// sealed text gives OtherKind.
OpenedFile openFile(const QList<QByteArray>& carrier, QByteArrayView password);

// What a text is, without a password and without deriving a key: Ok with the kind, the
// payload's length and, for a sealed one, the stored costs; NotACarrier, Damaged or
// NewerFormat otherwise. A plain file's checksum is checked here too.
struct CarrierInfo {
    OpenResult result = OpenResult::NotACarrier;
    CarrierKind kind = CarrierKind::PlainFile;
    int64_t payloadBytes = 0;
    KeyCosts costs; // sealed kinds only
};
CarrierInfo inspectCarrier(const QList<QByteArray>& lines);

// Whether a text that begins with these lines (its first two, or its only one) is taken for
// a carrier, sound or damaged, rather than an ordinary text: the first two lines decide it, so
// a reader can tell before it has read the rest.
bool beginsCarrier(const QList<QByteArray>& firstLines);

// The record's character count (1, plus each line's length + 1) of the carrier of a payload
// of `payloadBytes`, known before sealing: for the depth, the size check and the estimate.
int64_t carrierTotalChars(CarrierKind kind, int64_t payloadBytes);
// The record's character count of the carrier that seals a text whose own count is
// `totalChars` (totalCharsOf) in `lineCount` lines: the figure that the depth, the size check
// and the estimate take when sealing is on, and the one a sealed hide writes.
int64_t sealedTotalChars(int64_t totalChars, int64_t lineCount);
// The payload of a sealed text of these lines, each line and a CR LF: its length + 2 each.
int64_t textPayloadBytes(const QList<QByteArray>& lines);

// Test seam: sealing with other key costs, so that tests of large texts do not spend their
// time in the key derivation. An opener always takes the costs the carrier stores.
namespace SealingSeam {
void setKeyCosts(KeyCosts costs);
void clear();

struct Guard : SeamGuard<clear> {
    explicit Guard(KeyCosts costs) { setKeyCosts(costs); }
};
} // namespace SealingSeam
