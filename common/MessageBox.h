#pragma once

// Every message box of the program goes through here: the sound first, then the modal box
// with its kind, buttons and text. Captions and button labels are the toolkit's English ones.

#include "common/MessageKinds.h"
#include "common/SeamGuard.h"
#include "common/Sound.h"

#include <QList>
#include <QString>
#include <functional>

// Plays `sound`, then shows the box and returns the button pressed (Closed when the box was
// closed without one). A "\n\r" in the text is a line break.
MsgResult message(Sound sound, MsgKind kind, MsgButtons buttons, const QString& text);

// The box alone, for the rare message that is not preceded by a sound.
MsgResult showMessageBox(MsgKind kind, MsgButtons buttons, const QString& text,
                         const QString& caption = QString());

// The caption the toolkit gives a box of this kind: "Warning", "Error", ...
QString messageCaption(MsgKind kind);

// Test seam: while on, no box is shown and no sound is played. Every sound and box is
// recorded in order, and each box takes the next queued answer (or its default one:
// Ok, No or Cancel for the three button sets).
namespace MessageSeam {
struct Event {
    enum Type { SoundPlayed, BoxShown } type;
    Sound sound = Sound::Beep;
    MsgKind kind = MsgKind::Information;
    MsgButtons buttons = MsgButtons::Ok;
    QString text;
    QString caption;
};

void enable();
void clear();
bool active();
void queue(MsgResult answer);
// Called instead of answering when a box comes up; it may run anything (nested commands).
void setOnBox(std::function<MsgResult(const Event&)> handler);
QList<Event> events();     // everything recorded since the last take
QList<Event> takeEvents(); // ... and forget it
QList<Event> takeBoxes();  // only the boxes, and forget everything
void recordSound(Sound sound);

struct Guard : SeamGuard<clear> {
    Guard() { enable(); }
};
} // namespace MessageSeam
