#include "codec/HideExtract.h"

#include "codec/PictureFormat.h"
#include "codec/Record.h"
#include "common/State.h"
#include "common/TextFile.h"
#include "common/Texts.h"

#include <QElapsedTimer>

namespace {
constexpr int kPumpIntervalMs = 15;
int pumpIntervalMs = kPumpIntervalMs;

const QString kPasswordTooLong = QStringLiteral("Пароль не может быть длиннее 255 символов.");

const QString kCountMismatch =
    QStringLiteral("Число символов для записи (%1) не совпадает с текстом (%2 символов): "
                   "картинка не изменена.");

// The character count of the record that holds `lines`: 1 plus each line's size + 1; 0 for
// no lines.
int64_t RecordCharsOf(const TextSnapshot& lines) {
    if (lines.Count() == 0)
        return 0;
    int64_t chars = 1;
    for (qsizetype i = 0; i < lines.Count(); ++i)
        chars += lines.LineSize(i) + 1;
    return chars;
}

void Warn(CodecHost& host, MsgKind kind, const QString& text) {
    host.Message(Sound::Warning, kind, MsgButtons::Ok, text);
}

// Whether the next pump is due; restarted by Pumped().
class PumpClock {
public:
    PumpClock() { timer_.start(); }
    bool Due() const { return timer_.nsecsElapsed() >= pumpIntervalMs * qint64(1000000); }
    // For the extraction: `extraNs` is the work that the next pump does before it handles the
    // events (handing the lines over). Reading and handing over together may take a little
    // longer than the plain interval, so that the fixed cost of each pump (a repaint) does not
    // dominate a long text, while the window still answers within 50 ms.
    bool DueWith(double extraNs) const {
        const double budget = pumpIntervalMs * 1e6 * 5 / 3; // 25 ms for the usual 15
        return double(timer_.nsecsElapsed()) + extraNs >= budget;
    }
    void Pumped() { timer_.restart(); }

private:
    QElapsedTimer timer_;
};

// What it costs the text area to take lines, learnt as they are handed over: lines are read
// many times faster than they are laid out, so a pump waits for the reading and the adding
// together to fill the interval, not for the reading alone.
class AddCost {
public:
    double Of(qsizetype bytes) const { return nsPerByte_ * double(bytes); }
    void Learn(qsizetype bytes, qint64 ns) {
        if (bytes >= 4096)
            nsPerByte_ = double(ns) / double(bytes);
    }

private:
    double nsPerByte_ = 100; // a first guess, corrected at the first hand-over
};
} // namespace

namespace HideExtractSeam {

void setPumpIntervalMs(int ms) {
    pumpIntervalMs = ms;
}

void clear() {
    pumpIntervalMs = kPumpIntervalMs;
}

} // namespace HideExtractSeam

void HideText(CodecHost& host, const TextSnapshot& lines, int64_t totalChars) {
    const int64_t bodyChars = RecordCharsOf(lines);
    if (bodyChars != totalChars) {
        Warn(host, MsgKind::Error, kCountMismatch.arg(totalChars).arg(bodyChars));
        return;
    }
    if (bodyChars == 0) {
        Warn(host, MsgKind::Warning, Texts::EmptyText());
        return;
    }
    if (bodyChars > kMaxTextChars) {
        Warn(host, MsgKind::Error, TextTooLargeMessage());
        return;
    }
    RecordWriter writer;
    switch (writer.Open(pictureFileName, currentPassword, uint32_t(totalChars))) {
    case CodecResult::Ok:
        break;
    case CodecResult::PasswordTooLong:
        Warn(host, MsgKind::Warning, kPasswordTooLong);
        return;
    case CodecResult::Busy:
        Warn(host, MsgKind::Warning, Texts::PictureBusy());
        return;
    case CodecResult::TooSmall:
        Warn(host, MsgKind::Warning, Texts::PictureTooSmall());
        pictureFileName.clear();
        return;
    default:
        Warn(host, MsgKind::Warning, Texts::PictureOpenFailed());
        return;
    }
    const int depth = writer.Depth();
    const HideDamage damage =
        DamageOfHide(writer.File(), currentPassword.size(), uint32_t(totalChars), depth);
    if (damage.AsksFirst() &&
        host.Message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                     damage.Warning() + QStringLiteral("\n\r") + Texts::GoOnAnyway()) !=
            MsgResult::Yes) {
        writer.Cancel();
        return;
    }
    if (depth >= 4) {
        if (host.Message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                         Texts::DepthWarning(depth) + QStringLiteral("\n\r") +
                             Texts::GoOnAnyway()) != MsgResult::Yes) {
            writer.Cancel();
            return;
        }
    }

    writer.WriteHeader();
    host.CenterProgress();
    host.LockForHiding(true);
    host.ShowProgress();
    writer.WriteFields();
    const qsizetype n = lines.Count();
    PumpClock clock;
    for (qsizetype i = 0; i < n; ++i) {
        writer.WriteLine(lines.Line(i));
        host.SetProgress(int(int64_t(i) * 100 / n));
        if (i == n - 1 || clock.Due()) {
            host.ShowProgress();
            host.Pump();
            clock.Pumped();
        }
    }
    writer.WriteTerminator();
    QString error;
    // The window stays alive while the body goes to the disk.
    const CodecResult result = writer.Close(&error, [&] {
        if (clock.Due()) {
            host.ShowProgress();
            host.Pump();
            clock.Pumped();
        }
    });
    if (result != CodecResult::Ok)
        Warn(host, MsgKind::Error, error);
    host.CloseProgress();
    host.LockForHiding(false);
    if (result == CodecResult::Ok)
        host.Message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
                     Texts::Hidden(depth));
}

bool ExtractText(CodecHost& host) {
    RecordReader reader;
    switch (reader.Open(pictureFileName, currentPassword)) {
    case CodecResult::Ok:
        break;
    case CodecResult::PasswordTooLong:
        Warn(host, MsgKind::Warning, kPasswordTooLong);
        return false;
    case CodecResult::Busy:
        Warn(host, MsgKind::Warning, Texts::PictureBusy());
        return false;
    case CodecResult::NotARecord:
        Warn(host, MsgKind::Error, Texts::NotARecord());
        return false;
    case CodecResult::PasswordMismatch:
        Warn(host, MsgKind::Error, Texts::PasswordMismatch());
        return false;
    default:
        Warn(host, MsgKind::Warning, Texts::PictureOpenFailed());
        return false;
    }

    host.CenterProgress();
    host.ShowProgress();
    extractionIdle = false;
    host.LockForExtraction(true);
    host.ClearLines();

    bool stopped = false;
    QList<QByteArray> pending; // handed over at each pump, so the text area lays out once
    qsizetype pendingBytes = 0;
    QByteArray line;
    PumpClock clock;
    AddCost addCost;
    for (;;) {
        const bool more = reader.ReadLine(line);
        if (more) {
            pending.append(line);
            pendingBytes += line.size() + 1;
        }
        host.SetProgress(reader.Progress());
        if (!more || clock.DueWith(addCost.Of(pendingBytes))) {
            if (!pending.isEmpty()) {
                QElapsedTimer adding;
                adding.start();
                host.AddLines(pending);
                addCost.Learn(pendingBytes, adding.nsecsElapsed());
                pending.clear();
                pendingBytes = 0;
            }
            host.ShowProgress();
            host.Pump();
            clock.Pumped();
            if (extractionIdle) {
                host.Beep();
                host.ClearLines();
                stopped = true;
                break;
            }
        }
        if (!more)
            break;
    }

    QString error;
    const CodecResult io = reader.Close(&error);
    if (io != CodecResult::Ok)
        Warn(host, MsgKind::Error, error);
    host.CloseProgress();
    host.LockForExtraction(false);
    bool result = io == CodecResult::Ok;
    if (result && !stopped) {
        if (reader.Outcome() != CodecResult::Ok) {
            Warn(host, MsgKind::Warning, Texts::LengthMismatch());
            host.ResetModified();
            result = false;
        } else {
            host.Message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
                         Texts::Extracted());
        }
    }
    extractionIdle = true;
    return result;
}
