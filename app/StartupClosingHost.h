#pragma once

// What the main window's start-up and closing handlers need of the main window.
// The main window implements it; the tests supply their own.

#include "app/Document.h"
#include "app/ExtractionStop.h"

#include <QRect>
#include <QString>
#include <cstdint>

struct TextFont {
    int32_t color; // colour number (app/ColorNumber.h)
    QString name;
    int size; // points
    bool bold, italic, underline, strikeOut;
};

class StartupClosingHost {
public:
    virtual ~StartupClosingHost() = default;
    virtual Document& document() = 0;
    virtual QRect bounds() const = 0; // left, top, outer width, outer height
    virtual void setLeft(int) = 0;
    virtual void setTop(int) = 0;
    virtual void setWidth(int) = 0; // outer size
    virtual void setHeight(int) = 0;
    virtual TextFont textFont() const = 0;
    virtual void setFontColor(int32_t colorNumber) = 0;
    virtual void setFontName(const QString&) = 0;
    virtual void setFontSize(int points) = 0;
    virtual void setFontStyle(bool bold, bool italic, bool underline, bool strikeOut) = 0;
    virtual bool hideRunning() const = 0;         // closing waits for a running hide
    virtual ExtractionStop& extractionStop() = 0; // closing stops a running extraction
    virtual void showProgress() = 0;              // the progress window shown again and raised
    virtual bool confirmSaveChanges() = 0;        // false: the user chose Cancel
};
