/*
 * Mounts the subfolder "held" over its sibling "shown" with bindfs and gives out paths under
 * "shown" alone, so that what a test does there passes through FUSE.
 */
#include "tests/support/FuseFolder.h"

#include "tests/support/Process.h"

#include <QDir>
#include <QFile>
#include <sys/mount.h>

FuseFolder::FuseFolder() {
    if (!dir_.isValid() || !QDir(dir_.path()).mkdir(QStringLiteral("shown")) ||
        !QDir(dir_.path()).mkdir(QStringLiteral("held")))
        return;
    // bindfs serves the folder from a process of its own, which lets go of our pipes.
    mounted_ = runProgram(toolPath(QStringLiteral("bindfs")),
                          utf8Arguments({dir_.filePath(QStringLiteral("held")), path()}),
                          {.timeoutMs = 30000})
                   .code == 0;
}

FuseFolder::~FuseFolder() {
    // Runs before dir_ is destroyed, so the mount is detached before the temporary folder is
    // deleted; MNT_DETACH works even while files are open.
    if (mounted_)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

QString FuseFolder::path(const QString& name) const {
    const QString shown = dir_.filePath(QStringLiteral("shown"));
    return name.isEmpty() ? shown : shown + QLatin1Char('/') + name;
}
