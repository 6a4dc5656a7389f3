#include "codec/HideExtract.h"

#include "codec/Record.h"
#include "common/State.h"

#include <QElapsedTimer>

const char* const kHidingLock[14] = {"SpeedButton1", "SpeedButton2",
                                     "SpeedButton3", "SpeedButton6",
                                     "SpeedButton7", "SpeedButton4",
                                     "N2",           "N3",
                                     "N4",           "N5",
                                     "N10",          "N11",
                                     "N12",          "N7"};
const char* const kExtractionLock[12] = {
    "SpeedButton2", "SpeedButton3", "SpeedButton6", "SpeedButton7", "SpeedButton8", "N3",
    "N4",           "N5",           "N10",          "N11",          "N12",          "N17"};

namespace {
int g_pumpIntervalMs = 15;

template <size_t N> void SetLock(CodecHost& host, const char* const (&controls)[N], bool on) {
    for (const char* name : controls)
        host.SetControlEnabled(name, !on);
}

const QString kOpenFailed = QStringLiteral("Ошибка открытия картинки.");
const QString kPasswordTooLong = QStringLiteral("Пароль не может быть длиннее 255 символов.");

void Warn(CodecHost& host, MsgKind kind, const QString& text) {
    host.Message(Sound::Warning, kind, MsgButtons::Ok, text);
}

// Whether the next pump is due; restarted by Pumped().
class PumpClock {
public:
    PumpClock() { timer_.start(); }
    bool Due() const { return timer_.elapsed() >= g_pumpIntervalMs; }
    void Pumped() { timer_.restart(); }

private:
    QElapsedTimer timer_;
};
} // namespace

void SetPumpIntervalMs(int ms) {
    g_pumpIntervalMs = ms;
}

void HideText(CodecHost& host) {
    RecordWriter writer;
    switch (writer.Open(PictureFileName, Password, uint32_t(TotalChars))) {
    case CodecResult::Ok:
        break;
    case CodecResult::PasswordTooLong:
        Warn(host, MsgKind::Warning, kPasswordTooLong);
        return;
    case CodecResult::TooSmall:
        Warn(host, MsgKind::Warning, QStringLiteral("Картинка слишком маленькая."));
        PictureFileName.clear();
        return;
    default:
        Warn(host, MsgKind::Warning, kOpenFailed);
        return;
    }
    const int depth = writer.Depth();
    if (depth >= 4) {
        const QString warning =
            depth <= 6 ? QStringLiteral("Шифрование может повлиять на качество картинки.")
                       : QStringLiteral("В результате шифрования картинка может быть "
                                        "полностью испорченной.");
        if (host.Message(Sound::Question, MsgKind::Confirmation, MsgButtons::YesNo,
                         warning + QStringLiteral("\n\rВсе равно продолжать?")) != MsgResult::Yes) {
            writer.Cancel();
            return;
        }
    }

    // A copy: edits made while the record is written cannot change it.
    const QList<QByteArray> lines = host.SnapshotLines();
    writer.WriteHeader();
    host.CenterProgress();
    SetLock(host, kHidingLock, true);
    host.ShowProgress();
    writer.WriteFields();
    const qsizetype n = lines.size();
    PumpClock clock;
    for (qsizetype i = 0; i < n; ++i) {
        writer.WriteLine(lines[i]);
        host.SetProgress(int(int64_t(i) * 100 / n));
        if (i == n - 1 || clock.Due()) {
            host.ShowProgress();
            host.Pump();
            clock.Pumped();
        }
    }
    writer.WriteTerminator();
    QString error;
    const CodecResult result = writer.Close(&error);
    if (result != CodecResult::Ok)
        Warn(host, MsgKind::Error, error);
    host.CloseProgress();
    SetLock(host, kHidingLock, false);
    if (result == CodecResult::Ok)
        host.Message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
                     QStringLiteral("Шифрование успешно завершено. Замещение бит: ") +
                         QString::number(depth));
}

bool ExtractText(CodecHost& host) {
    RecordReader reader;
    switch (reader.Open(PictureFileName, Password)) {
    case CodecResult::Ok:
        break;
    case CodecResult::PasswordTooLong:
        Warn(host, MsgKind::Warning, kPasswordTooLong);
        return false;
    case CodecResult::NotARecord:
        Warn(host, MsgKind::Error, QStringLiteral("Неверный формат открываемого файла."));
        return false;
    case CodecResult::PasswordMismatch:
        Warn(host, MsgKind::Error,
             QStringLiteral("Не произошло совпадение паролей. Попробуйте ввести пароль еще раз."));
        return false;
    default:
        Warn(host, MsgKind::Warning, kOpenFailed);
        return false;
    }

    host.CenterProgress();
    host.ShowProgress();
    ExtractionIdle = false;
    SetLock(host, kExtractionLock, true);
    host.ClearLines();

    bool stopped = false;
    QList<QByteArray> pending; // handed over at each pump, so the text area lays out once
    QByteArray line;
    PumpClock clock;
    for (;;) {
        const bool more = reader.ReadLine(line);
        if (more)
            pending.append(line);
        host.SetProgress(reader.Progress());
        if (!more || clock.Due()) {
            if (!pending.isEmpty()) {
                host.AddLines(pending);
                pending.clear();
            }
            host.ShowProgress();
            host.Pump();
            clock.Pumped();
            if (ExtractionIdle) {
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
    SetLock(host, kExtractionLock, false);
    bool result = io == CodecResult::Ok;
    if (result && !stopped) {
        if (reader.Outcome() != CodecResult::Ok) {
            Warn(host, MsgKind::Warning,
                 QStringLiteral("Произошло несовпадение длин исходного и полученного текста."));
            host.ResetModified();
            result = false;
        } else {
            host.Message(Sound::Information, MsgKind::Information, MsgButtons::Ok,
                         QStringLiteral("Дешифрование завершено."));
        }
    }
    ExtractionIdle = true;
    return result;
}
