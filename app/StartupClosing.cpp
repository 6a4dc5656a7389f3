#include "app/StartupClosing.h"

#include "common/MessageBox.h"
#include "common/State.h"
#include "common/Text8.h"
#include "settings/PrivateIni.h"

#include <QDir>
#include <limits>
#include <optional>

namespace {

std::optional<QDateTime> clockOverride;

QDateTime now() {
    return clockOverride ? *clockOverride : QDateTime::currentDateTime();
}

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
    return parseInt32(readPrivateValue(key), number);
}

bool loadSettings(StoredSettings& s) {
    iniSection = "Form";
    if (!readNumber("Left", s.left) || !readNumber("Top", s.top) || !readNumber("Width", s.width) ||
        !readNumber("Height", s.height))
        return false;
    iniSection = "Font";
    if (!readNumber("Color", s.color))
        return false;
    s.name = readPrivateValue("Name");
    if (!readNumber("Size", s.size))
        return false;
    // Case matters: only the writer's own "True" counts.
    s.bold = readPrivateValue("Bold") == "True";
    s.italic = readPrivateValue("Italic") == "True";
    s.underline = readPrivateValue("UnderLine") == "True";
    s.strikeOut = readPrivateValue("StrikeOut") == "True";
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

bool parseInt32(const QByteArray& text, int32_t& number) {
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
        if (magnitude > limit)
            return false;
    }
    number = static_cast<int32_t>(negative ? -magnitude : magnitude);
    return true;
}

void startUp(StartupClosingHost& host) {
    extractionIdle = true;
    startDir = QDir::currentPath();
    textFileName.clear();
    pictureFileName.clear();

    Document& document = host.document();
    document.insert(0, toWin1251(u"Дата: ") + dateStamp());
    document.insert(1, toWin1251(u"Время: ") + timeStamp());
    document.setModified(false);
    if (!privateFileExists())
        return; // first start

    document.clear();
    document.setModified(false);
    StoredSettings s{};
    try {
        if (!loadSettings(s))
            return;
    } catch (...) {
        return; // loading applies all or nothing, and reports nothing
    }
    host.setLeft(s.left);
    host.setTop(s.top);
    host.setWidth(s.width);
    host.setHeight(s.height);
    host.setFontColor(s.color);
    if (!s.name.isEmpty())
        host.setFontName(toUnicode(s.name));
    host.setFontSize(s.size);
    host.setFontStyle(s.bold, s.italic, s.underline, s.strikeOut);
}

bool acceptClosing(StartupClosingHost& host) {
    if (host.hideRunning()) {
        message(Sound::Warning, MsgKind::Warning, MsgButtons::Ok,
                QStringLiteral("Следует дождаться завершения записи."));
        host.showProgress();
        return false;
    }
    if (extractionIdle && !host.confirmSaveChanges())
        return false;
    storeClosingSettings(host);
    return true;
}

void storeClosingSettings(StartupClosingHost& host) {
    extractionIdle = true; // a running extraction stops at its next check
    QDir::setCurrent(startDir);

    const QRect bounds = host.bounds();
    iniSection = "Form";
    writePrivateValue("Left", QByteArray::number(bounds.left()));
    writePrivateValue("Top", QByteArray::number(bounds.top()));
    writePrivateValue("Width", QByteArray::number(bounds.width()));
    writePrivateValue("Height", QByteArray::number(bounds.height()));

    const TextFont font = host.textFont();
    iniSection = "Font";
    writePrivateValue("Color", QByteArray::number(font.color));
    writePrivateValue("Name", toWin1251(font.name));
    writePrivateValue("Size", QByteArray::number(font.size));
    writePrivateValue("Bold", flag(font.bold));
    writePrivateValue("Italic", flag(font.italic));
    writePrivateValue("UnderLine", flag(font.underline));
    writePrivateValue("StrikeOut", flag(font.strikeOut));

    iniSection = "Close";
    writePrivateValue("Date", dateStamp());
    writePrivateValue("Time", timeStamp());
}
