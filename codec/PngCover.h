#pragma once

// A PNG as the picture that a record is written into or read from. Its stream (see
// codec/PngPicture.h) is put into a file in memory behind 54 bytes that stand where a BMP's
// headers stand, so that the record's writer and reader work on it as on any picture file;
// the PNG itself stays locked all the while, as a BMP does. After a hide the PNG is encoded
// again and put in the old one's place whole: a PNG's compressed data cannot be changed in
// place a few bits at a time, so the old file is never touched, and a kill at any moment
// leaves the old picture or the new one.

#include "codec/PictureFile.h"
#include "codec/PngPicture.h"

#include <QString>
#include <cstdint>
#include <functional>

class PngCover {
public:
    enum class Result {
        Ok,
        Refused,    // PictureFile's failure: failure() and error() say why
        Unreadable, // no PNG after all, or a damaged or too large one: error() has the detail
    };

    PngCover() = default;
    ~PngCover();
    PngCover(const PngCover&) = delete;
    PngCover& operator=(const PngCover&) = delete;

    // Whether the file at `path` begins as a PNG does; false for anything that cannot be read.
    static bool isPng(const QString& path);

    // Locks the PNG (exclusively for ReadWrite), decodes it and makes the stream's file.
    Result open(const QString& path, PictureFile::Access access);
    PictureFile::Failure failure() const { return lock_.openFailure(); }
    const QString& error() const { return error_; }
    // The stream's file, for the record: 54 bytes and then the stream.
    QString streamPath() const;

    // The stream as the record left it, encoded as the PNG again and put in its place. Where
    // `whileWaiting` is given it is called every few milliseconds while that goes on. An empty
    // string, or the reason it failed (the PNG is then as it was).
    QString writeBack(const std::function<void()>& whileWaiting = {});
    void close();

private:
    QString replaceFile();

    PictureFile lock_; // the PNG itself: held for its lock
    QString path_;
    PngPicture picture_;
    int stream_ = -1; // the file in memory
    // The file the name reached when it was locked: the one to be replaced, and no other.
    uint64_t device_ = 0;
    uint64_t inode_ = 0;
    QString error_;
};
