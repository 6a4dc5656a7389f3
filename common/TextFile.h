#pragma once

// Plain text files: Windows-1251 bytes with no header and no conversion. On reading, each
// CR LF, lone CR and lone LF ends a line, and the text ends at the first zero byte. On writing,
// lines are separated by CR LF, with a CR LF after the last one only when the text ended with
// a line break.

#include <QByteArray>
#include <QList>
#include <QString>

struct TextContent {
    QList<QByteArray> lines;
    bool endsWithBreak = false; // the text is not empty and its last character is a line break
    bool operator==(const TextContent&) const = default;
};

TextContent ParseText(const QByteArray& bytes);
QByteArray FormatText(const TextContent& text);

// Each returns false with a description of the failure in *error. Saving goes through
// SafeFile (common/SafeWrite.h): a failed save leaves the old file as it was.
bool LoadTextFile(const QString& path, TextContent* text, QString* error);
bool SaveTextFile(const QString& path, const TextContent& text, QString* error);
