/*
 * Mounts a tmpfs over a temporary folder and makes writes there fail on demand, by filling it or
 * remounting it read-only. The constructor's outcome in mounted_ decides whether the destructor
 * unmounts.
 */
#include "tests/support/SmallDisk.h"

#include <QFile>
#include <QTest>
#include <cerrno>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

SmallDisk::SmallDisk(const char* size) {
    const QByteArray options = QByteArrayLiteral("size=") + size;
    mounted_ = dir_.isValid() && ::mount("tmpfs", QFile::encodeName(dir_.path()).constData(),
                                         "tmpfs", 0, options.constData()) == 0;
}

SmallDisk::~SmallDisk() {
    // Unmounting comes before dir_ removes its folder, and MNT_DETACH lets it succeed with a file
    // still open.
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
    // errno comes from the failed one-byte write and is read before close() can change it; a
    // failure other than a full disk gives false.
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

bool SmallDisk::makeReadOnly() {
    // A remount changes the flags of the existing mount, so source and type are not needed.
    return ::mount(nullptr, QFile::encodeName(dir_.path()).constData(), nullptr,
                   MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

void addWriteFailureRows(const char* what) {
    QTest::addColumn<bool>("large");
    QTest::addColumn<bool>("fullDisk");
    // With `what` as "text", the first row is "small text, full disk", holding false and true.
    for (const bool fullDisk : {true, false})
        for (const bool large : {false, true})
            QTest::addRow("%s %s, %s", large ? "large" : "small", what,
                          fullDisk ? "full disk" : "file-size limit")
                << large << fullDisk;
}
