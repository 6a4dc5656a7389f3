#include "codec/Carrier.h"

#include "codec/CarrierLayout.h"
#include "common/Password.h"
#include "common/TextMeasure.h"

#include <sodium.h>

#include <cstring>
#include <limits>
#include <optional>

namespace L = CarrierLayout;

namespace {

// Empty means that seal() uses kSealingCosts. Opening does not look here: it takes the costs from
// the carrier's own header.
std::optional<KeyCosts> seamCosts;

using L::kCipherKeyId;
using L::kCipherKeySize;
using L::kKeyCheckId;
using L::kKeyContext;
using L::kMasterKeySize;

// The layout fixes these sizes for the stored format, while libsodium's calls assume their own
// sizes without being told ours. A mismatch would read or write past a field, so it stops the
// build.
static_assert(L::kSaltSize == crypto_pwhash_SALTBYTES);
static_assert(L::kNonceSize == crypto_aead_xchacha20poly1305_ietf_NPUBBYTES);
static_assert(L::kTagSize == crypto_aead_xchacha20poly1305_ietf_ABYTES);
static_assert(L::kArgon2id13 == crypto_pwhash_ALG_ARGON2ID13);
static_assert(L::kCipherKeySize == crypto_aead_xchacha20poly1305_ietf_KEYBYTES);
static_assert(sizeof L::kKeyContext == crypto_kdf_CONTEXTBYTES);
// These two lengths are the layout's own choice and are passed to the library, so they only have
// to reach its minimum.
static_assert(L::kKeyCheckSize >= crypto_kdf_BYTES_MIN);
static_assert(L::kHeaderSumSize >= crypto_generichash_BYTES_MIN);

// The static local runs sodium_init() once, even with several threads calling. The library answers
// 1 when it was already initialised, hence >= 0; a failure is remembered for the rest of the
// process.
bool sodiumReady() {
    static const bool kReady = sodium_init() >= 0;
    return kReady;
}

// Key material on the stack, wiped whichever way the function that holds it ends.
template <int N> struct Secret {
    // Left uninitialised by the defaulted constructor; deriveKeys() has to succeed before the
    // bytes mean anything.
    unsigned char bytes[N];
    Secret() = default;
    Secret(const Secret&) = delete;
    Secret& operator=(const Secret&) = delete;
    // Unlike a plain memset before the end of a lifetime, sodium_memzero is not optimised away.
    ~Secret() { sodium_memzero(bytes, sizeof bytes); }
};

// A buffer of ours that held plaintext: wiped before it is freed.
struct WipeOnExit {
    // A reference, so the guard must be declared after the array it wipes: locals are destroyed in
    // reverse order, and the array has to be still alive then.
    QByteArray& bytes;
    ~WipeOnExit() {
        // data() detaches an array that is shared, and the wipe would then hit a fresh copy. Keep
        // the guarded array the sole owner of its bytes.
        if (!bytes.isEmpty())
            sodium_memzero(bytes.data(), size_t(bytes.size()));
    }
};

// The number after the last space is the format version, which isLaterMarker() splits off. The
// markers also go into the checksums and the associated data, so changing one makes existing
// carriers unreadable.
const QByteArray& markerOf(CarrierKind kind) {
    static const QByteArray kText("ZORVEL SEALED TEXT 1");
    static const QByteArray kFile("ZORVEL SEALED FILE 1");
    static const QByteArray kPlain("ZORVEL FILE 1");
    switch (kind) {
    case CarrierKind::SealedText:
        return kText;
    case CarrierKind::SealedFile:
        return kFile;
    case CarrierKind::PlainFile:
        break;
    }
    return kPlain;
}

constexpr CarrierKind kKinds[] = {CarrierKind::SealedText, CarrierKind::SealedFile,
                                  CarrierKind::PlainFile};

// The match is exact: a trailing space or a different case gives no kind.
std::optional<CarrierKind> kindOfMarker(const QByteArray& line) {
    for (CarrierKind kind : kKinds)
        if (line == markerOf(kind))
            return kind;
    return std::nullopt;
}

// A marker of one of the kinds with a version number other than this build's.
bool isLaterMarker(const QByteArray& line) {
    // With the stem "ZORVEL FILE ", a version of "12" is later; "1", "01", "1x" and an empty one
    // are not. No stem is the beginning of another, so the first that fits decides.
    for (CarrierKind kind : kKinds) {
        const QByteArray& marker = markerOf(kind);
        const QByteArray stem = marker.left(marker.lastIndexOf(' ') + 1);
        if (!line.startsWith(stem))
            continue;
        const QByteArray version = line.mid(stem.size());
        if (version.isEmpty() || version.size() > 9 || version[0] == '0')
            return false;
        for (char c : version)
            if (c < '0' || c > '9')
                return false;
        // Comparing as text is enough, since leading zeros, and with them version 0, were turned
        // away above.
        return version != "1";
    }
    return false;
}

bool isSealed(CarrierKind kind) {
    return kind != CarrierKind::PlainFile;
}

int64_t headerSize(CarrierKind kind) {
    return isSealed(kind) ? L::kSealedHeaderSize : L::kPlainHeaderSize;
}

// A sealed body ends in the cipher's authentication tag, a plain one in a checksum over everything
// before it.
int64_t trailerSize(CarrierKind kind) {
    return isSealed(kind) ? L::kTagSize : L::kPlainSumSize;
}

bool isBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' ||
           c == '/';
}

// Decodes one whole line into `out`; false unless every character is taken. A line of 76
// characters that is not the last must give exactly 57 bytes, padding nowhere.
bool decodeLine(const QByteArray& line, unsigned char* out, size_t room, size_t* got) {
    // libsodium 1.0.18's decoder takes the bytes 128 to 255 for digits too.
    for (char c : line)
        if (!isBase64Char(c) && c != '=')
            return false;
    // Given an end pointer, the decoder reports success even when it stops early, for instance at
    // characters after the padding. Comparing the pointer with the line's end catches that; output
    // that exceeds `room` fails in the decoder itself.
    const char* end = nullptr;
    if (sodium_base642bin(out, room, line.constData(), size_t(line.size()), nullptr, got, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return false;
    return end == line.constData() + line.size();
}

// The first eight characters decode to the magic: the first line of a body.
bool beginsBody(const QByteArray& line) {
    if (line.size() < 8)
        return false;
    // Padding is refused here too: eight real digits carry 48 bits, exactly the 6 bytes of
    // `start`.
    for (int i = 0; i < 8; ++i)
        if (!isBase64Char(line[i]))
            return false;
    unsigned char start[6];
    size_t got = 0;
    const char* end = nullptr;
    return sodium_base642bin(start, sizeof start, line.constData(), 8, nullptr, &got, &end,
                             sodium_base64_VARIANT_ORIGINAL) == 0 &&
           got == sizeof start && std::memcmp(start, L::kMagic, sizeof L::kMagic) == 0;
}

// Looser than beginsBody(): a full line of base64 digits counts even if its first characters were
// altered. Under a valid marker such a text is then reported as damaged instead of passing for
// ordinary text.
bool opensBody(const QByteArray& line) {
    if (beginsBody(line))
        return true;
    if (line.size() != L::kLineChars)
        return false;
    for (char c : line)
        if (!isBase64Char(c))
            return false;
    return true;
}

// Goes from the highest byte down, so the result does not depend on the host's byte order: the
// bytes 34 12 (hex) give 0x1234. `n` is at most 8.
uint64_t readLe(const unsigned char* p, int n) {
    uint64_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// Stores the low `n` bytes of `v`; anything above them is dropped.
void writeLe(unsigned char* p, uint64_t v, int n) {
    for (int i = 0; i < n; ++i, v >>= 8)
        p[i] = uint8_t(v);
}

unsigned char* uchars(QByteArray& b) {
    return reinterpret_cast<unsigned char*>(b.data());
}

const unsigned char* uchars(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// BLAKE2b of the marker line and `n` bytes, as the header checksum and the plain file's
// checksum take it. False where the library refused, and then *out is no checksum.
[[nodiscard]] bool checksum(unsigned char* out, size_t outSize, const QByteArray& marker,
                            const unsigned char* data, size_t n) {
    crypto_generichash_state state;
    return crypto_generichash_init(&state, nullptr, 0, outSize) == 0 &&
           crypto_generichash_update(&state, uchars(marker), size_t(marker.size())) == 0 &&
           crypto_generichash_update(&state, data, n) == 0 &&
           crypto_generichash_final(&state, out, outSize) == 0;
}

// The master key from the password and the stored salt and costs, then the cipher key and the
// key check from the master key. False when the derivation could not get its memory, or the
// library refused a step.
bool deriveKeys(QByteArrayView password, const unsigned char* salt, const KeyCosts& costs,
                Secret<kCipherKeySize>& cipherKey, Secret<L::kKeyCheckSize>& keyCheck) {
    Secret<kMasterKeySize> master;
    if (crypto_pwhash(master.bytes, sizeof master.bytes, password.data(), size_t(password.size()),
                      salt, costs.passes, size_t(costs.memoryKiB) * 1024,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return false;
    return crypto_kdf_derive_from_key(cipherKey.bytes, sizeof cipherKey.bytes, kCipherKeyId,
                                      kKeyContext, master.bytes) == 0 &&
           crypto_kdf_derive_from_key(keyCheck.bytes, sizeof keyCheck.bytes, kKeyCheckId,
                                      kKeyContext, master.bytes) == 0;
}

// Ties the marker and the whole header to the ciphertext: a change in either makes decryption
// fail. fromRawData() only borrows the body's bytes, but the concatenation copies them. The header
// must be complete before this is called.
QByteArray associatedData(const QByteArray& marker, const QByteArray& body) {
    return marker + QByteArray::fromRawData(body.constData(), L::kSealedHeaderSize);
}

// The marker line, then the body as base64 lines; none where the library refused.
QList<QByteArray> encodeLines(const QByteArray& marker, const QByteArray& body) {
    QList<QByteArray> lines;
    lines.reserve(1 + (body.size() + L::kLineBytes - 1) / L::kLineBytes);
    lines.append(marker);
    char buf[L::kLineChars + 1];
    for (qsizetype at = 0; at < body.size(); at += L::kLineBytes) {
        const size_t n = size_t(std::min<qsizetype>(L::kLineBytes, body.size() - at));
        if (sodium_bin2base64(buf, sizeof buf, uchars(body) + at, n,
                              sodium_base64_VARIANT_ORIGINAL) == nullptr)
            return {};
        lines.append(QByteArray(
            buf, qsizetype(sodium_base64_ENCODED_LEN(n, sodium_base64_VARIANT_ORIGINAL) - 1)));
    }
    return lines;
}

// A text's body, read as far as can be told without a key.
struct Body {
    // Set to Ok only at the end of readBody(). For a sealed kind that still says nothing about the
    // payload, which takes the key to verify.
    OpenResult result = OpenResult::NotACarrier;
    CarrierKind kind = CarrierKind::PlainFile;
    QByteArray marker;
    QByteArray bytes; // header, payload, trailer
    int64_t payloadBytes = 0;
    // Filled in for sealed kinds only.
    KeyCosts costs;
};

Body fail(OpenResult result) {
    Body b;
    b.result = result;
    return b;
}

// What the first two lines (or the only one) say: a carrier of this build, one of a later
// version, one whose marker line was changed or lost, or an ordinary text.
OpenResult recognise(const QList<QByteArray>& lines) {
    // Looks at no line beyond the second, which lets beginsCarrier() decide from the start of a
    // text.
    if (lines.isEmpty())
        return OpenResult::NotACarrier;
    const std::optional<CarrierKind> kind = kindOfMarker(lines[0]);
    // A marker alone is not enough: a text that merely starts with such a line, with no body after
    // it, falls through to NotACarrier.
    if (kind && lines.size() >= 2 && opensBody(lines[1]))
        return OpenResult::Ok;
    if (lines.size() >= 2 && isLaterMarker(lines[0]) && opensBody(lines[1]))
        return OpenResult::NewerFormat;
    // Without a known marker only the magic can speak for a carrier, so the stricter beginsBody()
    // is used: on the first line if the marker was lost, on the second if it was altered.
    if (!kind && (beginsBody(lines[0]) || (lines.size() >= 2 && beginsBody(lines[1]))))
        return OpenResult::Damaged; // the marker line changed or lost
    return OpenResult::NotACarrier;
}

Body readBody(const QList<QByteArray>& lines) {
    if (const OpenResult r = recognise(lines); r != OpenResult::Ok)
        return fail(r);
    const std::optional<CarrierKind> kind = kindOfMarker(lines[0]);

    // From here the text is taken for a carrier, and every fault is damage.
    const qsizetype bodyLines = lines.size() - 1;
    for (qsizetype i = 1; i < lines.size() - 1; ++i)
        if (lines[i].size() != L::kLineChars)
            return fail(OpenResult::Damaged);
    const QByteArray& last = lines.last();
    if (last.isEmpty() || last.size() > L::kLineChars || last.size() % 4 != 0)
        return fail(OpenResult::Damaged);
    const int padding = last.endsWith("==") ? 2 : last.endsWith('=') ? 1 : 0;
    const int64_t bodySize = int64_t(bodyLines - 1) * L::kLineBytes + last.size() / 4 * 3 - padding;
    const int64_t header = headerSize(*kind);
    if (bodySize < header + trailerSize(*kind))
        return fail(OpenResult::Damaged);

    // The header first, from the first two lines at most, so that nothing is allocated for
    // a carrier whose header is wrong.
    unsigned char head[2 * L::kLineBytes];
    size_t headSize = 0;
    for (qsizetype i = 1; i <= std::min<qsizetype>(2, bodyLines); ++i) {
        size_t got = 0;
        if (!decodeLine(lines[i], head + headSize, sizeof head - headSize, &got) ||
            (i < lines.size() - 1 && got != size_t(L::kLineBytes)))
            return fail(OpenResult::Damaged);
        headSize += got;
    }
    Body b;
    b.kind = *kind;
    b.marker = lines[0];
    b.payloadBytes = bodySize - header - trailerSize(*kind);
    if (int64_t(headSize) < header || std::memcmp(head + L::kMagicAt, L::kMagic, 4) != 0 ||
        head[L::kVersionAt] != L::kVersion || head[L::kKindAt] != uint8_t(*kind) ||
        readLe(head + L::kLengthAt, 8) != uint64_t(b.payloadBytes))
        return fail(OpenResult::Damaged);
    if (isSealed(*kind)) {
        unsigned char sum[L::kHeaderSumSize];
        if (!checksum(sum, sizeof sum, b.marker, head, L::kHeaderSumAt))
            return fail(OpenResult::Unavailable);
        if (std::memcmp(sum, head + L::kHeaderSumAt, sizeof sum) != 0)
            return fail(OpenResult::Damaged);
        b.costs.passes = uint32_t(readLe(head + L::kPassesAt, 4));
        b.costs.memoryKiB = uint32_t(readLe(head + L::kMemoryAt, 4));
        if (head[L::kDerivationAt] != L::kArgon2id13 || !costsPlausible(b.costs))
            return fail(OpenResult::Damaged);
        if (!costsAccepted(b.costs)) {
            // Told with what it asks, and nothing decoded or allocated for it.
            b.result = OpenResult::TooCostly;
            b.marker.clear();
            return b;
        }
    }

    b.bytes = QByteArray(qsizetype(bodySize), Qt::Uninitialized);
    int64_t at = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        size_t got = 0;
        if (!decodeLine(lines[i], uchars(b.bytes) + at, size_t(bodySize - at), &got) ||
            (i < lines.size() - 1 && got != size_t(L::kLineBytes)))
            return fail(OpenResult::Damaged);
        at += int64_t(got);
    }
    if (at != bodySize)
        return fail(OpenResult::Damaged);
    if (!isSealed(*kind)) {
        unsigned char sum[L::kPlainSumSize];
        const int64_t summed = bodySize - L::kPlainSumSize;
        if (!checksum(sum, sizeof sum, b.marker, uchars(b.bytes), size_t(summed)))
            return fail(OpenResult::Unavailable);
        if (std::memcmp(sum, uchars(b.bytes) + summed, sizeof sum) != 0)
            return fail(OpenResult::Damaged);
    }
    b.result = OpenResult::Ok;
    return b;
}

// Decrypts a sealed body in place. Ok leaves the payload in b.bytes from the header's end.
OpenResult unseal(Body& b, QByteArrayView password) {
    if (password.isEmpty())
        return OpenResult::WrongPassword; // sealing never takes one
    if (!sodiumReady())
        return OpenResult::Unavailable;
    Secret<kCipherKeySize> cipherKey;
    Secret<L::kKeyCheckSize> keyCheck;
    unsigned char* body = uchars(b.bytes);
    if (!deriveKeys(password, body + L::kSaltAt, b.costs, cipherKey, keyCheck))
        return OpenResult::Unavailable;
    if (sodium_memcmp(keyCheck.bytes, body + L::kKeyCheckAt, L::kKeyCheckSize) != 0)
        return OpenResult::WrongPassword;
    const QByteArray ad = associatedData(b.marker, b.bytes);
    unsigned char* payload = body + L::kSealedHeaderSize;
    unsigned long long plainSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            payload, &plainSize, nullptr, payload, uint64_t(b.payloadBytes) + L::kTagSize,
            uchars(ad), uint64_t(ad.size()), body + L::kNonceAt, cipherKey.bytes) != 0)
        return OpenResult::Damaged;
    return OpenResult::Ok;
}

// Seals `payloadBytes` that `fill` writes into the buffer it is given.
template <typename Fill>
SealOutcome seal(CarrierKind kind, int64_t payloadBytes, QByteArrayView password,
                 const Fill& fill) {
    SealOutcome out;
    if (!canSealWith(password)) {
        out.result = SealResult::EmptyPassword;
        return out;
    }
    if (carrierTotalChars(kind, payloadBytes) > kMaxTextChars) {
        out.result = SealResult::TooLarge;
        return out;
    }
    if (!sodiumReady()) {
        out.result = SealResult::Unavailable;
        return out;
    }
    const KeyCosts costs = seamCosts.value_or(kSealingCosts);
    const QByteArray& marker = markerOf(kind);
    QByteArray bodyBytes(qsizetype(L::kSealedHeaderSize + payloadBytes + L::kTagSize),
                         Qt::Uninitialized);
    unsigned char* body = uchars(bodyBytes);
    std::memcpy(body + L::kMagicAt, L::kMagic, sizeof L::kMagic);
    body[L::kVersionAt] = L::kVersion;
    body[L::kKindAt] = uint8_t(kind);
    writeLe(body + L::kLengthAt, uint64_t(payloadBytes), 8);
    body[L::kDerivationAt] = L::kArgon2id13;
    writeLe(body + L::kPassesAt, costs.passes, 4);
    writeLe(body + L::kMemoryAt, costs.memoryKiB, 4);
    randombytes_buf(body + L::kSaltAt, L::kSaltSize);
    randombytes_buf(body + L::kNonceAt, L::kNonceSize);

    Secret<kCipherKeySize> cipherKey;
    Secret<L::kKeyCheckSize> keyCheck;
    if (!deriveKeys(password, body + L::kSaltAt, costs, cipherKey, keyCheck)) {
        out.result = SealResult::Unavailable;
        return out;
    }
    std::memcpy(body + L::kKeyCheckAt, keyCheck.bytes, L::kKeyCheckSize);
    if (!checksum(body + L::kHeaderSumAt, L::kHeaderSumSize, marker, body, L::kHeaderSumAt)) {
        out.result = SealResult::Unavailable;
        return out;
    }

    // The plaintext goes straight into the place of its ciphertext and is encrypted there, so
    // no copy of it is left behind.
    unsigned char* payload = body + L::kSealedHeaderSize;
    fill(payload);
    const QByteArray ad = associatedData(marker, bodyBytes);
    if (crypto_aead_xchacha20poly1305_ietf_encrypt(
            payload, nullptr, payload, uint64_t(payloadBytes), uchars(ad), uint64_t(ad.size()),
            nullptr, body + L::kNonceAt, cipherKey.bytes) != 0) {
        sodium_memzero(payload, size_t(payloadBytes)); // still the plaintext
        out.result = SealResult::Unavailable;
        return out;
    }
    out.carrier = encodeLines(marker, bodyBytes);
    if (out.carrier.isEmpty())
        out.result = SealResult::Unavailable;
    return out;
}

// The same three characters that splitPayload() refuses inside a line: a text sealed with one
// could not be split back into its lines.
bool lineAllowed(const QByteArray& line) {
    for (char c : line)
        if (c == '\0' || c == '\n' || c == '\r')
            return false;
    return true;
}

// The lines of a sealed text's payload: each followed by CR LF, none holding a 0, a CR or an
// LF of its own. False, and no line, for anything else.
bool splitPayload(const char* p, int64_t n, QList<QByteArray>* lines) {
    // The first pass only checks and counts, so a bad payload leaves `lines` untouched.
    qsizetype count = 0;
    for (int64_t at = 0; at < n;) {
        while (at < n && p[at] != '\r' && p[at] != '\n' && p[at] != '\0')
            ++at;
        // For "ab" CR LF, at = 2 and n = 4 pass. For "ab" CR, at + 1 = 3 reaches n = 3 and fails,
        // as does text that ends with no CR at all.
        if (at + 1 >= n || p[at] != '\r' || p[at + 1] != '\n')
            return false;
        at += 2;
        ++count;
    }
    lines->reserve(count);
    for (int64_t at = 0; at < n;) {
        // memchr finds a CR each time, because the first pass proved that every line ends in one.
        const char* end = static_cast<const char*>(std::memchr(p + at, '\r', size_t(n - at)));
        // A deep copy, since the buffer is wiped afterwards. An empty line gives an empty array,
        // and an empty payload no lines.
        lines->append(QByteArray(p + at, end - (p + at)));
        at = (end - p) + 2;
    }
    return true;
}

} // namespace

// Also true for damaged carriers and those of a later version, not just for ones that can be
// opened.
bool beginsCarrier(const QList<QByteArray>& firstLines) {
    return recognise(firstLines.mid(0, 2)) != OpenResult::NotACarrier;
}

bool costsPlausible(const KeyCosts& costs) {
    return costs.passes >= kLeastCosts.passes && costs.passes <= kMostStoredPasses &&
           costs.memoryKiB >= kLeastCosts.memoryKiB && costs.memoryKiB <= kMostStoredMemoryKiB &&
           uint64_t(costs.passes) * costs.memoryKiB <= kMostStoredWorkKiB;
}

bool costsAccepted(const KeyCosts& costs) {
    return costsPlausible(costs) && costs.passes <= kMostPasses &&
           costs.memoryKiB <= kMostMemoryKiB &&
           uint64_t(costs.passes) * costs.memoryKiB <= kMostWorkKiB;
}

int64_t carrierTotalChars(CarrierKind kind, int64_t payloadBytes) {
    // The largest value makes every comparison with kMaxTextChars refuse, and leaving here keeps
    // the arithmetic below in range.
    if (payloadBytes < 0 || payloadBytes > kMaxTextChars)
        return std::numeric_limits<int64_t>::max();
    const int64_t body = headerSize(kind) + payloadBytes + trailerSize(kind);
    // Base64 turns each started group of 3 bytes into 4 characters: a body of 58 bytes gives 80
    // characters, on (80 + 75) / 76 = 2 lines. This must agree with encodeLines().
    const int64_t chars = (body + 2) / 3 * 4;
    const int64_t bodyLines = (chars + L::kLineChars - 1) / L::kLineChars;
    return recordChars(1 + bodyLines, markerOf(kind).size() + chars);
}

int64_t sealedTotalChars(int64_t totalChars, int64_t lineCount) {
    // Each line's length + 1 in the text's count, + 2 in the payload.
    const int64_t payload = lineCount == 0 ? 0 : totalChars - 1 + lineCount;
    return carrierTotalChars(CarrierKind::SealedText, payload);
}

int64_t textPayloadBytes(const QList<QByteArray>& lines) {
    int64_t n = 0;
    for (const QByteArray& line : lines)
        n += line.size() + 2;
    return n;
}

SealOutcome sealText(const QList<QByteArray>& lines, QByteArrayView password) {
    const int64_t payloadBytes = textPayloadBytes(lines);
    // A text too large for the record is refused by its size, before its lines are read.
    if (canSealWith(password) &&
        carrierTotalChars(CarrierKind::SealedText, payloadBytes) <= kMaxTextChars) {
        for (const QByteArray& line : lines) {
            if (!lineAllowed(line)) {
                SealOutcome out;
                out.result = SealResult::LineNotAllowed;
                return out;
            }
        }
    }
    return seal(CarrierKind::SealedText, payloadBytes, password, [&lines](unsigned char* to) {
        for (const QByteArray& line : lines) {
            std::memcpy(to, line.constData(), size_t(line.size()));
            to += line.size();
            *to++ = '\r';
            *to++ = '\n';
        }
    });
}

SealOutcome sealFile(const QByteArray& bytes, QByteArrayView password) {
    return seal(CarrierKind::SealedFile, bytes.size(), password, [&bytes](unsigned char* to) {
        std::memcpy(to, bytes.constData(), size_t(bytes.size()));
    });
}

SealOutcome wrapFile(const QByteArray& bytes) {
    SealOutcome out;
    const CarrierKind kind = CarrierKind::PlainFile;
    if (carrierTotalChars(kind, bytes.size()) > kMaxTextChars) {
        out.result = SealResult::TooLarge;
        return out;
    }
    if (!sodiumReady()) {
        out.result = SealResult::Unavailable;
        return out;
    }
    const QByteArray& marker = markerOf(kind);
    QByteArray bodyBytes(L::kPlainHeaderSize + bytes.size() + L::kPlainSumSize, Qt::Uninitialized);
    unsigned char* body = uchars(bodyBytes);
    std::memcpy(body + L::kMagicAt, L::kMagic, sizeof L::kMagic);
    body[L::kVersionAt] = L::kVersion;
    body[L::kKindAt] = uint8_t(kind);
    writeLe(body + L::kLengthAt, uint64_t(bytes.size()), 8);
    std::memcpy(body + L::kPlainHeaderSize, bytes.constData(), size_t(bytes.size()));
    const int64_t summed = L::kPlainHeaderSize + bytes.size();
    if (!checksum(body + summed, L::kPlainSumSize, marker, body, size_t(summed))) {
        out.result = SealResult::Unavailable;
        return out;
    }
    out.carrier = encodeLines(marker, bodyBytes);
    if (out.carrier.isEmpty())
        out.result = SealResult::Unavailable;
    return out;
}

OpenedText openText(const QList<QByteArray>& carrier, QByteArrayView password) {
    OpenedText out;
    if (!sodiumReady()) {
        out.result = OpenResult::Unavailable;
        return out;
    }
    Body b = readBody(carrier);
    WipeOnExit wipe{b.bytes};
    out.result = b.result;
    if (out.result != OpenResult::Ok)
        return out;
    if (b.kind != CarrierKind::SealedText) {
        out.result = OpenResult::OtherKind;
        return out;
    }
    out.result = unseal(b, password);
    if (out.result != OpenResult::Ok)
        return out;
    if (!splitPayload(b.bytes.constData() + L::kSealedHeaderSize, b.payloadBytes, &out.lines))
        out.result = OpenResult::Damaged;
    return out;
}

OpenedFile openFile(const QList<QByteArray>& carrier, QByteArrayView password) {
    OpenedFile out;
    if (!sodiumReady()) {
        out.result = OpenResult::Unavailable;
        return out;
    }
    Body b = readBody(carrier);
    WipeOnExit wipe{b.bytes};
    out.result = b.result;
    if (out.result != OpenResult::Ok)
        return out;
    out.kind = b.kind;
    if (b.kind == CarrierKind::SealedText) {
        out.result = OpenResult::OtherKind;
        return out;
    }
    if (b.kind == CarrierKind::SealedFile) {
        out.result = unseal(b, password);
        if (out.result != OpenResult::Ok)
            return out;
    }
    out.bytes = QByteArray(b.bytes.constData() + headerSize(b.kind), qsizetype(b.payloadBytes));
    return out;
}

CarrierInfo inspectCarrier(const QList<QByteArray>& lines) {
    CarrierInfo info;
    if (!sodiumReady()) {
        info.result = OpenResult::Unavailable;
        return info;
    }
    const Body b = readBody(lines);
    info.result = b.result;
    if (b.result == OpenResult::Ok || b.result == OpenResult::TooCostly) {
        info.kind = b.kind;
        info.payloadBytes = b.payloadBytes;
        info.costs = b.costs;
    }
    return info;
}

namespace SealingSeam {

// The costs are not checked here. A carrier sealed with costs that costsAccepted() refuses is
// reported as damaged when opened.
void setKeyCosts(KeyCosts costs) {
    seamCosts = costs;
}

void clear() {
    seamCosts.reset();
}

} // namespace SealingSeam
