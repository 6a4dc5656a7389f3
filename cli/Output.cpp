/*
 * Messages go to standard error and are flushed one by one; text goes to standard output, where
 * printText turns a failed write or flush into a message and an exit code.
 */
#include "cli/Output.h"

#include "cli/Cli.h"
#include "cli/CliWords.h"
#include "common/FileName.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void say(const QString& text) {
    const QByteArray bytes = (shownRawBytes(text) + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

int usageError(const QString& text) {
    say(QStringLiteral("zorvel-cli: ") + text);
    say(CliWords::seeHelp());
    return Exit::Usage;
}

bool writeOut(const QByteArray& bytes) {
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}
bool finishOut() {
    // The stream's error flag also catches an earlier failed write, after which this flush may
    // have nothing left to fail on.
    return std::fflush(stdout) == 0 && !std::ferror(stdout);
}

int printText(const QString& text) {
    errno = 0;
    if (!writeOut(shownRawBytes(text).toUtf8()) || !finishOut()) {
        const int error = errno;
        say(CliWords::cannotWriteStandardOutput(
            QString::fromLocal8Bit(strerror(error != 0 ? error : EIO))));
        return Exit::FileError;
    }
    return Exit::Done;
}
