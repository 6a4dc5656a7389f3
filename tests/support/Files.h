#pragma once

// Whole files and what a path is, for checking what a test left on disk.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

// The bytes of a file, or "<missing>" when it cannot be read.
QByteArray readWhole(const QString& path);
bool writeWhole(const QString& path, const QByteArray& bytes);

// Every name in a folder, hidden ones too, sorted: shows a temporary file left behind.
QStringList entriesOf(const QString& dir);

// Removes everything in a folder but what `keep` takes (a path), folders that a test locked
// included.
void emptyFolder(const QString& dir, const std::function<bool(const QString&)>& keep = {});

// What the name itself is, links not followed: "file", "link to TARGET", "directory",
// "fifo", "character device MAJOR:MINOR", "missing".
QString nodeKind(const QString& path);

// The inode behind a name (links followed); 0 when there is none. The same inode before and
// after a write shows that the file was written in place, not replaced.
quint64 inodeOf(const QString& path);

// The permission bits of a file (links followed).
unsigned modeOf(const QString& path);

// Makes the nodes a test needs, inside its own folder only.
bool makeCharDevice(const QString& path, int major, int minor);
bool makeFifo(const QString& path);

// The user and group that a child drops to, to meet permissions as an ordinary user does.
inline constexpr unsigned kNobody = 65534;

// Lets that user reach and read a test's folder (a QTemporaryDir is the owner's alone).
bool openToEveryone(const QString& dir);

// `count` lines of `width` characters, none alike.
QList<QByteArray> manyLines(int count, int width);

// The lines as a text file holds them: each followed by CR LF.
QByteArray crLfLines(const QList<QByteArray>& lines);

// `size` bytes of a classic BMP (below) that holds no record, the same every time; noise under
// the same header is Fixtures::noiseBmp (tests/support/RecordFixtures.h).
QByteArray pictureBytes(int size);

// `bytes` under a classic BMP header (40-byte header, 24 bits a pixel, pixels from 54, one row
// as wide as the rest of the bytes allow): a picture that a hide takes without a question about
// its format. Fewer than 58 bytes stay as they are.
QByteArray withClassicHeader(QByteArray bytes);
