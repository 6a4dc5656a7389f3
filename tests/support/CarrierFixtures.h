#pragma once

// Carriers changed as an attacker with the picture in hand changes them: the body decoded with
// the toolkit's own base64 (which shares no code with the carrier's), a header field set, and
// the header's checksum made good again with libsodium's own hash, so that the change reaches
// the checks behind it. For the tests that link the codec.

#include "codec/Carrier.h"
#include "codec/CarrierLayout.h"

#include <QByteArray>
#include <QList>
#include <sodium.h>

namespace CarrierFixtures {

inline QByteArray bodyOf(const QList<QByteArray>& carrier) {
    QByteArray b64;
    for (qsizetype i = 1; i < carrier.size(); ++i)
        b64 += carrier[i];
    return QByteArray::fromBase64(b64);
}

inline QList<QByteArray> carrierOf(const QByteArray& marker, const QByteArray& body) {
    const QByteArray b64 = body.toBase64();
    QList<QByteArray> lines{marker};
    for (qsizetype at = 0; at < b64.size(); at += CarrierLayout::kLineChars)
        lines << b64.mid(at, CarrierLayout::kLineChars);
    return lines;
}

inline void mendHeaderSum(const QByteArray& marker, QByteArray& body) {
    namespace L = CarrierLayout;
    crypto_generichash_state s;
    crypto_generichash_init(&s, nullptr, 0, L::kHeaderSumSize);
    crypto_generichash_update(&s, reinterpret_cast<const unsigned char*>(marker.constData()),
                              size_t(marker.size()));
    crypto_generichash_update(&s, reinterpret_cast<const unsigned char*>(body.constData()),
                              L::kHeaderSumAt);
    crypto_generichash_final(&s, reinterpret_cast<unsigned char*>(body.data()) + L::kHeaderSumAt,
                             L::kHeaderSumSize);
}

inline void putLe(QByteArray& body, int at, uint64_t v, int n) {
    for (int i = 0; i < n; ++i, v >>= 8)
        body[at + i] = char(v & 0xFF);
}

// A sealed carrier whose header asks for `costs`, with a sound checksum.
inline QList<QByteArray> withCosts(const QList<QByteArray>& carrier, const KeyCosts& costs) {
    QByteArray body = bodyOf(carrier);
    putLe(body, CarrierLayout::kPassesAt, costs.passes, 4);
    putLe(body, CarrierLayout::kMemoryAt, costs.memoryKiB, 4);
    mendHeaderSum(carrier.first(), body);
    return carrierOf(carrier.first(), body);
}

} // namespace CarrierFixtures
