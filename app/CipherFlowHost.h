#pragma once

// What hiding and extracting need of the program around them: the text area that an
// extraction fills, the command locks, the progress window, the event pump and the message
// boxes. The main window implements it; the tests bring their own. The text to hide is not
// asked of it: a hide writes the lines it is given.

#include "common/MessageKinds.h"

#include <QByteArray>
#include <QList>

class CipherFlowHost {
public:
    virtual ~CipherFlowHost() = default;

    // The text area during an extraction.
    virtual void clearLines() = 0;
    virtual void addLines(const QList<QByteArray>& lines) = 0; // one edit for the lot
    virtual void resetModified() = 0;

    // The command locks: while one is on, the commands that would disturb the run are
    // disabled. Which commands those are is the window's business.
    virtual void lockForHiding(bool on) = 0;
    virtual void lockForExtraction(bool on) = 0;

    // The progress window.
    virtual void centerProgress() = 0;
    virtual void showProgress() = 0; // from hidden resets the gauge; else brings it to front
    virtual void setProgress(int percent) = 0;
    virtual void closeProgress() = 0;

    // Handles every waiting user-interface event.
    virtual void pump() = 0;

    virtual MsgResult message(Sound sound, MsgKind kind, MsgButtons buttons,
                              const QString& text) = 0;
    virtual void beep() = 0; // the plain system beep
};
