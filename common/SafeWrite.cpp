#include "common/SafeWrite.h"

#include "common/FileName.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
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

QByteArray dirOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    if (slash == 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

QByteArray baseOf(const QByteArray& path) {
    return path.mid(path.lastIndexOf('/') + 1);
}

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

// Adds to *done what reached the file, also when it fails part-way.
bool writeAll(int fd, const char* data, qsizetype size, qint64* done, int* err) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size_t(size));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            *err = n < 0 ? errno : EIO;
            return false;
        }
        data += n;
        size -= n;
        *done += n;
    }
    return true;
}

} // namespace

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
    oldSize_ = 0;
    oldBytes_.clear();
    buffer_.clear();
    temp_.clear();

    const QByteArray name = FileNameBytes(path_);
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
    const QByteArray base = baseOf(target_).left(200);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_ = dir + "/." + base + "." +
                QByteArray::number(QRandomGenerator::global()->generate(), 36) + "~";
        fd_ = ::open(temp_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ >= 0 || errno != EEXIST)
            break;
    }
    if (fd_ >= 0) {
        if (exists) {
            // Owner first: changing it would clear set-id bits that the mode brings back.
            if (::geteuid() == 0 && ::fchown(fd_, st.st_uid, st.st_gid) != 0) {
                // the new file keeps root as its owner
            }
            ::fchmod(fd_, st.st_mode & 07777);
        }
        way_ = Way::Replace;
        return true;
    }
    const int createError = errno;
    temp_.clear();
    if (!exists)
        return fail(createError);

    // The folder takes no new file: write the old one in place, keeping what it overwrites.
    fd_ = ::open(target_.constData(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    struct stat now {};
    if (fd_ < 0 || ::fstat(fd_, &now) != 0 || !S_ISREG(now.st_mode)) {
        closeFd();
        return fail(createError);
    }
    oldSize_ = now.st_size;
    way_ = Way::InPlace;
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
    buffer_.resize(0); // keeps its capacity
    return ok;
}

bool SafeFile::writeOut(const char* data, qsizetype size) {
    if (way_ == Way::InPlace && offset_ < oldSize_) {
        const qint64 keep = std::min<qint64>(size, oldSize_ - offset_);
        const qsizetype at = oldBytes_.size();
        oldBytes_.resize(at + keep);
        qint64 got = 0;
        while (got < keep) {
            const ssize_t n =
                ::pread(fd_, oldBytes_.data() + at + got, size_t(keep - got), offset_ + got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                oldBytes_.resize(at);
                return fail(errno);
            }
            if (n == 0) { // shortened meanwhile: that is its old length now
                oldSize_ = offset_ + got;
                break;
            }
            got += n;
        }
        oldBytes_.resize(at + got);
    }
    int err = 0;
    bool ok = false;
    if (way_ == Way::Direct) {
        PipeSignalHold hold;
        ok = writeAll(fd_, data, size, &offset_, &err);
        hold.raised = !ok && err == EPIPE;
    } else {
        ok = writeAll(fd_, data, size, &offset_, &err);
        if (ok && offset_ - synced_ >= kSyncBehind && !syncing_)
            syncBehind();
    }
    return ok || fail(err);
}

bool SafeFile::restoreInPlace() {
    waitSync();
    int err = 0;
    bool ok = true;
    // Only what was overwritten goes back: past that the old bytes are still there, and a
    // file-size limit may not even let them be written.
    const qint64 changed = std::min<qint64>(offset_, oldBytes_.size());
    qint64 done = 0;
    while (ok && done < changed) {
        const ssize_t n = ::pwrite(fd_, oldBytes_.constData() + done, size_t(changed - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            ok = false;
        } else {
            done += n;
        }
    }
    struct stat now {};
    if (ok && ::fstat(fd_, &now) == 0 && now.st_size != oldSize_ &&
        ::ftruncate(fd_, oldSize_) != 0) {
        err = errno;
        ok = false;
    }
    if (ok && ::fsync(fd_) != 0) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        const QString reason = qt_error_string(err);
        error_ =
            error_.isEmpty()
                ? QStringLiteral("прежнее содержимое не восстановлено: %1").arg(reason)
                : QStringLiteral("%1; прежнее содержимое не восстановлено: %2").arg(error_, reason);
        failed_ = true;
    }
    return ok;
}

bool SafeFile::commit() {
    if (fd_ < 0)
        return failed_ ? false : fail(EBADF);
    bool ok = !failed_ && flushBuffer();
    waitSync();
    if (ok && syncError_ != 0)
        ok = fail(syncError_);
    if (ok && way_ == Way::InPlace && ::ftruncate(fd_, offset_) != 0)
        ok = fail(errno);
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
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 || ::rename(temp_.constData(), target_.constData()) != 0) {
        fail(errno);
        ::unlink(temp_.constData());
        temp_.clear();
        way_ = Way::None;
        return false;
    }
    temp_.clear();
    way_ = Way::None;
    // The rename is only durable once the folder is synced; a folder that cannot be synced is
    // no reason to call the save failed, since the new file is complete and in place.
    const int d = ::open(dirOf(target_).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    return true;
}

bool SafeFile::discard() {
    const bool restored = !(fd_ >= 0 && way_ == Way::InPlace) || restoreInPlace();
    closeFd();
    if (!temp_.isEmpty())
        ::unlink(temp_.constData());
    temp_.clear();
    buffer_.clear();
    oldBytes_.clear();
    way_ = Way::None;
    return restored;
}

bool WriteWholeFile(const QString& path, const QByteArray& bytes, QString* error, bool noWait) {
    SafeFile file(path);
    file.setNoWait(noWait);
    if (file.open() && file.write(bytes) && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool SameFile(const QString& a, const QString& b) {
    struct stat sa {};
    struct stat sb {};
    return ::stat(FileNameBytes(a).constData(), &sa) == 0 &&
           ::stat(FileNameBytes(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev &&
           sa.st_ino == sb.st_ino;
}
