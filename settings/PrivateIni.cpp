#include "settings/PrivateIni.h"

#include "common/SafeWrite.h"
#include "common/Win1251.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// How a rewrite keeps the settings safe: the new content is computed from the old file read
// whole, the old file is renamed to the backup name, and the new "private.ini" is brought in
// complete and synced by SafeFile (it never exists half-written), with the old file's
// permissions and owner. Only then is the backup deleted. So whenever "private.ini" exists it
// is complete, and a backup beside it is stale; a backup alone is the old file of a rewrite
// that was cut short.
//
// Only a plain file of our own is renamed. A "private.ini" that is a symlink is written
// through the link (its target is replaced, the link stays), one that is a device or a FIFO
// is written directly and never read, and the backup name is used only while nothing else
// holds it; a backup is deleted or put back only when it is a plain file.
//
// Reading and rewriting walk the data once, line by line as views into it: a file of a
// million empty lines costs no more than one long line of the same size.

namespace {

unsigned injectedFaults = PrivateIniSeam::None;

bool faulty(unsigned fault) {
    return (injectedFaults & fault) != 0;
}

// A regular file once links are followed. A directory, a device or a FIFO of that name is no
// settings file to read.
bool isFile(const char* name) {
    return QFileInfo(QString::fromLatin1(name)).isFile();
}

// A regular file that is not a link: only such a file is renamed or deleted.
bool isPlainFile(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) == 0 && S_ISREG(st.st_mode);
}

bool isAbsent(const char* name) {
    struct stat st {};
    return ::lstat(name, &st) != 0 && errno == ENOENT;
}

// The whole file, when it is a regular file of at most kPrivateFileSizeLimit bytes. Read up to
// one byte past the limit, so that a file growing meanwhile is refused all the same.
bool readBounded(const char* name, QByteArray& data) {
    // Not held up by a FIFO put in the file's place since it was looked at.
    const int fd = ::open(name, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kPrivateFileSizeLimit;
    qsizetype got = 0;
    if (ok)
        data.resize(qsizetype(st.st_size) + 1);
    while (ok) {
        if (got == data.size()) {
            if (data.size() > kPrivateFileSizeLimit) {
                ok = false;
                break;
            }
            data.resize(qsizetype(std::min<qint64>(data.size() * 2, kPrivateFileSizeLimit + 1)));
        }
        const ssize_t n = ::read(fd, data.data() + got, size_t(data.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        got += n;
    }
    ok = ::close(fd) == 0 && ok;
    if (ok)
        data.truncate(got);
    else
        data.clear();
    return ok;
}

// A settings file that its owner took the write permission from, or that this process may not
// write, is the user's choice to keep it as it stands: it is read, never replaced.
bool keptAsItIs(const char* name, const struct stat& st) {
    return (st.st_mode & S_IWUSR) == 0 || ::faccessat(AT_FDCWD, name, W_OK, AT_EACCESS) != 0;
}

// `like`: the file whose permissions and owner a new file takes.
bool saveWhole(const char* name, const QByteArray& content, const struct stat* like) {
    if (faulty(PrivateIniSeam::CreateNew))
        return false;
    SafeFile file(QString::fromLatin1(name));
    // No waiting for a reader of a FIFO: closing the program must not hang on it.
    file.setNoWait(true);
    if (like)
        file.setNewFileAttributes(like->st_mode & 07777, like->st_uid, like->st_gid);
    return file.open() && file.write(content) && file.commit();
}

bool restoreBackup() {
    if (faulty(PrivateIniSeam::RestoreBackup) || !isPlainFile(kPrivateBackupName) ||
        !isAbsent(kPrivateFileName))
        return false;
    return QFile::rename(QString::fromLatin1(kPrivateBackupName),
                         QString::fromLatin1(kPrivateFileName));
}

void removeBackup() {
    if (faulty(PrivateIniSeam::RemoveBackup) || !isPlainFile(kPrivateBackupName))
        return;
    QFile::remove(QString::fromLatin1(kPrivateBackupName));
}

void recoverInterruptedRewrite() {
    if (!isPlainFile(kPrivateBackupName))
        return;
    if (isFile(kPrivateFileName))
        removeBackup();
    else
        restoreBackup(); // only where nothing at all is named "private.ini"
}

// The file holding the current settings: "private.ini", or the backup when a cut-short
// rewrite left it and it could not be put back. Null when there are none.
const char* currentSource() {
    if (isFile(kPrivateFileName))
        return kPrivateFileName;
    if (isPlainFile(kPrivateBackupName))
        return kPrivateBackupName;
    return nullptr;
}

QByteArray headerLine(const QByteArray& section) {
    return upperText("[" + trimText(section).toByteArray() + "]");
}

// Whether `text` upper-cased is `upper`; a copy is upper-cased only when the lengths match.
bool isUpperOf(QByteArrayView text, const QByteArray& upper) {
    return text.size() == upper.size() && upperText(text) == upper;
}

// Whether a trimmed line is a pair of `wantedKey` (upper-cased); *eq is its first "=".
bool isPairOf(QByteArrayView line, const QByteArray& wantedKey, qsizetype* eq) {
    *eq = line.indexOf('=');
    return *eq >= 0 && isUpperOf(trimText(line.first(*eq)), wantedKey);
}

bool startsSection(QByteArrayView trimmedLine) {
    return !trimmedLine.isEmpty() && trimmedLine[0] == '[';
}

} // namespace

PrivateLines::PrivateLines(QByteArrayView data) : data_(data) {
    const qsizetype stop = data.indexOf('\x1a');
    if (stop >= 0)
        data_ = data.first(stop);
}

bool PrivateLines::next(PrivateLine& line) {
    if (pos_ >= data_.size())
        return false;
    const QByteArrayView rest = data_.sliced(pos_);
    const qsizetype cr = rest.indexOf('\r');
    if (cr < 0) {
        line = {rest, {}};
        pos_ = data_.size();
        return true;
    }
    const qsizetype endSize = cr + 1 < rest.size() && rest[cr + 1] == '\n' ? 2 : 1;
    line = {rest.first(cr), rest.sliced(cr, endSize)};
    pos_ += cr + endSize;
    return true;
}

QByteArray rewritePrivateData(QByteArrayView old, bool fileExisted, const QByteArray& section,
                              const QByteArray& key, const QByteArray& value) {
    const QByteArray header = headerLine(section);
    const QByteArray wantedKey = upperText(trimText(key));
    const QByteArray pair = wantedKey + "=" + trimText(value).toByteArray();
    const QByteArrayView crLf("\r\n");

    QByteArray out;
    out.reserve(old.size() + header.size() + pair.size() + 3 * crLf.size());
    auto put = [&out, crLf](QByteArrayView line, QByteArrayView end) {
        out += line;
        out += end.isEmpty() ? crLf : end;
    };
    if (!fileExisted) {
        put(header, crLf);
        put(pair, crLf);
        return out;
    }

    bool sectionSeen = false;
    bool pairWritten = false;
    PrivateLines lines(old);
    PrivateLine line;
    while (lines.next(line)) {
        const QByteArrayView text = trimText(line.text);
        if (pairWritten) {
            put(text, line.end);
            continue;
        }
        if (isUpperOf(text, header)) {
            sectionSeen = true;
        } else if (sectionSeen && startsSection(text)) {
            put(pair, crLf);
            pairWritten = true;
            put(text, line.end);
            continue;
        }
        qsizetype eq = 0;
        if (sectionSeen && isPairOf(text, wantedKey, &eq)) {
            put(pair, crLf);
            pairWritten = true;
            continue;
        }
        put(text, line.end);
    }
    if (!pairWritten) {
        if (!sectionSeen) {
            put({}, crLf);
            put(header, crLf);
        }
        put(pair, crLf);
    }
    return out;
}

QByteArray readPrivateValue(const QByteArray& section, const QByteArray& key) {
    recoverInterruptedRewrite();
    const char* source = currentSource();
    QByteArray data;
    if (!source || !readBounded(source, data))
        return QByteArray();

    const QByteArray header = headerLine(section);
    const QByteArray wantedKey = upperText(trimText(key));
    PrivateLines lines(data);
    PrivateLine line;
    bool inSection = false;
    while (lines.next(line)) {
        const QByteArrayView text = trimText(line.text);
        if (!inSection) {
            inSection = isUpperOf(text, header);
            continue;
        }
        qsizetype eq = 0;
        if (isPairOf(text, wantedKey, &eq))
            return trimText(text.sliced(eq + 1)).toByteArray();
        if (startsSection(text))
            break;
    }
    return QByteArray();
}

void writePrivateValue(const QByteArray& section, const QByteArray& key, const QByteArray& value) {
    recoverInterruptedRewrite();
    const char* source = currentSource();
    if (!source) {
        const QByteArray content = rewritePrivateData({}, false, section, key, value);
        if (content.size() <= kPrivateFileSizeLimit)
            saveWhole(kPrivateFileName, content, nullptr);
        return;
    }
    struct stat old {};
    QByteArray oldData;
    if (::stat(source, &old) != 0 || keptAsItIs(source, old) || !readBounded(source, oldData))
        return; // nothing to build on, or not ours to replace: leave the file as it is
    const QByteArray content = rewritePrivateData(oldData, true, section, key, value);
    oldData = QByteArray();
    if (content.size() > kPrivateFileSizeLimit)
        return; // the reader would refuse it

    if (source == kPrivateFileName &&
        !(isPlainFile(kPrivateFileName) && isAbsent(kPrivateBackupName) &&
          QFile::rename(QString::fromLatin1(kPrivateFileName),
                        QString::fromLatin1(kPrivateBackupName)))) {
        // A link, or a backup name held by something that cannot be cleared away: replace the
        // file in one step without the backup, which leaves the old one whole on failure all
        // the same.
        saveWhole(kPrivateFileName, content, &old);
        return;
    }
    if (!saveWhole(kPrivateFileName, content, &old)) {
        restoreBackup(); // failing that, the next call finds the backup and uses it
        return;
    }
    if (isFile(kPrivateFileName))
        removeBackup(); // the settings are in "private.ini" now, not swallowed by a device
}

bool privateFileExists() {
    recoverInterruptedRewrite();
    return currentSource() != nullptr;
}

namespace PrivateIniSeam {
void setFaults(unsigned faults) {
    injectedFaults = faults;
}
void clear() {
    injectedFaults = None;
}
} // namespace PrivateIniSeam
