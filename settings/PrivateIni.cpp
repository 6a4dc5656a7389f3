#include "settings/PrivateIni.h"

#include "common/SafeWrite.h"
#include "common/State.h"
#include "common/Text8.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

// How a rewrite keeps the settings safe: the new content is computed from the old file read
// whole, the old file is renamed to the backup name, and the new "private.ini" is brought in
// complete and synced by SafeFile (it never exists half-written). Only then is the backup
// deleted. So whenever "private.ini" exists it is complete, and a backup beside it is stale;
// a backup alone is the old file of a rewrite that was cut short.
//
// Only a plain file of our own is renamed. A "private.ini" that is a symlink is written
// through the link (its target is replaced, the link stays), one that is a device or a FIFO
// is written directly and never read, and the backup name is used only while nothing else
// holds it; a backup is deleted or put back only when it is a plain file.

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

bool readWhole(const char* name, QByteArray& data) {
    QFile file(QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    data = file.readAll();
    const bool ok = file.error() == QFileDevice::NoError;
    file.close();
    return ok;
}

bool saveWhole(const char* name, const QByteArray& content) {
    if (faulty(PrivateIniSeam::CreateNew))
        return false;
    // No waiting for a reader of a FIFO: closing the program must not hang on it.
    return WriteWholeFile(QString::fromLatin1(name), content, nullptr, true);
}

bool restoreBackup() {
    if (faulty(PrivateIniSeam::RestoreBackup) || !isPlainFile(PrivateBackupName) ||
        !isAbsent(PrivateFileName))
        return false;
    return QFile::rename(QString::fromLatin1(PrivateBackupName),
                         QString::fromLatin1(PrivateFileName));
}

void removeBackup() {
    if (faulty(PrivateIniSeam::RemoveBackup) || !isPlainFile(PrivateBackupName))
        return;
    QFile::remove(QString::fromLatin1(PrivateBackupName));
}

void recoverInterruptedRewrite() {
    if (!isPlainFile(PrivateBackupName))
        return;
    if (isFile(PrivateFileName))
        removeBackup();
    else
        restoreBackup(); // only where nothing at all is named "private.ini"
}

// The file holding the current settings: "private.ini", or the backup when a cut-short
// rewrite left it and it could not be put back. Null when there are none.
const char* currentSource() {
    if (isFile(PrivateFileName))
        return PrivateFileName;
    if (isPlainFile(PrivateBackupName))
        return PrivateBackupName;
    return nullptr;
}

QByteArray headerLine(const QByteArray& section) {
    return UpperText("[" + TrimText(section) + "]");
}

// Whether a trimmed line is a pair of `wantedKey` (upper-cased); *eq is its first "=".
bool isPairOf(const QByteArray& line, const QByteArray& wantedKey, qsizetype* eq) {
    *eq = line.indexOf('=');
    return *eq >= 0 && UpperText(TrimText(line.left(*eq))) == wantedKey;
}

bool startsSection(const QByteArray& trimmed) {
    return !trimmed.isEmpty() && trimmed[0] == '[';
}

} // namespace

QList<QByteArray> SplitPrivateLines(const QByteArray& data) {
    QList<QByteArray> lines;
    qsizetype end = data.indexOf('\x1a');
    if (end < 0)
        end = data.size();
    qsizetype pos = 0;
    while (pos < end) {
        qsizetype cr = data.indexOf('\r', pos);
        if (cr < 0 || cr >= end) {
            lines.append(data.mid(pos, end - pos));
            break;
        }
        lines.append(data.mid(pos, cr - pos));
        pos = cr + 1;
        if (pos < end && data[pos] == '\n')
            ++pos;
    }
    return lines;
}

QByteArray RewritePrivateLines(const QList<QByteArray>& oldLines, bool fileExisted,
                               const QByteArray& section, const QByteArray& key,
                               const QByteArray& value) {
    const QByteArray header = headerLine(section);
    const QByteArray wantedKey = UpperText(TrimText(key));
    const QByteArray pair = wantedKey + "=" + TrimText(value);

    QByteArray out;
    auto put = [&out](const QByteArray& line) {
        out += line;
        out += "\r\n";
    };
    if (!fileExisted) {
        put(header);
        put(pair);
        return out;
    }

    bool sectionSeen = false;
    bool pairWritten = false;
    for (const QByteArray& line : oldLines) {
        const QByteArray trimmed = TrimText(line);
        if (pairWritten) {
            put(trimmed);
            continue;
        }
        if (UpperText(trimmed) == header) {
            sectionSeen = true;
        } else if (sectionSeen && startsSection(trimmed)) {
            put(pair);
            pairWritten = true;
            put(trimmed);
            continue;
        }
        qsizetype eq = 0;
        if (sectionSeen && isPairOf(trimmed, wantedKey, &eq)) {
            put(pair);
            pairWritten = true;
            continue;
        }
        put(trimmed);
    }
    if (!pairWritten) {
        if (!sectionSeen) {
            put(QByteArray());
            put(header);
        }
        put(pair);
    }
    return out;
}

QByteArray ReadPrivateValue(const QByteArray& key) {
    recoverInterruptedRewrite();
    const char* source = currentSource();
    QByteArray data;
    if (!source || !readWhole(source, data))
        return QByteArray();

    const QList<QByteArray> lines = SplitPrivateLines(data);
    const QByteArray header = headerLine(IniSection);
    const QByteArray wantedKey = UpperText(TrimText(key));
    qsizetype i = 0;
    while (i < lines.size() && UpperText(TrimText(lines[i])) != header)
        ++i;
    for (++i; i < lines.size(); ++i) {
        const QByteArray trimmed = TrimText(lines[i]);
        qsizetype eq = 0;
        if (isPairOf(trimmed, wantedKey, &eq))
            return TrimText(trimmed.mid(eq + 1));
        if (startsSection(trimmed))
            break;
    }
    return QByteArray();
}

void WritePrivateValue(const QByteArray& key, const QByteArray& value) {
    recoverInterruptedRewrite();
    const char* source = currentSource();
    if (!source) {
        saveWhole(PrivateFileName, RewritePrivateLines({}, false, IniSection, key, value));
        return;
    }
    QByteArray old;
    if (!readWhole(source, old))
        return; // nothing to build on: leave the file as it is
    const QByteArray content =
        RewritePrivateLines(SplitPrivateLines(old), true, IniSection, key, value);

    if (source == PrivateFileName &&
        !(isPlainFile(PrivateFileName) && isAbsent(PrivateBackupName) &&
          QFile::rename(QString::fromLatin1(PrivateFileName),
                        QString::fromLatin1(PrivateBackupName)))) {
        // A link, or a backup name held by something that cannot be cleared away: replace the
        // file in one step without the backup, which leaves the old one whole on failure all
        // the same.
        saveWhole(PrivateFileName, content);
        return;
    }
    if (!saveWhole(PrivateFileName, content)) {
        restoreBackup(); // failing that, the next call finds the backup and uses it
        return;
    }
    if (isFile(PrivateFileName))
        removeBackup(); // the settings are in "private.ini" now, not swallowed by a device
}

bool PrivateFileExists() {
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
