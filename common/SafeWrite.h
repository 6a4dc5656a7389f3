#pragma once

// Writing a whole file so that it ends up either complete on disk or as it was before, with
// the system's reason when it fails.
//
// - A regular file, or a new one, is written into a temporary file beside it; every write is
//   checked, the temporary file is synced and then put in the old one's place, and the folder
//   is synced after. The old file's permissions (and, for root, its owner) are kept; a new
//   file gets 0666 (or the mode set) as the umask allows.
// - The temporary file has no name (O_TMPFILE) until the commit links it in: a new file under
//   its own name at once, one that replaces another under a temporary name renamed over it.
//   So a kill that nothing can catch (SIGKILL, the OOM killer) leaves nothing behind, but for
//   the moment between that link and the rename, and then the content whole. A file system
//   that makes no unnamed file (FUSE ones, before Linux 6.6 an overlay) gets a named one of
//   mode 0600 instead: such a kill leaves it, readable by its owner alone. The permissions
//   and the owner the file is to have come only at the commit.
// - A symlink is followed: its target is replaced and the link stays a link.
// - What is not a regular file (a device, a FIFO, a terminal, a descriptor such as
//   /dev/stdout) is written directly; it is never renamed over or replaced.
// - Where the folder allows no temporary file, an existing file is not written at all: written
//   in place, a write cut short (a kill, a power cut) would leave the new text's start over the
//   old text's end. The error says why.
// - While the temporary file exists, a program that ends of a signal removes it
//   (common/EndingSignals.h); it is made and renamed through a descriptor of its folder, so a
//   change of the current folder meanwhile changes nothing.
// - A long file is synced to the disk behind the writing (by a thread of its own, a few
//   megabytes at a time), so the commit waits only for what came last; a failure there fails
//   the commit as any other would.
//
// Plain POSIX calls rather than QSaveFile: a buffered QSaveFile misses a write that fails in
// its last flush, renames over devices and FIFOs, and never syncs the folder.

#include "common/EndingSignals.h"

#include <QByteArray>
#include <QString>
#include <atomic>
#include <thread>

class SafeFile {
public:
    enum class Way {
        None,    // not open
        Replace, // a temporary file renamed over the target
        Direct,  // not a regular file: written as it is
    };

    explicit SafeFile(const QString& path);
    ~SafeFile(); // discards what was not committed
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;

    // A FIFO that nobody reads makes open() fail at once instead of waiting for a reader.
    void setNoWait(bool noWait) { noWait_ = noWait; }
    // A file that does not exist yet gets these permission bits, as the umask allows (0666
    // unless set): 0600 for one that holds a secret. An existing one keeps its own.
    void setNewFileMode(unsigned mode) { newMode_ = mode; }
    // A file that does not exist yet is made with these permission bits and, for root, this
    // owner, as an existing one keeps its own: for a file that takes the place of one moved
    // aside first.
    void setNewFileAttributes(unsigned mode, unsigned owner, unsigned group) {
        newAttributes_ = true;
        newAttributesMode_ = mode;
        newOwner_ = owner;
        newGroup_ = group;
    }

    bool open();
    bool write(const char* data, qsizetype size);
    bool write(const QByteArray& bytes) { return write(bytes.constData(), bytes.size()); }
    // Flushes, syncs and puts the new content in place; false leaves the target as it was
    // (where it can be: written directly, what was written stays written).
    bool commit();
    // Leaves the target as it was (written directly, what was written stays written).
    void discard();

    Way way() const { return way_; }
    QString errorString() const { return error_; }

private:
    bool fail(int err);
    bool flushBuffer();
    bool writeOut(const char* data, qsizetype size);
    void syncBehind();
    void waitSync();
    void closeFd();
    void closeFolder();

    QString path_;
    QByteArray target_; // the file written once links are followed (encoded name)
    int folder_ = -1;   // Replace: the target's folder
    QByteArray temp_;   // Replace: the temporary file's name in that folder, while it has one
    EndingSignals::RemovedOnEnd removedOnEnd_;
    int fd_ = -1;
    Way way_ = Way::None;
    bool noWait_ = false;
    unsigned newMode_ = 0666;
    bool newAttributes_ = false;
    unsigned newAttributesMode_ = 0;
    unsigned newOwner_ = 0;
    unsigned newGroup_ = 0;
    unsigned finalMode_ = 0; // Replace: what the file gets at the commit
    bool setOwner_ = false;
    unsigned finalOwner_ = 0;
    unsigned finalGroup_ = 0;
    bool failed_ = false;
    QString error_;
    QByteArray buffer_;
    qint64 offset_ = 0;  // bytes written so far
    std::thread syncer_; // the sync behind the writing, while it runs
    std::atomic<bool> syncing_ = false;
    std::atomic<int> syncError_ = 0;
    qint64 synced_ = 0; // bytes written when the last sync behind began
};

// ".name.XXXX~", a fresh name for a temporary file beside `target` (its last part is "name").
QByteArray temporaryNameOf(const QByteArray& target);
// A new file with no name in `folder` (O_TMPFILE), open for `access` (O_WRONLY or O_RDWR),
// mode 0600; -1 where the file system makes none, or it could not be linked in later.
int openUnnamedFile(int folder, int access);
// Gives the unnamed file `fd` the name `name` in `folder`; 0 or the system's error (EEXIST
// where the name is taken: a link never replaces).
int linkUnnamedFile(int fd, int folder, const QByteArray& name);
// Links it under a fresh temporary name of `target` instead, in *name, removed by `removed` if
// the program ends of a signal before that name is renamed away; 0 or the system's error.
int linkUnderTemporaryName(int fd, int folder, const QByteArray& target,
                           EndingSignals::RemovedOnEnd& removed, QByteArray* name);

// Writes `bytes` as the whole content of `path` through SafeFile; false with the reason.
bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error,
                    bool noWait = false);

// True when both names reach the same existing file once links are followed (same device
// and inode).
bool sameFile(const QString& a, const QString& b);
