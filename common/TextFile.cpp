#include "common/TextFile.h"

#include "common/SafeWrite.h"

#include <QFile>

TextContent ParseText(const QByteArray& bytes) {
    TextContent text;
    qsizetype end = bytes.indexOf('\0');
    if (end < 0)
        end = bytes.size();
    const char* data = bytes.constData();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < end) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            text.lines.append(QByteArray(data + start, i - start));
            i += (c == '\r' && i + 1 < end && data[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < end)
        text.lines.append(QByteArray(data + start, end - start));
    text.endsWithBreak = end > 0 && start == end;
    return text;
}

QByteArray FormatText(const TextContent& text) {
    qsizetype size = 0;
    for (const QByteArray& l : text.lines)
        size += l.size() + 2;
    QByteArray out;
    out.reserve(size);
    for (qsizetype i = 0; i < text.lines.size(); ++i) {
        if (i > 0)
            out += "\r\n";
        out += text.lines[i];
    }
    if (text.endsWithBreak && !text.lines.isEmpty())
        out += "\r\n";
    return out;
}

bool LoadTextFile(const QString& path, TextContent* text, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Не удается открыть файл \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Ошибка чтения файла \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    *text = ParseText(bytes);
    return true;
}

bool SaveTextFile(const QString& path, const TextContent& text, QString* error) {
    SafeFile file(path);
    file.setNoWait(true); // a FIFO nobody reads fails the save instead of freezing the window
    if (!file.open()) {
        *error = QStringLiteral("Не удается создать файл \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    // Line by line: a large text is not copied whole once more.
    bool ok = true;
    for (qsizetype i = 0; ok && i < text.lines.size(); ++i)
        ok = (i == 0 || file.write("\r\n", 2)) && file.write(text.lines[i]);
    if (ok && text.endsWithBreak && !text.lines.isEmpty())
        ok = file.write("\r\n", 2);
    if (!ok || !file.commit()) {
        *error = QStringLiteral("Ошибка записи файла \"%1\": %2").arg(path, file.errorString());
        return false;
    }
    return true;
}
