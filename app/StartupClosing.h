#pragma once

// The main window's creation and close handlers, and the date and time stamps they use.

#include "app/StartupClosingHost.h"
#include "common/SeamGuard.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <cstdint>

// The current local date as "05.03.2004" and time as "09:05".
QByteArray dateStamp();
QByteArray timeStamp();

// Test seam: the moment the stamps show instead of the clock's.
namespace ClockSeam {
void setNow(const QDateTime& moment);
void clear(); // the clock again

struct Guard : SeamGuard<clear> {
    explicit Guard(const QDateTime& moment) { setNow(moment); }
};
} // namespace ClockSeam

// A settings value as a signed 32-bit decimal number: an optional sign and at least one
// digit, nothing else. False for anything else and for a number out of range.
bool parseInt32(const QByteArray& text, int32_t& number);

// The main window's start-up and closing: the settings it takes from the settings file as it
// is made, and those it stores there as it closes, in the folder it was started in.
class StartupClosing {
public:
    explicit StartupClosing(StartupClosingHost& host) : host_(host) {}

    // Notes the current folder as the start-up folder, puts the date and time above the text
    // area's greeting, and when a settings file exists empties the text area and restores the
    // window size and the text area's font from it, all or nothing. The window centres itself
    // when first shown.
    void startUp();

    // False when the closing is cancelled: while a hide runs (after a warning) or when the
    // save question is cancelled; nothing is changed then. Otherwise stops a running
    // extraction and stores the bounds, the font and the time of closing in the start-up
    // folder.
    bool acceptClosing();

    // What a closing that goes ahead does, without asking anything: stops a running extraction
    // and stores the bounds, the font and the time of closing in the start-up folder. Also the
    // ending on a signal (a log-out), where no question could be answered.
    void storeClosingSettings();

    const QString& startFolder() const { return startFolder_; }

private:
    StartupClosingHost& host_;
    QString startFolder_;
};
