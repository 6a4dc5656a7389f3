#pragma once

// The file of `hide --to NEW`: the cover copied whole into a temporary file beside NEW, the
// hide made into that copy, and the copy named NEW only once all of it is on the disk. The
// temporary file has no name (O_TMPFILE) where the file system allows it, so that not even a
// SIGKILL leaves it behind; elsewhere it is named, mode 0600, removed on any failure and by
// the ending of a program killed meanwhile (common/EndingSignals.h). NEW never exists
// half-made. An existing NEW is replaced only where asked for, and even then never by a
// rename that races a file made there meanwhile without it.

#include "codec/PictureFile.h"
#include "common/EndingSignals.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

struct stat;

class NewPicture {
public:
    enum class Result {
        Ok,
        CoverFailed, // the cover cannot be read: coverFailure() and errorString() say why
        Exists,      // NEW is there already and no replacing was asked for
        NotRegular,  // NEW is there and is no regular file (nor a link): never replaced
        WriteFailed, // the copy or its renaming failed: errorString() has the system's reason
    };
    // NotPicture: no picture that the toolkit reads, or one it cannot decode or that is too
    // large; errorString() has the detail.
    enum class CoverFailure { None, CannotOpen, NotRegular, Busy, NotPicture };

    explicit NewPicture(const QString& target) : target_(target) {}
    ~NewPicture() { discard(); }
    NewPicture(const NewPicture&) = delete;
    NewPicture& operator=(const NewPicture&) = delete;

    // What NEW's name holds now: Ok where a file may go there (`replace` lets an existing
    // regular file or link go).
    Result check(bool replace) const;
    // The cover, read under its shared lock (a hide into it meanwhile is refused), into a new
    // temporary file, which gets the cover's permissions as the umask allows them at the
    // commit.
    Result copyFrom(const QString& cover);
    // The cover, read under its shared lock, converted to a new classic BMP of its pixels
    // (codec/images/AnyPicture.h) in the temporary file: for a picture that a hide into its
    // own bytes would spoil. The BMP's size in *bmpSize, where given.
    Result convertFrom(const QString& cover, int64_t* bmpSize = nullptr);
    // The temporary file, for the hide into it: a name under /proc/self/fd for one that has
    // none of its own.
    QString temporaryPath() const;
    // Synced, named NEW (over an existing one only where `replace`), the folder synced.
    Result commit(bool replace);
    // Removes the temporary file; NEW stays as it was.
    void discard();

    CoverFailure coverFailure() const { return coverFailure_; }
    const QString& errorString() const { return error_; }

private:
    Result openCover(const QString& cover, PictureFile& source);
    Result makeTemporary(const struct stat* cover);
    Result failWrite(int err);
    Result finish();

    QString target_;
    QByteArray folderPath_;
    int folder_ = -1;
    QByteArray temp_; // its name in the folder
    EndingSignals::RemovedOnEnd removedOnEnd_;
    int fd_ = -1;
    unsigned mode_ = 0600; // what NEW gets at the commit
    CoverFailure coverFailure_ = CoverFailure::None;
    QString error_;
};
