#pragma once

// The moments of a write as the kernel reports them (inotify), so that a test acts at a given
// step of another process's write without guessing how long it takes: a file made, written
// to, closed, renamed into place, read.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>

class FolderWatch {
public:
    // Watches the folder for every event of `mask` (IN_CREATE, IN_MODIFY, ...).
    FolderWatch(const QString& folder, uint32_t mask);
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool watching() const { return fd_ >= 0 && wd_ >= 0; }
    // Waits for an event of `mask` on a name that `matches` takes, at most 60 s, or until
    // `gaveUp` says the writer is gone. The name in *name.
    bool waitFor(uint32_t mask, const std::function<bool(const QByteArray&)>& matches,
                 const std::function<bool()>& gaveUp = {}, QByteArray* name = nullptr);

private:
    int fd_ = -1;
    int wd_ = -1;
};

// A name that SafeFile gives the temporary file of `target` ("out.txt": ".out.txt.XXXX~").
bool isTemporaryOf(const QByteArray& name, const QByteArray& target);
// The name under which inotify reports a file with none of its own (O_TMPFILE): "#" and its
// inode's number. It reports the file's opening, writes and closing, but not its making.
bool isUnnamedFile(const QByteArray& name);
// The file that a write of `target` fills before it takes the name: unnamed or temporary.
bool isBeingWritten(const QByteArray& name, const QByteArray& target);
