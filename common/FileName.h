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

// The name as a message shows it, always valid UTF-8: each byte that is not UTF-8 is written
// as \xHH. Any other text passes unchanged, so whole messages may go through it.
QString shownFileName(const QString& name);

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
