#pragma once

// The private settings file "private.ini" in the current directory: sections of KEY=value
// lines, read and rewritten by the program's own routines. Each call works in the section it
// is given, and opens, processes and closes the file.

#include "common/SeamGuard.h"

#include <QByteArray>
#include <QByteArrayView>

inline constexpr char kPrivateFileName[] = "private.ini";
// The old file's name while a rewrite runs.
inline constexpr char kPrivateBackupName[] = "private.ini~1";

// The largest settings file that is read or written. The program's own file is about 300
// bytes, and notes kept in it by hand stay far below this; a larger file is no settings file
// of ours, so it is neither read (its settings fall back to the defaults) nor rewritten, and a
// rewrite that would make the file larger is not made. Even at this size a closing's thirteen
// rewrites take a fraction of a second.
inline constexpr qint64 kPrivateFileSizeLimit = qint64(1) << 20;

// The value of `key` in `section`, trimmed; empty when the file, the section or
// the key is missing, when the value is empty, after any read failure, and for a file larger
// than kPrivateFileSizeLimit.
QByteArray readPrivateValue(const QByteArray& section, const QByteArray& key);

// Stores `value` under `key` in `section`, adding the key, the section or the
// whole file as needed. Reports nothing; whatever fails, the settings stored before survive.
// The new file keeps the old one's permissions (and, for root, its owner). A file made
// read-only (no write permission for its owner, or none for this process) or larger than
// kPrivateFileSizeLimit is left as it is.
void writePrivateValue(const QByteArray& section, const QByteArray& key, const QByteArray& value);

// True when there are settings to load: "private.ini" exists, or a rewrite that was cut short
// left them under the backup name. Puts such a left-over backup back in place first.
bool privateFileExists();

// One line of the file's data as the reader sees it, and the line end that closed it: a line
// ends at CR, an LF right after it belongs to the line end, a lone LF stays inside its line,
// and code 26 ends the data. `end` is empty for a last line closed by the end of the data.
struct PrivateLine {
    QByteArrayView text;
    QByteArrayView end;
};

// The lines of the file's data, one after another, as views into it.
class PrivateLines {
public:
    explicit PrivateLines(QByteArrayView data);
    bool next(PrivateLine& line); // false after the last line

private:
    QByteArrayView data_;
    qsizetype pos_ = 0;
};

// The new content of a file holding `old` once `key` has `value` in `section`. Each line kept
// from the old file is written trimmed with the line end it had (CR LF, or a CR alone, which
// reads the same); the lines the writer makes, and a last line that had none, end with CR LF.
// `fileExisted` false gives a new file without the empty line before the first section.
QByteArray rewritePrivateData(QByteArrayView old, bool fileExisted, const QByteArray& section,
                              const QByteArray& key, const QByteArray& value);

// Test seam: makes chosen file operations of the writer fail as the file system would.
namespace PrivateIniSeam {
enum Fault : unsigned {
    None = 0,
    CreateNew = 1,     // the new "private.ini" cannot be created
    RemoveBackup = 2,  // "private.ini~1" cannot be deleted
    RestoreBackup = 4, // "private.ini~1" cannot be renamed back
};
void setFaults(unsigned faults); // stays until cleared
void clear();

struct Guard : SeamGuard<clear> {
    explicit Guard(unsigned faults = None) { setFaults(faults); }
};
} // namespace PrivateIniSeam
