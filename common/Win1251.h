#pragma once

// The code page of every text the program keeps: Windows-1251 bytes, a character a byte, to
// and from the widgets' Unicode, and what goes by those bytes' codes (trimming, blank lines,
// upper case).

#include "common/Secret.h"

#include <QByteArray>
#include <QString>

// `text` without the characters with a code of 32 or less at either end.
QByteArrayView trimText(QByteArrayView text);

// True when every character has a code of 32 or less (an empty line too).
bool isBlankLine(const QByteArray& line);

// Upper-cases Windows-1251 text the way the Russian locale does: Latin and Cyrillic letters,
// "ё" to "Ё" and the other Cyrillic letters of the code page included.
QByteArray upperText(QByteArrayView text);

// Windows-1251 bytes to Unicode. Every one of the 256 codes has its own character.
QString toUnicode(const QByteArray& text);

// Unicode to Windows-1251 bytes, never lossy. A character the code page cannot hold is never
// replaced or skipped: *badIndex is set to its index in `text` and the result is empty;
// otherwise *badIndex is -1. The caller decides how to tell the user.
QByteArray toWin1251(QStringView text, qsizetype* badIndex);

// The same for text that must fit (the program's own texts, text already checked): a character
// the code page cannot hold throws a CommandFailure instead of shortening the text.
QByteArray toWin1251(QStringView text);
// The same for a password: into its owner, nothing left behind when a character is refused.
SecretBytes toWin1251Secret(QStringView text, qsizetype* badIndex);

// The index of the first character of `text` that Windows-1251 cannot hold, or -1.
qsizetype findNonWin1251(QStringView text);

// True when every character of `text` has a Windows-1251 code.
bool isWin1251(QStringView text);

// "U+1F600" for the character at `index` (a surrogate pair counts as one character).
QString characterCode(QStringView text, qsizetype index);
