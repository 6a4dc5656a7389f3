#pragma once

// A small file system of its own mounted on a fresh temporary folder for the life of the
// object, to be filled up; unmounted again at the end. A tmpfs, or a file system of another
// kind ("btrfs") made in an image file beside it and mounted through a loop device.
// mounted() is false where the machine does not allow it: skip with that reason.

#include <QString>
#include <QTemporaryDir>

class SmallDisk {
public:
    explicit SmallDisk(const char* size = "64k", const char* kind = "tmpfs");
    ~SmallDisk();
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    QString path(const QString& name = QString()) const;
    // Takes every free byte with a file named "filler".
    bool fill();
    bool makeReadOnly();

private:
    QTemporaryDir image_; // the image file of a file system that is not a tmpfs
    QTemporaryDir dir_;
    bool mounted_ = false;
};

// The table of the ways a write is made to fail, for a test's _data(): columns "large" (a
// content larger than any buffer, else smaller than any) and "fullDisk" (else a file-size
// limit), four rows named after `what` ("text", "file").
void addWriteFailureRows(const char* what);
