#pragma once

// What the main window's start-up and closing handlers need of the main window.
// The main window implements it; the tests supply their own.

#include "common/Document.h"

#include <QRect>
#include <QString>
#include <cstdint>

struct TextFont {
    int32_t color; // colour number (settings/ColorNumber.h)
    QString name;
    int size; // points
    bool bold, italic, underline, strikeOut;
};

class StartupHost {
public:
    virtual ~StartupHost() = default;
    virtual Document& document() = 0;
    virtual QRect Bounds() const = 0; // left, top, outer width, outer height
    virtual void SetLeft(int) = 0;
    virtual void SetTop(int) = 0;
    virtual void SetWidth(int) = 0; // outer size
    virtual void SetHeight(int) = 0;
    virtual TextFont textFont() const = 0;
    virtual void SetFontColor(int32_t colorNumber) = 0;
    virtual void SetFontName(const QString&) = 0;
    virtual void SetFontSize(int points) = 0;
    virtual void SetFontStyle(bool bold, bool italic, bool underline, bool strikeOut) = 0;
    virtual bool HideRunning() const = 0;   // closing waits for a running hide
    virtual void ShowProgressInFront() = 0; // the progress window shown again and raised
    virtual bool ConfirmSaveChanges() = 0;  // false: the user chose Cancel
};
