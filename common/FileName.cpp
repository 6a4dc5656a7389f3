#include "common/FileName.h"

#include <QCoreApplication>
#include <QFile>
#include <sys/stat.h>

namespace {

constexpr char16_t kEscapeBase = 0xDC00;

// Bytes below 0x80 are valid UTF-8 by themselves, so escapes start at U+DC80; byte 0xE9 becomes
// U+DCE9.
bool isEscape(char16_t c) {
    return c >= kEscapeBase + 0x80 && c <= kEscapeBase + 0xFF;
}

bool isControl(char16_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

void appendByte(uint8_t byte, QString* out) {
    static const char kDigits[] = "0123456789ABCDEF";
    out->append(QLatin1String("\\x"));
    out->append(QLatin1Char(kDigits[byte >> 4]));
    out->append(QLatin1Char(kDigits[byte & 0xF]));
}

// The length of the well-formed UTF-8 sequence at p (RFC 3629: no overlong forms, no
// surrogates, nothing past U+10FFFF), or 0.
int sequenceAt(const uint8_t* p, const uint8_t* end, char32_t* code) {
    const uint8_t b = p[0];
    int need = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    char32_t c = 0;
    if (b < 0x80) {
        *code = b;
        return 1;
    }
    // C0 and C1 could only begin overlong forms of ASCII, so they are left to the failing branch.
    if (b >= 0xC2 && b <= 0xDF) {
        need = 1;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        need = 2;
        c = b & 0x0F;
        // After E0 a second byte below A0 would be overlong; after ED one above 9F would encode a
        // surrogate, which could be mistaken for an escape.
        low = b == 0xE0 ? 0xA0 : 0x80;
        high = b == 0xED ? 0x9F : 0xBF;
    } else if (b >= 0xF0 && b <= 0xF4) {
        need = 3;
        c = b & 0x07;
        low = b == 0xF0 ? 0x90 : 0x80;
        high = b == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the name fails here, before the loop could read past it.
    if (end - p <= need)
        return 0;
    for (int i = 1; i <= need; ++i) {
        if (p[i] < low || p[i] > high)
            return 0;
        c = (c << 6) | (p[i] & 0x3F);
        // The narrowed range applies to the second byte only.
        low = 0x80;
        high = 0xBF;
    }
    *code = c;
    return need + 1;
}

void appendUtf8(char32_t c, QByteArray* out) {
    if (c < 0x80) {
        out->append(char(c));
    } else if (c < 0x800) {
        out->append(char(0xC0 | (c >> 6)));
        out->append(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out->append(char(0xE0 | (c >> 12)));
        out->append(char(0x80 | ((c >> 6) & 0x3F)));
        out->append(char(0x80 | (c & 0x3F)));
    } else {
        out->append(char(0xF0 | (c >> 18)));
        out->append(char(0x80 | ((c >> 12) & 0x3F)));
        out->append(char(0x80 | ((c >> 6) & 0x3F)));
        out->append(char(0x80 | (c & 0x3F)));
    }
}

// stat() follows links, so a link whose target is gone counts as absent, as does an empty name.
bool statOf(const QString& name, struct stat* st) {
    const QByteArray bytes = fileNameBytes(name);
    return !bytes.isEmpty() && ::stat(bytes.constData(), st) == 0;
}

} // namespace

QString fileNameFromBytes(const QByteArray& bytes) {
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    const uint8_t* const end = p + bytes.size();
    QString name;
    name.reserve(bytes.size());
    while (p < end) {
        char32_t code = 0;
        const int n = sequenceAt(p, end, &code);
        if (n == 0) {
            // Just one byte is consumed, so the next is tried as a fresh start: E2 82 41 gives
            // U+DCE2, U+DC82 and "A".
            name.append(QChar(char16_t(kEscapeBase + *p)));
            ++p;
            continue;
        }
        if (code < 0x10000) {
            name.append(QChar(char16_t(code)));
        } else {
            name.append(QChar(QChar::highSurrogate(code)));
            name.append(QChar(QChar::lowSurrogate(code)));
        }
        p += n;
    }
    return name;
}

QByteArray fileNameBytes(const QString& name) {
    QByteArray bytes;
    bytes.reserve(name.size());
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = name[i].unicode();
        // Tested before the surrogate branches: an escape is itself a lone low surrogate and would
        // otherwise be written as U+FFFD.
        if (isEscape(c)) {
            bytes.append(char(c - kEscapeBase));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && name[i + 1].isLowSurrogate()) {
            appendUtf8(QChar::surrogateToUcs4(c, name[i + 1].unicode()), &bytes);
            ++i;
        } else if (QChar::isSurrogate(c)) {
            appendUtf8(0xFFFD, &bytes); // no decoded name holds it; as the toolkit writes it
        } else {
            appendUtf8(c, &bytes);
        }
    }
    return bytes;
}

bool hasRawBytes(const QString& name) {
    for (const QChar c : name)
        if (isEscape(c.unicode()))
            return true;
    return false;
}

QString shownFileName(const QString& name) {
    QString shown;
    shown.reserve(name.size() + 16);
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (isEscape(u)) {
            appendByte(uint8_t(u - kEscapeBase), &shown);
        } else if (isControl(u)) {
            if (u >= 0x80)
                appendByte(0xC2, &shown);
            appendByte(uint8_t(u), &shown);
        } else {
            shown += c;
        }
    }
    return shown;
}

QString shownRawBytes(const QString& text) {
    if (!hasRawBytes(text))
        return text;
    QString shown;
    shown.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (isEscape(c.unicode()))
            appendByte(uint8_t(c.unicode() - kEscapeBase), &shown);
        else
            shown += c;
    }
    return shown;
}

QString lossyFileName(const QString& name) {
    return hasRawBytes(name) ? QFile::decodeName(fileNameBytes(name)) : name;
}

bool fileExists(const QString& name) {
    struct stat st {};
    return statOf(name, &st);
}

bool isRegularFile(const QString& name) {
    struct stat st {};
    return statOf(name, &st) && S_ISREG(st.st_mode);
}

QString notRegularReason(const QString& name) {
    struct stat st {};
    if (!statOf(name, &st) || S_ISREG(st.st_mode))
        return QString();
    return notRegularText(st.st_mode);
}

QString notRegularText(unsigned mode) {
    if (S_ISDIR(mode))
        return QCoreApplication::translate("FileName", "это папка, а не обычный файл");
    if (S_ISFIFO(mode))
        return QCoreApplication::translate("FileName", "это именованный канал, а не обычный файл");
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QCoreApplication::translate("FileName", "это устройство, а не обычный файл");
    return QCoreApplication::translate("FileName", "это не обычный файл");
}

QByteArray dirOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    // Cutting at position 0 would give an empty folder for "/a" instead of the root.
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// Without a slash lastIndexOf gives -1, so the whole name is returned; a path ending in a slash
// gives an empty part.
QByteArray baseOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}
