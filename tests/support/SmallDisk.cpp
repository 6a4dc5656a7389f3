/*
 * Mounts a small file system on a temporary folder, so that tests can meet a full or read-only
 * disk for real. A tmpfs is mounted directly, other kinds through an image file and the system's
 * tools; mounted_ records whether that worked and decides whether the destructor unmounts.
 */
#include "tests/support/SmallDisk.h"

#include "tests/support/Process.h"

#include <QFile>
#include <QStringList>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {
bool ran(const QString& tool, const QStringList& args) {
    return runProgram(toolPath(tool), utf8Arguments(args), {.timeoutMs = 60000}).code == 0;
}
} // namespace

SmallDisk::SmallDisk(const char* size, const char* kind) {
    if (!dir_.isValid())
        return;
    if (qstrcmp(kind, "tmpfs") == 0) {
        const QByteArray options = QByteArrayLiteral("size=") + size;
        mounted_ = ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(), "tmpfs", 0,
                           options.constData()) == 0;
        return;
    }
    // The loop device goes with the unmount (mount sets it to clear itself).
    const QString image = image_.filePath(QStringLiteral("disk.img"));
    // Each step needs the one before: the image gets its size, then its file system, then the
    // mount. The first failure leaves mounted_ false.
    mounted_ = image_.isValid() && ran("truncate", {"-s", size, image}) &&
               ran(QStringLiteral("mkfs.") + kind, {"-q", image}) &&
               ran("mount", {"-o", "loop", "-t", kind, image, dir_.path()});
}

SmallDisk::~SmallDisk() {
    // A lazy unmount goes through even while a file there is open, and it comes before dir_ is
    // destroyed.
    if (mounted_)
        ::umount2(QFile::encodeName(dir_.path()).constData(), MNT_DETACH);
}

QString SmallDisk::path(const QString& name) const {
    return name.isEmpty() ? dir_.path() : dir_.filePath(name);
}

bool SmallDisk::fill() {
    const int fd = ::open(QFile::encodeName(path("filler")).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // Big blocks first, then single bytes for what a page has left.
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), size_t(block.size())) > 0) {
    }
    while (::write(fd, "f", 1) > 0) {
    }
    // Read before the close, which may change errno; a write that failed for another reason than
    // lack of space gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallDisk::makeReadOnly() {
    return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void addWriteFailureRows(const char* what) {
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("fullDisk");
    // Four rows, such as "small save, full disk" when what is "save".
    for (const bool fullDisk : {true, false})
        for (const bool large : {false, true})
            QTest::addRow("%s %s, %s", large ? "large" : "small", what,
                          fullDisk ? "full disk" : "file-size limit")
                << large << fullDisk;
}
