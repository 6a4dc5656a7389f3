/*
 * Reads, writes and inspects paths through Qt and direct system calls, and builds test bytes by
 * fixed formulas, so that equal arguments give equal bytes. emptyFolder takes its names from
 * entriesOf and relies on nodeKind to tell a real folder from a link to one. pictureBytes fills a
 * pattern and hands it to withClassicHeader, which writes over its first 54 bytes. No state is
 * kept between calls.
 */
#include "tests/support/Files.h"

#include "common/FileName.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <sys/stat.h>
#include <sys/sysmacros.h>

QByteArray readWhole(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    QByteArray data = f.readAll();
    // An empty file may be read as a null array; this makes it empty but not null, and still
    // distinct from "<missing>".
    return data.isNull() ? QByteArray("") : data;
}

bool writeWhole(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // The flush pushes QFile's buffer to the system, so an error that shows only then, such as a
    // full disk, gives false too.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size() &&
           f.flush();
}

QStringList entriesOf(const QString& dir) {
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

void emptyFolder(const QString& dir, const std::function<bool(const QString&)>& keep) {
    for (const QString& name : entriesOf(dir)) {
        const QString path = QDir(dir).filePath(name);
        if (keep && keep(path))
            continue;
        // nodeKind does not follow links, so a link to a folder is removed as a link and the
        // folder behind it keeps its contents.
        if (nodeKind(path) == QStringLiteral("directory")) {
            QFile::setPermissions(path, QFileDevice::Permissions(0x7777));
            QDir(path).removeRecursively();
        } else {
            QFile::remove(path);
        }
    }
}

QString nodeKind(const QString& path) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) != 0)
        return QStringLiteral("missing");
    // Only the last part of the target is kept: a link to /a/b.txt gives "link to b.txt".
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("link to ") + QFile::symLinkTarget(path).section('/', -1);
    if (S_ISREG(st.st_mode))
        return QStringLiteral("file");
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("directory");
    if (S_ISFIFO(st.st_mode))
        return QStringLiteral("fifo");
    if (S_ISCHR(st.st_mode))
        return QStringLiteral("character device %1:%2")
            .arg(major(st.st_rdev))
            .arg(minor(st.st_rdev));
    return QStringLiteral("other");
}

quint64 inodeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? quint64(st.st_ino) : 0;
}

unsigned modeOf(const QString& path) {
    struct stat st {};
    return ::stat(fileNameBytes(path).constData(), &st) == 0 ? unsigned(st.st_mode & 07777) : 0;
}

bool makeCharDevice(const QString& path, int major, int minor) {
    return ::mknod(QFile::encodeName(path).constData(), S_IFCHR | 0666,
                   makedev(unsigned(major), unsigned(minor))) == 0;
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0666) == 0;
}

bool openToEveryone(const QString& dir) {
    return ::chmod(QFile::encodeName(dir).constData(), 0755) == 0;
}

QList<QByteArray> manyLines(int count, int width) {
    QList<QByteArray> lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray line = QByteArray::number(i).rightJustified(8, '0');
        line += QByteArray(std::max(0, width - 8), char('a' + i % 26));
        lines << line.left(width);
    }
    return lines;
}

QByteArray crLfLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines)
        out += l + "\r\n";
    return out;
}

QByteArray pictureBytes(int size) {
    QByteArray b(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        b[i] = static_cast<char>(i * 37 + 11);
    return withClassicHeader(b);
}

QByteArray withClassicHeader(QByteArray bytes) {
    // BMP rows fill whole groups of 4 bytes, so the rest is rounded down: 100 bytes leave 46, row
    // is 44 and the width 14, whose 42 bytes are padded to 44. The last 2 bytes stay behind the
    // pixels.
    const qint64 row = (bytes.size() - 54) / 4 * 4;
    if (row < 4)
        return bytes;
    const auto put = [&](int at, quint32 v, int n) {
        for (int i = 0; i < n; ++i)
            bytes[at + i] = char(v >> (8 * i));
    };
    // Header fields that are not put below stay 0, among them the compression, where 0 means none.
    std::fill(bytes.begin(), bytes.begin() + 54, '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, quint32(bytes.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, quint32(row / 3), 4); // width
    put(22, 1, 4);                // height
    put(26, 1, 2);                // planes
    put(28, 24, 2);               // bits a pixel
    put(34, quint32(row), 4);     // the pixels' size
    return bytes;
}
