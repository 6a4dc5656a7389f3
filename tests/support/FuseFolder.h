#pragma once

// A folder on a FUSE file system: bindfs showing a fresh temporary folder, mounted for the life
// of the object and unmounted at the end. FUSE makes no file without a name (O_TMPFILE gives
// EOPNOTSUPP), so what is written there takes the way of file systems without one. mounted()
// is false where bindfs or /dev/fuse is missing: skip with that reason.

#include <QString>
#include <QTemporaryDir>

class FuseFolder {
public:
    FuseFolder();
    ~FuseFolder();
    FuseFolder(const FuseFolder&) = delete;
    FuseFolder& operator=(const FuseFolder&) = delete;

    bool mounted() const { return mounted_; }
    QString path(const QString& name = QString()) const;

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};
