#pragma once

// Files whose names are bytes that need not be UTF-8. The toolkit's QDir, QFile and
// QTemporaryDir decode names lossily, so they neither find nor remove such files; these work
// on the bytes themselves.

#include <QByteArray>
#include <QList>

// A temporary folder, removed with everything in it, whatever the names hold.
class RawTempDir {
public:
    RawTempDir();
    ~RawTempDir();
    RawTempDir(const RawTempDir&) = delete;
    RawTempDir& operator=(const RawTempDir&) = delete;

    bool isValid() const { return !path_.isEmpty(); }
    const QByteArray& path() const { return path_; }
    QByteArray filePath(const QByteArray& name) const { return path_ + '/' + name; }

private:
    QByteArray path_;
};

// The names in a folder, hidden ones too, sorted.
QList<QByteArray> rawEntries(const QByteArray& dir);

bool writeRaw(const QByteArray& path, const QByteArray& bytes);
// The bytes of a file, or "<missing>".
QByteArray readRaw(const QByteArray& path);
