#include "app/HideFlow.h"

#include "codec/Record.h"
#include "codec/SealedRecord.h"
#include "codec/texts/PictureText.h"
#include "codec/texts/ResultText.h"
#include "codec/texts/Texts.h"
#include "common/FileName.h"
#include "common/TextFile.h"
#include "dialogs/WindowTexts.h"

#include <QFile>

namespace {
// Asks whether to go on in spite of `warning`.
bool goOnAnyway(FlowHost& host, const QString& warning) {
    return host.message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                        warning + QStringLiteral("\n\r") + Texts::goOnAnyway()) == MsgResult::Yes;
}
// The picture's kind as its first bytes tell it.
PictureFormat formatOf(const QString& picture) {
    QFile file(picture);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return PictureFormat();
    return readPictureFormat(file.read(kHeadBytes), file.size());
}
} // namespace

bool hasTextToHide(FlowHost& host, int64_t totalChars) {
    if (!isEmptyText(totalChars))
        return true;
    warn(host, MsgKind::Warning, Texts::emptyText());
    return false;
}

HideResult hideText(FlowHost& host, const QString& picture, QByteArrayView key,
                    const TextSnapshot& lines, int64_t totalChars, bool sealed) {
    const int64_t counted = totalCharsOf(lines);
    if (counted != totalChars) {
        warn(host, MsgKind::Error, WindowTexts::countMismatch(totalChars, counted));
        return HideResult::NotWritten;
    }
    if (!hasTextToHide(host, counted))
        return HideResult::NotWritten;
    // Sealed, the record holds the carrier, and its count is the carrier's.
    const int64_t recordChars = sealed ? sealedTotalChars(totalChars, lines.count()) : totalChars;
    if (recordChars > kMaxTextChars) {
        warn(host, MsgKind::Error, textTooLargeMessage());
        return HideResult::NotWritten;
    }
    const QByteArrayView recordKey =
        sealed ? QByteArrayView() : recordKeyForText(linesOf(lines), key);
    if (const PictureFormat format = formatOf(picture); onlyThroughCopy(format))
        return host.message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                            WindowTexts::onlyThroughCopyQuestion(shownFileName(picture),
                                                                 Texts::pictureDetail(format))) ==
                       MsgResult::Yes
                   ? HideResult::CopyWanted
                   : HideResult::NotWritten;

    bool locked = false;
    PumpClock clock;
    const auto pump = [&] {
        host.showProgress();
        host.pump();
        clock.pumped();
    };
    bool copyWanted = false;
    HideWatcher watcher;
    watcher.confirmPicture = [&](const HideDamage& damage) {
        const MsgResult answer = host.message(
            Sound::Question, MsgKind::Confirmation, MsgButtons::YesNoCopy,
            Texts::pictureWarning(damage) + QStringLiteral("\n\r") + WindowTexts::goOnOrCopy());
        copyWanted = answer == MsgResult::Copy;
        return answer == MsgResult::Yes;
    };
    watcher.confirmDepth = [&](int depth) { return goOnAnyway(host, Texts::depthWarning(depth)); };
    watcher.ready = [&] {
        host.centerProgress();
        host.lockForHiding(true);
        locked = true;
        host.showProgress();
        // The window takes its events, the progress window among them, before anything is
        // written: the text's measure has already kept it waiting.
        host.pump();
        return true;
    };
    watcher.longWork = [&](const std::function<void()>& work) { runWhilePumping(host, work); };
    // The interval counts from the first write: the window took its events just before.
    watcher.writing = [&] { clock.pumped(); };
    watcher.lineWritten = [&](int64_t line, int64_t count) {
        host.setProgress(int(line * 100 / count));
        if (line == count - 1 || clock.due())
            pump();
    };
    // The window, locked, stays alive while the old record's end and then the body go to the
    // disk; not while the signature does, since from then on the picture reads as a record.
    watcher.waiting = [&] {
        if (clock.due())
            pump();
    };
    watcher.written = [&](const HideOutcome&) { host.recordWritten(); };

    CarrierHideOutcome out;
    if (sealed)
        out = hideSealedText(picture, key, lines, watcher);
    else
        out.hide = hideLines(picture, recordKey, lines, watcher);
    const HideOutcome& hide = out.hide;
    if (!locked) {
        if (out.sealed == SealResult::EmptyPassword) {
            warn(host, MsgKind::Warning, Texts::sealingNeedsPassword());
            return HideResult::NotWritten;
        }
        if (hide.result == CodecResult::Stopped) // a question answered No, or with the copy
            return copyWanted ? HideResult::CopyWanted : HideResult::NotWritten;
        warn(host, boxKindOf(hide.result), resultText(CodecTask::Hide, hide.result));
        return hide.result == CodecResult::TooSmall ? HideResult::PictureTooSmall
                                                    : HideResult::NotWritten;
    }
    if (out.sealed != SealResult::Ok) {
        host.closeProgress();
        host.lockForHiding(false);
        warn(host, MsgKind::Error,
             out.sealed == SealResult::Unavailable ? Texts::sealingUnavailable()
                                                   : WindowTexts::cannotSeal());
        return HideResult::NotWritten;
    }
    if (hide.result != CodecResult::Ok)
        warn(host, MsgKind::Error, hide.error);
    host.closeProgress();
    host.lockForHiding(false);
    if (hide.result != CodecResult::Ok)
        return HideResult::NotWritten;
    // Which protection the text got is said: sealed, or a carrier's lines as they were.
    QString done = resultText(CodecTask::Hide, hide.result, hide.depth);
    if (sealed)
        done += QLatin1Char('\n') + Texts::hiddenSealed();
    else if (recordKey != key)
        done += QLatin1Char('\n') + Texts::hiddenAsCarrier();
    host.message(Sound::Information, MsgKind::Information, MsgButtons::Ok, done);
    return HideResult::Written;
}
