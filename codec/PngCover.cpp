#include "codec/PngCover.h"

#include "codec/Record.h"
#include "common/FileName.h"
#include "common/SafeWrite.h"
#include "common/WriteAll.h"

#include <QBuffer>
#include <QFile>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// libpng writes through a device; this one hands every block to the safe file as it comes.
class SafeFileDevice : public QIODevice {
public:
    explicit SafeFileDevice(SafeFile& file) : file_(file) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override {
        if (!file_.write(data, qsizetype(n))) {
            setErrorString(file_.errorString());
            return -1;
        }
        return n;
    }

private:
    SafeFile& file_;
};

// Runs `work` on a thread of its own while `whileWaiting` is called every few milliseconds;
// in place where there is nothing to call.
void runWaiting(const std::function<void()>& work, const std::function<void()>& whileWaiting) {
    if (!whileWaiting) {
        work();
        return;
    }
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread worker([&] {
        work();
        const std::lock_guard<std::mutex> hold(m);
        done = true;
        cv.notify_one();
    });
    std::unique_lock<std::mutex> hold(m);
    while (!cv.wait_for(hold, std::chrono::milliseconds(5), [&] { return done; })) {
        hold.unlock();
        whileWaiting();
        hold.lock();
    }
    hold.unlock();
    worker.join();
}

} // namespace

PngCover::~PngCover() {
    close();
}

bool PngCover::isPng(const QString& path) {
    const int fd =
        ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    char head[8] = {};
    const bool png = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                     ::pread(fd, head, sizeof head, 0) == ssize_t(sizeof head) &&
                     hasPngSignature(QByteArray(head, sizeof head));
    ::close(fd);
    return png;
}

PngCover::Result PngCover::open(const QString& path, PictureFile::Access access) {
    close();
    error_.clear();
    path_ = path;
    device_ = 0;
    inode_ = 0;
    if (!lock_.open(path, access)) {
        error_ = lock_.openError();
        return Result::Refused;
    }
    struct stat st {};
    if (::stat(fileNameBytes(path).constData(), &st) == 0) {
        device_ = uint64_t(st.st_dev);
        inode_ = uint64_t(st.st_ino);
    }
    // The compressed file is small beside its pixels: read whole under the lock, it cannot
    // change while it is decoded.
    const int64_t size = lock_.size();
    QByteArray bytes;
    bytes.resize(qsizetype(size));
    for (int64_t at = 0; at < size; at += PictureFile::kMaxWindow) {
        const int64_t n = std::min(PictureFile::kMaxWindow, size - at);
        if (!lock_.readInPlace(
                at, n, [&](const uint8_t* p) { std::memcpy(bytes.data() + at, p, size_t(n)); }))
            break;
    }
    if (lock_.hasError()) {
        error_ = lock_.close();
        return Result::Unreadable;
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    QString detail;
    if (readPng(in, &picture_, &detail) != PngError::None) {
        error_ = detail;
        close();
        return Result::Unreadable;
    }
    bytes = QByteArray();
    stream_ = ::memfd_create("png-stream", MFD_CLOEXEC);
    int err = stream_ < 0 ? errno : 0;
    if (err == 0) {
        const QByteArray headers(Record::kHeaderOffset, '\0');
        err = writeAll(stream_, headers.constData(), headers.size());
        if (err == 0)
            err = writeAll(stream_, picture_.samples.constData(), picture_.samples.size());
    }
    if (err != 0) {
        error_ = qt_error_string(err);
        close();
        return Result::Unreadable;
    }
    // The record works on the file from here: the samples are had again from it at the end.
    if (access == PictureFile::Access::ReadOnly)
        picture_ = PngPicture();
    else
        picture_.samples = QByteArray();
    return Result::Ok;
}

QString PngCover::streamPath() const {
    return stream_ < 0 ? QString() : QStringLiteral("/proc/self/fd/%1").arg(stream_);
}

QString PngCover::writeBack(const std::function<void()>& whileWaiting) {
    if (stream_ < 0)
        return QStringLiteral("no picture is open");
    const int64_t n = 3 * picture_.kind.pixels();
    picture_.samples.resize(qsizetype(n));
    int64_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(stream_, picture_.samples.data() + got, size_t(n - got),
                                  off_t(Record::kHeaderOffset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r < 0 ? qt_error_string(errno) : QStringLiteral("the stream ended early");
        got += r;
    }
    QString failure;
    runWaiting([&] { failure = replaceFile(); }, whileWaiting);
    return failure;
}

QString PngCover::replaceFile() {
    const QByteArray name = fileNameBytes(path_);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return qt_error_string(errno);
    // A link turned to another file meanwhile: that file is not the one that was read.
    if (uint64_t(st.st_dev) != device_ || uint64_t(st.st_ino) != inode_)
        return qt_error_string(ESTALE);
    QString detail;
    if (st.st_nlink == 0) {
        // A file with no name (the copy of a hide into a new picture) is no one else's to
        // see: it is written again in place, and named only once it is whole.
        const int fd = ::open(name.constData(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        if (fd < 0)
            return qt_error_string(errno);
        QFile out;
        out.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle);
        const PngError e = writePng(picture_, out, &detail);
        const bool synced = e == PngError::None && ::fsync(fd) == 0;
        const int syncError = errno;
        out.close();
        if (e != PngError::None)
            return detail;
        return synced ? QString() : qt_error_string(syncError);
    }
    SafeFile file(path_);
    if (!file.open())
        return file.errorString();
    if (file.way() != SafeFile::Way::Replace) { // it stopped being a regular file meanwhile
        file.discard();
        return qt_error_string(EINVAL);
    }
    SafeFileDevice out(file);
    if (writePng(picture_, out, &detail) != PngError::None) {
        file.discard();
        return detail.isEmpty() ? file.errorString() : detail;
    }
    if (!file.commit())
        return file.errorString();
    return QString();
}

void PngCover::close() {
    if (stream_ >= 0)
        ::close(stream_);
    stream_ = -1;
    picture_ = PngPicture();
    if (lock_.isOpen())
        lock_.close();
}
