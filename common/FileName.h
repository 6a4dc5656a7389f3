#pragma once

// File names are bytes to the system, and nothing makes them UTF-8. The toolkit's own
// conversions (QFile::encodeName and decodeName, QFileInfo, QFile) replace what is not UTF-8
// with U+FFFD, so a name that holds such bytes reaches another file, or none. Every user's
// path goes through these two instead: valid UTF-8 is decoded as such, and each byte that is
// not part of it becomes the lone surrogate U+DC00 + byte (U+DC80 to U+DCFF), which decoding
// never gives otherwise. So bytes -> QString -> bytes is the identity for every name.

#include <QByteArray>
#include <QString>

QString fileNameFromBytes(const QByteArray& bytes);
QByteArray fileNameBytes(const QString& name);

// True when the name holds bytes that are not UTF-8.
bool hasRawBytes(const QString& name);

// The name as a message, a caption or a box shows it: always valid UTF-8, on one line, and
// nothing a terminal takes as a command. Each byte that is not UTF-8 is written as \xHH, and
// so is each control character (C0, DEL, and C1 as the two bytes of its UTF-8, \xC2\x9B):
// a name of "\e]0;...\a" neither retitles nor clears the terminal it is shown on.
QString shownFileName(const QString& name);

// A whole message, its names already shown as above: only the bytes that are not UTF-8,
// which can have come from nowhere else, are written as \xHH; its own line breaks stay.
QString shownRawBytes(const QString& text);

// The name as the toolkit's dialogs and models show the same file: each byte that is not
// UTF-8 as U+FFFD.
QString lossyFileName(const QString& name);

// stat() of the real name: whether anything is there, and whether it is a regular file.
bool fileExists(const QString& name);
bool isRegularFile(const QString& name);
// Why what the name gives (links followed) is no regular file, in the words every message
// uses: "это папка, а не обычный файл"; empty for a regular file and where nothing is there.
QString notRegularReason(const QString& name);
// The same for a file type (st_mode) already known.
QString notRegularText(unsigned mode);

// A path's folder ("." for a bare name, "/" at the root) and its last part, as bytes.
QByteArray dirOf(const QByteArray& path);
QByteArray baseOf(const QByteArray& path);
