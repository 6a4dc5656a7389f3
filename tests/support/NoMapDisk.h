#pragma once

// A file system whose files cannot be mapped into memory, as some network and user-space file
// systems are: a FUSE file system served by a thread of this process, mounted on a fresh
// temporary folder for the life of the object and unmounted again at the end. It holds one
// file, kFileName, whose bytes live in memory and are read and written with direct I/O, so
// that mmap() of it fails (ENODEV). mounted() is false where the machine does not allow it:
// skip with that reason.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class NoMapDisk {
public:
    static constexpr const char* kFileName = "picture.bmp";

    explicit NoMapDisk(const QByteArray& bytes);
    ~NoMapDisk();
    NoMapDisk(const NoMapDisk&) = delete;
    NoMapDisk& operator=(const NoMapDisk&) = delete;

    bool mounted() const;
    QString path() const;     // of the one file
    QByteArray bytes() const; // what the file holds now

private:
    struct Server;
    QTemporaryDir dir_;
    std::unique_ptr<Server> server_;
};
