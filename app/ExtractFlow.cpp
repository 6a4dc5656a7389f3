#include "app/ExtractFlow.h"

#include "app/LineFeed.h"
#include "codec/SealedRecord.h"
#include "codec/texts/ResultText.h"
#include "codec/texts/Texts.h"
#include "common/Secret.h"

namespace {

// Hands `lines` to the text area in pieces, pumping between them as the reading does, so that a
// long text opened at once does not freeze the window. False when the user stopped meanwhile.
bool handOver(FlowHost& host, const QList<QByteArray>& lines, const ExtractionStop& stop) {
    LineFeed feed(host, stop);
    for (const QByteArray& line : lines) {
        feed.add(line);
        if (!feed.pumpWhenDue())
            return false;
    }
    return feed.finish();
}

// Shows the carrier that the reading opened: a sealed text as its lines, a file as the lines
// that hold it with a message that says so. Nothing is shown of one that did not open. False
// when nothing was shown but for a stop.
bool showCarrier(FlowHost& host, RecordContents& got, const ExtractionStop& stop) {
    if (got.opened == OpenResult::Unsealed) {
        // Anybody can write a plain file: with a password typed, it is shown only when asked.
        if (host.message(Sound::Warning, MsgKind::Warning, MsgButtons::YesNo,
                         Texts::unsealedFile() + QStringLiteral("\n\r") +
                             Texts::showUnsealedLines()) != MsgResult::Yes)
            return false;
    } else if (got.opened != OpenResult::Ok) {
        warn(host, MsgKind::Error, carrierFailureInWindow(got.opened, got.costs));
        return false;
    }
    const bool text = got.kind == CarrierKind::SealedText;
    host.clearLines();
    const bool whole = handOver(host, text ? got.lines : got.fileLines, stop);
    for (QByteArray& line : got.lines)
        wipeBytes(line);
    if (!whole) {
        host.beep();
        host.clearLines();
        return true;
    }
    host.resetModified();
    QString done = text ? Texts::extractedSealed() : Texts::holdsFile(got.payloadBytes);
    if (got.kind == CarrierKind::SealedFile)
        done += QLatin1Char('\n') + Texts::sealedFileVouched();
    host.message(Sound::Information, MsgKind::Information, MsgButtons::Ok, done);
    return true;
}

} // namespace

bool extractText(FlowHost& host, const QString& picture, QByteArrayView key, ExtractionStop& stop,
                 bool* sealedText) {
    if (sealedText)
        *sealedText = false;
    bool began = false;
    bool carrierFirst = false; // the first lines began a carrier's, so they are kept
    bool carrier = false;      // and, once the text has ended, it is one
    bool stopped = false;
    LineFeed feed(host, stop);
    const auto stopShowing = [&] {
        host.beep();
        host.clearLines();
        stopped = true;
    };

    ExtractWatcher watcher;
    watcher.reading = [&](const ContentsReader& reader) {
        host.centerProgress();
        host.showProgress();
        stop.clear();
        host.lockForExtraction(true);
        began = true;
        carrierFirst = carrier = reader.holdsCarrier();
        // A carrier's lines are not shown as they are read; the text area keeps what it had
        // until the carrier has opened.
        if (!carrier)
            host.clearLines();
        return true;
    };
    watcher.line = [&](const QByteArray& line) {
        feed.add(line);
        return true;
    };
    watcher.read = [&](const ContentsReader& reader, bool ended) {
        host.setProgress(reader.progress());
        if (ended)
            carrier = reader.holdsCarrier();
        if (ended ? feed.finish() : feed.pumpWhenDue())
            return true;
        stopShowing();
        return false;
    };
    // The opening's key derivation takes about half a second, and a stranger's picture may ask
    // for more: "Создать" and closing end the wait at once.
    watcher.longWork = [&](std::function<void()> work) {
        std::function<void()> held = [hold = openingHold(), work = std::move(work)] {
            if (hold)
                hold();
            work();
        };
        if (runWhilePumping(host, std::move(held), &stop))
            return true;
        host.beep();
        stopped = true;
        return false;
    };

    RecordContents got = readContents(picture, key, watcher);
    if (!began) {
        warn(host, boxKindOf(got.result), resultText(CodecTask::Extract, got.result));
        return false;
    }
    if (got.result == CodecResult::IoError)
        warn(host, MsgKind::Error, got.error);
    // Under the password, lines that only began like a carrier's: the user's own text.
    if (carrierFirst && !carrier && got.result != CodecResult::IoError && !stopped) {
        host.clearLines();
        if (!handOver(host, got.lines, stop))
            stopShowing();
    }
    if (carrier && got.result == CodecResult::Ok && !stopped) {
        const bool shown = showCarrier(host, got, stop);
        if (sealedText)
            *sealedText = shown && got.kind == CarrierKind::SealedText;
        host.closeProgress();
        host.lockForExtraction(false);
        stop.request();
        return shown;
    }
    host.closeProgress();
    host.lockForExtraction(false);
    bool result = got.result != CodecResult::IoError;
    if (result && !stopped) {
        if (got.result != CodecResult::Ok) {
            warn(host, MsgKind::Warning, resultText(CodecTask::Extract, got.result));
            host.resetModified();
            result = false;
        } else {
            host.message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
                         resultText(CodecTask::Extract, CodecResult::Ok));
        }
    }
    stop.request();
    return result;
}
