#include "common/SafeWrite.h"

#include "common/WriteAll.h"

#include "common/FileName.h"
#include "common/Secret.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#ifdef __linux__
#include <sys/vfs.h>
#endif

namespace {

constexpr qsizetype kBufferSize = 64 * 1024;
constexpr int kMaxLinks = 40;
// A long file is synced behind the writing, each time this much more has been written, so that
// the commit's sync waits for the last few megabytes only. Each sync has a cost of its own
// (where the disk is a virtual machine's, one grows with all written since the last).
constexpr qint64 kSyncBehind = qint64(4) << 20;

// /proc's descriptor links (/dev/stdout, /dev/fd/1) name an open file, not a place in a
// folder: a file renamed to where they point would not be the file that is open.
bool onProc(const QByteArray& dir) {
#ifdef __linux__
    struct statfs fs {};
    return statfs(dir.constData(), &fs) == 0 && fs.f_type == 0x9fa0; // PROC_SUPER_MAGIC
#else
    Q_UNUSED(dir);
    return false;
#endif
}

struct Resolved {
    QByteArray path; // where the chain of links ends (it may not exist yet)
    bool throughDescriptor = false;
    int err = 0;
};

Resolved resolveLinks(QByteArray path) {
    Resolved r;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat ls {};
        if (::lstat(path.constData(), &ls) != 0) {
            if (errno != ENOENT)
                r.err = errno;
            r.path = path;
            return r;
        }
        if (!S_ISLNK(ls.st_mode)) {
            r.path = path;
            return r;
        }
        const QByteArray dir = dirOf(path);
        if (onProc(dir)) {
            r.throughDescriptor = true;
            return r;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(path.constData(), link.data(), size_t(link.size()));
        if (n < 0) {
            r.err = errno;
            return r;
        }
        if (n >= link.size()) {
            r.err = ENAMETOOLONG;
            return r;
        }
        link.truncate(n);
        path = link.startsWith('/') ? link : dir + '/' + link;
    }
    r.err = ELOOP;
    return r;
}

// A reader that went away must show as a failed write ("Broken pipe"), not end the program:
// SIGPIPE is held back for the calling thread while it writes, and one it caused is taken.
class PipeSignalHold {
public:
    PipeSignalHold() {
        sigset_t pending;
        sigemptyset(&pending);
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, &old_);
    }
    ~PipeSignalHold() {
        if (raised && !wasPending_) {
            sigset_t pipe;
            sigemptyset(&pipe);
            sigaddset(&pipe, SIGPIPE);
            const timespec none{0, 0};
            while (sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    PipeSignalHold(const PipeSignalHold&) = delete;
    PipeSignalHold& operator=(const PipeSignalHold&) = delete;
    bool raised = false;

private:
    sigset_t old_{};
    bool wasPending_ = false;
};

mode_t currentUmask() {
    // Read where the system shows it, since setting it to read it races other threads.
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask);
            }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

QByteArray temporaryNameOf(const QByteArray& target) {
    return "." + baseOf(target).left(200) + "." +
           QByteArray::number(QRandomGenerator::global()->generate(), 36) + "~";
}

int openUnnamedFile(int folder, int access) {
#ifdef O_TMPFILE
    const int fd = ::openat(folder, ".", O_TMPFILE | access | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    // Linked through /proc at the end: where /proc is missing, a named file is the way.
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::access(self, F_OK) == 0)
        return fd;
    ::close(fd);
#else
    Q_UNUSED(folder);
    Q_UNUSED(access);
#endif
    return -1;
}

int linkUnnamedFile(int fd, int folder, const QByteArray& name) {
    char self[40];
    std::snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    if (::linkat(AT_FDCWD, self, folder, name.constData(), AT_SYMLINK_FOLLOW) == 0)
        return 0;
    const int err = errno;
    if (err == EEXIST)
        return err;
    // Without /proc's help, with the privilege it takes.
    if (::linkat(fd, "", folder, name.constData(), AT_EMPTY_PATH) == 0)
        return 0;
    return err;
}

int linkUnderTemporaryName(int fd, int folder, const QByteArray& target,
                           EndingSignals::RemovedOnEnd& removed, QByteArray* name) {
    int err = EMFILE;
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporaryNameOf(target);
        // Armed before the name exists: a signal in between finds nothing to remove.
        if (!removed.arm(folder, *name))
            break;
        err = linkUnnamedFile(fd, folder, *name);
        if (err == 0)
            return 0;
        removed.disarm();
        if (err != EEXIST)
            break;
    }
    name->clear();
    return err;
}

SafeFile::SafeFile(const QString& path) : path_(path) {}

SafeFile::~SafeFile() {
    discard();
}

bool SafeFile::fail(int err) {
    if (!failed_)
        error_ = qt_error_string(err);
    failed_ = true;
    return false;
}

void SafeFile::syncBehind() {
    if (syncer_.joinable())
        syncer_.join();
    synced_ = offset_;
    syncing_ = true;
    const int fd = fd_;
    try {
        syncer_ = std::thread([this, fd] {
            int rc = 0;
            do
                rc = ::fdatasync(fd);
            while (rc != 0 && errno == EINTR);
            // Kept for the commit: the system reports a failed write-back to one sync only.
            if (rc != 0 && syncError_ == 0)
                syncError_ = errno;
            syncing_ = false;
        });
    } catch (const std::system_error&) {
        syncing_ = false; // no thread to be had: the commit's sync does it all
    }
}

void SafeFile::waitSync() {
    if (syncer_.joinable())
        syncer_.join();
}

void SafeFile::closeFd() {
    waitSync();
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool SafeFile::open() {
    if (way_ != Way::None)
        discard();
    failed_ = false;
    error_.clear();
    offset_ = 0;
    synced_ = 0;
    syncError_ = 0;
    buffer_.clear();
    temp_.clear();

    const QByteArray name = fileNameBytes(path_);
    if (name.isEmpty())
        return fail(ENOENT);
    struct stat st {};
    const bool exists = ::stat(name.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    if (exists && S_ISDIR(st.st_mode))
        return fail(EISDIR);

    const Resolved r = exists && !S_ISREG(st.st_mode) ? Resolved{} : resolveLinks(name);
    if (r.err != 0)
        return fail(r.err);
    if ((exists && !S_ISREG(st.st_mode)) || r.throughDescriptor) {
        int flags = O_WRONLY | O_CLOEXEC | O_NOCTTY;
        if (r.throughDescriptor)
            flags |= O_APPEND; // the descriptor's file as its opener left it (">" or ">>")
        if (noWait_)
            flags |= O_NONBLOCK;
        fd_ = ::open(name.constData(), flags);
        if (fd_ < 0)
            return fail(errno);
        if (noWait_)
            ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        target_ = name;
        way_ = Way::Direct;
        return true;
    }

    target_ = r.path;
    // A file its owner made read-only is not replaced behind their back.
    if (exists && ::faccessat(AT_FDCWD, target_.constData(), W_OK, AT_EACCESS) != 0)
        return fail(errno);
    const QByteArray dir = dirOf(target_);
    folder_ = ::open(dir.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return fail(errno);
    // The content is written into a file with no name, linked in only at the commit: even a
    // kill that no handler sees (SIGKILL, the OOM killer) leaves nothing behind. Where the
    // file system makes no such file, into a named one that only its owner may read.
    fd_ = openUnnamedFile(folder_, O_WRONLY);
    int createError = 0;
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        temp_ = temporaryNameOf(target_);
        // Armed before the file exists: a signal in between finds nothing to remove. Every
        // place taken means as many files being written at once.
        if (!removedOnEnd_.arm(folder_, temp_)) {
            createError = EMFILE;
            break;
        }
        fd_ = ::openat(folder_, temp_.constData(),
                       O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd_ >= 0)
            break;
        createError = errno;
        removedOnEnd_.disarm();
        if (createError != EEXIST)
            break;
    }
    if (fd_ < 0) {
        temp_.clear();
        closeFolder();
        if (!exists)
            return fail(createError);
        // Written in place, a write cut short would leave a mix of the new text and the old.
        error_ =
            QCoreApplication::translate(
                "SafeWrite", "в папке \"%1\" нельзя создать временный файл (%2), а переписывать "
                             "файл на месте программа не станет: прерванная запись смешала бы "
                             "прежний текст с новым. Файл не изменен")
                .arg(shownFileName(fileNameFromBytes(dir)), qt_error_string(createError));
        failed_ = true;
        return false;
    }
    // The permissions and the owner the file will have, given it only at the commit: until
    // then it holds a part of the content.
    finalMode_ = (newMode_ & ~currentUmask()) & 07777;
    setOwner_ = false;
    if (exists) {
        finalMode_ = st.st_mode & 07777;
        setOwner_ = true;
        finalOwner_ = st.st_uid;
        finalGroup_ = st.st_gid;
    } else if (newAttributes_) {
        finalMode_ = newAttributesMode_ & 07777;
        setOwner_ = true;
        finalOwner_ = newOwner_;
        finalGroup_ = newGroup_;
    }
    way_ = Way::Replace;
    return true;
}

bool SafeFile::write(const char* data, qsizetype size) {
    if (fd_ < 0 || failed_)
        return false;
    if (size <= 0)
        return true;
    if (buffer_.size() + size > kBufferSize && !flushBuffer())
        return false;
    if (size >= kBufferSize)
        return writeOut(data, size);
    if (buffer_.capacity() < kBufferSize)
        buffer_.reserve(kBufferSize);
    buffer_.append(data, size);
    return true;
}

bool SafeFile::flushBuffer() {
    if (buffer_.isEmpty())
        return true;
    const bool ok = writeOut(buffer_.constData(), buffer_.size());
    wipeBytes(buffer_); // what is written may be a sealed text's plaintext
    buffer_.resize(0);  // keeps its capacity
    return ok;
}

bool SafeFile::writeOut(const char* data, qsizetype size) {
    int err = 0;
    int64_t written = 0;
    if (way_ == Way::Direct) {
        PipeSignalHold hold;
        err = writeAll(fd_, data, size, &written);
        hold.raised = err == EPIPE;
    } else {
        err = writeAll(fd_, data, size, &written);
    }
    offset_ += written;
    if (err == 0 && way_ != Way::Direct && offset_ - synced_ >= kSyncBehind && !syncing_)
        syncBehind();
    return err == 0 || fail(err);
}

bool SafeFile::commit() {
    if (fd_ < 0)
        return failed_ ? false : fail(EBADF);
    bool ok = !failed_ && flushBuffer();
    waitSync();
    if (ok && syncError_ != 0)
        ok = fail(syncError_);
    if (ok && ::fsync(fd_) != 0) {
        // A device, FIFO or terminal has nothing to sync.
        const bool nothingToSync =
            way_ == Way::Direct && (errno == EINVAL || errno == EROFS || errno == ENOTSUP);
        if (!nothingToSync)
            ok = fail(errno);
    }
    if (!ok) {
        discard();
        return false;
    }
    if (way_ != Way::Replace) {
        closeFd(); // synced: a late error of close() changes nothing on disk
        way_ = Way::None;
        return true;
    }
    // Owner first: changing it would clear set-id bits that the mode brings back.
    if (setOwner_ && ::geteuid() == 0 && ::fchown(fd_, finalOwner_, finalGroup_) != 0) {
        // the new file keeps root as its owner
    }
    ::fchmod(fd_, finalMode_);
    const QByteArray base = baseOf(target_);
    if (temp_.isEmpty()) {
        // A new file takes its name at once; one that replaces another is linked under a
        // temporary name first and renamed over it, the one moment a kill can leave a name
        // behind, the content then whole.
        int err = linkUnnamedFile(fd_, folder_, base);
        if (err == EEXIST)
            err = linkUnderTemporaryName(fd_, folder_, target_, removedOnEnd_, &temp_);
        if (err != 0) {
            fail(err);
            discard();
            return false;
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || (!temp_.isEmpty() && ::renameat(folder_, temp_.constData(), folder_,
                                                            base.constData()) != 0)) {
        fail(errno);
        discard();
        return false;
    }
    temp_.clear();
    way_ = Way::None;
    // The rename is only durable once the folder is synced; a folder that cannot be synced is
    // no reason to call the save failed, since the new file is complete and in place.
    const int d = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    closeFolder();
    return true;
}

void SafeFile::closeFolder() {
    // Still in use by an ending that has begun: left open, the program is ending.
    if (removedOnEnd_.disarm() && folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

void SafeFile::discard() {
    closeFd();
    if (!temp_.isEmpty())
        ::unlinkat(folder_, temp_.constData(), 0);
    temp_.clear();
    closeFolder();
    wipeBytes(buffer_);
    buffer_.clear();
    way_ = Way::None;
}

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error, bool noWait) {
    SafeFile file(path);
    file.setNoWait(noWait);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool sameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(fileNameBytes(a).constData(), &sa) == 0 &&
           ::stat(fileNameBytes(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
