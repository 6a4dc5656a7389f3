#pragma once

// The text side of the command-line companion: reading a text file as the program's Open does,
// the text measure, and the numbers of the estimate window and of `info`.

#include "common/Estimate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

enum class TextEncoding { Win1251, Utf8 };

struct TextCounts {
    int64_t printable = 0; // sum of the line lengths
    int64_t control = 0;   // lines + 1; 0 for no lines
    int64_t total = 0;     // printable + control
    int64_t lines = 0;
};

// Drops the trailing blank lines (every byte <= 32) and counts what is left.
TextCounts MeasureLines(QList<QByteArray>& lines);

struct DecodedText {
    QList<QByteArray> lines; // Windows-1251 bytes
    int64_t badLine = 0;     // 1-based line of a character Windows-1251 cannot hold, else 0
    char32_t badChar = 0;
};
// Splits the file's bytes into lines (CR LF, lone CR, lone LF; the text ends at the first zero
// byte). UTF-8 input is converted; a character without a Windows-1251 code stops it.
DecodedText DecodeText(const QByteArray& bytes, TextEncoding encoding);

// The largest TotalChars whose record, with a password of `passwordLength` characters, takes
// `depth` or less in a file of `fileSize` bytes; 0 when no text fits.
int64_t CharsThatFit(int64_t fileSize, int depth, int64_t passwordLength = 74);
