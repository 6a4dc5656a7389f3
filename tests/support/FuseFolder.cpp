#include "tests/support/FuseFolder.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <sys/mount.h>

FuseFolder::FuseFolder() {
    if (!dir_.isValid() || !QDir(dir_.path()).mkdir(QStringLiteral("shown")) ||
        !QDir(dir_.path()).mkdir(QStringLiteral("held")))
        return;
    QProcess bindfs;
    bindfs.start(QStringLiteral("bindfs"), {dir_.filePath(QStringLiteral("held")), path()});
    mounted_ = bindfs.waitForFinished(30000) && bindfs.exitStatus() == QProcess::NormalExit &&
               bindfs.exitCode() == 0;
}

FuseFolder::~FuseFolder() {
    if (mounted_)
        ::umount2(QFile::encodeName(path()).constData(), MNT_DETACH);
}

QString FuseFolder::path(const QString& name) const {
    const QString shown = dir_.filePath(QStringLiteral("shown"));
    return name.isEmpty() ? shown : shown + QLatin1Char('/') + name;
}
