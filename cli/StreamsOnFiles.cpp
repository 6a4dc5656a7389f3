/*
 * Tells whether standard output or standard error, open for writing on a regular file, is a file
 * the command was given. Both streams are reduced to device and inode first, then each named file
 * is, so different names or links for one file still match. Only descriptor flags and file status
 * are read; nothing is opened.
 */
#include "cli/StreamsOnFiles.h"

#include "common/FileName.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
};

bool sameFile(const Identity& a, const Identity& b) {
    return a.device == b.device && a.inode == b.inode;
}

// A stream's file where writing to it could land in a regular file: "2< picture" writes
// nothing.
std::optional<Identity> writtenStream(int fd) {
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    // A closed descriptor fails here too, and so counts as no file.
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY || ::fstat(fd, &st) != 0 ||
        !S_ISREG(st.st_mode))
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

// The regular file that a name reaches, links followed; standard input for a "-" read.
std::optional<Identity> fileOf(const NamedFile& file) {
    struct stat st {};
    if (file.path == QLatin1String("-")) {
        if (file.use == FileUse::Written || ::fstat(STDIN_FILENO, &st) != 0)
            return std::nullopt;
    } else {
        const QByteArray name = fileNameBytes(file.path);
        // An output that does not exist yet ends here: no stream can be open on it under that
        // name.
        if (name.isEmpty() || ::stat(name.constData(), &st) != 0)
            return std::nullopt;
    }
    if (!S_ISREG(st.st_mode))
        return std::nullopt;
    return Identity{st.st_dev, st.st_ino};
}

} // namespace

std::optional<StreamClash> streamOnNamedFile(const QList<NamedFile>& files) {
    const std::optional<Identity> out = writtenStream(STDOUT_FILENO);
    const std::optional<Identity> err = writtenStream(STDERR_FILENO);
    if (!out && !err)
        return std::nullopt;
    std::optional<StreamClash> outputClash;
    for (const NamedFile& file : files) {
        if (file.use == FileUse::None)
            continue;
        const std::optional<Identity> id = fileOf(file);
        if (!id)
            continue;
        const bool isOutput = out && sameFile(*id, *out);
        if (file.use == FileUse::Written && isOutput)
            continue;
        if (err && sameFile(*id, *err))
            return StreamClash{StandardStream::Error, file};
        // Kept, not returned, because a later file may clash with standard error, which goes
        // first: with output on file 1 and error on file 2, file 2 is reported.
        if (isOutput && !outputClash)
            outputClash = StreamClash{StandardStream::Output, file};
    }
    return outputClash;
}
