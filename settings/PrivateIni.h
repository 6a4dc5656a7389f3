#pragma once

// The private settings file "private.ini" in the current directory: sections of KEY=value
// lines, read and rewritten by the program's own routines. Both work in the section named by
// IniSection (common/State.h); each call opens, processes and closes the file.

#include "common/SeamGuard.h"

#include <QByteArray>
#include <QList>

inline constexpr char PrivateFileName[] = "private.ini";
// The old file's name while a rewrite runs.
inline constexpr char PrivateBackupName[] = "private.ini~1";

// The value of `key` in the section IniSection, trimmed; empty when the file, the section or
// the key is missing, when the value is empty, and after any read failure.
QByteArray ReadPrivateValue(const QByteArray& key);

// Stores `value` under `key` in the section IniSection, adding the key, the section or the
// whole file as needed. Reports nothing; whatever fails, the settings stored before survive.
void WritePrivateValue(const QByteArray& key, const QByteArray& value);

// True when there are settings to load: "private.ini" exists, or a rewrite that was cut short
// left them under the backup name. Puts such a left-over backup back in place first.
bool PrivateFileExists();

// The lines of the file's data as the reader sees them: a line ends at CR (an LF right after
// it belongs to the line end), a lone LF stays inside its line, code 26 ends the data.
QList<QByteArray> SplitPrivateLines(const QByteArray& data);

// The new content of a file holding `oldLines` once `key` has `value` in `section`.
// `fileExisted` false gives a new file without the empty line before the first section.
QByteArray RewritePrivateLines(const QList<QByteArray>& oldLines, bool fileExisted,
                               const QByteArray& section, const QByteArray& key,
                               const QByteArray& value);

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
