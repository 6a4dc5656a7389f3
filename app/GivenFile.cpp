#include "app/GivenFile.h"

#include "common/FileName.h"

#include <QMimeData>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// The sizes of the header that follows the file header in each kind of BMP: OS/2 1.x, OS/2
// 2.x short and long, Windows 3.x, the two Adobe variants, V4 and V5.
constexpr std::array<quint32, 8> kInfoHeaderSizes{12, 16, 64, 40, 52, 56, 108, 124};

bool beginsAsPicture(const QString& path) {
    if (!isRegularFile(path))
        return false;
    // Non-blocking, so that a FIFO put in the file's place since the check cannot hold us up.
    const int fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    unsigned char head[18] = {};
    ssize_t got = 0;
    while (got < ssize_t(sizeof head)) {
        const ssize_t n = ::read(fd, head + got, sizeof head - size_t(got));
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    static const unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= 8 && std::memcmp(head, kPng, 8) == 0)
        return true; // a PNG carries its record in its pixels
    if (got < ssize_t(sizeof head) || head[0] != 'B' || head[1] != 'M')
        return false;
    const quint32 infoSize = quint32(head[14]) | quint32(head[15]) << 8 | quint32(head[16]) << 16 |
                             quint32(head[17]) << 24;
    return std::find(kInfoHeaderSizes.begin(), kInfoHeaderSizes.end(), infoSize) !=
           kInfoHeaderSizes.end();
}

} // namespace

bool isPictureFile(const QString& path) {
    return path.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1String(".png"), Qt::CaseInsensitive) || beginsAsPicture(path);
}

std::optional<QString> droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls())
        return std::nullopt;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile() || url.path().isEmpty())
            continue;
        if (!url.host().isEmpty() && url.host() != QLatin1String("localhost"))
            continue;
        // The path's own bytes: decoded as text, a byte that is not UTF-8 would be lost.
        const QByteArray bytes =
            QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
        return fileNameFromBytes(bytes);
    }
    return std::nullopt;
}

QByteArray currentFolder() {
    QByteArray folder(4096, '\0');
    while (::getcwd(folder.data(), size_t(folder.size())) == nullptr) {
        if (errno != ERANGE)
            return QByteArray();
        folder.resize(folder.size() * 2);
    }
    folder.truncate(qsizetype(std::strlen(folder.constData())));
    return folder;
}

QString givenFileName(const QByteArray& argument) {
    if (argument.startsWith('/'))
        return fileNameFromBytes(argument);
    QByteArray folder = currentFolder();
    if (folder.isEmpty())
        return fileNameFromBytes(argument); // the folder is gone: the name as it came
    if (!folder.endsWith('/'))
        folder += '/';
    return fileNameFromBytes(folder + argument);
}
