#pragma once

// Driving the real windows from a test the way a user does: every key goes to whichever
// control holds the focus at that moment, and a modal window is worked from inside its own
// event loop.

#include <QString>
#include <QTimer>
#include <Qt>
#include <functional>

class QDialog;
class QWidget;

// The control of `window` that holds the focus (the window itself when none does); without a
// window, the focused control of the whole program.
QWidget* focused(QWidget* window = nullptr);

// A key with no text of its own (Enter, Esc, Tab, arrows) to the focused control.
void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);

// Types each character of `text` into the focused control, Cyrillic letters included.
void type(QWidget* window, const QString& text);

// Types `text` into `w` as a keyboard does: one key press and release a character, a character
// outside the basic plane (an emoji) as one event carrying its surrogate pair. With `oneEvent`
// the whole text goes in a single event, as an input method's key may send it.
void typeText(QWidget* w, const QString& text, bool oneEvent = false);

// Shows `dialog` with exec() and runs `steps` inside its modal loop. Returns true when the
// steps closed the dialog; otherwise it is closed afterwards so that exec() returns.
bool closedByModal(QDialog* dialog, const std::function<void()>& steps);

// While it lives, waits for a modal window that `awaited` accepts to come up with the focus
// inside it, runs `steps` with it once, and closes it (rejects a dialog) when the steps left
// it open: for windows that something else shows, such as a command.
class ModalSteps {
public:
    ModalSteps(std::function<bool(QWidget*)> awaited, std::function<void(QWidget*)> steps);
    ModalSteps(const ModalSteps&) = delete;
    ModalSteps& operator=(const ModalSteps&) = delete;

    bool ran() const { return ran_; }
    bool leftOpen() const { return leftOpen_; } // the steps did not close the window

private:
    QTimer timer_;
    bool ran_ = false;
    bool leftOpen_ = false;
};
