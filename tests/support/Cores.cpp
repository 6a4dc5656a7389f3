/*
 * Takes cores with gdb and counts byte patterns in them. coreAtExit() starts a program under gdb
 * and coreOfProcess() attaches to a running one; both go through runGdb() and judge success by
 * whether the core file exists afterwards. occurrences() then searches such a file for a word from
 * secretWord(), in the forms that memoryForms() gives. Ask coresUnavailable() first, as gdb may be
 * unable to take a core here.
 */
#include "tests/support/Cores.h"

#include "common/Win1251.h"
#include "tests/support/Process.h"

#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <fstream>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// gdb as the tests run it: no init files, no debuginfod (which would reach for the network),
// every mapping in the core.
QStringList gdbStart(bool everyMapping) {
    // -iex runs before gdb loads the program and its symbols, so debuginfod is off by the time it
    // could be asked; -ex commands run after loading.
    return {QStringLiteral("-q"),
            QStringLiteral("-batch"),
            QStringLiteral("-nx"),
            QStringLiteral("-iex"),
            QStringLiteral("set debuginfod enabled off"),
            QStringLiteral("-ex"),
            everyMapping ? QStringLiteral("set dump-excluded-mappings on")
                         : QStringLiteral("set dump-excluded-mappings off")};
}

// Unused in a build with AddressSanitizer, where coresUnavailable() returns before it would ask.
[[maybe_unused]] bool hasPtraceCapability() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    // Version 3 of the call splits the capabilities over two 32-bit words. CAP_SYS_PTRACE is
    // number 19, so it is bit 19 of the first.
    __user_cap_data_struct data[2]{};
    if (::syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_TO_INDEX(CAP_SYS_PTRACE)].effective & CAP_TO_MASK(CAP_SYS_PTRACE)) != 0;
}

QString runGdb(const QStringList& args, QByteArray* output, bool everyMapping = true) {
    const QByteArray gdb = toolPath(QStringLiteral("gdb"));
    ProgramCall call;
    // A name without '=' unsets the variable.
    call.environment = {"DEBUGINFOD_URLS"};
    call.errorsWithOutput = true;
    call.timeoutMs = 300000; // a run under gdb takes the program's time, the key derivation too
    const ProgramResult r = runProgram(gdb, utf8Arguments(gdbStart(everyMapping) + args), call);
    if (r.timedOut)
        return QStringLiteral("gdb did not finish");
    // 126 and 127 are the codes the child ends with when it cannot take its limits or folder, or
    // cannot execute the program. Other codes pass, so an empty result means that gdb ran, not
    // that it wrote a core.
    if (r.code == 126 || r.code == 127 || gdb.isEmpty())
        return QStringLiteral("gdb did not start");
    *output = r.out;
    return QString();
}

} // namespace

QString coresUnavailable() {
#if defined(__SANITIZE_ADDRESS__)
    return QStringLiteral("AddressSanitizer's shadow memory would make each core terabytes long");
#else
    if (QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        return QStringLiteral("gdb is not installed (packaging/debian-packages-test.txt)");
    if (!hasPtraceCapability())
        return QStringLiteral("the programs are not dumpable, and without CAP_SYS_PTRACE gdb "
                              "cannot take their cores");
    return QString();
#endif
}

CoreRun coreAtExit(const QString& program, const QStringList& args, const QString& corePath) {
    CoreRun run;
    // An older core at this path would otherwise pass for the one from this run.
    QFile::remove(corePath);
    QByteArray output;
    // gdb carries these out in order: it stops the program on entry to exit_group, while its
    // memory is still mapped, writes the core and kills it there. --args must come last, since all
    // that follows the program's name is passed to the program.
    const QStringList gdbArgs =
        QStringList{QStringLiteral("-ex"),    QStringLiteral("catch syscall exit_group"),
                    QStringLiteral("-ex"),    QStringLiteral("run"),
                    QStringLiteral("-ex"),    QStringLiteral("gcore ") + corePath,
                    QStringLiteral("-ex"),    QStringLiteral("kill"),
                    QStringLiteral("--args"), program} +
        args;
    run.error = runGdb(gdbArgs, &output);
    run.output = output;
    if (!run.error.isEmpty())
        return run;
    run.taken = QFile::exists(corePath);
    if (!run.taken)
        run.error = QString::fromLocal8Bit(output);
    return run;
}

QString coreOfProcess(pid_t pid, const QString& corePath, bool everyMapping) {
    QFile::remove(corePath);
    QByteArray output;
    // The detach lets the process run on after the core is written.
    const QString error = runGdb({QStringLiteral("-p"), QString::number(pid), QStringLiteral("-ex"),
                                  QStringLiteral("gcore ") + corePath, QStringLiteral("-ex"),
                                  QStringLiteral("detach")},
                                 &output, everyMapping);
    if (!error.isEmpty())
        return error;
    return QFile::exists(corePath) ? QString() : QString::fromLocal8Bit(output);
}

qint64 occurrences(const QString& path, const QByteArray& needle) {
    std::ifstream in(QFile::encodeName(path).toStdString(), std::ios::binary);
    if (!in || needle.isEmpty())
        return -1;
    // Read in blocks that overlap by the needle's length less one, so that no occurrence
    // across a block's edge is missed or counted twice.
    constexpr qsizetype kBlock = qsizetype(16) << 20;
    // With the needle "abcd", 3 bytes are kept: a block ending in "ab" and a next one starting
    // with "cd" are joined and give one match. A needle of one byte keeps nothing.
    const qsizetype keep = needle.size() - 1;
    QByteArray block;
    qint64 count = 0;
    for (;;) {
        const qsizetype had = block.size();
        block.resize(had + kBlock);
        in.read(block.data() + had, kBlock);
        const qsizetype got = qsizetype(in.gcount());
        block.resize(had + got);
        // Moving on by one byte counts overlapping matches: "aa" occurs twice in "aaa".
        for (qsizetype at = block.indexOf(needle); at >= 0; at = block.indexOf(needle, at + 1))
            ++count;
        // A short read sets the stream's fail state, so the last, partial block is searched before
        // the loop ends.
        if (got == 0 || !in)
            break;
        // Occurrences that begin in the kept tail are shorter than the needle there, so
        // none of them was counted yet.
        block = block.right(std::min(keep, block.size()));
    }
    return count;
}

QByteArray secretWord(int length, char mask) {
    static const char kLetters[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QByteArray word;
    // The bound is one less than the array's size, to leave out its closing zero byte. With mask
    // 0x20 a drawn 'A' (0x41) is stored as 0x61; XOR with the same mask gives the word back.
    for (int i = 0; i < length; ++i)
        word +=
            char(kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters) - 1)] ^ mask);
    return word;
}

QList<QByteArray> memoryForms(const QByteArray& win1251) {
    const QString text = toUnicode(win1251);
    // The size counts 16-bit units, hence the doubling, and the bytes are in the machine's own
    // order: "Да" is C4 E0 in Windows-1251 and 14 04 30 04 as little-endian UTF-16.
    return {win1251, QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2)};
}
