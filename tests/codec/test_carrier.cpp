// Sealed texts and file carriers: round trips, through the record too, wrong passwords, damage
// of every kind, texts that only look like carriers, and what sealing refuses.
//
// The key derivation runs at its least costs (SealingSeam) except where a test says otherwise;
// the opener always takes the costs a carrier stores.

#include "codec/BitStream.h"
#include "codec/Carrier.h"
#include "codec/CarrierLayout.h"
#include "codec/Record.h"
#include "common/Password.h"
#include "tests/support/CarrierFixtures.h"
#include "tests/support/Child.h"
#include "tests/support/Files.h"
#include "tests/support/RecordFixtures.h"

#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <functional>
#include <sodium.h>

namespace L = CarrierLayout;

Q_DECLARE_METATYPE(KeyCosts)

const char* nameOf(OpenResult r) {
    static const char* const kNames[] = {"Ok",        "NotACarrier", "WrongPassword", "Damaged",
                                         "OtherKind", "NewerFormat", "Unavailable",   "TooCostly"};
    return kNames[int(r)];
}

// QCOMPARE finds this function by the type of its argument, so that a failure prints a name and
// not only that two values differ. It stands outside the unnamed namespace for that lookup. Qt
// Test frees the string with delete[], hence qstrdup.
char* toString(const OpenResult& r) {
    return qstrdup(nameOf(r));
}

// The same rule as above: the position in the array is the enum's value.
const char* nameOf(SealResult r) {
    static const char* const kNames[] = {"Ok", "EmptyPassword", "LineNotAllowed", "TooLarge",
                                         "Unavailable"};
    return kNames[int(r)];
}

char* toString(const SealResult& r) {
    return qstrdup(nameOf(r));
}

namespace {

// One pass over 8 KiB, the least that libsodium takes for Argon2id. Tests that seal or open
// thousands of times depend on it to finish in reasonable time.
constexpr KeyCosts kCheap{1, 8};
// Carriers go into the record under this one fixed byte, not the user's password; wrongPasswords()
// shows what happens otherwise.
const QByteArray kRecordKey(1, kDefaultKey); // the record's key of a carrier

// "Тайна", "Пустая строка ниже" in Windows-1251.
const QByteArray kSecret("\xD2\xE0\xE9\xED\xE0");
const QByteArray kEmptyBelow("\xCF\xF3\xF1\xF2\xE0\xFF \xF1\xF2\xF0\xEE\xEA\xE0 \xED\xE8\xE6\xE5");

using CarrierFixtures::bodyOf;
using CarrierFixtures::carrierOf;
using CarrierFixtures::mendHeaderSum;
using CarrierFixtures::putLe;

// The lines as the record's body holds them, each ended by 13, and back as its reader takes
// them: a 13 ends a line, a 0 ends the text and drops the line it ends.
QByteArray recordBody(const QList<QByteArray>& lines) {
    QByteArray b;
    for (const QByteArray& l : lines)
        b += l + '\r';
    return b;
}

// Bytes behind the last 13 are dropped as well, since only a 13 adds a line: "ab", 13, "cd" gives
// the one line "ab".
QList<QByteArray> readAsRecord(const QByteArray& body) {
    QList<QByteArray> lines;
    QByteArray line;
    for (char c : body) {
        if (c == '\0')
            return lines;
        if (c == '\r') {
            lines << line;
            line.clear();
        } else {
            line += c;
        }
    }
    return lines;
}

// libsodium takes unsigned bytes. The pointer is good only as long as the array lives and is not
// changed.
const unsigned char* u(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

// For the two sealed kinds only: any kind other than SealedText gets the marker of a sealed file.
QByteArray markerFor(CarrierKind kind) {
    return kind == CarrierKind::SealedText ? "ZORVEL SEALED TEXT 1" : "ZORVEL SEALED FILE 1";
}

// The cipher key and the key check of a sealed header, as the layout derives them.
void keysOf(const QByteArray& header, const QByteArray& password, unsigned char* key,
            unsigned char* check) {
    // The password, the salt and the costs give one master key, and two keys with different
    // numbers are derived from it. The check can thus stand in the header and tell a wrong
    // password without giving the cipher key away.
    unsigned char master[L::kMasterKeySize];
    // Each byte goes through uint8_t first: where char is signed, 0x80 would otherwise widen to
    // 0xFFFFFF80 and spoil the bytes above it.
    const uint32_t passes = uint32_t(uint8_t(header[L::kPassesAt])) |
                            uint32_t(uint8_t(header[L::kPassesAt + 1])) << 8 |
                            uint32_t(uint8_t(header[L::kPassesAt + 2])) << 16 |
                            uint32_t(uint8_t(header[L::kPassesAt + 3])) << 24;
    const uint32_t memory = uint32_t(uint8_t(header[L::kMemoryAt])) |
                            uint32_t(uint8_t(header[L::kMemoryAt + 1])) << 8 |
                            uint32_t(uint8_t(header[L::kMemoryAt + 2])) << 16 |
                            uint32_t(uint8_t(header[L::kMemoryAt + 3])) << 24;
    // The header stores KiB and crypto_pwhash() takes bytes, so 8 becomes 8192; widening to size_t
    // first keeps large values from wrapping at 32 bits. QVERIFY needs a function that returns
    // nothing, so the keys go out through pointers.
    QVERIFY(crypto_pwhash(master, sizeof master, password.constData(), size_t(password.size()),
                          u(header) + L::kSaltAt, passes, size_t(memory) * 1024,
                          crypto_pwhash_ALG_ARGON2ID13) == 0);
    crypto_kdf_derive_from_key(key, L::kCipherKeySize, L::kCipherKeyId, L::kKeyContext, master);
    crypto_kdf_derive_from_key(check, L::kKeyCheckSize, L::kKeyCheckId, L::kKeyContext, master);
}

// A sealed carrier of any payload, made from the layout with libsodium alone.
QList<QByteArray> buildSealed(CarrierKind kind, const QByteArray& payload,
                              const QByteArray& password) {
    // The order matters: the costs and the salt must be in the header before the keys can be
    // derived, the key check before the checksum is taken, and the whole header must be finished
    // before it is used as additional data for the cipher.
    const QByteArray marker = markerFor(kind);
    QByteArray body(L::kSealedHeaderSize, '\0');
    body.replace(0, 4, "ZRVC");
    body[L::kVersionAt] = char(L::kVersion);
    body[L::kKindAt] = char(kind);
    // The length of the payload before encryption, without the tag that the cipher adds.
    putLe(body, L::kLengthAt, uint64_t(payload.size()), 8);
    body[L::kDerivationAt] = char(crypto_pwhash_ALG_ARGON2ID13);
    putLe(body, L::kPassesAt, kCheap.passes, 4);
    putLe(body, L::kMemoryAt, kCheap.memoryKiB, 4);
    randombytes_buf(body.data() + L::kSaltAt, L::kSaltSize);
    randombytes_buf(body.data() + L::kNonceAt, L::kNonceSize);
    unsigned char key[L::kCipherKeySize], check[L::kKeyCheckSize];
    keysOf(body, password, key, check);
    std::memcpy(body.data() + L::kKeyCheckAt, check, sizeof check);
    mendHeaderSum(marker, body);
    // The marker and the header are not encrypted, but the tag covers them, so a change in either
    // makes the decryption fail even when the checksum has been mended.
    const QByteArray ad = marker + body;
    // The cipher puts its tag right behind the encrypted bytes, so the buffer is longer than the
    // payload by the size of the tag.
    QByteArray cipher(payload.size() + L::kTagSize, '\0');
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        reinterpret_cast<unsigned char*>(cipher.data()), nullptr, u(payload),
        uint64_t(payload.size()), u(ad), uint64_t(ad.size()), nullptr, u(body) + L::kNonceAt, key);
    return carrierOf(marker, body + cipher);
}

// The payload of a sealed carrier, taken apart from the layout with libsodium alone.
QByteArray decryptHere(const QList<QByteArray>& carrier, const QByteArray& password) {
    // Returns a text in angle brackets when a step fails, so that a failed comparison prints which
    // step it was.
    const QByteArray body = bodyOf(carrier);
    const QByteArray header = body.left(L::kSealedHeaderSize);
    unsigned char key[L::kCipherKeySize], check[L::kKeyCheckSize];
    // The costs and the salt come from the carrier's own header, so this works for whatever costs
    // it was sealed with.
    keysOf(header, password, key, check);
    if (header.mid(L::kKeyCheckAt, L::kKeyCheckSize) !=
        QByteArray(reinterpret_cast<const char*>(check), sizeof check))
        return "<wrong key check>";
    const QByteArray ad = carrier.first() + header;
    const QByteArray cipher = body.mid(L::kSealedHeaderSize);
    // The encrypted part must be at least as long as the tag. An empty payload leaves just the tag
    // and gives an empty array here.
    QByteArray plain(cipher.size() - L::kTagSize, '\0');
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(
            reinterpret_cast<unsigned char*>(plain.data()), nullptr, nullptr, u(cipher),
            uint64_t(cipher.size()), u(ad), uint64_t(ad.size()), u(header) + L::kNonceAt, key) != 0)
        return "<tag refused>";
    return plain;
}

// Bytes from 128 up are refused whether char is signed or not: they are below 32 in the one case
// and above 126 in the other.
bool isPrintableAscii(const QList<QByteArray>& lines) {
    for (const QByteArray& l : lines)
        for (char c : l)
            if (c < 32 || c > 126)
                return false;
    return true;
}

} // namespace

class TestCarrier : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;

private slots:
    // The helpers call libsodium directly, so it must be ready before the first of them.
    // sodium_init() gives 1 when it was already called, which is no failure.
    void initTestCase() { QVERIFY(sodium_init() >= 0); }
    // Runs before every row, with cleanup() after it, so costs that one test sets do not reach the
    // next.
    void init() { SealingSeam::setKeyCosts(kCheap); }
    void cleanup() { SealingSeam::clear(); }

    void textRoundTrip_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("one line") << QList<QByteArray>{kSecret};
        QTest::newRow("an empty line among others")
            << QList<QByteArray>{kEmptyBelow, "", kSecret, "", "last"};
        QTest::newRow("every Windows-1251 character in one line")
            << QList<QByteArray>{Fixtures::everyLineCharacter()};
        QList<QByteArray> each;
        for (char c : Fixtures::everyLineCharacter())
            each << QByteArray(1, c);
        QTest::newRow("every Windows-1251 character a line") << each;
        QTest::newRow("300,000 lines") << manyLines(300000, 30);
        QTest::newRow("one line of 1 MiB") << QList<QByteArray>{QByteArray(1 << 20, '\xE0')};
        QTest::newRow("no lines") << QList<QByteArray>{};
    }
    void textRoundTrip() {
        QFETCH(QList<QByteArray>, lines);
        const SealOutcome sealed = sealText(lines, "password");
        QCOMPARE(sealed.result, SealResult::Ok);
        const QList<QByteArray>& c = sealed.carrier;
        QCOMPARE(c.first(), QByteArray("ZORVEL SEALED TEXT 1"));
        QVERIFY(isPrintableAscii(c));
        for (qsizetype i = 1; i + 1 < c.size(); ++i)
            QCOMPARE(c[i].size(), L::kLineChars);
        QVERIFY(c.last().size() >= 1 && c.last().size() <= L::kLineChars);
        QCOMPARE(totalCharsOf(c), sealedTotalChars(totalCharsOf(lines), lines.size()));
        // The payload is exactly the lines each followed by CR LF, and nothing of it shows.
        QCOMPARE(bodyOf(c).size(), L::kSealedHeaderSize + crLfLines(lines).size() + L::kTagSize);
        if (!lines.isEmpty() && lines.first().size() >= 4)
            QVERIFY(!recordBody(c).contains(lines.first()));

        const OpenedText opened = openText(c, "password");
        QCOMPARE(opened.result, OpenResult::Ok);
        QCOMPARE(opened.lines, lines);
    }

    // Through a real picture: a reader that knows only the record gives the ASCII lines, and
    // opening them gives what the unsealed hide gives.
    void throughTheRecord_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::newRow("one line") << QList<QByteArray>{kSecret};
        QTest::newRow("an empty line among others") << QList<QByteArray>{kEmptyBelow, "", kSecret};
        QTest::newRow("every Windows-1251 character")
            << QList<QByteArray>{Fixtures::everyLineCharacter()};
    }
    // Two pictures of the same kind take the same lines, one directly under the password and one
    // sealed under the built-in key.
    void throughTheRecord() {
        QFETCH(QList<QByteArray>, lines);
        const QString plain = dir_.filePath("plain.bmp");
        const QString sealedPic = dir_.filePath("sealed.bmp");
        QVERIFY(writeWhole(plain, pictureBytes(20000)));
        QVERIFY(writeWhole(sealedPic, pictureBytes(20000)));

        QCOMPARE(hideLines(plain, "password", lines).result, CodecResult::Ok);
        const ExtractOutcome unsealed = extractLines(plain, "password");
        QCOMPARE(unsealed.result, CodecResult::Ok);

        const SealOutcome sealed = sealText(lines, "password");
        QCOMPARE(sealed.result, SealResult::Ok);
        QCOMPARE(hideLines(sealedPic, kRecordKey, sealed.carrier).result, CodecResult::Ok);
        const ExtractOutcome read = extractLines(sealedPic, kRecordKey);
        QCOMPARE(read.result, CodecResult::Ok);
        // The record has to give the carrier back line for line, since one changed character is
        // enough for the opener to refuse it.
        QCOMPARE(read.lines, sealed.carrier);
        QVERIFY(isPrintableAscii(read.lines));

        const OpenedText opened = openText(read.lines, "password");
        QCOMPARE(opened.result, OpenResult::Ok);
        // Compared with what the unsealed way gave and not with the lines put in, so that sealing
        // makes no difference a user could see.
        QCOMPARE(opened.lines, unsealed.lines);
    }

    // The product's own costs are what sealing stores, and they open.
    void sealingStoresItsCosts() {
        // Takes away the low costs that init() has set, so this test derives its keys at the full
        // ones.
        SealingSeam::clear();
        const SealOutcome sealed = sealText({kSecret}, "password");
        QCOMPARE(sealed.result, SealResult::Ok);
        const CarrierInfo info = inspectCarrier(sealed.carrier);
        QCOMPARE(info.result, OpenResult::Ok);
        QCOMPARE(info.kind, CarrierKind::SealedText);
        QCOMPARE(info.costs, kSealingCosts);
        // The payload is the line with its CR and LF: 5 + 2 = 7 bytes.
        QCOMPARE(info.payloadBytes, kSecret.size() + 2);
        QCOMPARE(openText(sealed.carrier, "password").lines, QList<QByteArray>{kSecret});
    }

    // Costs other than sealing's own, as a later version may store, are taken from the carrier.
    void openerTakesStoredCosts() {
        // If the opener took the costs in force and not the stored 5 and 16, it would derive
        // another key and answer WrongPassword.
        SealingSeam::setKeyCosts({5, 16});
        const SealOutcome sealed = sealText({kSecret}, "password");
        SealingSeam::setKeyCosts({2, 32}); // what sealing would take now: no matter to opening
        QCOMPARE(inspectCarrier(sealed.carrier).costs, (KeyCosts{5, 16}));
        const OpenedText opened = openText(sealed.carrier, "password");
        QCOMPARE(opened.result, OpenResult::Ok);
        QCOMPARE(opened.lines, QList<QByteArray>{kSecret});
    }

    // What a reading spends is bounded by what this build seals with: a stranger's header
    // that asks more is refused before any key is derived, with its costs told; costs no
    // carrier can store are damage.
    void costsAReadingSpends_data() {
        QTest::addColumn<KeyCosts>("costs");
        QTest::addColumn<OpenResult>("result");
        const uint32_t mib = 1024;
        QTest::newRow("sealing's own") << kSealingCosts << OpenResult::WrongPassword;
        QTest::newRow("twice the memory") << KeyCosts{3, 512 * mib} << OpenResult::WrongPassword;
        QTest::newRow("twice the passes") << KeyCosts{6, 256 * mib} << OpenResult::WrongPassword;
        QTest::newRow("twice the memory and twice the passes")
            << KeyCosts{6, 512 * mib} << OpenResult::TooCostly;
        QTest::newRow("a KiB past twice the memory")
            << KeyCosts{1, 512 * mib + 1} << OpenResult::TooCostly;
        QTest::newRow("seven passes over 8 KiB") << KeyCosts{7, 8} << OpenResult::TooCostly;
        QTest::newRow("4 passes over 4 GiB") << KeyCosts{4, 4096 * mib} << OpenResult::TooCostly;
        QTest::newRow("past what a carrier may store")
            << KeyCosts{1, 4096 * mib + 1} << OpenResult::Damaged;
        QTest::newRow("no passes") << KeyCosts{0, 256 * mib} << OpenResult::Damaged;
    }
    void costsAReadingSpends() {
        QFETCH(KeyCosts, costs);
        QFETCH(OpenResult, result);
        const QList<QByteArray> carrier =
            CarrierFixtures::withCosts(sealText({kSecret}, "password").carrier, costs);
        const CarrierInfo info = inspectCarrier(carrier);
        // Told without a password; the costs with it where they are why it will not open.
        QCOMPARE(info.result, result == OpenResult::WrongPassword ? OpenResult::Ok : result);
        if (result != OpenResult::Damaged)
            QCOMPARE(info.costs, costs);
        // The header's key check is the cheap costs' own: any accepted costs give another key,
        // which is a wrong password; refused ones never reach the derivation.
        QCOMPARE(openText(carrier, "password").result, result);
        QCOMPARE(openFile(carrier, "password").result,
                 result == OpenResult::WrongPassword ? OpenResult::OtherKind : result);
    }

    // Costs within the bounds that the machine cannot meet: told as such, for sealing and
    // opening alike, in a process whose memory is held short.
    void noMemoryForTheCosts() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("AddressSanitizer's own mappings do not fit under a data-size limit");
#endif
        QList<QByteArray> carrier = sealText({kSecret}, "password").carrier;
        QByteArray body = bodyOf(carrier);
        putLe(body, L::kPassesAt, 1, 4);
        putLe(body, L::kMemoryAt, kMostMemoryKiB, 4);
        mendHeaderSum(carrier.first(), body);
        carrier = carrierOf(carrier.first(), body);
        QCOMPARE(inspectCarrier(carrier).result, OpenResult::Ok);

        // Half of what the costs ask for.
        const ChildOutcome child = runInChild({.dataSize = qint64(kMostMemoryKiB) << 9}, [&] {
            const OpenedText opened = openText(carrier, "password");
            SealingSeam::setKeyCosts({1, kMostMemoryKiB});
            const SealOutcome sealed = sealText({kSecret}, "password");
            return QByteArray(nameOf(opened.result)) + (opened.lines.isEmpty() ? "" : "+") + " " +
                   nameOf(sealed.result) + (sealed.carrier.isEmpty() ? "" : "+");
        });
        QVERIFY(child.ran);
        QCOMPARE(child.report, QByteArray("Unavailable Unavailable"));
    }

    // A fresh salt and nonce every time: the same text and password never seal alike.
    void sealsNeverRepeat() {
        const QList<QByteArray> a = sealText({kSecret}, "password").carrier;
        const QList<QByteArray> b = sealText({kSecret}, "password").carrier;
        QCOMPARE(a.size(), b.size());
        const QByteArray ba = bodyOf(a), bb = bodyOf(b);
        // The salt and the nonce are compared one by one. Comparing whole bodies would not do, as
        // a new salt alone makes them differ even if the nonce were always the same.
        QVERIFY(ba.mid(L::kSaltAt, L::kSaltSize) != bb.mid(L::kSaltAt, L::kSaltSize));
        QVERIFY(ba.mid(L::kNonceAt, L::kNonceSize) != bb.mid(L::kNonceAt, L::kNonceSize));
        QCOMPARE(openText(b, "password").result, OpenResult::Ok);
    }

    void wrongPasswords_data() {
        QTest::addColumn<QByteArray>("right");
        QTest::addColumn<QByteArray>("wrong");
        // True for wrong passwords that the record's own check lets through; those rows also go
        // through a picture.
        QTest::addColumn<bool>("passesTheRecordsCheck");
        QTest::newRow("passwoXd for password")
            << QByteArray("password") << QByteArray("passwoXd") << true;
        QTest::newRow("secreX for secret") << QByteArray("secret") << QByteArray("secreX") << true;
        QTest::newRow("two characters swapped")
            << QByteArray("secret") << QByteArray("secrte") << false;
        QTest::newRow("one character more")
            << QByteArray("password") << QByteArray("password1") << false;
        QTest::newRow("one character less")
            << QByteArray("password") << QByteArray("passwor") << false;
        QTest::newRow("another case") << QByteArray("password") << QByteArray("Password") << false;
        // 0xE0 is the Cyrillic letter in Windows-1251 that looks like the Latin a, 0x61. On the
        // screen the two passwords look alike, but their bytes differ.
        QTest::newRow("Cyrillic look-alike")
            << QByteArray("pass") << QByteArray("p\xE0ss") << false;
        // sealText() refuses an empty password, while opening with one is an ordinary wrong
        // password.
        QTest::newRow("empty") << QByteArray("password") << QByteArray() << false;
        QTest::newRow("the built-in key of an empty password")
            << QByteArray("password") << QByteArray(1, char(181)) << false;
    }
    void wrongPasswords() {
        QFETCH(QByteArray, right);
        QFETCH(QByteArray, wrong);
        QFETCH(bool, passesTheRecordsCheck);
        const QList<QByteArray> text{kSecret, "", kEmptyBelow};
        const SealOutcome sealed = sealText(text, right);
        QCOMPARE(sealed.result, SealResult::Ok);

        if (passesTheRecordsCheck) {
            const QString pic = dir_.filePath("pic.bmp");
            QVERIFY(writeWhole(pic, pictureBytes(20000)));
            // Under the user's password the record lets this one through, with the text
            // garbled: a carrier would come back garbled too and pass for an ordinary text.
            QCOMPARE(hideLines(pic, right, text).result, CodecResult::Ok);
            // Ok together with the wrong lines is the point here: the record alone cannot tell
            // this password from the right one.
            const ExtractOutcome garbled = extractLines(pic, wrong);
            QCOMPARE(garbled.result, CodecResult::Ok);
            QVERIFY(garbled.lines != text);
            // Hidden under the user's password, the carrier is read back garbled, marker included,
            // so nothing is left for openText() to recognise.
            QCOMPARE(hideLines(pic, right, sealed.carrier).result, CodecResult::Ok);
            QCOMPARE(openText(extractLines(pic, wrong).lines, wrong).result,
                     OpenResult::NotACarrier);

            // Hence a carrier goes under the built-in key, and comes back whole to be refused.
            QCOMPARE(hideLines(pic, kRecordKey, sealed.carrier).result, CodecResult::Ok);
            const ExtractOutcome read = extractLines(pic, kRecordKey);
            QCOMPARE(read.result, CodecResult::Ok);
            // The built-in key gives the lines back exactly, so the carrier's own key check can
            // now answer for the password.
            const OpenedText opened = openText(read.lines, wrong);
            QCOMPARE(opened.result, OpenResult::WrongPassword);
            QVERIFY(opened.lines.isEmpty());
        }
        // All rows come here, without a picture: the carrier must refuse each wrong password by
        // itself.
        const OpenedText opened = openText(sealed.carrier, wrong);
        QCOMPARE(opened.result, OpenResult::WrongPassword);
        QVERIFY(opened.lines.isEmpty());

        // A file holds any bytes; the text's lines in the record's form simply serve as some.
        const SealOutcome file = sealFile(recordBody(text), right);
        const OpenedFile openedFile = openFile(file.carrier, wrong);
        QCOMPARE(openedFile.result, OpenResult::WrongPassword);
        QVERIFY(openedFile.bytes.isEmpty());
    }

    // Each bit of the carrier as the record holds it, line ends included, changed one at a
    // time and read back as the record's reader reads it.
    void everyBitFlipIsCaught_data() {
        QTest::addColumn<CarrierKind>("kind");
        QTest::newRow("sealed text") << CarrierKind::SealedText;
        QTest::newRow("sealed file") << CarrierKind::SealedFile;
        QTest::newRow("plain file") << CarrierKind::PlainFile;
    }
    void everyBitFlipIsCaught() {
        QFETCH(CarrierKind, kind);
        const QByteArray payload = kSecret + "\r\n";
        // A plain file is wrapped without a password, and the opener below is still given one,
        // which makes no difference for that kind.
        const SealOutcome sealed = kind == CarrierKind::SealedText   ? sealText({kSecret}, "pw")
                                   : kind == CarrierKind::SealedFile ? sealFile(payload, "pw")
                                                                     : wrapFile(payload);
        QCOMPARE(sealed.result, SealResult::Ok);
        const QByteArray body = recordBody(sealed.carrier);
        // Where a flip may leave no carrier to be recognised: the marker line and its line end,
        // and the start of the first body line, which decodes to the magic.
        const qsizetype marker = sealed.carrier.first().size() + 1;
        // Eight base64 characters decode to 6 bytes, which take in the 4 bytes of the magic.
        // Behind them a flip leaves the magic whole, so the carrier must still be recognised.
        const qsizetype recognised = marker + 8;

        int damaged = 0;
        // Runs the opener eight times for each byte of the body, which is bearable only at the low
        // key costs.
        for (qsizetype at = 0; at < body.size(); ++at) {
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray changed = body;
                changed[at] = char(changed[at] ^ (1 << bit));
                // A flip can move the line ends. Bit 6 of 'M' turns 0x4D into 13 and splits a
                // line, and bit 5 of a space in the marker gives 0 and ends the text there.
                const QList<QByteArray> lines = readAsRecord(changed);
                const QByteArray where = QByteArray::number(at) + ":" + QByteArray::number(bit);
                OpenResult result;
                if (kind == CarrierKind::SealedText) {
                    const OpenedText o = openText(lines, "pw");
                    // Checked before the result is looked at: whatever the answer is, nothing of
                    // the content may come out with it.
                    QVERIFY2(o.lines.isEmpty(), where);
                    result = o.result;
                } else {
                    const OpenedFile o = openFile(lines, "pw");
                    QVERIFY2(o.bytes.isEmpty(), where);
                    result = o.result;
                }
                // Damaged is a right answer for a flip at any place.
                if (result == OpenResult::Damaged) {
                    ++damaged;
                    continue;
                }
                // The version digit may turn into another version's.
                if (result == OpenResult::NewerFormat && at < marker - 1)
                    continue;
                // Neither Ok nor WrongPassword can get past this line. A flip in the stored salt,
                // for one, must be found by the header checksum and not blamed on the password.
                QVERIFY2(result == OpenResult::NotACarrier, where + " " + nameOf(result));
                // Or the text lost every body line: a 0 ended it, or the only line's end went.
                QVERIFY2(at < recognised || lines.size() < 2, where);
            }
        }
        qInfo("%d of %lld flips told as damage", damaged, qlonglong(body.size() * 8));
    }

    void damage_data() {
        QTest::addColumn<std::function<void(QList<QByteArray>&)>>("change");
        QTest::addColumn<OpenResult>("expected");
        // Where this is Ok and the column before it is not, the damage can only be found with the
        // password.
        QTest::addColumn<OpenResult>("seenWithoutKey"); // what inspectCarrier() can tell
        using Change = std::function<void(QList<QByteArray>&)>;
        const OpenResult damaged = OpenResult::Damaged;
        // A change to the decoded body of a sealed text, the header checksum made good.
        auto inBody = [](std::function<void(QByteArray&)> edit) -> Change {
            // Holds edit by value, because the row runs long after inBody() has returned.
            return [edit](QList<QByteArray>& c) {
                QByteArray body = bodyOf(c);
                edit(body);
                mendHeaderSum(c.first(), body);
                c = carrierOf(c.first(), body);
            };
        };
        // Index 0 is the marker, so 2 is the second body line, one from the middle.
        QTest::newRow("a body line cut")
            << Change([](auto& c) { c.removeAt(2); }) << damaged << damaged;
        QTest::newRow("the last line cut")
            << Change([](auto& c) { c.removeLast(); }) << damaged << damaged;
        // A marker without a body is taken for an ordinary text that happens to have these words
        // in its first line.
        QTest::newRow("all body lines cut") << Change([](auto& c) { c = {c.first()}; })
                                            << OpenResult::NotACarrier << OpenResult::NotACarrier;
        // The added line is proper base64, so it has to be caught by the amount of data and not by
        // its characters.
        QTest::newRow("a base64 line added")
            << Change([](auto& c) { c.append("QUJD"); }) << damaged << damaged;
        QTest::newRow("an ordinary line added")
            << Change([](auto& c) { c.append(kSecret); }) << damaged << damaged;
        QTest::newRow("an empty line added")
            << Change([](auto& c) { c.append(""); }) << damaged << damaged;
        QTest::newRow("a line doubled")
            << Change([](auto& c) { c.insert(2, c[2]); }) << damaged << damaged;
        QTest::newRow("two lines swapped")
            << Change([](auto& c) { c.swapItemsAt(1, 2); }) << damaged << damaged;
        // The body still starts with the magic, which is enough to know it for a carrier that has
        // lost a line and not for an ordinary text.
        QTest::newRow("the marker line lost")
            << Change([](auto& c) { c.removeFirst(); }) << damaged << damaged;
        // The marker is exchanged and nothing else, so it contradicts both the kind in the header
        // and the checksum, which covers the marker.
        QTest::newRow("the marker line of another kind")
            << Change([](auto& c) { c.first() = "ZORVEL SEALED FILE 1"; }) << damaged << damaged;
        QTest::newRow("the marker line with a space after it")
            << Change([](auto& c) { c.first() += ' '; }) << damaged << damaged;
        QTest::newRow("a character outside base64")
            << Change([](auto& c) { c[2][10] = '*'; }) << damaged << damaged;
        QTest::newRow("padding inside a line")
            << Change([](auto& c) { c[2][10] = '='; }) << damaged << damaged;
        QTest::newRow("a line ended with a space")
            << Change([](auto& c) { c.last() += ' '; }) << damaged << damaged;
        // inspectCarrier() has no key and sees a sound header with the right amount of data behind
        // it, so it answers Ok. Only the tag tells of the change.
        QTest::newRow("a ciphertext byte changed")
            << inBody([](QByteArray& b) { b[L::kSealedHeaderSize] = char(b[95] ^ 1); }) << damaged
            << OpenResult::Ok;
        QTest::newRow("the tag changed")
            << inBody([](QByteArray& b) { b[b.size() - 1] = char(b[b.size() - 1] ^ 0x80); })
            << damaged << OpenResult::Ok;
        // The key check does not depend on the nonce, so the password still counts as right and
        // the tag refuses the rest.
        QTest::newRow("the nonce changed")
            << inBody([](QByteArray& b) { b[L::kNonceAt] = char(b[L::kNonceAt] ^ 1); }) << damaged
            << OpenResult::Ok;
        QTest::newRow("the salt changed")
            << inBody([](QByteArray& b) { b[L::kSaltAt] = char(b[L::kSaltAt] ^ 1); })
            // The key is another one then, as a wrong password would make it: the limit of
            // what can be told once the header checksum is made good.
            << OpenResult::WrongPassword << OpenResult::Ok;
        // Does not go through inBody(), which would work the checksum out again and undo the
        // change.
        QTest::newRow("the header checksum changed") << Change([](auto& c) {
            QByteArray body = bodyOf(c);
            body[L::kHeaderSumAt] = char(body[L::kHeaderSumAt] ^ 1);
            c = carrierOf(c.first(), body);
        }) << damaged << damaged;
        // The payload is 7 + 20 + 7 + 20 = 54 bytes and the header now says 55, which no longer
        // agrees with the data behind it. That shows without a key.
        QTest::newRow("the length field one more")
            << inBody([](QByteArray& b) { b[L::kLengthAt] = char(b[L::kLengthAt] + 1); }) << damaged
            << damaged;
        // The marker still says version 1. Two places that disagree mean damage and not a newer
        // format.
        QTest::newRow("another version in the body")
            << inBody([](QByteArray& b) { b[L::kVersionAt] = 2; }) << damaged << damaged;
        QTest::newRow("another kind in the body")
            << inBody([](QByteArray& b) { b[L::kKindAt] = char(CarrierKind::SealedFile); })
            << damaged << damaged;
        QTest::newRow("an unknown key derivation")
            << inBody([](QByteArray& b) { b[L::kDerivationAt] = 1; }) << damaged << damaged;
        // These would take hours or terabytes if they were tried; that the test ends with
        // Damaged, not Unavailable, shows that they are refused before the key derivation.
        QTest::newRow("4 TiB of memory")
            << inBody([](QByteArray& b) { putLe(b, L::kMemoryAt, 0xFFFFFFFFu, 4); }) << damaged
            << damaged;
        QTest::newRow("4 billion passes")
            << inBody([](QByteArray& b) { putLe(b, L::kPassesAt, 0xFFFFFFFFu, 4); }) << damaged
            << damaged;
        // 1024 * 1024 KiB is 1 GiB, so the derivation would have to go over it 32 times.
        QTest::newRow("32 passes over 1 GiB, over the work bound") << inBody([](QByteArray& b) {
            putLe(b, L::kPassesAt, 32, 4);
            putLe(b, L::kMemoryAt, 1024 * 1024, 4);
        }) << damaged << damaged;
        QTest::newRow("no passes")
            << inBody([](QByteArray& b) { putLe(b, L::kPassesAt, 0, 4); }) << damaged << damaged;
        // 7 KiB is one less than the 8 that the cheapest carriers here are sealed with.
        QTest::newRow("less memory than Argon2id takes")
            << inBody([](QByteArray& b) { putLe(b, L::kMemoryAt, 7, 4); }) << damaged << damaged;
    }
    void damage() {
        QFETCH(std::function<void(QList<QByteArray>&)>, change);
        QFETCH(OpenResult, expected);
        QFETCH(OpenResult, seenWithoutKey);
        // Three body lines at least, so that a middle one can go.
        const QList<QByteArray> text{kSecret, kEmptyBelow, kSecret, kEmptyBelow};
        QList<QByteArray> carrier = sealText(text, "password").carrier;
        // The marker and three body lines, so that the rows that touch index 2 never reach the
        // last line.
        QVERIFY(carrier.size() >= 4);
        change(carrier);
        // Opened with the right password, so WrongPassword can only come from the change itself.
        const OpenedText opened = openText(carrier, "password");
        QCOMPARE(opened.result, expected);
        QVERIFY(opened.lines.isEmpty());
        // The same carrier without a password: what can be told before anyone is asked for one.
        QCOMPARE(inspectCarrier(carrier).result, seenWithoutKey);
    }

    // The mended-checksum helper is only worth its rows if an untouched body passes with it.
    void mendedChecksumChangesNothing() {
        QList<QByteArray> carrier = sealText({kSecret}, "password").carrier;
        QByteArray body = bodyOf(carrier);
        mendHeaderSum(carrier.first(), body);
        // Also shows that bodyOf() and carrierOf() undo each other exactly. Without that, a row
        // could be refused for the helpers' cutting and not for its change.
        QCOMPARE(carrierOf(carrier.first(), body), carrier);
    }

    void ordinaryTexts_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        const QByteArray marker("ZORVEL SEALED TEXT 1");
        QTest::newRow("no lines") << QList<QByteArray>{};
        QTest::newRow("one ordinary line") << QList<QByteArray>{kSecret};
        // The marker counts only as a whole line; as the beginning of a longer one it is ordinary
        // text.
        QTest::newRow("starts with the marker's words")
            << QList<QByteArray>{marker + " - so the first line reads", kSecret};
        QTest::newRow("the marker line alone") << QList<QByteArray>{marker};
        QTest::newRow("the marker line over an ordinary line")
            << QList<QByteArray>{marker, kEmptyBelow};
        QTest::newRow("the marker line over a short word") << QList<QByteArray>{marker, "hello"};
        QTest::newRow("the marker line over a line of 75 letters")
            << QList<QByteArray>{marker, QByteArray(75, 'a')};
        // mid(1) drops the first line again, which leaves well-formed base64 that does not decode
        // to the magic.
        QTest::newRow("base64 lines without a marker")
            << carrierOf("not a marker", Fixtures::noise(300, 1)).mid(1);
        // A line of A decodes to zero bytes, so neither the marker nor the body speaks for a
        // carrier.
        QTest::newRow("a marker of the same words in small letters")
            << QList<QByteArray>{"zorvel sealed text 1", QByteArray(76, 'A')};
    }
    void ordinaryTexts() {
        QFETCH(QList<QByteArray>, lines);
        // The three functions must agree, or a text could be shown as ordinary in one place and
        // refused as a broken carrier in another.
        QCOMPARE(openText(lines, "password").result, OpenResult::NotACarrier);
        QCOMPARE(openFile(lines, "password").result, OpenResult::NotACarrier);
        QCOMPARE(inspectCarrier(lines).result, OpenResult::NotACarrier);
    }

    void newerFormat_data() {
        QTest::addColumn<QByteArray>("marker");
        QTest::addColumn<OpenResult>("expected");
        QTest::newRow("version 2") << QByteArray("ZORVEL SEALED TEXT 2") << OpenResult::NewerFormat;
        // This is the marker of a plain file over the body of a sealed text. A newer version is
        // told from the marker alone, before the body is compared with it.
        QTest::newRow("version 10 of a file")
            << QByteArray("ZORVEL FILE 10") << OpenResult::NewerFormat;
        // A number has one spelling only: 01 is no version, so the line is a damaged marker.
        QTest::newRow("a version with a leading zero")
            << QByteArray("ZORVEL SEALED TEXT 01") << OpenResult::Damaged;
        QTest::newRow("no version") << QByteArray("ZORVEL SEALED TEXT ") << OpenResult::Damaged;
    }
    void newerFormat() {
        QFETCH(QByteArray, marker);
        QFETCH(OpenResult, expected);
        QList<QByteArray> carrier = sealText({kSecret}, "password").carrier;
        // The header stays as it was, and its checksum covers the old marker. Checking the
        // checksum before the version would give Damaged for every row.
        carrier.first() = marker;
        QCOMPARE(openText(carrier, "password").result, expected);
        QCOMPARE(inspectCarrier(carrier).result, expected);
    }

    void sealRefusals_data() {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QByteArray>("password");
        QTest::addColumn<SealResult>("expected");
        QTest::newRow("empty password")
            << QList<QByteArray>{kSecret} << QByteArray() << SealResult::EmptyPassword;
        QTest::newRow("the built-in key of an empty password")
            << QList<QByteArray>{kSecret} << kRecordKey << SealResult::EmptyPassword;
        QTest::newRow("a 0 inside a line") << QList<QByteArray>{"ab", QByteArray("a\0b", 3)}
                                           << QByteArray("pw") << SealResult::LineNotAllowed;
        QTest::newRow("a 13 inside a line")
            << QList<QByteArray>{"a\rb"} << QByteArray("pw") << SealResult::LineNotAllowed;
        QTest::newRow("a 10 at a line's end")
            << QList<QByteArray>{"ab\n"} << QByteArray("pw") << SealResult::LineNotAllowed;
        // 1,700 lines of 1 MiB that share one buffer: more than the record can count, refused
        // before anything of that size is made.
        QTest::newRow("more than the record counts")
            << QList<QByteArray>(1700, QByteArray(1 << 20, 'a')) << QByteArray("pw")
            << SealResult::TooLarge;
    }
    void sealRefusals() {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QByteArray, password);
        QFETCH(SealResult, expected);
        const SealOutcome sealed = sealText(lines, password);
        QCOMPARE(sealed.result, expected);
        QVERIFY(sealed.carrier.isEmpty());
    }

    void fileRefusals() {
        QCOMPARE(sealFile("bytes", QByteArray()).result, SealResult::EmptyPassword);
        QCOMPARE(sealFile("bytes", kRecordKey).result, SealResult::EmptyPassword);
        // The largest payload the record can count, and one byte more.
        int64_t most = 1;
        while (carrierTotalChars(CarrierKind::PlainFile, most * 2) <= INT32_MAX)
            most *= 2;
        for (int64_t step = most / 2; step > 0; step /= 2)
            if (carrierTotalChars(CarrierKind::PlainFile, most + step) <= INT32_MAX)
                most += step;
        const QByteArray tooLarge(qsizetype(most + 1), Qt::Uninitialized);
        const SealOutcome wrapped = wrapFile(tooLarge);
        QCOMPARE(wrapped.result, SealResult::TooLarge);
        QVERIFY(wrapped.carrier.isEmpty());
        QCOMPARE(sealFile(tooLarge, "pw").result, SealResult::TooLarge);
    }

    // Known ahead for the depth and the estimate: the carrier's own count, at every length
    // around the ends of lines and of base64 groups.
    void totalCharsKnownAhead() {
        // Each length is tried from 0, so the padding of a last group of 1 or 2 bytes and the step
        // to a new line are both met.
        for (int n = 0; n < 200; ++n) {
            const QByteArray bytes = Fixtures::noise(n, quint32(n));
            QCOMPARE(totalCharsOf(sealFile(bytes, "pw").carrier),
                     carrierTotalChars(CarrierKind::SealedFile, n));
            QCOMPARE(totalCharsOf(wrapFile(bytes).carrier),
                     carrierTotalChars(CarrierKind::PlainFile, n));
        }
    }

    void fileRoundTrip_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("sealed");
        // Made once and shared: copies of a QByteArray refer to the same data until one is
        // changed, so both rows with it cost no second copy here.
        const QByteArray big = Fixtures::noise(100 * 1000 * 1000, 100);
        QByteArray every;
        for (int c = 0; c < 256; ++c)
            every += char(c);
        // Both ways take the same contents, as the two kinds differ in their header and in the
        // encryption.
        for (bool sealed : {true, false}) {
            const char* how = sealed ? "sealed" : "plain";
            QTest::addRow("0 bytes, %s", how) << QByteArray("") << sealed;
            QTest::addRow("1 byte, %s", how) << QByteArray(1, '\0') << sealed;
            QTest::addRow("every byte value, %s", how) << every << sealed;
            QTest::addRow("100 MB, %s", how) << big << sealed;
        }
    }
    void fileRoundTrip() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, sealed);
        // wrapFile() takes no password, as a plain file is only put into the carrier's form and
        // not encrypted.
        const SealOutcome out = sealed ? sealFile(bytes, "password") : wrapFile(bytes);
        QCOMPARE(out.result, SealResult::Ok);
        QCOMPARE(out.carrier.first(),
                 QByteArray(sealed ? "ZORVEL SEALED FILE 1" : "ZORVEL FILE 1"));
        QVERIFY(isPrintableAscii(out.carrier));
        const OpenedFile opened = openFile(out.carrier, "password");
        QCOMPARE(opened.result, OpenResult::Ok);
        QCOMPARE(opened.kind, sealed ? CarrierKind::SealedFile : CarrierKind::PlainFile);
        QVERIFY(opened.bytes == bytes); // QCOMPARE would print 100 MB on a failure
        // The size of the file is known before a password is given, for a sealed file too.
        QCOMPARE(inspectCarrier(out.carrier).payloadBytes, bytes.size());
        // The other opener refuses it whole.
        const OpenedText asText = openText(out.carrier, "password");
        QCOMPARE(asText.result, OpenResult::OtherKind);
        QVERIFY(asText.lines.isEmpty());
    }

    void plainFileNeedsNoPassword() {
        const SealOutcome out = wrapFile("key file");
        QCOMPARE(openFile(out.carrier, QByteArray()).bytes, QByteArray("key file"));
        // For a plain file the password is not looked at, so a needless one must do no harm.
        QCOMPARE(openFile(out.carrier, "anything").bytes, QByteArray("key file"));
    }

    void textIsNoFile() {
        const SealOutcome out = sealText({kSecret}, "password");
        const OpenedFile opened = openFile(out.carrier, "password");
        QCOMPARE(opened.result, OpenResult::OtherKind);
        // The kind is filled in even when the opener refuses, so a caller can tell which opener to
        // turn to.
        QCOMPARE(opened.kind, CarrierKind::SealedText);
        QVERIFY(opened.bytes.isEmpty());
    }

    // The format as CarrierLayout.h lays it out, built and taken apart here with libsodium
    // alone: carriers already in pictures must stay readable whatever the code becomes.
    void formatAsLaidOut() {
        // Checks each direction against the helpers here: their carrier opened by the codec, and
        // the codec's carrier taken apart by them. A round trip alone would not notice a change
        // made to the sealer and the opener alike.
        const QList<QByteArray> lines{kSecret, "", kEmptyBelow};
        const QList<QByteArray> built =
            buildSealed(CarrierKind::SealedText, crLfLines(lines), "password");
        const OpenedText opened = openText(built, "password");
        QCOMPARE(opened.result, OpenResult::Ok);
        QCOMPARE(opened.lines, lines);

        const SealOutcome sealed = sealText(lines, "password");
        // Equal bytes here mean that the key derivation, the key check, the additional data and
        // the cipher all agree, since a difference in any of them ends in one of the texts in
        // brackets.
        QCOMPARE(decryptHere(sealed.carrier, "password"), crLfLines(lines));
        const QByteArray body = bodyOf(sealed.carrier);
        // The version and the kind are written as plain bytes and not through the constants, so a
        // changed constant shows here.
        QCOMPARE(body.left(6), QByteArray("ZRVC\x01\x01"));
        QCOMPARE(uint8_t(body[L::kDerivationAt]), uint8_t(crypto_pwhash_ALG_ARGON2ID13));
    }

    // A sealed payload that is not lines each ended by CR LF comes from no sealer of ours: it
    // is refused, and none of it shows.
    void malformedTextPayload_data() {
        QTest::addColumn<QByteArray>("payload");
        QTest::newRow("no line end") << QByteArray("abc");
        // The payload stops between CR and LF, so the last line end is only half there.
        QTest::newRow("a last line without its LF") << QByteArray("ab\r\ncd\r");
        QTest::newRow("a CR alone") << QByteArray("a\rb\r\n");
        QTest::newRow("an LF alone") << QByteArray("a\nb\r\n");
        // Ends properly with CR LF, so the zero alone must be the reason for the refusal.
        QTest::newRow("a 0 in a line") << QByteArray("a\0b\r\n", 5);
        QTest::newRow("LF CR") << QByteArray("ab\n\r");
    }
    void malformedTextPayload() {
        QFETCH(QByteArray, payload);
        // buildSealed() gives the payload a right key check, checksum and tag, so nothing but the
        // look at the lines after decryption can refuse it. sealText() could not make these, as it
        // ends each line itself and refuses 0, 10 and 13 inside one.
        const OpenedText opened =
            openText(buildSealed(CarrierKind::SealedText, payload, "password"), "password");
        QCOMPARE(opened.result, OpenResult::Damaged);
        // Lines that were well formed before the bad place must not be handed out either.
        QVERIFY(opened.lines.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCarrier)
#include "test_carrier.moc"
