#include "app/CipherFlow.h"

#include "app/LineFeed.h"

#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "codec/SealedRecord.h"
#include "common/Password.h"
#include "common/Secret.h"
#include "common/TextFile.h"
#include "codec/texts/PictureText.h"
#include "codec/texts/ResultText.h"
#include "codec/texts/Texts.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

namespace {
std::function<void()> openingHold;

const QString kCountMismatch =
    QStringLiteral("Число символов для записи (%1) не совпадает с текстом (%2 символов): "
                   "картинка не изменена.");

// A picture that holds no record of this password is an error; one that cannot be used now is a
// warning.
MsgKind boxKindOf(CodecResult result) {
    return result == CodecResult::NotARecord || result == CodecResult::PasswordMismatch
               ? MsgKind::Error
               : MsgKind::Warning;
}

void warn(CipherFlowHost& host, MsgKind kind, const QString& text) {
    host.message(Sound::Warning, kind, MsgButtons::Ok, text);
}

// Runs `work` on a thread of its own while the window stays alive: the key derivation takes
// about half a second, longer than any pump interval.
template <typename Work> auto whilePumping(CipherFlowHost& host, Work work) {
    auto result = std::async(std::launch::async, std::move(work));
    while (result.wait_for(std::chrono::milliseconds(pumpIntervalMs())) !=
           std::future_status::ready) {
        host.showProgress();
        host.pump();
    }
    return result.get();
}

} // namespace

namespace CipherFlowSeam {

void setPumpIntervalMs(int ms) {
    ::setPumpIntervalMs(ms);
}

void setOpeningHold(std::function<void()> hold) {
    openingHold = std::move(hold);
}

void clear() {
    ::setPumpIntervalMs(-1);
    openingHold = nullptr;
}

} // namespace CipherFlowSeam

HideResult hideText(CipherFlowHost& host, const QString& picture, QByteArrayView key,
                    const TextSnapshot& lines, int64_t totalChars, bool sealed) {
    const int64_t bodyChars = totalCharsOf(lines);
    if (bodyChars != totalChars) {
        warn(host, MsgKind::Error, kCountMismatch.arg(totalChars).arg(bodyChars));
        return HideResult::NotWritten;
    }
    if (isEmptyText(bodyChars)) {
        warn(host, MsgKind::Warning, Texts::emptyText());
        return HideResult::NotWritten;
    }
    // Sealed, the record holds the carrier under the built-in key, and its count is the
    // carrier's: the depth, the size check and the questions go by that.
    const QByteArray builtIn = carrierRecordKey();
    const QByteArrayView recordKey =
        sealed ? QByteArrayView(builtIn) : recordKeyForText(linesOf(lines), key);
    const int64_t recordChars = sealed ? sealedTotalChars(totalChars, lines.count()) : totalChars;
    if (recordChars > kMaxTextChars) {
        warn(host, MsgKind::Error, textTooLargeMessage());
        return HideResult::NotWritten;
    }
    if (sealed && !canSealWith(key)) {
        warn(host, MsgKind::Warning, Texts::sealingNeedsPassword());
        return HideResult::NotWritten;
    }
    RecordWriter writer;
    if (const CodecResult opened = writer.open(picture, recordKey, uint32_t(recordChars));
        opened != CodecResult::Ok) {
        warn(host, boxKindOf(opened), resultText(CodecTask::Hide, opened));
        return opened == CodecResult::TooSmall ? HideResult::PictureTooSmall
                                               : HideResult::NotWritten;
    }
    const int depth = writer.depth();
    const HideDamage damage =
        damageOfHide(writer.file(), recordKey.size(), uint32_t(recordChars), depth);
    if (damage.asksFirst() &&
        host.message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                     Texts::pictureWarning(damage) + QStringLiteral("\n\r") +
                         Texts::goOnAnyway()) != MsgResult::Yes) {
        writer.cancel();
        return HideResult::NotWritten;
    }
    if (depth >= 4) {
        if (host.message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                         Texts::depthWarning(depth) + QStringLiteral("\n\r") +
                             Texts::goOnAnyway()) != MsgResult::Yes) {
            writer.cancel();
            return HideResult::NotWritten;
        }
    }

    host.centerProgress();
    host.lockForHiding(true);
    host.showProgress();
    // The window takes its events, the progress window among them, before anything is written:
    // the text's measure has already kept it waiting.
    host.pump();
    QList<QByteArray> carrier;
    if (sealed) {
        // Sealed before anything is written: a sealing that fails leaves the picture as it was.
        QList<QByteArray> plain;
        plain.reserve(lines.count());
        for (qsizetype i = 0; i < lines.count(); ++i)
            plain.append(lines.line(i));
        SealOutcome made =
            whilePumping(host, [&plain, password = key] { return sealText(plain, password); });
        for (QByteArray& line : plain)
            line.fill(0);
        if (made.result == SealResult::Ok && totalCharsOf(made.carrier) != recordChars)
            made.result = SealResult::TooLarge;
        if (made.result != SealResult::Ok) {
            writer.cancel();
            host.closeProgress();
            host.lockForHiding(false);
            warn(host, MsgKind::Error,
                 made.result == SealResult::Unavailable
                     ? Texts::sealingUnavailable()
                     : QStringLiteral("Текст нельзя запечатать: картинка не изменена."));
            return HideResult::NotWritten;
        }
        carrier = std::move(made.carrier);
    }
    PumpClock clock;
    const auto pumpWhenDue = [&] {
        if (clock.due()) {
            host.showProgress();
            host.pump();
            clock.pumped();
        }
    };
    // The window, locked, stays alive while the old record's end goes to the disk.
    writer.writeHeader(pumpWhenDue);
    writer.writeFields();
    const qsizetype n = sealed ? carrier.size() : lines.count();
    for (qsizetype i = 0; i < n; ++i) {
        writer.writeLine(sealed ? carrier[i] : lines.line(i));
        host.setProgress(int(int64_t(i) * 100 / n));
        if (i == n - 1 || clock.due()) {
            host.showProgress();
            host.pump();
            clock.pumped();
        }
    }
    writer.writeTerminator();
    QString error;
    // And while the body goes to the disk; not while the signature does, since from then on
    // the picture reads as a record.
    const CodecResult result = writer.close(&error, pumpWhenDue);
    if (result != CodecResult::Ok)
        warn(host, MsgKind::Error, error);
    host.closeProgress();
    host.lockForHiding(false);
    if (result != CodecResult::Ok)
        return HideResult::NotWritten;
    // Which protection the text got is said: sealed, or a carrier's lines as they were.
    QString done = resultText(CodecTask::Hide, result, depth);
    if (sealed)
        done += QLatin1Char('\n') + Texts::hiddenSealed();
    else if (recordKey != key)
        done += QLatin1Char('\n') + Texts::hiddenAsCarrier();
    host.message(Sound::Information, MsgKind::Information, MsgButtons::Ok, done);
    return HideResult::Written;
}

namespace {
// Hands `lines` to the text area in pieces, pumping between them as the reading does, so that a
// long text opened at once does not freeze the window. False when the user stopped meanwhile.
bool handOver(CipherFlowHost& host, const QList<QByteArray>& lines, const ExtractionStop& stop) {
    LineFeed feed(host, stop);
    for (const QByteArray& line : lines) {
        feed.add(line);
        if (!feed.pumpWhenDue())
            return false;
    }
    return feed.finish();
}

// A carrier's opening, on a thread of its own: the key derivation takes about half a second,
// and a stranger's picture may ask for more. The thread owns what it works on, so that the
// window can stop waiting at once ("Создать", closing) and drop the result; the password and
// whatever plaintext the thread made are wiped as the last of its owners ends.
struct Opening {
    QList<QByteArray> lines; // the carrier, read whole
    SecretBytes password;
    CarrierInfo info;
    OpenedText text;
    OpenedFile file;
    std::promise<void> done;
    ~Opening() {
        for (QByteArray& line : text.lines)
            wipeBytes(line);
        wipeBytes(file.bytes);
    }
};

// The carrier of `opening` inspected and, where it opens with the password, opened, with the
// window alive meanwhile. False when `stop` was requested first: the thread goes on to its
// end by itself, and what it makes is dropped.
bool openWhilePumping(CipherFlowHost& host, const std::shared_ptr<Opening>& opening,
                      const ExtractionStop& stop) {
    std::future<void> done = opening->done.get_future();
    std::thread([opening, hold = openingHold] {
        Opening& o = *opening;
        if (hold)
            hold();
        o.info = inspectCarrier(o.lines);
        if (o.info.result == OpenResult::Ok && o.info.kind == CarrierKind::SealedText)
            o.text = openText(o.lines, o.password.view());
        else if (o.info.result == OpenResult::Ok && o.info.kind == CarrierKind::SealedFile)
            o.file = openFile(o.lines, o.password.view());
        o.password.clear();
        o.done.set_value();
    }).detach();
    while (done.wait_for(std::chrono::milliseconds(pumpIntervalMs())) !=
           std::future_status::ready) {
        host.showProgress();
        host.pump();
        if (stop.requested())
            return false;
    }
    return true;
}

// Opens the carrier that `reader` has read whole and shows it: a sealed text as its lines, a
// file as the lines that hold it with a message that says so. Nothing is shown of one that
// does not open. The decoding and the key derivation run off the window's thread.
bool showCarrier(CipherFlowHost& host, const ContentsReader& reader, QByteArrayView key,
                 const ExtractionStop& stop, CarrierKind* kind) {
    auto opening = std::make_shared<Opening>();
    if (reader.outcome() != CodecResult::Ok) {
        warn(host, MsgKind::Error, carrierFailureInWindow(OpenResult::Damaged)); // a cut carrier
        return false;
    }
    opening->lines = reader.carrierLines();
    opening->password = SecretBytes(key);
    if (!openWhilePumping(host, opening, stop)) {
        host.beep();
        return true;
    }
    const CarrierInfo what = opening->info;
    *kind = what.kind;
    if (what.result != OpenResult::Ok) {
        warn(host, MsgKind::Error, carrierFailureInWindow(what.result, what.costs));
        return false;
    }
    // Anybody can write a plain file: with a password typed, it is shown only when asked for.
    if (what.kind == CarrierKind::PlainFile && reader.passwordGiven() &&
        host.message(Sound::Warning, MsgKind::Warning, MsgButtons::YesNo,
                     Texts::unsealedFile() + QStringLiteral("\n\r") + Texts::showUnsealedLines()) !=
            MsgResult::Yes)
        return false;
    QList<QByteArray> shown;
    if (what.kind == CarrierKind::SealedText) {
        if (opening->text.result != OpenResult::Ok) {
            warn(host, MsgKind::Error, carrierFailureInWindow(opening->text.result));
            return false;
        }
        shown = std::move(opening->text.lines);
    } else if (what.kind == CarrierKind::SealedFile) {
        // A sealed file is shown only to its password, as a sealed text would be.
        if (opening->file.result != OpenResult::Ok) {
            warn(host, MsgKind::Error, carrierFailureInWindow(opening->file.result));
            return false;
        }
    }
    opening.reset();
    const QList<QByteArray>& lines =
        what.kind == CarrierKind::SealedText ? shown : reader.carrierLines();
    host.clearLines();
    const bool whole = handOver(host, lines, stop);
    for (QByteArray& line : shown)
        wipeBytes(line);
    if (!whole) {
        host.beep();
        host.clearLines();
        return true;
    }
    host.resetModified();
    QString done = what.kind == CarrierKind::SealedText ? Texts::extractedSealed()
                                                        : Texts::holdsFile(what.payloadBytes);
    if (what.kind == CarrierKind::SealedFile)
        done += QLatin1Char('\n') + Texts::sealedFileVouched();
    host.message(Sound::Information, MsgKind::Information, MsgButtons::Ok, done);
    return true;
}
} // namespace

bool extractText(CipherFlowHost& host, const QString& picture, QByteArrayView key,
                 ExtractionStop& stop, bool* sealedText) {
    ContentsReader reader;
    if (const CodecResult opened = reader.open(picture, key); opened != CodecResult::Ok) {
        warn(host, boxKindOf(opened), resultText(CodecTask::Extract, opened));
        return false;
    }

    host.centerProgress();
    host.showProgress();
    stop.clear();
    host.lockForExtraction(true);
    // A carrier's lines are not shown as they are read; the text area keeps what it had until
    // the carrier has opened.
    const bool carrier = reader.holdsCarrier();
    if (!carrier)
        host.clearLines();

    bool stopped = false;
    LineFeed feed(host, stop);
    QByteArray line;
    for (;;) {
        const bool more = reader.readLine(line);
        if (more && !carrier)
            feed.add(line);
        host.setProgress(reader.progress());
        if (!(more ? feed.pumpWhenDue() : feed.finish())) {
            host.beep();
            host.clearLines();
            stopped = true;
            break;
        }
        if (!more)
            break;
    }

    QString error;
    const CodecResult io = reader.close(&error);
    if (io != CodecResult::Ok)
        warn(host, MsgKind::Error, error);
    // Under the password, lines that only began like a carrier's: the user's own text.
    if (reader.keptOrdinaryText() && io == CodecResult::Ok && !stopped) {
        host.clearLines();
        if (!handOver(host, reader.carrierLines(), stop)) {
            host.beep();
            host.clearLines();
            stopped = true;
        }
    }
    if (reader.holdsCarrier() && io == CodecResult::Ok && !stopped) {
        CarrierKind kind = CarrierKind::PlainFile;
        const bool opened = showCarrier(host, reader, key, stop, &kind);
        if (sealedText)
            *sealedText = opened && kind == CarrierKind::SealedText;
        host.closeProgress();
        host.lockForExtraction(false);
        stop.request();
        return opened;
    }
    host.closeProgress();
    host.lockForExtraction(false);
    bool result = io == CodecResult::Ok;
    if (result && !stopped) {
        if (reader.outcome() != CodecResult::Ok) {
            warn(host, MsgKind::Warning, resultText(CodecTask::Extract, reader.outcome()));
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
