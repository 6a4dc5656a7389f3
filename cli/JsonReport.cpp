#include "cli/JsonReport.h"

#include "common/FileName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// QJsonValue keeps a 64-bit integer as an integer and writes it with every digit.
QJsonValue number(int64_t n) {
    return QJsonValue(qint64(n));
}

// The writer escapes C0 in strings (\u001b) but leaves DEL and C1 as they are, which some
// terminals obey; they can stand only inside strings, so each becomes its escape in place.
QByteArray document(const QJsonObject& object) {
    const QByteArray text = QJsonDocument(object).toJson(QJsonDocument::Indented);
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const auto b = uint8_t(text[i]);
        const bool c1 = b == 0xC2 && i + 1 < text.size() && uint8_t(text[i + 1]) >= 0x80 &&
                        uint8_t(text[i + 1]) <= 0x9F;
        if (b == 0x7F || c1) {
            const uint8_t code = c1 ? uint8_t(text[++i]) : b;
            out += "\\u00" + QByteArray::number(code, 16).rightJustified(2, '0');
        } else {
            out += char(b);
        }
    }
    return out;
}

} // namespace

namespace {
QJsonValue numberOrNull(int64_t n) {
    return n < 0 ? QJsonValue(QJsonValue::Null) : number(n);
}

QJsonValue carrierJson(const CarrierFacts& c) {
    if (c.kind.isEmpty())
        return QJsonValue(QJsonValue::Null);
    return QJsonObject{
        {"kind", c.kind},
        {"payload_bytes", numberOrNull(c.payloadBytes)},
        {"key_passes", numberOrNull(c.keyPasses)},
        {"key_memory_kib", numberOrNull(c.keyMemoryKiB)},
        {"opens", c.opens},
    };
}
} // namespace

QByteArray pictureJson(const PictureFacts& facts) {
    QJsonArray capacity;
    for (int depth = 1; depth <= 8; ++depth)
        capacity.append(
            QJsonObject{{"depth", depth}, {"chars", number(facts.charsAtDepth[depth - 1])}});
    QJsonObject object{
        {"file", shownRawBytes(facts.file)},
        {"file_base64", QString::fromLatin1(fileNameBytes(facts.file).toBase64())},
        {"size", number(facts.size)},
        {"record", facts.record},
        {"depth", facts.record ? QJsonValue(facts.depth) : QJsonValue(QJsonValue::Null)},
        {"kind", facts.kind},
        {"effect", facts.effect},
        {"hide_asks_first", facts.asksFirst},
        {"password_up_to", facts.passwordUpTo},
        {"capacity", capacity},
        {"carrier", carrierJson(facts.carrier)},
    };
    if (facts.copySize > 0)
        object.insert(QStringLiteral("bmp_copy_size"), number(facts.copySize));
    return document(object);
}

QByteArray textJson(const TextFacts& facts) {
    QJsonArray sizes;
    for (int depth = 1; depth <= 8; ++depth)
        sizes.append(
            QJsonObject{{"depth", depth}, {"size_over", number(facts.sizeOverAtDepth[depth - 1])}});
    QJsonObject object{
        {"printable", number(facts.counts.printable)}, {"control", number(facts.counts.control)},
        {"total", number(facts.counts.total)},         {"lines", number(facts.counts.lines)},
        {"password_up_to", facts.passwordUpTo},        {"picture_sizes", sizes},
    };
    return document(object);
}
