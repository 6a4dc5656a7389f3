#pragma once

// Cores of real processes taken with gdb, and what they hold: how often a secret's bytes
// occur in one. A core here covers every mapping, those marked to be left out of cores
// (libsodium's guarded memory) included: it counts what a process still holds, whether or not
// a kernel core would show it. gdb needs the ptrace capability to take one of the programs,
// which make themselves not dumpable; coresUnavailable() tells why it cannot.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <sys/types.h>

// Why no core can be taken here (gdb missing, no CAP_SYS_PTRACE, a build with AddressSanitizer),
// or empty when one can.
QString coresUnavailable();

struct CoreRun {
    bool taken = false; // the core is at the path given
    QByteArray output;  // what the program and gdb wrote, standard output and error alike
    QString error;      // gdb's words where no core was taken
};

// Runs `program` with `args` under gdb, its standard input empty, and takes its core at its
// exit_group, the moment it ends: what a run leaves in memory at its end.
CoreRun coreAtExit(const QString& program, const QStringList& args, const QString& corePath);

// Takes a core of the running process `pid` (this test's own included), which gdb stops for
// the moment and lets go on. With `everyMapping` false, the mappings marked to be left out of
// cores stay out, as a kernel core leaves them. Empty on success, else gdb's words.
QString coreOfProcess(pid_t pid, const QString& corePath, bool everyMapping = true);

// How often `needle` occurs in the file, overlapping occurrences each counted; -1 when the
// file cannot be read.
qint64 occurrences(const QString& path, const QByteArray& needle);

// A secret to look for in a core: `length` letters and digits drawn at random, so that no copy
// of them is anywhere in the program's files, each XOR `mask` as it is drawn, so that a test
// that counts its own memory never holds the word itself.
QByteArray secretWord(int length, char mask = 0);

// The forms a text takes in a Qt program's memory: its Windows-1251 bytes and their UTF-16.
QList<QByteArray> memoryForms(const QByteArray& win1251);
