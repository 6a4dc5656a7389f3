/*
 * Converts between Unicode and Windows-1251 through shared lookup tables, and trims, tests and
 * upper-cases text by its byte codes. The conversions to bytes look up one UTF-16 unit at a time
 * and stop at the first without a code, returning nothing but its index. The overload without an
 * index turns that into a CommandFailure naming the character.
 */
#include "common/Win1251.h"

#include "common/CommandFailure.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <array>

namespace {

struct Tables {
    std::array<char16_t, 256> toUnicode{};
    std::array<uint8_t, 65536> toByte{}; // 0 = no code (except for U+0000 itself)
    std::array<uint8_t, 256> upper{};

    Tables() {
        QStringDecoder decoder("windows-1251");
        for (int b = 0; b < 256; ++b) {
            const char c = static_cast<char>(b);
            const QString s = decoder.isValid() ? decoder.decode(QByteArrayView(&c, 1)) : QString();
            char16_t u = static_cast<char16_t>(b); // unmapped codes keep their own number
            if (s.size() == 1 && s[0].unicode() != 0xFFFD)
                u = s[0].unicode();
            toUnicode[b] = u;
        }
        // Runs downwards so that, should two bytes share a character, the lower byte is written
        // last and wins.
        for (int b = 255; b >= 0; --b)
            toByte[toUnicode[b]] = static_cast<uint8_t>(b);
        for (int b = 0; b < 256; ++b) {
            upper[b] = static_cast<uint8_t>(b);
            const char16_t up = QChar::toUpper(char32_t(toUnicode[b]));
            // A capital outside the code page leaves the byte alone: 0xE0 (U+0430) becomes 0xC0
            // (U+0410), but the capital of 0xB5 (U+00B5) is U+039C, so 0xB5 stays.
            if (up != toUnicode[b] && (toByte[up] != 0 || up == 0))
                upper[b] = toByte[up];
        }
    }
};

const Tables& tables() {
    static const Tables kTables;
    return kTables;
}

} // namespace

// The result is a view into the caller's bytes, which must outlive it. Codes are compared
// unsigned: where char is signed, Cyrillic letters would be negative and pass for blanks.
QByteArrayView trimText(QByteArrayView text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && static_cast<uint8_t>(text[begin]) <= 32)
        ++begin;
    while (end > begin && static_cast<uint8_t>(text[end - 1]) <= 32)
        --end;
    return text.sliced(begin, end - begin);
}

bool isBlankLine(const QByteArray& line) {
    for (const char c : line)
        if (static_cast<uint8_t>(c) > 32)
            return false;
    return true;
}

QByteArray upperText(QByteArrayView text) {
    const auto& t = tables();
    QByteArray result(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        result[i] = static_cast<char>(t.upper[static_cast<uint8_t>(text[i])]);
    return result;
}

QString toUnicode(const QByteArray& text) {
    const auto& t = tables();
    QString result(text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        out[i] = QChar(t.toUnicode[static_cast<uint8_t>(text[i])]);
    return result;
}

qsizetype findNonWin1251(QStringView text) {
    const auto& t = tables();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        // A 0 in the table means "no code" except for U+0000, so the unit itself is tested too.
        if (t.toByte[u] == 0 && u != 0)
            return i;
    }
    return -1;
}

bool isWin1251(QStringView text) {
    return findNonWin1251(text) < 0;
}

// badIndex must not be null. For a character written as a surrogate pair it gets the index of the
// high surrogate.
QByteArray toWin1251(QStringView text, qsizetype* badIndex) {
    const auto& t = tables();
    QByteArray result(text.size(), Qt::Uninitialized);
    *badIndex = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const uint8_t b = t.toByte[u];
        if (b == 0 && u != 0) {
            *badIndex = i;
            return QByteArray();
        }
        result[i] = static_cast<char>(b);
    }
    return result;
}

// Sized once and filled in place, so the converted password does not pass through a QByteArray
// here.
SecretBytes toWin1251Secret(QStringView text, qsizetype* badIndex) {
    const auto& t = tables();
    SecretBytes result;
    result.resize(text.size());
    *badIndex = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const uint8_t b = t.toByte[u];
        if (b == 0 && u != 0) {
            *badIndex = i;
            return SecretBytes();
        }
        result.data()[i] = static_cast<char>(b);
    }
    return result;
}

QByteArray toWin1251(QStringView text) {
    qsizetype bad = -1;
    QByteArray result = toWin1251(text, &bad);
    if (bad >= 0)
        throw CommandFailure(
            QCoreApplication::translate(
                "Win1251", "Текст содержит символ %1, которого нет в кодировке Windows-1251.")
                .arg(characterCode(text, bad)));
    return result;
}

// index must lie inside text. The pair D83D DE00 gives "U+1F600", a lone surrogate gives its own
// code, and 0x3B1 is padded to "U+03B1".
QString characterCode(QStringView text, qsizetype index) {
    char32_t code = text[index].unicode();
    if (text[index].isHighSurrogate() && index + 1 < text.size() &&
        text[index + 1].isLowSurrogate())
        code = QChar::surrogateToUcs4(text[index], text[index + 1]);
    return QStringLiteral("U+%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper();
}
