#include "cli/CommandSteps.h"

#include "cli/Cli.h"
#include "cli/CliWords.h"
#include "cli/Output.h"
#include "cli/Progress.h"
#include "codec/PictureFile.h"
#include "codec/texts/Texts.h"
#include "common/FileName.h"
#include "common/TextFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

void note(bool quiet, const QString& text) {
    if (!quiet)
        say(text);
}

bool progressWanted(bool quiet) {
    return !quiet && ProgressLine::onTerminal(STDERR_FILENO);
}

int openInput(const QString& path) {
    if (path == QLatin1String("-"))
        return STDIN_FILENO;
    // A FIFO is waited for like any pipe: a script may open its other end later.
    int fd = -1;
    do
        fd = ::open(fileNameBytes(path).constData(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    return fd;
}

void closeInput(int fd) {
    if (fd != STDIN_FILENO)
        ::close(fd);
}

QString systemText(int error) {
    return QString::fromLocal8Bit(strerror(error));
}

QString shownInputName(const QString& path) {
    return path == QLatin1String("-") ? CliWords::standardInput() : shownFileName(path);
}

int readText(const QString& path, TextEncoding encoding, bool keepBody, TextInput* in,
             int64_t room) {
    const int fd = openInput(path);
    if (fd < 0) {
        say(CliWords::cannotOpenText(shownInputName(path), systemText(errno)));
        return Exit::FileError;
    }
    *in = readTextInput(fd, encoding, keepBody, room);
    closeInput(fd);
    switch (in->status) {
    case TextInput::Status::Ok:
        break;
    case TextInput::Status::ReadFailed:
        say(CliWords::cannotReadText(shownInputName(path), in->reason));
        return Exit::FileError;
    case TextInput::Status::TooLarge:
        say(textTooLargeMessage());
        return Exit::TooLarge;
    case TextInput::Status::TooSmall:
        say(Texts::pictureTooSmall());
        return Exit::TooSmall;
    case TextInput::Status::NotUtf8:
        say(CliWords::notUtf8(in->line));
        return Exit::FileError;
    case TextInput::Status::NotWin1251:
        say(CliWords::notWin1251(in->line, in->character));
        return Exit::FileError;
    case TextInput::Status::NoMemory:
        say(CliWords::noMemoryForText(shownInputName(path)));
        return Exit::FileError;
    }
    if (isEmptyText(in->counts.total)) {
        say(Texts::emptyText());
        return Exit::EmptyText;
    }
    return 0;
}

int reportResult(CodecTask task, CodecResult result, const QString& picture, const QString& reason,
                 int depth) {
    const QString text = resultText(task, result, depth);
    switch (result) {
    case CodecResult::Ok:
        say(text);
        return Exit::Done;
    case CodecResult::Busy:
        say(text);
        say(CliWords::pictureBusyNow(shownFileName(picture)));
        return Exit::Busy;
    case CodecResult::OpenFailed:
    case CodecResult::NotRegular:
    case CodecResult::NoSpace:
        say(text);
        if (!reason.isEmpty())
            say(CliWords::fileReason(shownFileName(picture), reason));
        return Exit::FileError;
    case CodecResult::TooSmall:
        say(text);
        return Exit::TooSmall;
    case CodecResult::NotARecord:
        say(text);
        return Exit::NotARecord;
    case CodecResult::PasswordMismatch:
        say(text);
        return Exit::WrongPassword;
    case CodecResult::LengthMismatch:
        say(text);
        return Exit::LengthMismatch;
    case CodecResult::Stopped:
        say(text);
        return Exit::Declined;
    case CodecResult::PasswordTooLong:
        return usageError(passwordTooLongUsage());
    case CodecResult::IoError:
        break;
    }
    say(CliWords::ioError(reason));
    if (task == CodecTask::Hide)
        say(CliWords::hideCutShort());
    return Exit::FileError;
}

int checkPicture(const QString& path) {
    QString reason;
    switch (PictureFile::probe(path, &reason)) {
    case PictureFile::Failure::None:
        return 0;
    case PictureFile::Failure::NotRegular:
        return reportResult(CodecTask::Extract, CodecResult::NotRegular, path, reason);
    default:
        return reportResult(CodecTask::Extract, CodecResult::OpenFailed, path, reason);
    }
}
