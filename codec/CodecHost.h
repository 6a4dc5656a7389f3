#pragma once

// What hiding and extracting need of the program around them: the text area that an
// extraction fills, the command locks, the progress window, the event pump and the message
// boxes. The main window implements it; the tests bring their own. The text to hide is not
// asked of it: a hide writes the lines it is given.

#include "common/MessageKinds.h"

#include <QByteArray>
#include <QList>

class CodecHost {
public:
    virtual ~CodecHost() = default;

    // The text area during an extraction.
    virtual void ClearLines() = 0;
    virtual void AddLines(const QList<QByteArray>& lines) = 0; // one edit for the lot
    virtual void ResetModified() = 0;

    // The command locks: while one is on, the commands that would disturb the run are
    // disabled. Which commands those are is the window's business.
    virtual void LockForHiding(bool on) = 0;
    virtual void LockForExtraction(bool on) = 0;

    // The progress window.
    virtual void CenterProgress() = 0;
    virtual void ShowProgress() = 0; // from hidden resets the gauge; else brings it to front
    virtual void SetProgress(int percent) = 0;
    virtual void CloseProgress() = 0;

    // Handles every waiting user-interface event.
    virtual void Pump() = 0;

    virtual MsgResult Message(Sound sound, MsgKind kind, MsgButtons buttons,
                              const QString& text) = 0;
    virtual void Beep() = 0; // the plain system beep
};
