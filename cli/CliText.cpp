#include "cli/CliText.h"

#include "common/Text8.h"
#include "common/TextFile.h"

#include <QStringDecoder>

TextCounts MeasureLines(QList<QByteArray>& lines) {
    while (!lines.isEmpty() && IsBlankLine(lines.last()))
        lines.removeLast();
    TextCounts counts;
    if (lines.isEmpty())
        return counts;
    counts.lines = lines.size();
    for (const QByteArray& line : lines)
        counts.printable += line.size();
    counts.control = counts.lines + 1;
    counts.total = counts.printable + counts.control;
    return counts;
}

DecodedText DecodeText(const QByteArray& bytes, TextEncoding encoding) {
    DecodedText out;
    if (encoding == TextEncoding::Win1251) {
        out.lines = ParseText(bytes).lines;
        return out;
    }
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(QByteArrayView(bytes.constData(), end));
    qsizetype bad = -1;
    const QByteArray converted = ToWin1251(text, &bad);
    if (bad >= 0) {
        int64_t line = 1;
        for (qsizetype i = 0; i < bad; ++i) {
            if (text[i] == QLatin1Char('\n') ||
                (text[i] == QLatin1Char('\r') &&
                 !(i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))))
                ++line;
        }
        out.badLine = line;
        out.badChar = text[bad].unicode();
        if (text[bad].isHighSurrogate() && bad + 1 < text.size() && text[bad + 1].isLowSurrogate())
            out.badChar = QChar::surrogateToUcs4(text[bad], text[bad + 1]);
        return out;
    }
    out.lines = ParseText(converted).lines;
    return out;
}

int64_t CharsThatFit(int64_t fileSize, int depth, int64_t passwordLength) {
    // Depth D or less exactly when 8 * (L + T + 5) < D * (fileSize - 94).
    if (fileSize <= 94 || depth < 1)
        return 0;
    const int64_t room = int64_t(depth) * (fileSize - 94);
    const int64_t chars = (room - 1) / 8 - passwordLength - 5;
    return chars > 0 ? chars : 0;
}
