#include "cli/NewPicture.h"

#include "codec/PictureFile.h"
#include "codec/images/AnyPicture.h"
#include "common/FileName.h"
#include "common/SafeWrite.h"
#include "common/WriteAll.h"

#include <QBuffer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A rename that fails where the new name is taken: the check before the copy may be long
// past, and a file made there meanwhile is not the program's to replace.
int renameNoReplace(int folder, const char* from, const char* to) {
    if (::renameat2(folder, from, folder, to, RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return errno;
    // A file system without that rename: a second link fails just as well on a taken name.
    if (::linkat(folder, from, folder, to, 0) != 0)
        return errno;
    ::unlinkat(folder, from, 0);
    return 0;
}

mode_t currentUmask() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

NewPicture::Result NewPicture::check(bool replace) const {
    struct stat st {};
    if (::lstat(fileNameBytes(target_).constData(), &st) != 0)
        return Result::Ok;
    if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
        return Result::NotRegular;
    return replace ? Result::Ok : Result::Exists;
}

NewPicture::Result NewPicture::openCover(const QString& cover, PictureFile& source) {
    discard();
    error_.clear();
    coverFailure_ = CoverFailure::None;
    if (source.open(cover, PictureFile::Access::ReadOnly))
        return Result::Ok;
    switch (source.openFailure()) {
    case PictureFile::Failure::NotRegular:
        coverFailure_ = CoverFailure::NotRegular;
        break;
    case PictureFile::Failure::Busy:
        coverFailure_ = CoverFailure::Busy;
        break;
    default:
        coverFailure_ = CoverFailure::CannotOpen;
        break;
    }
    error_ = source.openError();
    return Result::CoverFailed;
}

NewPicture::Result NewPicture::makeTemporary(const struct stat* cover) {
    const QByteArray target = fileNameBytes(target_);
    folderPath_ = dirOf(target);
    folder_ = ::open(folderPath_.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (folder_ < 0)
        return failWrite(errno);
    // Unnamed until the commit, so that no kill leaves a copy behind; where the file system
    // makes no such file, named and readable by its owner alone until then.
    fd_ = openUnnamedFile(folder_, O_RDWR);
    int createError = EEXIST;
    for (int attempt = 0; fd_ < 0 && attempt < 100 && createError == EEXIST; ++attempt) {
        temp_ = temporaryNameOf(target);
        // Armed before the file exists: a signal in between finds nothing to remove.
        if (!removedOnEnd_.arm(folder_, temp_)) {
            createError = EMFILE;
            break;
        }
        fd_ = ::openat(folder_, temp_.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY,
                       0600);
        if (fd_ >= 0)
            break;
        createError = errno;
        removedOnEnd_.disarm();
    }
    if (fd_ < 0) {
        temp_.clear();
        return failWrite(createError);
    }
    mode_ = cover ? (cover->st_mode & 0777) & ~currentUmask() : 0600;
    return Result::Ok;
}

NewPicture::Result NewPicture::copyFrom(const QString& cover) {
    PictureFile source;
    if (const Result opened = openCover(cover, source); opened != Result::Ok)
        return opened;
    struct stat coverStat {};
    const bool haveMode = ::stat(fileNameBytes(cover).constData(), &coverStat) == 0;
    if (const Result made = makeTemporary(haveMode ? &coverStat : nullptr); made != Result::Ok)
        return made;

    // Block by block: a cover of any size takes one block of memory.
    const int64_t size = source.size();
    std::vector<uint8_t> block(size_t(std::min<int64_t>(size, PictureFile::kMaxWindow)));
    for (int64_t at = 0; at < size; at += PictureFile::kMaxWindow) {
        const int64_t n = std::min(PictureFile::kMaxWindow, size - at);
        if (!source.readInPlace(at, n, [&](const uint8_t* p) { std::memcpy(block.data(), p, n); }))
            break;
        if (const int err = writeAll(fd_, reinterpret_cast<const char*>(block.data()), n)) {
            source.close();
            return failWrite(err);
        }
    }
    if (const QString failure = source.close(); !failure.isEmpty()) {
        coverFailure_ = CoverFailure::CannotOpen;
        error_ = failure;
        discard();
        return Result::CoverFailed;
    }
    return Result::Ok;
}

QString NewPicture::temporaryPath() const {
    if (fd_ < 0)
        return QString();
    if (temp_.isEmpty())
        return QStringLiteral("/proc/self/fd/%1").arg(fd_);
    return fileNameFromBytes(folderPath_ + '/' + temp_);
}

NewPicture::Result NewPicture::commit(bool replace) {
    if (fd_ < 0)
        return failWrite(EBADF);
    if (::fsync(fd_) != 0)
        return failWrite(errno);
    ::fchmod(fd_, mode_);
    // A hide into a PNG puts a new file in the place of a named copy.
    if (!temp_.isEmpty())
        ::fchmodat(folder_, temp_.constData(), mode_, 0);
    const QByteArray base = baseOf(fileNameBytes(target_));
    if (temp_.isEmpty()) {
        // A link never replaces: NEW made meanwhile is found here, as by a rename that does not
        // replace. Replacing, the copy is linked under a temporary name and renamed over NEW,
        // the one moment a kill can leave a name behind, the picture then whole.
        const int err = linkUnnamedFile(fd_, folder_, base);
        if (err == EEXIST && !replace) {
            discard();
            return Result::Exists;
        }
        if (err == EEXIST) {
            if (const int linked = linkUnderTemporaryName(fd_, folder_, fileNameBytes(target_),
                                                          removedOnEnd_, &temp_))
                return failWrite(linked);
        } else if (err != 0) {
            return failWrite(err);
        } else {
            return finish();
        }
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        return failWrite(errno);
    if (replace) {
        if (::renameat(folder_, temp_.constData(), folder_, base.constData()) != 0)
            return failWrite(errno);
    } else if (const int err = renameNoReplace(folder_, temp_.constData(), base.constData());
               err != 0) {
        if (err == EEXIST) {
            discard();
            return Result::Exists;
        }
        return failWrite(err);
    }
    temp_.clear();
    return finish();
}

NewPicture::Result NewPicture::convertFrom(const QString& cover, int64_t* bmpSize) {
    PictureFile source;
    if (const Result opened = openCover(cover, source); opened != Result::Ok)
        return opened;
    // Read whole under the lock: a compressed picture is small beside its pixels.
    const int64_t size = source.size();
    QByteArray bytes;
    bytes.resize(qsizetype(size));
    for (int64_t at = 0; at < size; at += PictureFile::kMaxWindow) {
        const int64_t n = std::min(PictureFile::kMaxWindow, size - at);
        if (!source.readInPlace(at, n,
                                [&](const uint8_t* p) { std::memcpy(bytes.data() + at, p, n); }))
            break;
    }
    if (const QString failure = source.close(); !failure.isEmpty()) {
        coverFailure_ = CoverFailure::CannotOpen;
        error_ = failure;
        return Result::CoverFailed;
    }
    QBuffer in(&bytes);
    in.open(QIODevice::ReadOnly);
    ConvertedPicture bmp = convertToBmp(in);
    bytes = QByteArray();
    if (bmp.error != PictureError::None) {
        coverFailure_ = bmp.error == PictureError::CannotOpen ? CoverFailure::CannotOpen
                                                              : CoverFailure::NotPicture;
        error_ = bmp.detail;
        return Result::CoverFailed;
    }
    struct stat coverStat {};
    const bool haveMode = ::stat(fileNameBytes(cover).constData(), &coverStat) == 0;
    if (const Result made = makeTemporary(haveMode ? &coverStat : nullptr); made != Result::Ok)
        return made;
    if (const int err = writeAll(fd_, bmp.bmp.constData(), bmp.bmp.size()))
        return failWrite(err);
    if (bmpSize)
        *bmpSize = bmp.bmp.size();
    return Result::Ok;
}

NewPicture::Result NewPicture::finish() {
    // The new name lasts only once the folder is synced; NEW is whole either way.
    const int d = ::openat(folder_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d >= 0) {
        ::fsync(d);
        ::close(d);
    }
    discard();
    return Result::Ok;
}

void NewPicture::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!temp_.isEmpty())
        ::unlinkat(folder_, temp_.constData(), 0);
    temp_.clear();
    // Still in use by an ending that has begun: left open, the program is ending.
    if (removedOnEnd_.disarm() && folder_ >= 0)
        ::close(folder_);
    folder_ = -1;
}

NewPicture::Result NewPicture::failWrite(int err) {
    error_ = qt_error_string(err);
    discard();
    return Result::WriteFailed;
}
