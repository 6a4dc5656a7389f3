/*
 * Makes, lists, writes, reads and deletes files through system calls that take a path's bytes
 * unchanged. RawTempDir owns one folder, with an empty path_ standing for a failed creation, and
 * its destructor walks the tree to remove it.
 */
#include "tests/support/RawNames.h"

#include <QDir>
#include <algorithm>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

RawTempDir::RawTempDir() {
    QByteArray pattern = QDir::tempPath().toUtf8() + "/zorvel-raw-XXXXXX";
    // mkdtemp() writes the final name over the X's in place, so the pattern becomes the path.
    if (::mkdtemp(pattern.data()))
        path_ = pattern;
}

RawTempDir::~RawTempDir() {
    if (path_.isEmpty())
        return;
    ::nftw(
        path_.constData(),
        [](const char* p, const struct stat*, int type, struct FTW*) {
            // FTW_DEPTH brings a folder after its contents, as FTW_DP, when rmdir() can succeed.
            // FTW_PHYS does not follow links, so a link goes and its target stays.
            if (type == FTW_DP) {
                ::chmod(p, 0700);
                ::rmdir(p);
            } else {
                ::unlink(p);
            }
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

QList<QByteArray> rawEntries(const QByteArray& dir) {
    QList<QByteArray> names;
    if (DIR* d = ::opendir(dir.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..")
                names << name;
        }
        ::closedir(d);
    }
    // readdir() promises no order.
    std::sort(names.begin(), names.end());
    return names;
}

bool writeRaw(const QByteArray& path, const QByteArray& bytes) {
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    qsizetype done = 0;
    // write() may take less than asked: if 4 of 10 bytes go, the next call starts at byte 4 with 6
    // left.
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0 && errno != EINTR)
            break;
        if (n > 0)
            done += n;
    }
    // close() stands first so that it runs after a short write too; it can also report a late
    // write error.
    return ::close(fd) == 0 && done == bytes.size();
}

QByteArray readRaw(const QByteArray& path) {
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return QByteArrayLiteral("<missing>");
    QByteArray all("");
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        all.append(buf, n);
    }
    ::close(fd);
    return all;
}
