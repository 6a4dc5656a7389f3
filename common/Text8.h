#pragma once

// 8-bit text helpers. The program's texts are Windows-1251 bytes; the widgets speak Unicode.

#include <QByteArray>
#include <QString>

// Removes every character with a code of 32 or less from both ends.
QByteArray TrimText(const QByteArray& text);

// True when every character has a code of 32 or less (an empty line too).
bool IsBlankLine(const QByteArray& line);

// Upper-cases Windows-1251 text the way the Russian locale does: Latin and Cyrillic letters,
// "ё" to "Ё" and the other Cyrillic letters of the code page included.
QByteArray UpperText(const QByteArray& text);

// Windows-1251 bytes to Unicode. Every one of the 256 codes has its own character.
QString ToUnicode(const QByteArray& text);

// Unicode to Windows-1251 bytes. A character the code page cannot hold is never replaced:
// the conversion stops and *badIndex (when given) is set to its index in `text`
// (otherwise -1), and the bytes converted so far are returned.
QByteArray ToWin1251(QStringView text, qsizetype* badIndex = nullptr);

// True when every character of `text` has a Windows-1251 code.
bool IsWin1251(QStringView text);
