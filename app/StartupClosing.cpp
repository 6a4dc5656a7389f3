#include "app/StartupClosing.h"

#include "app/GivenFile.h"
#include "common/FileName.h"
#include "common/MessageBox.h"
#include "common/Win1251.h"
#include "settings/PrivateIni.h"

#include <limits>
#include <optional>
#include <unistd.h>

namespace {

// Empty means the system clock; a value stays in force for both stamps until clear().
std::optional<QDateTime> clockOverride;

QDateTime now() {
    return clockOverride ? *clockOverride : QDateTime::currentDateTime();
}

// Pads but never cuts: 5 gives "05", 12 stays "12".
QByteArray twoDigits(int n) {
    return QByteArray::number(n).rightJustified(2, '0');
}

// The spelling is tied to loadSettings(), which compares with "True" exactly, so any other form
// would read back as off.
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

const QByteArray kFormSection = QByteArrayLiteral("Form");
const QByteArray kFontSection = QByteArrayLiteral("Font");
const QByteArray kCloseSection = QByteArrayLiteral("Close");

bool readNumber(const QByteArray& section, const char* key, int32_t& number) {
    return parseInt32(readPrivateValue(section, key), number);
}

// Stops at the first number that does not parse, leaving `s` partly filled, so the caller must
// discard it on false. The font name and the four style flags cannot fail the load.
bool loadSettings(StoredSettings& s) {
    if (!readNumber(kFormSection, "Left", s.left) || !readNumber(kFormSection, "Top", s.top) ||
        !readNumber(kFormSection, "Width", s.width) ||
        !readNumber(kFormSection, "Height", s.height))
        return false;
    if (!readNumber(kFontSection, "Color", s.color))
        return false;
    s.name = readPrivateValue(kFontSection, "Name");
    if (!readNumber(kFontSection, "Size", s.size))
        return false;
    // Case matters: only the writer's own "True" counts.
    s.bold = readPrivateValue(kFontSection, "Bold") == "True";
    s.italic = readPrivateValue(kFontSection, "Italic") == "True";
    s.underline = readPrivateValue(kFontSection, "UnderLine") == "True";
    s.strikeOut = readPrivateValue(kFontSection, "StrikeOut") == "True";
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

QByteArray dateStamp() {
    const QDate d = now().date();
    return twoDigits(d.day()) + "." + twoDigits(d.month()) + "." + QByteArray::number(d.year());
}

QByteArray timeStamp() {
    const QTime t = now().time();
    return twoDigits(t.hour()) + ":" + twoDigits(t.minute());
}

// `number` is written only on success. The limit is checked after each digit, so the 64-bit
// magnitude cannot overflow however long the text is: "2147483648" reaches 214748364, then
// 2147483648, one above the positive limit, and is refused, while "-2147483648" just fits.
bool parseInt32(const QByteArray& text, int32_t& number) {
    qsizetype i = 0;
    const bool negative = !text.isEmpty() && text[0] == '-';
    if (!text.isEmpty() && (text[0] == '-' || text[0] == '+'))
        ++i;
    // Refuses an empty text and a lone sign.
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
        if (magnitude > limit)
            return false;
    }
    number = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

void StartupClosing::startUp() {
    // By its bytes: the toolkit's name of a folder that is not UTF-8 names no folder at all.
    startFolder_ = fileNameFromBytes(currentFolder());

    Document& document = host_.document();
    document.insert(0, toWin1251(u"Дата: ") + dateStamp());
    document.insert(1, toWin1251(u"Время: ") + timeStamp());
    document.setModified(false);
    if (!privateFileExists())
        return; // first start

    // Emptied before the settings are read, so the date and time lines go even when loading then
    // fails.
    document.clear();
    document.setModified(false);
    StoredSettings s{};
    try {
        if (!loadSettings(s))
            return;
    } catch (...) {
        return; // loading applies all or nothing, and reports nothing
    }
    host_.setLeft(s.left);
    host_.setTop(s.top);
    host_.setWidth(s.width);
    host_.setHeight(s.height);
    host_.setFontColor(s.color);
    // An empty stored name passes loadSettings(); the font then keeps the name it has, and the
    // other settings still apply.
    if (!s.name.isEmpty())
        host_.setFontName(toUnicode(s.name));
    host_.setFontSize(s.size);
    host_.setFontStyle(s.bold, s.italic, s.underline, s.strikeOut);
}

bool StartupClosing::acceptClosing() {
    if (host_.hideRunning()) {
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok,
                QStringLiteral("Следует дождаться завершения записи."));
        host_.showProgress();
        return false;
    }
    if (host_.extractionStop().requested() && !host_.confirmSaveChanges())
        return false;
    storeClosingSettings();
    return true;
}

// The stop is requested before the folder is tried, so it takes effect even when nothing can be
// stored. A failed folder change is silent and does not hold up the closing. On success the
// process stays in the start folder.
void StartupClosing::storeClosingSettings() {
    host_.extractionStop().request(); // a running extraction stops at its next check
    const QByteArray folder = fileNameBytes(startFolder_);
    if (folder.isEmpty() || ::chdir(folder.constData()) != 0)
        return; // the settings belong there, never in the folder that happens to be current

    const QRect bounds = host_.bounds();
    writePrivateValue(kFormSection, "Left", QByteArray::number(bounds.left()));
    writePrivateValue(kFormSection, "Top", QByteArray::number(bounds.top()));
    writePrivateValue(kFormSection, "Width", QByteArray::number(bounds.width()));
    writePrivateValue(kFormSection, "Height", QByteArray::number(bounds.height()));

    const TextFont font = host_.textFont();
    writePrivateValue(kFontSection, "Color", QByteArray::number(font.color));
    // Stored in Windows-1251; startUp() turns it back with toUnicode().
    writePrivateValue(kFontSection, "Name", toWin1251(font.name));
    writePrivateValue(kFontSection, "Size", QByteArray::number(font.size));
    writePrivateValue(kFontSection, "Bold", flag(font.bold));
    writePrivateValue(kFontSection, "Italic", flag(font.italic));
    writePrivateValue(kFontSection, "UnderLine", flag(font.underline));
    writePrivateValue(kFontSection, "StrikeOut", flag(font.strikeOut));

    // A record of the closing only: loadSettings() does not read this section.
    writePrivateValue(kCloseSection, "Date", dateStamp());
    writePrivateValue(kCloseSection, "Time", timeStamp());
}
