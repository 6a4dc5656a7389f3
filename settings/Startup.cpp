/*
 * Restores the window bounds and font at start and stores them again at closing. startUp must run
 * before the closing functions, because it records the directory that StoreClosingSettings returns
 * to before writing. Reads and writes of settings are grouped by the shared iniSection, which is
 * set ahead of each group of keys. The date and time stamps take their moment from one replaceable
 * clock, and the same stamps serve the opening document and the closing record.
 */
#include "settings/Startup.h"

#include "common/MessageBox.h"
#include "common/State.h"
#include "common/Text8.h"
#include "settings/PrivateIni.h"

#include <QDir>
#include <limits>
#include <optional>

namespace {

// While this holds a moment, both stamps show it instead of the system time.
std::optional<QDateTime> clockOverride;

QDateTime now() {
    return clockOverride ? *clockOverride : QDateTime::currentDateTime();
}

// Pads on the left, so 7 gives "07"; a longer number keeps all its digits.
QByteArray twoDigits(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

QByteArray flag(bool on) {
    return on ? QByteArrayLiteral("True") : QByteArrayLiteral("False");
}

struct StoredSettings {
    int32_t left, top, width, height;
    int32_t color;
    QByteArray name;
    int32_t size;
    bool bold, italic, underline, strikeOut;
};

bool readNumber(const char* key, int32_t& number) {
    return ParseInt32(ReadPrivateValue(key), number);
}

// On false, s may be half filled: with Left "10" and Top "x", s.left is already 10. The caller
// must then drop the whole struct.
bool loadSettings(StoredSettings& s) {
    iniSection = "Form";
    if (!readNumber("Left", s.left) || !readNumber("Top", s.top) || !readNumber("Width", s.width) ||
        !readNumber("Height", s.height))
        return false;
    iniSection = "Font";
    if (!readNumber("Color", s.color))
        return false;
    // An empty name is no failure: startUp then leaves the host's font name as it is.
    s.name = ReadPrivateValue("Name");
    if (!readNumber("Size", s.size))
        return false;
    // Case matters: only the writer's own "True" counts.
    s.bold = ReadPrivateValue("Bold") == "True";
    s.italic = ReadPrivateValue("Italic") == "True";
    s.underline = ReadPrivateValue("UnderLine") == "True";
    s.strikeOut = ReadPrivateValue("StrikeOut") == "True";
    return true;
}

} // namespace

namespace ClockSeam {

void setNow(const QDateTime& moment) {
    clockOverride = moment;
}

void clear() {
    clockOverride.reset();
}

} // namespace ClockSeam

QByteArray DateStamp() {
    const QDate d = now().date();
    return twoDigits(d.day()) + "." + twoDigits(d.month()) + "." + QByteArray::number(d.year());
}

QByteArray TimeStamp() {
    const QTime t = now().time();
    return twoDigits(t.hour()) + ":" + twoDigits(t.minute());
}

// Takes an optional sign and decimal digits, nothing else: "", "-" and " 5" are refused. On false,
// number keeps its old value.
bool ParseInt32(const QByteArray& text, int32_t& number) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    if (i == text.size())
        return false;
    // Accumulated as a magnitude so that the lowest number, -2147483648, fits.
    const int64_t limit = negative ? -int64_t(std::numeric_limits<int32_t>::min())
                                   : int64_t(std::numeric_limits<int32_t>::max());
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return false;
        magnitude = magnitude * 10 + (c - '0');
        // Tested after each digit, so the 64-bit magnitude cannot overflow however long the text
        // is. "2147483648" fails at its last digit, while "-2147483648" passes.
        if (magnitude > limit)
            return false;
    }
    number = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

void startUp(StartupHost& host) {
    extractionIdle = true;
    startDir = QDir::currentPath();
    textFileName.clear();
    pictureFileName.clear();

    Document& document = host.document();
    document.Insert(0, ToWin1251(u"Дата: ") + DateStamp());
    document.Insert(1, ToWin1251(u"Время: ") + TimeStamp());
    document.SetModified(false);
    if (!PrivateFileExists())
        return; // first start

    // The stamp lines are dropped before loading, so a failed load leaves an empty document and
    // the host's own bounds and font.
    document.Clear();
    document.SetModified(false);
    StoredSettings s{};
    try {
        if (!loadSettings(s))
            return;
    } catch (...) {
        return; // loading applies all or nothing, and reports nothing
    }
    host.SetLeft(s.left);
    host.SetTop(s.top);
    host.SetWidth(s.width);
    host.SetHeight(s.height);
    host.SetFontColor(s.color);
    if (!s.name.isEmpty())
        host.SetFontName(ToUnicode(s.name));
    host.SetFontSize(s.size);
    host.SetFontStyle(s.bold, s.italic, s.underline, s.strikeOut);
}

bool acceptClosing(StartupHost& host) {
    if (host.HideRunning()) {
        Message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok,
                QStringLiteral("Следует дождаться завершения записи."));
        host.ShowProgressInFront();
        return false;
    }
    // Tested before StoreClosingSettings sets the flag to true. While an extraction runs, closing
    // goes on without the save question.
    if (extractionIdle && !host.ConfirmSaveChanges())
        return false;
    StoreClosingSettings(host);
    return true;
}

void StoreClosingSettings(StartupHost& host) {
    extractionIdle = true; // a running extraction stops at its next check
    // The settings file is named relative to the current directory, so this must precede the first
    // write.
    QDir::setCurrent(startDir);

    const QRect bounds = host.Bounds();
    iniSection = "Form";
    WritePrivateValue("Left", QByteArray::number(bounds.left()));
    WritePrivateValue("Top", QByteArray::number(bounds.top()));
    WritePrivateValue("Width", QByteArray::number(bounds.width()));
    WritePrivateValue("Height", QByteArray::number(bounds.height()));

    const TextFont font = host.textFont();
    iniSection = "Font";
    WritePrivateValue("Color", QByteArray::number(font.color));
    WritePrivateValue("Name", ToWin1251(font.name));
    WritePrivateValue("Size", QByteArray::number(font.size));
    WritePrivateValue("Bold", flag(font.bold));
    WritePrivateValue("Italic", flag(font.italic));
    WritePrivateValue("UnderLine", flag(font.underline));
    WritePrivateValue("StrikeOut", flag(font.strikeOut));

    // loadSettings does not read this section back.
    iniSection = "Close";
    WritePrivateValue("Date", DateStamp());
    WritePrivateValue("Time", TimeStamp());
}
