#include "cli/Hide.h"

#include "cli/Cli.h"
#include "cli/CliWords.h"
#include "cli/CommandSteps.h"
#include "cli/NewPicture.h"
#include "cli/Output.h"
#include "cli/Progress.h"
#include "cli/Terminal.h"
#include "codec/Capacity.h"
#include "codec/PngPicture.h"
#include "codec/Record.h"
#include "codec/SealedRecord.h"
#include "codec/texts/PictureText.h"
#include "codec/texts/Texts.h"
#include "common/FileName.h"
#include "common/SafeWrite.h"
#include "common/TextFile.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A yes-or-no on the terminal; no terminal, no yes.
bool askYes(const QString& question) {
    QByteArray answer;
    if (!Terminal::readLine(question + CliWords::yesNoPrompt(), &answer))
        return false;
    return CliWords::isYes(QString::fromUtf8(answer).trimmed().toLower());
}

bool confirmDepth(const HideInputs& in, int depth) {
    if (in.yes) {
        note(in.quiet, Texts::depthWarning(depth) + CliWords::depthConfirmedByYes(depth));
        return true;
    }
    const QString question = Texts::depthWarning(depth) + QLatin1Char('\n') + Texts::goOnAnyway();
    if (!Terminal::available()) {
        say(question);
        say(CliWords::depthNeedsYes(depth));
        return false;
    }
    return askYes(question);
}

// Asked before the depth, where the picture's own format would suffer.
bool confirmPicture(const HideInputs& in, const HideDamage& damage) {
    if (in.yes) {
        note(in.quiet, Texts::pictureWarning(damage) +
                           CliWords::kindConfirmedByYes(Texts::pictureKind(damage)));
        return true;
    }
    const QString question =
        Texts::pictureWarning(damage) + QLatin1Char('\n') + Texts::goOnAnyway();
    // A BMP of another kind is copied into a classic one by --to, which spoils nothing.
    const bool copyWouldDo = !in.to && damage.format.kind != PictureKind::NotBmp;
    if (!Terminal::available()) {
        say(question);
        say(CliWords::kindNeedsYes(Texts::pictureKind(damage)));
        if (copyWouldDo)
            say(CliWords::toSpoilsNothing());
        return false;
    }
    const bool yes = askYes(question);
    if (!yes && copyWouldDo)
        say(CliWords::toSpoilsNothing());
    return yes;
}

CodecResult coverResult(NewPicture::CoverFailure failure) {
    switch (failure) {
    case NewPicture::CoverFailure::Busy:
        return CodecResult::Busy;
    case NewPicture::CoverFailure::NotRegular:
        return CodecResult::NotRegular;
    default:
        return CodecResult::OpenFailed;
    }
}

// What the cover's first bytes say it is.
struct CoverLook {
    bool png = false;
    PictureFormat format;
};

CoverLook lookAtCover(const QString& path) {
    CoverLook look;
    const int fd =
        ::open(fileNameBytes(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return look;
    struct stat st {};
    QByteArray head(kHeadBytes, '\0');
    ssize_t n = -1;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
        n = ::pread(fd, head.data(), size_t(head.size()), 0);
    ::close(fd);
    if (n < 0)
        return look;
    head.resize(n);
    look.png = hasPngSignature(head);
    look.format = readPictureFormat(head, int64_t(st.st_size));
    return look;
}

// A kind that a record cannot live in, to be hidden only through a BMP copy.
QString lossyCoverName(const CoverLook& look) {
    return onlyThroughCopy(look.format) ? Texts::pictureDetail(look.format) : QString();
}

// What the new picture's name asks for.
enum class NewKind { Bmp, Png, Lossy, Unwritten };
NewKind newKindOf(const QString& to, QString* format) {
    const QString name = to.section(QLatin1Char('/'), -1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString suffix = dot < 0 ? QString() : name.mid(dot + 1).toLower();
    *format = suffix.toUpper();
    if (suffix == QLatin1String("png"))
        return NewKind::Png;
    static const QStringList lossy = {"jpg",  "jpeg", "jpe",  "jfif", "webp",
                                      "avif", "heic", "heif", "jxl"};
    if (lossy.contains(suffix)) {
        *format = suffix.startsWith(QLatin1Char('j')) && suffix != QLatin1String("jxl")
                      ? QStringLiteral("JPEG")
                  : suffix == QLatin1String("webp") ? QStringLiteral("WebP")
                                                    : *format;
        return NewKind::Lossy;
    }
    if (suffix == QLatin1String("gif") || suffix == QLatin1String("tif") ||
        suffix == QLatin1String("tiff"))
        return NewKind::Unwritten;
    return NewKind::Bmp;
}

// How the hide takes its cover.
enum class Route {
    InPlace,
    Copy,    // --to: the cover's bytes copied (a BMP, or a PNG into a PNG)
    Convert, // --to: a new classic BMP of the cover's pixels
};

// 0 with the route, or the exit code of a refusal.
int chooseRoute(const HideInputs& in, const CoverLook& look, Route* route) {
    *route = Route::InPlace;
    const QString lossyCover = lossyCoverName(look);
    if (!in.to) {
        if (!lossyCover.isEmpty())
            return usageError(CliWords::coverNeedsTo(shownFileName(in.picture), lossyCover));
        return 0;
    }
    QString format;
    switch (newKindOf(*in.to, &format)) {
    case NewKind::Lossy:
        return usageError(CliWords::lossyOutput(shownFileName(*in.to), format));
    case NewKind::Unwritten:
        return usageError(CliWords::noSuchOutput(shownFileName(*in.to), format));
    case NewKind::Png:
        if (!look.png)
            return usageError(CliWords::pngOnlyFromPng(shownFileName(*in.to)));
        *route = Route::Copy;
        return 0;
    case NewKind::Bmp:
        break;
    }
    // A BMP whose bytes are plain pixels is copied as it is, byte for byte but the record's.
    const bool plainBmp = look.format.kind != PictureKind::NotBmp && hasPlainPixels(look.format);
    *route = plainBmp || look.format.other == OtherFormat::CutBmp ? Route::Copy : Route::Convert;
    return 0;
}

// The size of the "file" the record sees in a PNG; -1 where it cannot be told, for the hide
// itself to say why.
int64_t pngRecordSize(const QString& path) {
    QFile file(path);
    PngKind kind;
    if (!file.open(QIODevice::ReadOnly) || probePng(file, &kind) != PngError::None)
        return -1;
    return pngRecordFileSize(kind);
}

// The picture's length in bytes, -1 when it cannot be had.
int64_t pictureSize(const QString& path) {
    struct stat st {};
    return ::stat(fileNameBytes(path).constData(), &st) == 0 ? int64_t(st.st_size) : -1;
}

// The codec's one-call hide, with the questions asked here and a progress line for a long
// text.
HideOutcome hideWithProgress(const QString& path, const HideInputs& in, QByteArrayView key,
                             const QByteArray& body) {
    std::optional<ProgressLine> progress;
    HideWatcher watcher;
    // The line's clock starts once the questions are answered, not while they wait.
    watcher.writing = [&] {
        progress.emplace(CliWords::hideProgress(), body.size(), progressWanted(in.quiet));
    };
    watcher.bodyWritten = [&](int64_t bytes) { progress->at(bytes); };
    // The wait for the disk can be the longest part of a hide: the line stays alive through it.
    if (progressWanted(in.quiet) && !body.isEmpty())
        watcher.waiting = [&] { progress->waiting(); };
    const HideOutcome out = hideBody(
        path, key, body, [&](int depth) { return confirmDepth(in, depth); },
        [&](const HideDamage& damage) { return confirmPicture(in, damage); }, watcher);
    if (progress)
        progress->finish();
    return out;
}

// `hide --to`: what stands at the new name before anything is read. 0, or the exit code.
int checkNewPicture(const HideInputs& in) {
    if (sameFile(*in.to, in.picture))
        return usageError(CliWords::toIsPicture(shownFileName(*in.to), shownFileName(in.picture)));
    switch (NewPicture(*in.to).check(in.force)) {
    case NewPicture::Result::Exists:
        return usageError(CliWords::toExists(shownFileName(*in.to)));
    case NewPicture::Result::NotRegular:
        say(CliWords::toNotRegular(shownFileName(*in.to)));
        return Exit::FileError;
    default:
        return 0;
    }
}

int newPictureNotWritten(const HideInputs& in, const QString& reason) {
    say(CliWords::cannotWriteNew(shownFileName(*in.to), reason));
    say(CliWords::newNotMade(shownFileName(*in.to), shownFileName(in.picture)));
    return Exit::FileError;
}

// The bytes of a file to carry, up to `room` of them. 0, or the exit code.
int readData(const QString& path, int64_t room, QByteArray* bytes) {
    const int fd = openInput(path);
    if (fd < 0) {
        say(CliWords::cannotOpenData(shownInputName(path), systemText(errno)));
        return Exit::FileError;
    }
    struct stat st {};
    int code = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && int64_t(st.st_size) > room) {
        code = Exit::TooSmall;
    } else {
        constexpr qsizetype kBlock = qsizetype(1) << 20;
        // The bytes may be sealed: the buffer grows without leaving old copies behind.
        if (S_ISREG(st.st_mode))
            reserveWiping(*bytes, qsizetype(st.st_size) + kBlock);
        for (;;) {
            const qsizetype had = bytes->size();
            if (int64_t(had) > room) {
                code = Exit::TooSmall;
                break;
            }
            reserveWiping(*bytes, std::max(had + kBlock, 2 * had));
            bytes->resize(had + kBlock);
            const ssize_t n = ::read(fd, bytes->data() + had, size_t(kBlock));
            bytes->resize(had + std::max<qsizetype>(n, 0));
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                say(CliWords::cannotReadData(shownInputName(path), systemText(errno)));
                code = Exit::FileError;
                break;
            }
            if (n == 0)
                break;
        }
    }
    closeInput(fd);
    if (code != 0)
        wipeBytes(*bytes);
    if (code == Exit::TooSmall) {
        bytes->clear();
        say(resultText(CodecTask::Hide, CodecResult::TooSmall));
    }
    return code;
}

// A sealing that failed, said: it has left the picture as it was. The exit code.
int reportSealFailure(SealResult result) {
    switch (result) {
    case SealResult::TooLarge:
        say(textTooLargeMessage());
        say(CliWords::pictureUnchanged());
        return Exit::TooLarge;
    case SealResult::Unavailable:
        say(CliWords::noMemoryForSealing(int(kSealingCosts.memoryKiB / 1024)));
        return Exit::FileError;
    default:
        say(CliWords::cannotSeal());
        return Exit::FileError;
    }
}

// The hide itself into `into`: the text as it is, the text sealed, or a file's bytes.
CarrierHideOutcome hideContent(const QString& into, const HideInputs& in, QByteArrayView key,
                               TextInput& text, const QByteArray& bytes) {
    const auto confirm = [&](int depth) { return confirmDepth(in, depth); };
    const auto confirmFormat = [&](const HideDamage& damage) { return confirmPicture(in, damage); };
    if (in.file)
        return hideFileBytes(into, in.seal ? key : QByteArrayView(), bytes, confirm, confirmFormat);
    CarrierHideOutcome out;
    if (!in.seal) {
        // A text that already is a carrier goes under the built-in key, as every carrier does.
        out.hide =
            hideWithProgress(into, in, recordKeyForText(linesOfBody(text.body), key), text.body);
        return out;
    }
    // --seal rules out --no-password and an empty password is refused, so the key is the
    // password typed.
    QList<QByteArray> lines = text.body.split('\r');
    lines.removeLast(); // after the last line's end
    wipeBytes(text.body);
    text.body.clear();
    out = hideSealedText(into, key, lines, confirm, confirmFormat);
    for (QByteArray& line : lines)
        wipeBytes(line);
    return out;
}

} // namespace

int hide(const HideInputs& in) {
    // The picture first: its length bounds the text, so that an endless or huge input ends
    // as soon as it can no longer fit at the deepest depth. The password is taken after the
    // text, so the bound is the shortest one's, the built-in key's single character.
    if (const int code = checkPicture(in.picture))
        return code;
    if (in.to)
        if (const int code = checkNewPicture(in))
            return code;
    const CoverLook look = lookAtCover(in.picture);
    Route route = Route::InPlace;
    if (const int code = chooseRoute(in, look, &route))
        return code;
    int64_t size = look.png ? pngRecordSize(in.picture) : pictureSize(in.picture);
    // With --to the hide goes into a new file, which takes NEW's name only once the hide has
    // succeeded: a whole copy of the picture, or a BMP of its pixels, made before the text is
    // read, so that the text is bounded by what the BMP holds.
    std::optional<NewPicture> copy;
    if (route == Route::Convert) {
        copy.emplace(*in.to);
        int64_t bmpSize = 0;
        const NewPicture::Result made = copy->convertFrom(in.picture, &bmpSize);
        const bool notPicture = made == NewPicture::Result::CoverFailed &&
                                copy->coverFailure() == NewPicture::CoverFailure::NotPicture;
        if (notPicture && lossyCoverName(look).isEmpty() && !look.png) {
            // Bytes that no reader takes for a picture are copied as ever, with the question.
            copy.reset();
            route = Route::Copy;
        } else if (notPicture) {
            say(CliWords::coverNotAPicture(shownFileName(in.picture), copy->errorString()));
            say(CliWords::newNotMade(shownFileName(*in.to), shownFileName(in.picture)));
            return Exit::FileError;
        } else if (made == NewPicture::Result::CoverFailed) {
            return reportResult(CodecTask::Hide, coverResult(copy->coverFailure()), in.picture,
                                copy->errorString());
        } else if (made != NewPicture::Result::Ok) {
            return newPictureNotWritten(in, copy->errorString());
        } else {
            size = bmpSize;
        }
    }
    const int64_t room = size < 0 ? -1 : charsThatFit(size, Record::kMaxDepth, 1);
    TextInput text;
    QByteArray bytes;
    if (in.file) {
        // A carrier's base64 takes four characters for three bytes.
        const int64_t bytesRoom = std::min(room < 0 ? kMaxTextChars : room, kMaxTextChars) / 4 * 3;
        if (const int code = readData(*in.file, bytesRoom, &bytes))
            return code;
    } else if (const int code = readText(in.text, in.encoding, true, &text, room)) {
        return code;
    }
    // Unsealed, a file goes under the built-in key: no password is asked for it.
    SecretBytes key;
    if (!in.file || in.seal)
        if (const int code = takeKey(in.password, true, &key))
            return code;
    QString into = in.picture;
    if (in.to && !copy) {
        copy.emplace(*in.to);
        switch (copy->copyFrom(in.picture)) {
        case NewPicture::Result::Ok:
            break;
        case NewPicture::Result::CoverFailed:
            key.clear();
            return reportResult(CodecTask::Hide, coverResult(copy->coverFailure()), in.picture,
                                copy->errorString());
        default:
            key.clear();
            return newPictureNotWritten(in, copy->errorString());
        }
    }
    if (copy)
        into = copy->temporaryPath();
    const CarrierHideOutcome content = hideContent(into, in, key.view(), text, bytes);
    key.clear();
    wipeBytes(text.body);
    wipeBytes(bytes);
    if (content.sealed != SealResult::Ok) {
        if (copy)
            copy->discard();
        return reportSealFailure(content.sealed);
    }
    const HideOutcome& out = content.hide;
    if (!copy) {
        if (out.result == CodecResult::Ok) {
            note(in.quiet, resultText(CodecTask::Hide, out.result, out.depth));
            return Exit::Done;
        }
        // A PNG changes only by the rename at the very end: a failure leaves the old one.
        if (look.png && out.result == CodecResult::IoError) {
            say(CliWords::ioError(out.error));
            say(CliWords::pictureUnchanged());
            return Exit::FileError;
        }
        return reportResult(CodecTask::Hide, out.result, in.picture, out.error, out.depth);
    }
    if (out.result != CodecResult::Ok) {
        copy->discard();
        if (out.result == CodecResult::IoError)
            return newPictureNotWritten(in, out.error);
        const int code = reportResult(CodecTask::Hide, out.result, *in.to, out.error, out.depth);
        say(CliWords::newNotMade(shownFileName(*in.to), shownFileName(in.picture)));
        return code;
    }
    switch (copy->commit(in.force)) {
    case NewPicture::Result::Ok:
        note(in.quiet, resultText(CodecTask::Hide, out.result, out.depth));
        return Exit::Done;
    case NewPicture::Result::Exists:
        return usageError(CliWords::toAppeared(shownFileName(*in.to)));
    default:
        return newPictureNotWritten(in, copy->errorString());
    }
}
