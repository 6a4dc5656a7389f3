#include "cli/Extract.h"

#include "cli/Cli.h"
#include "cli/CliWords.h"
#include "cli/CommandSteps.h"
#include "cli/Output.h"
#include "cli/OutputEncoding.h"
#include "cli/Progress.h"
#include "codec/SealedRecord.h"
#include "codec/texts/Texts.h"
#include "common/Estimate.h"
#include "common/FileName.h"
#include "common/SafeWrite.h"
#include "common/TextFile.h"
#include "common/WriteAll.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// Where the bytes go: a file that is replaced only when everything has been read and written
// (a failed read leaves an earlier file as it was), or standard output. The first failure
// stops the writing and is said at the end.
class ExtractTarget {
public:
    explicit ExtractTarget(const std::optional<QString>& file)
        : file_(file), save_(file.value_or(QString())) {
        // What a picture hid is for its reader alone, as the password file is.
        save_.setNewFileMode(0600);
    }

    bool isFile() const { return file_.has_value(); }
    // A file's temporary copy; standard output is open already.
    bool open() { return !file_ || save_.open(); }
    QString openError() const { return save_.errorString(); }

    void write(const char* data, qsizetype n) {
        if (n <= 0 || !written_)
            return;
        if (file_) {
            written_ = save_.write(data, n);
        } else if (pastStdio_) {
            const int err = writeAll(STDOUT_FILENO, data, n);
            errno = err;
            written_ = err == 0;
        } else {
            written_ = writeOut(QByteArray::fromRawData(data, n));
        }
    }
    // From here on standard output is written past stdio, whose buffer would keep a sealed
    // text's plaintext after the run.
    void writePastStdio() {
        if (!file_) {
            written_ = written_ && finishOut();
            pastStdio_ = true;
        }
    }
    // The file committed, or standard output flushed: false, with failure() set, where any
    // write failed.
    bool finish() {
        if (file_ ? written_ && save_.commit() : written_ && finishOut())
            return true;
        failure_ = file_ ? save_.errorString() : QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    void discard() { save_.discard(); }
    QString shownName() const { return file_ ? shownFileName(*file_) : CliWords::standardOutput(); }
    const QString& failure() const { return failure_; }

private:
    std::optional<QString> file_;
    SafeFile save_;
    bool written_ = true;
    bool pastStdio_ = false;
    QString failure_;
};

// Lines, each followed by CR LF, gathered in a block that leaves in one write when it is
// full. They are copied into it in place, with no growing or checks of their own; a line too
// long for it is written by itself; flush() sends what is left. The block is wiped at the end:
// the lines may be a sealed text's.
class LineBlock {
public:
    static constexpr qsizetype kSize = qsizetype(256) << 10;

    LineBlock(ExtractTarget& target, bool utf8)
        : target_(target), utf8_(utf8), block_(kSize, Qt::Uninitialized), wiped_(block_) {}
    LineBlock(const LineBlock&) = delete;
    LineBlock& operator=(const LineBlock&) = delete;

    void put(const QByteArray& line) {
        const qsizetype most = (utf8_ ? 3 * line.size() : line.size()) + 2;
        if (used_ + most > kSize) {
            flush();
            if (most > kSize) {
                QByteArray whole;
                const WipedAtEnd wholeWiped(whole);
                if (utf8_)
                    appendUtf8(line, &whole);
                else
                    whole.append(line);
                whole.append("\r\n", 2);
                target_.write(whole.constData(), whole.size());
                return;
            }
        }
        char* const at = block_.data() + used_;
        char* p = at;
        if (utf8_) {
            p = appendUtf8(line, p);
        } else {
            std::memcpy(p, line.constData(), size_t(line.size()));
            p += line.size();
        }
        p[0] = '\r';
        p[1] = '\n';
        used_ += p + 2 - at;
    }
    void flush() {
        target_.write(block_.constData(), used_);
        used_ = 0;
    }

private:
    ExtractTarget& target_;
    bool utf8_;
    QByteArray block_;
    const WipedAtEnd wiped_;
    qsizetype used_ = 0;
};

// An ordinary text, read to its end: it goes out a block of whole lines at a time, already in
// the file's form.
void writeOrdinaryText(ContentsReader& reader, ExtractTarget& target, bool utf8,
                       ProgressLine& progress) {
    QByteArray lines;
    QByteArray converted;
    while (reader.readLines(lines, LineBlock::kSize)) {
        if (utf8) {
            converted.resize(0);
            appendUtf8(lines, &converted);
            target.write(converted.constData(), converted.size());
        } else {
            target.write(lines.constData(), lines.size());
        }
        lines.resize(0);
        progress.at(int64_t(reader.bytesRead()));
    }
}

// A carrier, read to its end: its lines stay in the reader until it is opened.
void readCarrier(ContentsReader& reader, ProgressLine& progress) {
    QByteArray line;
    while (reader.readLine(line))
        progress.at(int64_t(reader.bytesRead()));
}

// Why a carrier did not open, said, with the costs it stores where those are why; the exit
// code.
int reportCarrierFailure(OpenResult result, const KeyCosts& costs = {}) {
    if (result == OpenResult::Unsealed) {
        say(Texts::unsealedFile());
        say(CliWords::takeUnsealedWithNoPassword());
        return Exit::Unsealed;
    }
    say(carrierFailureOnCommandLine(result, costs));
    return result == OpenResult::WrongPassword ? Exit::WrongPassword : Exit::Damaged;
}

// A carrier that the reader has read whole, opened and written: a file's bytes as they were,
// a sealed text's lines as an ordinary text's. 0, or the exit code.
int writeCarrier(const ContentsReader& reader, bool fileOut, ExtractTarget& target, bool utf8) {
    const CarrierInfo what = reader.inspect();
    if (what.result != OpenResult::Ok) {
        target.discard();
        return reportCarrierFailure(what.result, what.costs);
    }
    const bool isFile = what.kind != CarrierKind::SealedText;
    if (isFile != fileOut) {
        target.discard();
        say(isFile ? CliWords::fileNotText(groupDigits(what.payloadBytes))
                   : CliWords::sealedTextNotFile());
        return Exit::OtherKind;
    }
    if (isFile) {
        OpenedFile file = reader.openFile();
        if (file.result != OpenResult::Ok) {
            target.discard();
            return reportCarrierFailure(file.result);
        }
        target.write(file.bytes.constData(), file.bytes.size());
        wipeBytes(file.bytes);
        return 0;
    }
    OpenedText text = reader.openText();
    if (text.result != OpenResult::Ok) {
        target.discard();
        return reportCarrierFailure(text.result);
    }
    target.writePastStdio();
    LineBlock block(target, utf8);
    for (QByteArray& l : text.lines) {
        block.put(l);
        wipeBytes(l);
    }
    block.flush();
    return 0;
}

} // namespace

int extract(const ExtractInputs& in) {
    if (const int code = checkPicture(in.picture))
        return code;
    const std::optional<QString> file =
        in.fileOut && *in.fileOut != QLatin1String("-") ? in.fileOut : in.output;
    if (file && sameFile(*file, in.picture))
        return usageError(CliWords::outputIsThePicture(in.fileOut.has_value(), shownFileName(*file),
                                                       shownFileName(in.picture)));
    SecretBytes key;
    if (const int code = takeKey(in.password, false, &key))
        return code;
    ContentsReader reader;
    const CodecResult opened = reader.open(in.picture, key.view());
    key.clear();
    if (opened != CodecResult::Ok)
        return reportResult(CodecTask::Extract, opened, in.picture, reader.openError());
    if (in.fileOut && !reader.holdsCarrier()) {
        reader.close();
        say(CliWords::textNotFile());
        return Exit::OtherKind;
    }

    ExtractTarget target(file);
    if (!target.open()) {
        reader.close();
        say(cannotCreateFileMessage(shownFileName(*file), target.openError()));
        return Exit::FileError;
    }
    const bool textOnTerminal = !file && ::isatty(STDOUT_FILENO) == 1;
    const bool utf8 = !file && !in.fileOut &&
                      extractEncoding(in.encoding, textOnTerminal, environmentLocaleIsUtf8()) ==
                          TextEncoding::Utf8;
    // A text that goes to the terminal shows its own progress; a line over it would garble it.
    ProgressLine progress(CliWords::extractProgress(), reader.count(),
                          progressWanted(in.quiet) && !textOnTerminal);
    if (reader.holdsCarrier())
        readCarrier(reader, progress);
    else
        writeOrdinaryText(reader, target, utf8, progress);
    progress.finish();
    const CodecResult outcome = reader.outcome();
    QString ioError;
    if (reader.close(&ioError) != CodecResult::Ok) {
        target.discard();
        return reportResult(CodecTask::Extract, CodecResult::IoError, in.picture, ioError);
    }
    if (reader.keptOrdinaryText()) {
        // Under the password, lines that only began like a carrier's: the user's own text.
        if (in.fileOut) {
            target.discard();
            say(CliWords::textNotFile());
            return Exit::OtherKind;
        }
        LineBlock block(target, utf8);
        for (const QByteArray& l : reader.carrierLines())
            block.put(l);
        block.flush();
    }
    if (reader.holdsCarrier())
        if (const int code = writeCarrier(reader, in.fileOut.has_value(), target, utf8))
            return code;
    if (!target.finish()) {
        say(CliWords::cannotWriteOutput(in.fileOut.has_value(), target.shownName(),
                                        target.failure()));
        return Exit::FileError;
    }
    if (in.fileOut) {
        note(in.quiet, CliWords::fileRestored());
        return Exit::Done;
    }
    // A sealed text that opened is whole: its record ended on its count, or it would not open.
    if (outcome == CodecResult::Ok || reader.holdsCarrier()) {
        note(in.quiet, resultText(CodecTask::Extract, CodecResult::Ok));
        return Exit::Done;
    }
    return reportResult(CodecTask::Extract, outcome, in.picture);
}
