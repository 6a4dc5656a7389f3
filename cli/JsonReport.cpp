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

QByteArray document(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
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
        {"file", shownFileName(facts.file)},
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
